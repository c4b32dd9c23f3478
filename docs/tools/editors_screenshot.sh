#!/usr/bin/env bash
# Makes docs/editors-nvim.svg: Neovim in a tmux pane of 80 x 12, with the
# editor files and kbc-lsp of BUILD_DIR, showing the diagnostic of an
# error and the hover over a name.
#   docs/tools/editors_screenshot.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'tmux kill-session -t kbc-shot 2>/dev/null || true; rm -rf "$work"' EXIT
printf '; Pocasi: prsi-li a nefouka, vezmi si destnik
; (priklad z docs/editors.md)
<-10,10>
Prsi := Prsi venku?
Vitr := Fouka silny vitr?
Destnik := Vezmi si destnik
Prsi & -Vitr => Destnik (7)
Prsi & Vitr => Plastenka (5)
' > "$work/pocasi.kb"
tmux new-session -d -s kbc-shot -x 80 -y 12 -c "$work" \
  "env PATH=$build:\$PATH HOME=$work TERM=xterm-256color nvim -u NONE -i NONE --cmd 'set rtp^=$root/editors/vim' \
   --cmd 'filetype plugin on' --cmd 'syntax on' --cmd 'luafile $root/editors/nvim/kbc-lsp.lua' pocasi.kb"
sleep 2
tmux send-keys -t kbc-shot '7G' ':lua vim.lsp.buf.hover()' Enter
sleep 1
tmux capture-pane -t kbc-shot -e -p > "$work/screen.txt"
python3 "$root/docs/tools/ansi_to_svg.py" "$work/screen.txt" "$root/docs/editors-nvim.svg" 80
