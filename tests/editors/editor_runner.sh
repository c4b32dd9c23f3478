# Sourced by the editor tests: finds an editor and runs it headless with
# the editor files, and collects failed checks.
#   find_editor vim|nvim|emacs      sets $program, or exits 77 (skipped)
#   run_editor FILE COMMAND...      opens FILE, runs each COMMAND, quits:
#                                   Ex commands in Vim and Neovim, Lisp
#                                   forms in Emacs; what the editor says
#                                   goes to editor.log
#   expect WHAT EXPECTED ACTUAL     a check; `finish` exits 1 if one failed
# Needs $editor and $editors (the repository's editors/ folder).

find_editor() {
  local package
  case $1 in
    vim) package=vim-nox ;;
    nvim) package=neovim ;;
    emacs) package=emacs-nox ;;
    *) echo "no editor $1"; exit 2 ;;
  esac
  program=$(command -v "$1" || true)
  if [ -z "$program" ]; then
    echo "$1 not found (Debian: $package): skipped"
    exit 77
  fi
}

run_editor() {
  local file=$1 command arguments=()
  shift
  case $editor in
    vim|nvim)
      for command in "$@"; do arguments+=(-c "$command"); done
      if [ "$editor" = vim ]; then
        set -- "$program" -u NONE -i NONE -N -es
      else
        set -- "$program" --headless -u NONE -i NONE
      fi
      timeout 300 "$@" --cmd "set rtp^=$editors/vim" --cmd 'filetype plugin on' --cmd 'syntax on' \
        "${arguments[@]}" -c 'qall!' -- "$file" </dev/null >>editor.log 2>&1 || true
      ;;
    emacs)
      for command in "$@"; do arguments+=(--eval "$command"); done
      KBC_FILE=$file timeout 300 "$program" --batch -Q -L "$editors/emacs" -l kb-mode \
        --eval '(find-file (getenv "KBC_FILE"))' "${arguments[@]}" </dev/null >>editor.log 2>&1 || true
      ;;
  esac
}

failed=0
expect() {
  if [ "$2" != "$3" ]; then
    echo "FAIL $editor: $1:"
    echo "  expected: $(printf %q "$2")"
    echo "  actual:   $(printf %q "$3")"
    failed=1
  fi
}

finish() {
  exit $failed
}
