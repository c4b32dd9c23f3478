#!/usr/bin/env bash
# Runs nvim_format_test.lua in nvim --headless with the editor files and
# the built kbc and kbc-lsp on the path: files whose lines Neovim counts
# otherwise than the protocol (a lone CR), a Czech base in cp1250 and a
# UTF-8 file with a byte-order mark. kbc's own verdict on each file is
# checked first, so that the editor is held against the compiler.
#   nvim_format_test.sh EDITORS_DIR BUILD_DIR WORK_DIR
set -euo pipefail
editors=$1 build=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
nvim=$(command -v nvim || true)
if [ -z "$nvim" ]; then
  echo "nvim not found (Debian: neovim): skipped"
  exit 77
fi
rm -rf "$work" && mkdir -p "$work" && cd "$work"
. "$here/format_sources.sh"
write_format_sources
export PATH="$build:$PATH" HOME="$work" XDG_CONFIG_HOME="$work" XDG_DATA_HOME="$work" XDG_STATE_HOME="$work"
check_kbc_verdicts
export KBC_WORK="$work" KBC_RESULT="$work/result.txt"
rm -f result.txt
timeout 120 "$nvim" --headless -u NONE -i NONE --cmd "set rtp^=$editors/vim" -c 'filetype plugin on' \
  -c "luafile $editors/nvim/kbc-lsp.lua" -c "luafile $here/nvim_format_test.lua" </dev/null
if [ ! -f result.txt ]; then
  echo "nvim ended before the checks were done"
  exit 1
fi
if [ -s result.txt ]; then
  cat result.txt
  exit 1
fi
# The renamed file, as Neovim wrote it, compiles.
if ! kbc lonecr.kb >/dev/null 2>&1; then
  echo "the file renamed in Neovim does not compile:"
  od -c lonecr.kb
  exit 1
fi
