"""Random knowledge-base sources, the same ones for the same seed and index.

    import random_sources
    random_sources.generate(SEED, INDEX[, first_line_cr])  -> bytes

The sources are mostly valid-looking lines with mistakes sprinkled in, so
that most of them get some way before their first error: the weight range,
declarations with and without intervals and texts, rules of up to four
premises with contexts and weights, groups, comments, blank lines and the
odd corners of the reader (long lines, CR CR LF, bare LFs, a Ctrl-Z, no
final line end, runs of comment lines past the reader's buffer). Some fill
the tables to and past their limits. Standard library only.
"""

import random

CRLF = b"\r\n"
LINE_LIMIT = 255
STATEMENT_LIMIT = 200
RULE_LIMIT = 300

WORDS = [b"horecka", b"kasel", b"ryma", b"teplota", b"tlak", b"tep", b"bolest",
         b"hlavy", b"chripka", b"zdrav", b"ockovan", b"sezona", b"infekce",
         b"unava", b"zvraceni", b"vyrazka", b"alergie", b"angina", b"otok",
         b"krev", b"dest", b"vitr", b"a", b"b", b"x", b"z", b"q"]
TEXT_WORDS = [b"Ma", b"pacient", b"horecku?", b"Jaka", b"je", b"teplota", b"trva",
              b"to", b"dele", b"nez", b"tri", b"dny", b"=>", b"(7)", b"&", b":", b"<1,2>",
              b",", b"$FF", b"-", b"+", b"42", b"?", b"!", b"\"", b"'", b"\t", b"\xe8erven\xe1",
              b"\x80\xff", b"\xa0", b"_", b".", b"/", b"\\", b"*", b"#", b"%", b"=", b":=",
              b"\x01", b"\x7f"]
# Characters that no name may hold, for names with a mistake.
BAD_NAME_CHARS = [b"\t", b"-", b"_", b".", b",", b"!", b"?", b"#", b"*", b"/", b"+",
                  b"'", b"\"", b"&", b"<", b">", b"$", b"%", b"@", b"[", b"]", b"{",
                  b"|", b"~", b"`", b"\x7f", b"\x01", b"\x0b", b"\x0c", b"\x80",
                  b"\x9a", b"\xe8", b"\xff", b"\n", b"="]
BAD_NUMBERS = [b"", b" ", b"x", b"1x", b"$", b"$g", b"$ 1", b"--1", b"+-1", b"-+1", b"+",
               b"-", b"1.5", b"1e3", b"0x10", b"1 2", b"$-", b"$$1", b"12a", b"\t1",
               b"\xb1", b"-$", b"1,", b"(1)", b"$-1", b"$-FF", b"+$A", b"- 1"]
# Numbers past 16 bits, kept modulo 65536, and other rare but valid forms.
BIG_NUMBERS = [b"65536", b"65537", b"-32768", b"-32769", b"32767", b"32768", b"99999",
               b"$FFFF", b"$10000", b"$FFFFFFFF", b"$7FFF", b"$8000", b"-65535",
               b"000000000012", b"$0000000A", b"+0", b"-0", b"$0", b"-$8000"]
# Numbers too large to be read at all.
HUGE_NUMBERS = [b"2147483647", b"2147483648", b"-2147483648", b"-2147483649", b"4294967296",
                b"4294967297", b"99999999999999999999", b"$100000000", b"$FFFFFFFFF"]


def to16(value):
    value &= 0xFFFF
    return value - 0x10000 if value >= 0x8000 else value


def canonical(written):
    """The name the compiler keeps: no spaces, upper case, 10 characters."""
    return written.replace(b" ", b"").upper()[:10]


