#!/usr/bin/env bash
# The line ends a source is written with, in Vim, Neovim and Emacs with
# the editor files: a new file gets the platform's (LF here), and an
# existing file keeps its own, CR LF or LF, when a line is added and it is
# saved.
#   line_ends_test.sh vim|nvim|emacs EDITORS_DIR WORK_DIR
set -euo pipefail
editor=$1 editors=$2 work=$3
source "$(dirname "$0")/editor_runner.sh"
find_editor "$editor"
rm -rf "$work" && mkdir -p "$work" && cd "$work"
export HOME="$work"

bytes_of() { cat "$1" 2>/dev/null; echo x; }  # x keeps the last line end
case $editor in
  vim|nvim)
    new=('call setline(1, ["<-10,10>", "A ; first"])' 'write')
    add=('call append("$", "B")' 'write')
    ;;
  emacs)
    new=('(insert "<-10,10>\nA ; first\n")' '(save-buffer)')
    add=('(goto-char (point-max))' '(insert "B\n")' '(save-buffer)')
    ;;
esac

run_editor new.kb "${new[@]}"
expect "a new file is written with LF" "$(printf '<-10,10>\nA ; first\nx')" "$(bytes_of new.kb)"

printf '<-10,10>\r\nA\r\n' > crlf.kb
run_editor crlf.kb "${add[@]}"
expect "a CR LF file keeps CR LF" "$(printf '<-10,10>\r\nA\r\nB\r\nx')" "$(bytes_of crlf.kb)"

printf '<-10,10>\nA\n' > lf.kb
run_editor lf.kb "${add[@]}"
expect "an LF file keeps LF" "$(printf '<-10,10>\nA\nB\nx')" "$(bytes_of lf.kb)"
finish
