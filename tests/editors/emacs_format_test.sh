#!/usr/bin/env bash
# Runs emacs_format_test.el in emacs --batch with kb-mode.el, Debian's
# eglot and the built kbc and kbc-lsp on the path, on the files of
# format_sources.sh, after kbc's own verdict on each.
#   emacs_format_test.sh EDITORS_DIR BUILD_DIR WORK_DIR
set -euo pipefail
editors=$1 build=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/editor_runner.sh"
find_editor emacs
find_eglot
rm -rf "$work" && mkdir -p "$work" && cd "$work"
. "$here/format_sources.sh"
write_format_sources
export PATH="$build:$PATH" HOME="$work" KBC_WORK="$work"
check_kbc_verdicts
timeout 120 "$program" --batch -L "$editors/emacs" -l kb-mode -l "$here/emacs_format_test.el"
# The renamed file, as Emacs wrote it, compiles.
if ! kbc lonecr.kb >/dev/null 2>&1; then
  echo "the file renamed in Emacs does not compile:"
  od -c lonecr.kb
  exit 1
fi
