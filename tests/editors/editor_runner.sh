# Sourced by the editor tests: finds an editor and runs it headless with
# the editor files, and collects failed checks.
#   find_editor vim|nvim|emacs      sets $program, or exits 77 (skipped)
#   run_editor FILE COMMAND...      opens FILE, runs each COMMAND, quits:
#                                   Ex commands in Vim and Neovim, Lisp
#                                   forms in Emacs; what the editor says
#                                   goes to editor.log
#   find_eglot                      exits 77 (skipped) unless Emacs ($program)
#                                   has eglot
#   run_nvim_client LUA             runs the checks of LUA in Neovim's own
#                                   language client ($program), with
#                                   kbc-lsp.lua; exits 1 with the failed
#                                   checks (LUA loads nvim_client.lua)
#   expect WHAT EXPECTED ACTUAL     a check; `finish` exits 1 if one failed
# Needs $editor and $editors (the repository's editors/ folder).

editor_tests=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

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

find_eglot() {
  if ! "$program" --batch --eval "(kill-emacs (if (require 'eglot nil t) 0 1))" 2>/dev/null; then
    echo "eglot not found (Debian: elpa-eglot): skipped"
    exit 77
  fi
}

run_nvim_client() {
  export KBC_EDITOR_TESTS=$editor_tests KBC_RESULT=$PWD/result.txt
  rm -f result.txt
  timeout 120 "$program" --headless -u NONE -i NONE --cmd "set rtp^=$editors/vim" -c 'filetype plugin on' \
    -c "luafile $editors/nvim/kbc-lsp.lua" -c "luafile $1" </dev/null
  if [ ! -f result.txt ]; then
    echo "nvim ended before the checks were done"
    exit 1
  fi
  if [ -s result.txt ]; then
    cat result.txt
    exit 1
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
