#!/usr/bin/env bash
# Compiles sources with hostile names from the editor, as a user does:
# :make in Vim and Neovim with the file-type plugin's 'makeprg', M-x
# compile in Emacs with kb-mode's compile-command. The shell must run no
# command that the name holds (each here would make the file y), and kbc
# must compile the file itself: its base appears, byte for byte the base
# of the same source under a plain name, and without a message. A name
# with a blank has a decoy beside it, the file its first word names,
# whose compilation fails.
#   make_names_test.sh vim|nvim|emacs EDITORS_DIR BUILD_DIR WORK_DIR shell|blanks
# shell: names the shell would read as commands if unquoted; blanks:
# names with a blank, which kbc takes whole as its first argument.
set -euo pipefail
editor=$1 editors=$2 build=$3 work=$4
case $5 in
  shell) names=('$(>y).kb' 'x;>y;z.kb' '`>y`.kb' "it's.kb" 'a|>y.kb' 'a&>y.kb') ;;
  blanks) names=('x;touch y;z.kb' '$(touch y).kb' 'notes kb.kb') ;;
  *) echo "no names $5"; exit 2 ;;
esac
source "$(dirname "$0")/editor_runner.sh"
find_editor "$editor"
rm -rf "$work" && mkdir -p "$work"
export PATH="$build:$PATH" HOME="$work"
printf '<-10,10>\r\nA := Prsi?\r\nB := Vezmi destnik\r\nA => B (7)\r\n' > "$work/plain.kb"
(cd "$work" && kbc plain.kb >/dev/null)

number=0
for name in "${names[@]}"; do
  number=$((number + 1))
  dir=$work/name$number
  mkdir "$dir" && cd "$dir"
  cp "$work/plain.kb" "$name"
  first_word=${name%%[[:blank:]]*}
  if [ "$first_word" != "$name" ]; then
    printf '<-10,10>\r\nDecoy => Nothing\r\n' > "$first_word"
  fi
  case $editor in
    vim|nvim)
      run_editor "$name" 'silent make' \
        'call writefile(map(filter(getqflist(), "v:val.valid"), "v:val.lnum . \":\" . v:val.text"), "result.txt")'
      ;;
    emacs)
      run_editor "$name" \
        '(let ((buffer (compile compile-command)) (deadline (+ (float-time) 60)) status)
           (add-hook (quote compilation-finish-functions) (lambda (_ how) (setq status how)))
           (while (and (null status) (< (float-time) deadline)) (accept-process-output nil 0.1))
           (with-temp-file "result.txt" (insert (or status "no end"))))'
      ;;
  esac
  shown=$(printf %q "$name")
  expect "$shown: the shell ran no command of the name" "" "$(ls y 2>/dev/null)"
  if [ "$editor" = emacs ]; then
    expect "$shown: the compilation" "finished" "$(cat result.txt 2>/dev/null)"
  else
    expect "$shown: the quickfix list" "" "$(cat result.txt 2>/dev/null || echo 'no list')"
  fi
  base="${name%%.*}.bz"
  expect "$shown: its base is the plain source's" "same" \
    "$(cmp -s "$base" "$work/plain.bz" && echo same || ls)"
done
finish
