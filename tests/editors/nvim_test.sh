#!/usr/bin/env bash
# Runs nvim_test.lua in nvim --headless with the editor files and the
# built kbc-lsp on the path.
#   nvim_test.sh EDITORS_DIR BUILD_DIR WORK_DIR
set -euo pipefail
editors=$1 build=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
nvim=$(command -v nvim || true)
if [ -z "$nvim" ]; then
  echo "nvim not found (Debian: neovim): skipped"
  exit 77
fi
rm -rf "$work" && mkdir -p "$work" && cd "$work"
printf '<-10,10>\r\nA := Prsi?\r\nB\r\nA & -B => C (7)\r\n' > source.kb
export PATH="$build:$PATH" HOME="$work" XDG_CONFIG_HOME="$work" XDG_DATA_HOME="$work" XDG_STATE_HOME="$work"
export KBC_SOURCE="$work/source.kb" KBC_RESULT="$work/result.txt"
rm -f result.txt
timeout 120 "$nvim" --headless -u NONE -i NONE --cmd "set rtp^=$editors/vim" -c 'filetype plugin on' \
  -c "luafile $editors/nvim/kbc-lsp.lua" -c "luafile $here/nvim_test.lua" </dev/null
if [ ! -f result.txt ]; then
  echo "nvim ended before the checks were done"
  exit 1
fi
if [ -s result.txt ]; then
  cat result.txt
  exit 1
fi
