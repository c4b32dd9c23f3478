#!/usr/bin/env bash
# :make in Vim and Neovim with the file-type plugin: the quickfix list
# holds kbc's error and, as an entry of its own kind (note, type n), the
# note that points at the declaration of the name, at its line; a note
# without a location (a source that cannot be opened) too.
#   quickfix_notes_test.sh vim|nvim EDITORS_DIR BUILD_DIR WORK_DIR GOLDEN_DIR
set -euo pipefail
editor=$1 editors=$2 build=$3 work=$4 golden=$5
source "$(dirname "$0")/editor_runner.sh"
find_editor "$editor"
rm -rf "$work" && mkdir -p "$work"
export PATH="$build:$PATH" HOME="$work"
list='call writefile(map(getqflist(), "(v:val.bufnr ? bufname(v:val.bufnr) : \"-\") . \":\" . v:val.lnum . \":\" . v:val.valid . \":\" . v:val.type . \":\" . v:val.text"), "quickfix.txt")'

quickfix_of() {  # quickfix_of CASE FILE: :make on the golden case's source
  mkdir "$work/$1" && cd "$work/$1"
  if [ -d "$golden/$1/before" ]; then cp "$golden/$1/before/"* .; fi
  run_editor "$2" 'silent make' "$list"
  cat quickfix.txt 2>/dev/null || echo "no quickfix list"
}

expect "a misspelt name" \
  "$(printf '%s\n' 'car.kb:8:1:e:Vyrok CARNKS nebyl deklarovan' \
                   'car.kb:5:1:n:Zde byl deklarovan podobny vyrok Cranks')" \
  "$(quickfix_of misspelt-name car.kb)"
expect "a clash of names cut to 10 characters" \
  "$(printf '%s\n' 'car.kb:17:1:e:Vyrok s timto jmenem jiz existuje.' \
                   'car.kb:15:1:n:Zde byl deklarovan vyrok Immobiliser Light; jmena se shoduji v prvnich 10 znacich: IMMOBILISE')" \
  "$(quickfix_of clash-across-the-ten-character-cut car.kb)"
expect "a note without a location" \
  "-:0:1:n:Soubor nosuch.kb: otevreni zdroje selhalo: No such file or directory" \
  "$(quickfix_of missing-source nosuch.kb)"
finish
