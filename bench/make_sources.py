#!/usr/bin/env python3
"""Writes the knowledge-base sources that the benchmarks compile.

    make_sources.py largest  FILE        the largest base the language allows
    make_sources.py stdin    FILE        an empty answer line, then `largest`
    make_sources.py comments FILE [MB]   `largest` inside ~MB of comment and
                                         blank lines (default 100)
    make_sources.py short    FILE [MB]   `largest` inside ~MB of short comment
                                         and blank lines, about 40 bytes a
                                         line (default 100)
    make_sources.py oneline  FILE [MB]   ~MB without any line end: one line
                                         whose first 255 characters are a
                                         comment (default 1024)
    make_sources.py moving   FILE [KB]   26 statements, then ~KB of group
                                         lines that each hold all of them,
                                         so that every member of every line
                                         but the first moves to another
                                         group: a warning for every two
                                         bytes (default 1024)

With --lf after the kind, `largest`, `stdin`, `comments` and `short` are
written with LF line ends instead of CR LF (the answer of `stdin` too).

Every source compiles cleanly. `largest`, `stdin`, `comments` and `short`
hold the same base and give the same compiled base, with either line end;
`oneline` gives the empty base; `moving` compiles with its warnings.
The output is the same from run to run: nothing here is random.
"""

import sys

CRLF = b"\r\n"
LF = b"\n"
# The line end the sources are written with: CRLF, or LF with --lf.
line_end = CRLF
LINE_LIMIT = 255            # characters a source line keeps
STATEMENTS = 200            # slots of the statement table
RULES = 300                 # slots of the rule table
MAX_WEIGHT = 100
PREMISE_POOL = 180          # statements 1..180 are used as premises or contexts
CONCLUSIONS = 100           # rules conclude statements 101..200 in turn
GROUP_SIZE = 8
MIB = 1024 * 1024

WORDS = (b"pacient ma zvysenou teplotu a bolesti hlavy ktere trvaji dele nez "
         b"tri dny podle lekare jde o priznak ktery vyzaduje dalsi vysetreni "
         b"krve a moci zaroven se sleduje tlak tep a dychani behem noci ").split()


def name(i):
    """Statement i's name: ten characters, mixed case, so every lookup
    normalizes a full-length name."""
    return b"Vyrok%03dab" % i


def is_numeric(i):
    return i % 5 == 0


def filler(length, seed):
    """`length` characters of words, never a ';', CR, LF or Ctrl-Z."""
    out = bytearray()
    k = seed
    while len(out) < length:
        out += WORDS[k % len(WORDS)] + b" "
        k += 7
    return bytes(out[:length])


def padded(line, seed):
    """`line` followed by a comment that brings it to exactly 255 characters."""
    if len(line) + 2 > LINE_LIMIT:
        return line
    line += b" ;"
    return line + filler(LINE_LIMIT - len(line), seed)


def comment(text):
    return b"; " + text


def weight_range():
    return [comment(b"Largest base: 200 statements, 300 rules, every line 255 characters."),
            padded(b"<-%d,%d>" % (MAX_WEIGHT, MAX_WEIGHT), 1),
            b""]


def declarations():
    lines = [comment(b"Statements; every fifth one is numeric.")]
    for i in range(1, STATEMENTS + 1):
        head = name(i)
        if is_numeric(i):
            # Decimal and hexadecimal bounds, spaces after '<' and ','.
            head += b" < -%d, $%X>" % (i * 10, 0x7000 + i)
        head += b" :="
        # The text runs to the end of the 255-character line.
        lines.append(head + b" " + filler(LINE_LIMIT - len(head) - 1, i))
    lines.append(b"")
    return lines


def rules():
    lines = [comment(b"Rules: a context, four premises, a weight.")]
    for r in range(RULES):
        refs = []
        for j in range(5):
            target = (r * 5 + j) % PREMISE_POOL + 1
            refs.append((b"-" if j % 2 else b"") + name(target))
        conclusion = STATEMENTS - CONCLUSIONS + 1 + r % CONCLUSIONS
        weight = (r * 37) % (2 * MAX_WEIGHT + 1) - MAX_WEIGHT
        line = b"%s : %s & %s & %s & %s => %s (%d)" % (
            refs[0], refs[1], refs[2], refs[3], refs[4], name(conclusion), weight)
        lines.append(padded(line, r))
        if r % 50 == 49:
            lines.append(b"")
    return lines


