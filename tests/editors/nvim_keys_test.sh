#!/usr/bin/env bash
# Runs nvim_keys_test.lua in nvim --headless with the editor files and the
# built kbc-lsp on the path.
#   nvim_keys_test.sh EDITORS_DIR BUILD_DIR WORK_DIR
set -euo pipefail
editors=$1 build=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/editor_runner.sh"
find_editor nvim
rm -rf "$work" && mkdir -p "$work" && cd "$work"
printf '<-10,10>\r\nA := Prsi?\r\nBolest\r\nBoura\r\nB\r\nA & -B => Bolest (7)\r\n' > source.kb
export PATH="$build:$PATH" HOME="$work" XDG_CONFIG_HOME="$work" XDG_DATA_HOME="$work" XDG_STATE_HOME="$work"
export KBC_SOURCE="$work/source.kb"
run_nvim_client "$here/nvim_keys_test.lua"
