#!/usr/bin/env bash
# Vim with the file-type plugin, headless (vim -es): a new source is
# written with LF, :make fills the quickfix list with kbc's error on
# its line, and the syntax file names the pieces of a rule.
#   vim_test.sh EDITORS_DIR BUILD_DIR WORK_DIR
set -euo pipefail
editors=$1 build=$2 work=$3
vim=$(command -v vim || true)
if [ -z "$vim" ]; then
  echo "vim not found (Debian: vim-nox): skipped"
  exit 77
fi
rm -rf "$work" && mkdir -p "$work" && cd "$work"
export PATH="$build:$PATH" HOME="$work"
run_vim() {
  "$vim" -u NONE -i NONE -N -es -c "set rtp^=$editors/vim" -c 'filetype plugin on' -c 'syntax on' "$@" -c 'qa!' </dev/null
}
fail=0
expect() {  # expect WHAT EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then
    echo "FAIL $1:"; echo "  expected: $(printf %q "$2")"; echo "  actual:   $(printf %q "$3")"; fail=1
  fi
}

run_vim -c 'edit new.kb' -c 'call setline(1, ["<-10,10>", "A ; first"])' -c 'write'
expect "a new file is written with LF" "$(printf '<-10,10>\nA ; first\nx')" "$(cat new.kb; echo x)"

printf '<-10,10>\r\nA\r\nB\r\nA & Vitr => B\r\n' > bad.kb
run_vim -c 'edit bad.kb' -c 'silent make' \
  -c 'call writefile(map(getqflist(), {_, e -> e.lnum . ":" . e.type . ":" . e.text}), "quickfix.txt")'
expect ":make fills the quickfix list" "4:e:Vyrok VITR nebyl deklarovan" "$(cat quickfix.txt)"
run_vim -c 'edit bad.kb' -c 'call writefile([&filetype, &commentstring, &makeprg, &fileformat], "options.txt")'
expect "the options of an existing CR LF file" "$(printf 'kb\n;\\ %%s\nkbc %%:S\ndos')" "$(sed 's/ %s$/\\ %s/' options.txt)"

printf 'Teplota <1,5> := Jaka? ; x\r\nT : -A & B => C (7)\r\n' > syntax.kb
run_vim -c 'edit syntax.kb' -c 'call writefile(map([[1,1],[1,10],[1,15],[1,25],[2,3],[2,5],[2,8],[2,13],[2,18],[2,19],[2,10]], {_, p -> synIDattr(synID(p[0], p[1], 1), "name")}), "syntax.txt")'
expect "syntax groups" "$(printf '%s\n' kbName kbNumber kbTextStart kbComment kbContext kbNegation kbAnd kbArrow kbNumber kbWeight kbName)" "$(cat syntax.txt)"
exit $fail
