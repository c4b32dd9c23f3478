"""Random compiled bases that press on the room their names have, the same
ones for the same seed and index.

    import random_bases
    random_bases.generate(SEED, INDEX)  -> bytes

kbc-show refuses a base when no source could name its statements: a text
that fits its line only alone is its own name, only 36 names have one
character, and every group's members are listed in one line of 255
characters. Bases that kbc compiles from random sources seldom come near
those limits, so these are written directly, in the form kbc writes:
statements only (no rules, every statement a goal), with texts of every
length near the end of a line (names and not, in both cases of letter,
alike in their first 10 characters or not), one-character texts, short
sentences, intervals that take from 5 to 13 characters, and groups large
enough that their lines run short of room. Most are good bases and many
are refused, near each of the limits. Standard library only.
"""

import random

CRLF = b"\r\n"
LINE_LIMIT = 255
STATEMENT_LIMIT = 200
SENTENCES = [b"Ma pacient rymu?", b"Jaka je teplota pacienta?", b"Has symptom number 22 been observed?",
             b"Does the engine crank?", b"Is it x?", b"Otazka", b"a b c d", b"kolik je cislo", b"?",
             b"Ma pacient horecku?", b"Ma pacient kasel?", b"x", b"Tlak"]
INTERVALS = [(0, 1), (35, 42), (-9999, 9999), (-32768, -32768), (-10000, 32767), (5, 5)]
# The first 10 characters of long name texts: few, so that some clash.
PREFIXES = [b"Aaaaaaaaaa", b"aaaaaaaaaa", b"Bbbbbbbbbb", b"Cccccccccc", b"Abcdefghij", b"Q", b"Zz"]


def interval_length(low, high):
    """The fewest characters of "<LO,HI>": a bound below -9999 as $8000 and the like."""
    def bound(value):
        return 5 if value < -9999 else len(b"%d" % value)
    return 0 if (low, high) == (0, 0) else 3 + bound(low) + bound(high)


def long_text(rng, is_name, interval, too_long):
    """A text near the end of its line: the room it leaves for a name
    NAME<LO,HI>:=TEXT is 0 to 3 characters (with `too_long` now and then
    none at all, for a text that is no name); a name text may also stand alone, TEXT<LO,HI>, in all of
    the line."""
    room = 0 if rng.random() < too_long else rng.choice([1, 1, 1, 1, 2, 3])
    length = LINE_LIMIT - 2 - interval - room
    if is_name and (room == 0 or rng.random() < 0.3):
        length = LINE_LIMIT - interval - rng.choice([0, 0, 1, 5, 9])
    if is_name:
        if rng.random() < 0.1:
            start = rng.choice(PREFIXES)
        else:
            start = bytes(rng.choice(b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789") for _ in range(10))
        return (start + b"x" * LINE_LIMIT)[:length]
    return b" " + b"y" * (length - 1)


def text_of(rng, kind, interval, too_long):
    if kind == "long name":
        return long_text(rng, True, interval, too_long)
    if kind == "long":
        return long_text(rng, False, interval, too_long)
    if kind == "one":
        return bytes([rng.choice(b"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcxyz")])
    return rng.choice(SENTENCES) + (b" %d" % rng.randrange(100) if rng.random() < 0.5 else b"")


def number_line(numbers):
    return b"".join(b" %d " % n for n in numbers)


def generate(seed, index):
    rng = random.Random("%s/%d" % (seed, index))
    count = rng.choice([rng.randrange(1, 60), rng.randrange(30, 120), rng.randrange(100, STATEMENT_LIMIT + 1)])
    weights = {"long name": rng.random(), "long": rng.random(), "one": rng.random() * 0.5, "short": rng.random() + 0.2}
    groups = rng.choice([0, 1, 1, 2, 4])
    grouped = rng.choice([rng.random(), 1])  # the share of statements in a group
    if rng.random() < 0.3:
        # One large group of mostly short texts, near the most its line holds.
        count = rng.randrange(60, STATEMENT_LIMIT + 1)
        weights = {"long name": rng.random() * 0.1, "long": rng.choice([0, 0.01, 0.2]), "one": rng.random() * 0.1, "short": 1}
        groups, grouped = 1, rng.choice([1, 0.9, 0.7])
    kinds = list(weights)
    numeric = rng.random() * 0.5
    too_long = 0.01 if rng.random() < 0.2 else 0  # the share of texts that fit no line
    texts, numbers = [], []
    for _ in range(count):
        kind = rng.choices(kinds, [weights[k] for k in kinds])[0]
        low, high = rng.choice(INTERVALS) if rng.random() < numeric else (0, 0)
        texts.append(text_of(rng, kind, interval_length(low, high), too_long))
        group = rng.randrange(1, groups + 1) if groups and rng.random() < grouped else 0
        if low or high:
            group = -group
        numbers.append([0, 0, group, low, high])
    lines = [b""] * 5 + [b" 0 ", b"S", b" %d " % count, b" 0 ", b" %d " % count]
    lines += texts
    lines += [number_line(n) for n in numbers]
    lines += [b" %d " % i for i in range(1, count + 1)]
    lines.append(b" 0 ")
    return CRLF.join(lines) + CRLF
