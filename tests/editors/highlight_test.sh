#!/usr/bin/env bash
# Highlighting with the editor files. Emacs: the faces of every piece of
# the language on normal lines (faces.kb) are those of faces.expected.
# Vim, Neovim and Emacs: a line of 160 KB of one piece repeated ('<',
# '=>', ':', '(' and others) is highlighted in far less than BOUND
# seconds; a pattern that backtracks over the rest of the line at each of
# its characters takes minutes. Vim's 'synmaxcol' is lifted, as a user
# may lift it, so that the whole line is highlighted.
#   highlight_test.sh vim|nvim|emacs EDITORS_DIR WORK_DIR
set -euo pipefail
editor=$1 editors=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/editor_runner.sh"
find_editor "$editor"
rm -rf "$work" && mkdir -p "$work" && cd "$work"
export HOME="$work"
bound=20

if [ "$editor" = emacs ]; then
  cp "$here/faces.kb" .
  KBC_FACES=$work/faces.txt run_editor faces.kb "(load \"$here/emacs_faces.el\" nil t)"
  expect "the faces of faces.kb" "$(cat "$here/faces.expected")" "$(cat faces.txt 2>/dev/null)"
fi

number=0
for shape in '<' '=>' ':' '(' '<$' ':=' '=>(' '& -' '(A,' 'A ' '-'; do
  number=$((number + 1))
  # A process substitution: yes and tr end on a broken pipe, which
  # pipefail would count.
  head -c 163840 < <(yes -- "$shape" | tr -d '\n') > long$number.kb
  echo >> long$number.kb
  case $editor in
    vim|nvim)
      run_editor long$number.kb 'set synmaxcol=0' 'let g:start = reltime()' \
        'call synID(1, col([1, "$"]) - 1, 1)' \
        "call writefile([printf('%.3f', reltimefloat(reltime(g:start)))], 'time$number.txt')"
      ;;
    emacs)
      run_editor long$number.kb '(font-lock-mode 1)' \
        "(let ((start (float-time)))
           (font-lock-ensure)
           (with-temp-file \"time$number.txt\" (insert (format \"%.3f\" (- (float-time) start)))))"
      ;;
  esac
  seconds=$(cat time$number.txt 2>/dev/null || echo "more than 300")
  echo "$editor: 160 KB of '$shape' highlighted in $seconds s"
  expect "160 KB of '$shape' highlighted within $bound s" "yes" \
    "$(awk -v s="$seconds" -v b=$bound 'BEGIN { print (s ~ /^[0-9.]+$/ && s < b) ? "yes" : s " s" }')"
done
finish