def groups():
    lines = [comment(b"Groups: plain ones, then numeric ones.")]
    for numeric in (False, True):
        members = [i for i in range(1, STATEMENTS + 1) if is_numeric(i) == numeric]
        for g in range(0, len(members), GROUP_SIZE):
            chunk = b", ".join(name(i) for i in members[g:g + GROUP_SIZE])
            lines.append(padded(b"Skupina %d (%s)" % (g // GROUP_SIZE + 1, chunk), g))
    return lines


def largest_parts():
    """The base in three pieces, so that comments can stand between them."""
    return [weight_range() + declarations(), rules(), groups()]


def write_lines(out, lines):
    out.write(line_end.join(lines) + line_end)


def write_largest(out):
    for part in largest_parts():
        write_lines(out, part)


def comment_block():
    """About 64 KiB of the lines that a commented source is full of: empty
    lines, lines of spaces, short and full-width comments, indented ones and
    comments longer than a line keeps."""
    lines = []
    k = 0
    while sum(len(line) + 2 for line in lines) < 64 * 1024:
        kind = k % 10
        if kind in (0, 1):
            lines.append(b"")
        elif kind == 2:
            lines.append(b" " * (4 + k % 12))
        elif kind in (3, 4, 5):
            lines.append(comment(filler(20 + (k * 13) % 80, k)))
        elif kind == 6:
            lines.append(b"    " + comment(filler(30 + (k * 7) % 60, k)))
        elif kind in (7, 8):
            lines.append(padded(b";", k))
        else:
            lines.append(comment(filler(300 + (k * 11) % 300, k)))
        k += 1
    return line_end.join(lines) + line_end


def short_block():
    """About 64 KiB of short lines, 40 bytes on average with their CR LF
    (some 2.6 million lines in 100 MiB; with LF, 39 bytes), in turn: an
    empty line, a line of three spaces, an indented comment of 26
    characters and a comment of 124 characters."""
    lines = []
    k = 0
    while sum(len(line) + len(line_end) for line in lines) < 64 * 1024 or k % 4:
        kind = k % 4
        if kind == 0:
            lines.append(b"")
        elif kind == 1:
            lines.append(b"   ")
        elif kind == 2:
            lines.append(b"    " + comment(filler(20, k)))
        else:
            lines.append(comment(filler(122, k)))
        k += 1
    return line_end.join(lines) + line_end


def write_around(out, megabytes, block):
    """`largest`, with ~MB of `block` repeated before, between and after its
    three pieces."""
    parts = largest_parts()
    share = max(1, (megabytes * MIB) // (len(block) * (len(parts) + 1)))
    for part in parts:
        out.write(block * share)
        write_lines(out, part)
    out.write(block * share)


def write_comments(out, megabytes):
    write_around(out, megabytes, comment_block())


def write_short(out, megabytes):
    write_around(out, megabytes, short_block())


def write_oneline(out, megabytes):
    # No line end at all: the whole file is one line and everything after
    # its 255th character is skipped. The line starts with ';', so those
    # 255 characters are a comment and the source is an empty base.
    chunk = bytearray()
    k = 0
    while len(chunk) < MIB:
        chunk += b"; " + filler(60 + k % 40, k) + b" "
        k += 1
    chunk = bytes(chunk[:MIB])
    for _ in range(megabytes):
        out.write(chunk)


def write_moving(out, kilobytes):
    names = [bytes([c]) for c in range(ord("A"), ord("Z") + 1)]
    write_lines(out, weight_range() + [n + b" := " + n for n in names])
    group = b"(" + b",".join(names) + b")" + line_end
    out.write(group * max(1, kilobytes * 1024 // len(group)))


def main(argv):
    global line_end
    if "--lf" in argv:
        argv = [a for a in argv if a != "--lf"]
        line_end = LF
    if len(argv) < 3 or argv[1] not in ("largest", "stdin", "comments", "short", "oneline", "moving"):
        sys.stderr.write(__doc__)
        return 2
    kind, path = argv[1], argv[2]
    with open(path, "wb") as out:
        if kind == "largest":
            write_largest(out)
        elif kind == "stdin":
            out.write(line_end)  # the empty answer at the prompt
            write_largest(out)
        elif kind == "comments":
            write_comments(out, int(argv[3]) if len(argv) > 3 else 100)
        elif kind == "short":
            write_short(out, int(argv[3]) if len(argv) > 3 else 100)
        elif kind == "moving":
            write_moving(out, int(argv[3]) if len(argv) > 3 else 1024)
        else:
            write_oneline(out, int(argv[3]) if len(argv) > 3 else 1024)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