class Source:
    """One random source, built statement by statement."""

    def __init__(self, rng):
        self.r = rng
        r = rng
        self.p_err = r.choice([0.0, 0.0, 0.0005, 0.002, 0.005, 0.01, 0.02, 0.04, 0.08])
        self.p_noise = r.choice([0.0, 0.05, 0.1, 0.2, 0.4])
        self.p_comment = r.choice([0.0, 0.1, 0.3])
        self.p_odd_end = r.choice([0.0, 0.0, 0.0, 0.002, 0.01])
        self.p_long = r.choice([0.0, 0.0, 0.003, 0.01])
        self.declared = []           # [canonical, written, numeric]
        self.names = set()           # canonical names declared (membership only)
        self.group_of = {}           # canonical name -> group number it is in
        self.groups = 0
        self.max_weight = None       # None until the weight range is set
        self.lines = []

    # -- small pieces -------------------------------------------------------

    def chance(self, p):
        return self.r.random() < p

    def spaces(self, most=2, p=0.5):
        if not self.chance(p):
            return b""
        return b" " * self.r.randint(1, most)

    def bad(self):
        return self.chance(self.p_err)

    def mixed_case(self, text):
        r = self.r
        mode = r.random()
        if mode < 0.3:
            return text
        if mode < 0.5:
            return text.upper()
        if mode < 0.6:
            return text.lower()
        if mode < 0.8:
            return text[:1].upper() + text[1:].lower()
        return bytes(c ^ 0x20 if 97 <= (c | 0x20) <= 122 and r.random() < 0.5 else c for c in text)

    def with_inner_spaces(self, text, p=0.2):
        if len(text) < 2 or not self.chance(p):
            return text
        out = bytearray()
        for i, c in enumerate(text):
            if 0 < i and self.chance(0.15):
                out += b" " * self.r.randint(1, 2)
            out.append(c)
        return bytes(out)

    def fresh_name(self):
        """A new name (written form), most 3 to 12 characters, a quarter 9 to 12."""
        r = self.r
        for _ in range(20):
            if r.random() < 0.25:
                length = r.randint(9, 12)
            else:
                length = r.randint(1, 8)
            body = b""
            while len(body) < length:
                body += r.choice(WORDS)
                if r.random() < 0.3:
                    body += b"%d" % r.randint(0, 99)
            body = body[:length]
            if r.random() < 0.1:
                body = b"%d" % r.randint(0, 9) + body[1:]
            written = self.with_inner_spaces(self.mixed_case(body))
            if canonical(written) and canonical(written) not in self.names:
                return written
        return b"N%dx%d" % (len(self.declared), r.randint(0, 99999))

    def reference(self, entry):
        """How a declared statement is named in a rule or group."""
        r = self.r
        canon, written = entry[0], entry[1]
        mode = r.random()
        if mode < 0.55:
            name = written
        elif mode < 0.8:
            name = self.with_inner_spaces(self.mixed_case(canon), 0.5)
        elif mode < 0.9 and len(canon) == 10:
            # Characters past the tenth do not count.
            name = canon + bytes(r.choice(b"ABCXYZ0189abz") for _ in range(r.randint(1, 3)))
        else:
            name = self.mixed_case(canon)
        return self.spaces(1, 0.1) + name + self.spaces(1, 0.1)

    def undeclared(self):
        r = self.r
        for _ in range(10):
            name = self.mixed_case(r.choice(WORDS) + r.choice(WORDS) + b"%d" % r.randint(0, 999))
            if canonical(name) not in self.names:
                return name
        return b"NIKDYNEBYL"

    def bad_name(self, name):
        """`name` with a character that no name may hold."""
        r = self.r
        c = r.choice(BAD_NAME_CHARS)
        if r.random() < 0.1:
            c += r.choice(BAD_NAME_CHARS)
        at = r.randint(0, len(name))
        return name[:at] + c + name[at:]

    def number(self, value, odd=True):
        """`value` in one of the ways a number may be written; with `odd`,
        now and then a number past 16 bits or one too large to read."""
        r = self.r
        mode = r.random() if odd else r.random() * 0.95
        if mode < 0.65:
            text = b"%d" % value
            if value >= 0 and r.random() < 0.1:
                text = b"+" + text
        elif mode < 0.75:
            text = b"%d" % value
            sign = b"-" if value < 0 else b""
            text = sign + b"0" * r.randint(1, 3) + text.lstrip(b"-")
        elif mode < 0.95:
            digits = b"%X" % abs(value) if r.random() < 0.7 else b"%x" % abs(value)
            if value < 0:
                text = r.choice([b"-$" + digits, b"$%X" % (value & 0xFFFF)])
            else:
                text = b"$" + digits
        else:
            text = r.choice(BIG_NUMBERS)
        return text

    def interval(self, low, high, bad, odd=True):
        """`<LO,HI>`, spaces where they are allowed; with `bad`, one mistake."""
        r = self.r
        lo, hi = self.number(low, odd), self.number(high, odd)
        before_comma = before_gt = b""
        comma, gt, lt = b",", b">", b"<"
        if bad:
            mistake = r.randint(0, 11)
            if mistake == 0:
                before_comma = b" " * r.randint(1, 2)
            elif mistake == 1:
                before_gt = b" " * r.randint(1, 2)
            elif mistake == 2:
                lo = r.choice(BAD_NUMBERS)
            elif mistake == 3:
                hi = r.choice(BAD_NUMBERS)
            elif mistake == 4:
                gt = r.choice([b"", b")", b" ", b"]"])
            elif mistake == 5:
                comma = r.choice([b"", b";", b".", b" ", b"-"])
            elif mistake == 6:
                gt = b";" + gt
            elif mistake == 7:
                lo, hi = r.choice([(b"", b""), (b"1", b""), (b"", b"1")])
            elif mistake == 8:
                return r.choice([b"<>", b"<,>", b"<5>", b"<", b">", b"<<1,2>>", b"<1,2,3>", b"< >"])
            elif mistake == 9:
                lt = b""
            elif mistake == 10:
                lo, hi = r.choice(HUGE_NUMBERS + BIG_NUMBERS), r.choice(HUGE_NUMBERS)
            else:
                hi = hi + r.choice([b"x", b"$", b"5", b" 5", b"-"])
        return (lt + self.spaces(2, 0.2) + lo + before_comma + comma + self.spaces(2, 0.3)
                + hi + before_gt + gt)

    def text(self):
        """A statement's text: anything but a ';', CR, LF or Ctrl-Z."""
        r = self.r
        mode = r.random()
        if mode < 0.1:
            return b""
        if mode < 0.15:
            return b" " * r.randint(1, 4)
        words = [r.choice(TEXT_WORDS if r.random() < 0.3 else WORDS) for _ in range(r.randint(1, 12))]
        if r.random() < 0.02:
            words += [r.choice(WORDS) for _ in range(r.randint(40, 80))]
        return b" " * r.choice([0, 1, 1, 1, 2]) + b" ".join(words) + self.spaces(3, 0.15)

    def comment_text(self, length=None):
        r = self.r
        if length is None:
            length = r.choice([0, r.randint(1, 30), r.randint(1, 100), r.randint(200, 400)])
        out = bytearray()
        while len(out) < length:
            out += r.choice(TEXT_WORDS) + b" "
        return bytes(out[:length])

    def trailing_comment(self):
        if not self.chance(self.p_comment):
            return b""
        return self.spaces(3, 0.7) + b";" + self.comment_text()

    # -- lines --------------------------------------------------------------

    def weight_line(self):
        r = self.r
        bad = self.bad()
        high = r.choice([r.randint(1, 20), r.randint(1, 127), 100, 10, 255, 127, 128, -7,
                         -100, 300])
        if r.random() < 0.03:
            # Kept in 8 bits: 256 and 512 give 0, which leaves it unset.
            high = r.choice([0, 256, 512, r.randint(-32768, 32767)])
        low = r.choice([-abs(high), 0, -1, r.randint(-32768, 32767), high])
        line = (self.spaces(2, 0.1) + self.interval(low, high, bad, odd=self.chance(0.05))
                + self.trailing_comment())
        if self.max_weight is None and not bad:
            self.max_weight = abs(to16(high)) & 0xFF
        return line

    def declaration(self):
        r = self.r
        bad = self.bad()
        mistake = r.randint(0, 7) if bad else -1
        if mistake == 0 and self.declared:
            # The same name again, or one that agrees in its first 10 characters.
            canon = r.choice(self.declared)[0]
            if len(canon) == 10 and r.random() < 0.5:
                name = self.mixed_case(canon) + b"Z9"[:r.randint(1, 2)]
            else:
                name = self.with_inner_spaces(self.mixed_case(canon), 0.5)
        elif mistake == 1:
            name = self.bad_name(self.fresh_name())
        elif mistake == 2:
            name = r.choice([b"", b" ", b"  "])
        else:
            name = self.fresh_name()
        numeric = self.chance(0.3)
        interval = b""
        is_numeric = False
        if numeric or mistake == 3:
            low = r.randint(-500, 500) if r.random() < 0.8 else r.randint(-32768, 32767)
            high = low + r.randint(0, 1000) if r.random() < 0.9 else r.randint(-32768, 32767)
            if r.random() < 0.05:
                low = high = 0
            interval = self.spaces(2, 0.7) + self.interval(low, high, mistake == 3)
            if r.random() < 0.05:
                interval += r.choice([b" ignored", b"x", b" 12", b"<1,2>", b"&", b" -"])
            is_numeric = to16(low) != 0 or to16(high) != 0
        text = b""
        if self.chance(0.7) or mistake == 4:
            body = self.text()
            if mistake == 4:
                at = r.randint(0, len(body))
                body = body[:at] + r.choice([b";", b"\n", b"\x1a", b"\r"]) + body[at:]
            text = self.spaces(2, 0.6) + r.choice([b":=", b":=", b":=", b": =" if bad else b":="]) + body
        if mistake == 5:
            return r.choice([b"\t", b"\x0c", b"\x01", b" \t ", b"\x1b", b"\x7f", b"\xa0"])
        if mistake == 6:
            # A second weight range: only one line may set it.
            return self.interval(r.randint(-10, 0), r.randint(1, 10), False)
        if mistake == 7:
            name = name + r.choice([b"(", b")", b"=>", b"&", b":"]) + self.fresh_name()
        line = self.spaces(2, 0.1) + name + interval + text + self.trailing_comment()
        if not bad:
            canon = canonical(name)
            if canon and canon not in self.names:
                self.names.add(canon)
                self.declared.append([canon, name, is_numeric])
        return line

    def rule(self):
        r = self.r
        bad = self.bad()
        mistake = r.randint(0, 17) if bad else -1
        pool = self.declared

        def ref(negate_p):
            if not pool or (mistake == 0 and r.random() < 0.5):
                return self.undeclared()
            neg = b"-" + self.spaces(1, 0.05) if self.chance(negate_p) else b""
            return neg + self.reference(r.choice(pool))

        count = r.choice([1, 1, 2, 2, 3, 4, 4])
        if mistake == 1:
            count = r.choice([0, 5, 5, 6, 9])
        premises = [ref(0.3) for _ in range(count)]
        if mistake == 2 and premises:
            i = r.randrange(len(premises))
            premises[i] = self.bad_name(premises[i])
        joiner = lambda: self.spaces(2, 0.7) + b"&" + self.spaces(2, 0.7)
        body = b""
        for i, p in enumerate(premises):
            body += (joiner() if i else b"") + p
        if mistake == 3:
            body = body.replace(b"&", b",", 1) if b"&" in body else body + b", X"
        if mistake == 4:
            body = body + b" & " if r.random() < 0.5 else b"& " + body
        context = b""
        if self.chance(0.3) or mistake == 5:
            context = ref(0.5) + self.spaces(2, 0.6) + b":" + self.spaces(2, 0.6)
            if mistake == 5:
                context = r.choice([b" : ", b":", context + context, b"-:"])
        conclusion = self.reference(r.choice(pool)) if pool else self.undeclared()
        if mistake == 6:
            conclusion = b"-" + conclusion
        elif mistake == 7:
            conclusion = self.undeclared()
        elif mistake == 8:
            conclusion = r.choice([b"", b" ", b"(5)"])
        elif mistake == 9:
            conclusion = self.bad_name(conclusion)
        arrow = r.choice([b"=>", b"= >", b"=", b">", b"=>=>"]) if mistake == 10 else b"=>"
        limit = self.max_weight or 0
        weight = b""
        if self.chance(0.75) or mistake in (11, 12, 13, 14):
            value = r.randint(-limit, limit)
            w = self.number(value, odd=False)
            close = b")"
            if mistake == 11:
                w = self.number(r.choice([limit + 1, -limit - 1, limit + r.randint(1, 300), 256 + value,
                                          65536 + value]))
            elif mistake == 12:
                close = r.choice([b"", b" ", b";)", b"]"])
            elif mistake == 13:
                close = b" " * r.randint(1, 2) + b")"
            elif mistake == 14:
                w = r.choice(BAD_NUMBERS + [b"0.5", b"7 7", b"()", b"a"])
            weight = (self.spaces(2, 0.6) + b"(" + self.spaces(2, 0.15) + w + close
                      + (r.choice([b" ignored", b"x", b"(3)", b")"]) if self.chance(0.05) else b""))
        line = (self.spaces(2, 0.1) + context + body + self.spaces(2, 0.8) + arrow
                + self.spaces(2, 0.8) + conclusion + weight + self.trailing_comment())
        if mistake == 15:
            line = line.replace(b"=>", b"=> %s :=" % self.comment_text(5), 1)
        elif mistake == 16:
            line = line + b" => " + self.reference(r.choice(pool)) if pool else line
        elif mistake == 17:
            at = r.randint(0, len(line))
            line = line[:at] + r.choice([b";", b"\t", b"\n", b"\xe8", b"("]) + line[at:]
        return line

    def group(self):
        r = self.r
        bad = self.bad()
        mistake = r.randint(0, 10) if bad else -1
        numeric = self.chance(0.35)
        members = [e for e in self.declared if e[2] == numeric]
        if not members:
            numeric = not numeric
            members = [e for e in self.declared if e[2] == numeric]
        chosen = []
        if members:
            # Mostly members in no group yet; some moved from another one.
            free = [e for e in members if e[0] not in self.group_of]
            for _ in range(r.choice([1, 2, 3, 4, 5, 8])):
                source = members if (not free or self.chance(0.15)) else free
                e = r.choice(source)
                if e not in chosen:
                    chosen.append(e)
        refs = [self.reference(e) for e in chosen]
        if mistake == 0:
            others = [e for e in self.declared if e[2] != numeric]
            if others:
                refs.insert(r.randint(0, len(refs)), self.reference(r.choice(others)))
        elif mistake == 1:
            refs.insert(r.randint(0, len(refs)), self.undeclared())
        elif mistake == 2 and refs:
            i = r.randrange(len(refs))
            refs[i] = b"-" + refs[i]
        elif mistake == 3 and refs:
            i = r.randrange(len(refs))
            refs[i] = self.bad_name(refs[i])
        elif mistake == 4:
            refs.insert(r.randint(0, len(refs)), r.choice([b"", b" "]))
        members_text = b""
        for i, ref_text in enumerate(refs):
            if i:
                members_text += self.spaces(1, 0.3) + b"," + self.spaces(2, 0.7)
            members_text += ref_text
        label = r.choice([b"", b"", b"Skupina %d " % (self.groups + 1), b"G", b"Priznaky ",
                          b"  ", b"1 2 3 ", b"\xe8 label ", b"-: "])
        close = b")"
        after = r.choice([b"", b"", b"", b" ignored", b" (X)", b",", b")"])
        if mistake == 5:
            close, after = b"", r.choice([b"", b" ", b"]"])
        elif mistake == 6:
            members_text = r.choice([b"", b" ", b","])
        elif mistake == 7:
            members_text += b","
        elif mistake == 8:
            members_text = b"(" + members_text
        elif mistake == 9:
            close = b";" + close
        elif mistake == 10:
            label = b"A := " + label
        line = (self.spaces(2, 0.1) + label + b"(" + self.spaces(2, 0.3) + members_text
                + self.spaces(2, 0.2) + close + after + self.trailing_comment())
        if not bad and chosen:
            self.groups += 1
            for e in chosen:
                self.group_of[e[0]] = self.groups
        return line

    def noise_line(self):
        """A line that compiles to nothing: blank, spaces, a comment."""
        r = self.r
        mode = r.random()
        if mode < 0.2:
            return b""
        if mode < 0.3:
            return b" " * r.randint(1, 300)
        if mode < 0.75:
            return self.spaces(6, 0.3) + b";" + self.comment_text()
        if mode < 0.85:
            line = b";" + self.comment_text(LINE_LIMIT)
            return line[:r.choice([LINE_LIMIT - 1, LINE_LIMIT, LINE_LIMIT + 1])]
        if mode < 0.95:
            return b"; " + bytes(r.randint(32, 255) for _ in range(r.randint(0, 80))).replace(b";", b":")
        return b";" + self.comment_text(r.randint(256, 1000))

    def mistake_line(self):
        """Something that is no line of the language."""
        r = self.r
        mode = r.random()
        if mode < 0.3:
            return r.choice([b"\t", b"\t\t", b" \t", b"\x0b", b"\x01", b"\x7f", b"\xff"])
        tokens = [b"<", b">", b",", b":=", b"=>", b"(", b")", b"&", b"-", b":", b"$", b" ",
                  b"12", b"-5", b"$1F", b";", b"=", b"\n"]
        if self.declared:
            tokens += [self.reference(r.choice(self.declared)) for _ in range(4)]
        return b"".join(r.choice(tokens) for _ in range(r.randint(1, 12)))

    def lengthen(self, line):
        """The line padded with spaces past 255 characters, so that the cut
        falls somewhere in it."""
        r = self.r
        target = r.randint(LINE_LIMIT - 30, LINE_LIMIT + 40)
        if len(line) >= target:
            return line
        spots = [i for i, c in enumerate(line) if c == 32]
        at = r.choice(spots) if spots and r.random() < 0.5 else len(line)
        return line[:at] + b" " * (target - len(line)) + line[at:]

    def emit(self, line):
        if self.chance(self.p_long):
            line = self.lengthen(line)
        self.lines.append(line)
        if self.chance(self.p_noise):
            count = 1 if self.chance(0.8) else self.r.randint(2, 40)
            for _ in range(count):
                self.lines.append(self.noise_line())
        if self.chance(self.p_err / 4):
            self.lines.append(self.mistake_line())

    # -- the whole source ---------------------------------------------------

    def build(self):
        r = self.r
        big = self.chance(0.1)
        if big:
            self.p_err = r.choice([0.0, 0.0, 0.0005, 0.001])
            self.p_odd_end = self.p_long = 0.0
            statements = r.randint(185, 210)
            rules = r.choice([r.randint(250, 310), r.randint(290, 310), r.randint(0, 50)])
            groups = r.randint(0, 40)
        else:
            statements = r.choice([r.randint(1, 8), r.randint(3, 30), r.randint(10, 80)])
            rules = r.choice([0, r.randint(1, 10), r.randint(1, 40), r.randint(20, 120)])
            groups = r.choice([0, 0, r.randint(1, 4), r.randint(1, 12)])
        events = [b"D"] * statements + [b"R"] * rules + [b"G"] * groups
        order = r.random()
        if order < 0.3:
            # Declarations, rules and groups mixed: a rule names only what is
            # declared by then.
            head = max(1, statements // 4)
            tail = events[head:]
            r.shuffle(tail)
            events = events[:head] + tail
        elif order < 0.4:
            # A few lines out of place.
            for _ in range(r.randint(1, 3)):
                i, j = r.randrange(len(events)), r.randrange(len(events))
                events[i], events[j] = events[j], events[i]
        where = r.random()
        if where < 0.88:
            events.insert(0, b"W")
        elif where < 0.93:
            events.insert(r.randint(0, len(events)), b"W")
        elif where < 0.96:
            events.insert(0, b"W")
            events.insert(r.randint(0, len(events)), b"W")
        for _ in range(r.choice([0, 0, 1, 3])):
            self.lines.append(self.noise_line())
        comment_run = r.randrange(len(events) + 1) if self.chance(0.05) else -1
        for i, event in enumerate(events):
            if i == comment_run:
                self.comment_run()
            if event == b"W":
                self.emit(self.weight_line())
            elif event == b"D":
                self.emit(self.declaration())
            elif event == b"R":
                self.emit(self.rule())
            else:
                self.emit(self.group())
        if comment_run == len(events):
            self.comment_run()
        for _ in range(r.choice([0, 0, 1, 3])):
            self.lines.append(self.noise_line())
        return self.join()

    def comment_run(self):
        """A long run of comment and blank lines, often past the reader's
        256 KiB buffer."""
        r = self.r
        for _ in range(r.randint(500, 12000)):
            self.lines.append(self.noise_line())

    def join(self):
        r = self.r
        out = bytearray()
        for line in self.lines:
            out += line
            if self.chance(self.p_odd_end):
                # CR CR LF (an empty line more), a bare CR (a line end too),
                # a bare LF (an ordinary character: the next line joins this one).
                out += r.choice([b"\r\r\n", b"\r", b"\n", b"\n\r\n", b"\r\n\n"])
            else:
                out += CRLF
        if self.chance(0.06) and out:
            # A Ctrl-Z ends the source, at the start of a line or inside one.
            at = r.randrange(len(out))
            if r.random() < 0.5:
                line_start = out.rfind(b"\n", 0, at) + 1
                at = line_start
            out[at:at] = b"\x1a"
        if self.chance(0.1):
            # No line end after the last line.
            while out.endswith(b"\n") or out.endswith(b"\r"):
                out = out[:-1]
        if self.chance(0.005):
            out = bytearray(r.choice([b"", b"\x1a", b"\r\n", b"\x1a<-1,1>\r\n"]))
        return bytes(out)


def first_line_end_is_cr(source):
    """True when the first CR or LF that is read is a CR, or none is."""
    read = source.split(b"\x1a", 1)[0]
    cr, lf = read.find(b"\r"), read.find(b"\n")
    return lf == -1 or (cr != -1 and cr < lf)


def generate(seed, index, first_line_cr=False):
    source = Source(random.Random("%s/%d" % (seed, index))).build()
    if first_line_cr and not first_line_end_is_cr(source):
        source = CRLF + source
    return source
