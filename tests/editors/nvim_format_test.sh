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
source "$here/editor_runner.sh"
find_editor nvim
rm -rf "$work" && mkdir -p "$work" && cd "$work"
. "$here/format_sources.sh"
write_format_sources
export PATH="$build:$PATH" HOME="$work" XDG_CONFIG_HOME="$work" XDG_DATA_HOME="$work" XDG_STATE_HOME="$work"
check_kbc_verdicts
export KBC_WORK="$work"
run_nvim_client "$here/nvim_format_test.lua"
# The renamed file, as Neovim wrote it, compiles.
if ! kbc lonecr.kb >/dev/null 2>&1; then
  echo "the file renamed in Neovim does not compile:"
  od -c lonecr.kb
  exit 1
fi
