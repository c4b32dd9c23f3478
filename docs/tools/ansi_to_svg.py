#!/usr/bin/env python3
"""Turns a terminal screen captured with `tmux capture-pane -e -p` into an
SVG picture: one <text> line per screen row, a <tspan> per run of the same
colours, the background of each run as a rectangle.

    ansi_to_svg.py CAPTURE.txt OUT.svg [COLUMNS]
"""
import html
import re
import sys

CELL_W, CELL_H = 8.4, 17
# The 16 colours of the usual xterm palette, then the 256-colour cube and greys.
BASE = ["#000000", "#cd0000", "#00cd00", "#cdcd00", "#0000ee", "#cd00cd", "#00cdcd", "#e5e5e5",
        "#7f7f7f", "#ff0000", "#00ff00", "#ffff00", "#5c5cff", "#ff00ff", "#00ffff", "#ffffff"]
FG, BG = "#d0d0d0", "#1c1c1c"


def palette(n):
    if n < 16:
        return BASE[n]
    if n < 232:
        n -= 16
        levels = [0, 95, 135, 175, 215, 255]
        return "#%02x%02x%02x" % (levels[n // 36], levels[n // 6 % 6], levels[n % 6])
    grey = 8 + (n - 232) * 10
    return "#%02x%02x%02x" % (grey, grey, grey)


def apply(codes, state):
    codes = [int(c) if c else 0 for c in codes.split(";")] if codes else [0]
    i = 0
    while i < len(codes):
        c = codes[i]
        if c == 0:
            state.update(fg=FG, bg=None, bold=False, reverse=False)
        elif c == 1:
            state["bold"] = True
        elif c == 7:
            state["reverse"] = True
        elif c == 22:
            state["bold"] = False
        elif c == 27:
            state["reverse"] = False
        elif 30 <= c <= 37:
            state["fg"] = BASE[c - 30]
        elif 90 <= c <= 97:
            state["fg"] = BASE[c - 90 + 8]
        elif c == 39:
            state["fg"] = FG
        elif 40 <= c <= 47:
            state["bg"] = BASE[c - 40]
        elif 100 <= c <= 107:
            state["bg"] = BASE[c - 100 + 8]
        elif c == 49:
            state["bg"] = None
        elif c in (38, 48) and i + 1 < len(codes):
            if codes[i + 1] == 5 and i + 2 < len(codes):
                colour = palette(codes[i + 2])
                i += 2
            elif codes[i + 1] == 2 and i + 4 < len(codes):
                colour = "#%02x%02x%02x" % tuple(codes[i + 2:i + 5])
                i += 4
            else:
                colour = None
            state["fg" if c == 38 else "bg"] = colour or (FG if c == 38 else None)
            i += 1
        i += 1


def runs(line, state):
    """The line's runs of text: (text, fg, bg, bold)."""
    out = []
    for part in re.split(r"(\x1b\[[0-9;]*m)", line):
        m = re.fullmatch(r"\x1b\[([0-9;]*)m", part)
        if m:
            apply(m.group(1), state)
        elif part:
            fg, bg = state["fg"], state["bg"]
            if state["reverse"]:
                fg, bg = bg or BG, fg
            out.append((part, fg, bg, state["bold"]))
    return out


def main():
    capture, target = sys.argv[1], sys.argv[2]
    columns = int(sys.argv[3]) if len(sys.argv) > 3 else 80
    lines = open(capture, encoding="utf-8", errors="replace").read().rstrip("\n").split("\n")
    width, height = columns * CELL_W, len(lines) * CELL_H + 8
    body = []
    state = dict(fg=FG, bg=None, bold=False, reverse=False)
    for row, line in enumerate(lines):
        y = 4 + row * CELL_H
        x = 0
        spans = []
        for text, fg, bg, bold in runs(line, state):
            if bg:
                body.append('<rect x="%.1f" y="%d" width="%.1f" height="%d" fill="%s"/>'
                            % (x * CELL_W, y, len(text) * CELL_W, CELL_H, bg))
            weight = ' font-weight="bold"' if bold else ""
            spans.append('<tspan x="%.1f" fill="%s"%s>%s</tspan>'
                         % (x * CELL_W, fg, weight, html.escape(text)))
            x += len(text)
        body.append('<text y="%d" xml:space="preserve">%s</text>' % (y + CELL_H - 4, "".join(spans)))
    svg = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
           % (width, height, width, height),
           '<rect width="100%%" height="100%%" fill="%s"/>' % BG,
           '<g font-family="DejaVu Sans Mono, monospace" font-size="14">'] + body + ["</g>", "</svg>"]
    open(target, "w", encoding="utf-8").write("\n".join(svg) + "\n")


if __name__ == "__main__":
    main()
