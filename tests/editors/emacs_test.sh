#!/usr/bin/env bash
# Runs emacs_test.el in emacs --batch with kb-mode.el, Debian's eglot and
# the built kbc-lsp on the path.
#   emacs_test.sh EDITORS_DIR BUILD_DIR WORK_DIR
set -euo pipefail
editors=$1 build=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/editor_runner.sh"
find_editor emacs
find_eglot
rm -rf "$work" && mkdir -p "$work" && cd "$work"
printf '<-10,10>\r\nA := Prsi?\r\nB\r\nA & -B => C (7)\r\n' > source.kb
export PATH="$build:$PATH" HOME="$work" KBC_SOURCE="$work/source.kb" KBC_NEW="$work/new.kb"
timeout 120 "$program" --batch -L "$editors/emacs" -l kb-mode -l "$here/emacs_test.el"
