#!/usr/bin/env bash
# The VS Code extension of editors/vscode, built and checked with the npm
# registry's packages of its lock file, in a copy under WORK (the source
# tree stays clean). VS Code itself does not run; each step is one test:
#   vscode_test.sh npm_ci  EXTENSION WORK CMAKE   copy the extension, npm ci
#   vscode_test.sh grammar EXTENSION WORK CMAKE   the grammar on grammar_cases.txt
#   vscode_test.sh client  EXTENSION WORK CMAKE   tsc's strict compile, and the
#                                                 client's pieces under Node
#   vscode_test.sh package EXTENSION WORK CMAKE   vsce package, and the .vsix's
#                                                 manifest and contents
# Without Node.js 20 or npm, or with the registry out of reach, the test
# fails: the extension is then not tested, and that must show.
set -euo pipefail
step=$1 extension=$(cd "$2" && pwd) cmake=$4
mkdir -p "$3"
work=$(cd "$3" && pwd)
tests=$(cd "$(dirname "$0")" && pwd)
copy=$work/extension
export npm_config_update_notifier=false npm_config_fund=false npm_config_audit=false

for program in node npm; do
  if ! command -v "$program" >/dev/null; then
    echo "$program not found (Debian: nodejs, npm; scripts/install-debian-packages installs them)" >&2
    exit 1
  fi
done
node_major=$(node -p 'process.versions.node.split(".")[0]')
if [ "$node_major" -lt 20 ]; then
  echo "Node.js $(node --version) is too old: @vscode/vsce needs Node.js 20 or later" >&2
  exit 1
fi

case "$step" in
  npm_ci)
    rm -rf "$copy"
    mkdir -p "$copy"
    tar -C "$extension" --exclude=./node_modules --exclude=./out --exclude='*.vsix' -cf - . | tar -C "$copy" -xf -
    # No install scripts: the packages' code is not needed to install them
    # (vsce's signing tool would fetch a program of its own).
    (cd "$copy" && npm ci --ignore-scripts)
    ;;
  grammar)
    node "$tests/grammar_test.js" "$copy/node_modules" "$extension/syntaxes/kb.tmLanguage.json" \
         "$tests/grammar_cases.txt"
    ;;
  client)
    rm -rf "$work/strict"
    "$copy/node_modules/.bin/tsc" -p "$copy" --outDir "$work/strict"
    node "$tests/client_test.js" "$work/strict" "$work/server_paths"
    ;;
  package)
    version=$(node -p 'require(process.argv[1]).version' "$copy/package.json")
    vsix=$work/kbc-$version.vsix
    rm -rf "$vsix" "$work/unpacked" "$copy/out"
    # vsce compiles the client first (the script vscode:prepublish); the
    # manifest names no repository to link.
    (cd "$copy" && node_modules/.bin/vsce package --allow-missing-repository --out "$vsix")
    mkdir -p "$work/unpacked"
    (cd "$work/unpacked" && "$cmake" -E tar xf "$vsix")
    node "$tests/check_vsix.js" "$work/unpacked" "$copy"
    ;;
  *)
    echo "usage: $0 npm_ci|grammar|client|package EXTENSION WORK CMAKE" >&2
    exit 2
    ;;
esac
