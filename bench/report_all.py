#!/usr/bin/env python3
"""The table of bench/run_all.sh, from the files it leaves in WORK.

    report_all.py WORK ROUNDS KBC KBC_SHOW KBC_FLOOR [WC]

Reads WORK/round.N.small.json (kbc-interleave) and WORK/round.N.large.json (hyperfine),
WORK/lsp.N.json (lsp_round.py) and WORK/rss.tsv (peak memory in KiB), and prints each row's
ratio as the minimum and the median over the rounds of the ratio within
each round, beside its target and the peak memory of both sides.
"""

import json
import os
import statistics
import sys


def main(argv):
    work, rounds, kbc, show, floor = argv[1], int(argv[2]), argv[3], argv[4], argv[5]
    wc = argv[6] if len(argv) > 6 else "wc"
    times = {}  # command -> one median a round
    lsp = []    # one record a round
    for r in range(1, rounds + 1):
        for part in ("small", "large"):
            for result in json.load(open(os.path.join(work, "round.%d.%s.json" % (r, part))))["results"]:
                times.setdefault(result["command"], []).append(result["median"])
        lsp.append(json.load(open(os.path.join(work, "lsp.%d.json" % r))))
    peaks = {}
    for line in open(os.path.join(work, "rss.tsv")):
        command, kib = line.rstrip("\n").split("\t")
        peaks.setdefault(command, []).append(int(kib))

    def command(prefix):
        return next(c for c in times if c.startswith(prefix))

    def peak(c):
        return statistics.median(peaks[c]) if c in peaks else None

    def memory(c, f):
        a, b = peak(c), peak(f)
        return "%d / %d KiB" % (a, b) if a is not None and b is not None else "-"

    lsp_document = [r["change"] for r in lsp]
    lsp_peak = statistics.median(r["peak_kib"] for r in lsp)
    rows = []

    def timed(work_name, against, c, f, target):
        ratios = [t / u for t, u in zip(times[c], times[f])]
        rows.append((work_name, against, ratios, target, statistics.median(times[c]), statistics.median(times[f]),
                     memory(c, f)))

    timed("the largest base", "kbc-floor: its reads and commit, no compile", command(kbc + " largest.kb"),
          command(floor + " largest.kb"), 1.10)
    timed("100 MB of short comment lines, CR LF", "`wc -l`", command(kbc + " short.kb"), wc + " -l short.kb", 1.20)
    timed("100 MB of short comment lines, LF", "`wc -l`", command(kbc + " short-lf.kb"), wc + " -l short-lf.kb",
          1.20)
    timed("a 1 GB line with no line end", "`cat`", command(kbc + " oneline.kb"), "cat oneline.kb", 1.10)
    timed("`kbc-show` recovering the largest base", "`cat` of the base", command(show + " largest.bz"),
          "cat largest.bz", 3.0)
    timed("`kbc-show --dot`", "`cat` of the base", command(show + " --dot"), "cat largest.bz", 2.5)
    timed("`kbc-show --check`", "`cat` of the base", command(show + " --check"), "cat largest.bz", 2.5)
    kbc_document = times[command(kbc + " document.kb")]
    mib = os.path.getsize(os.path.join(work, "document.kb")) / 1048576
    rows.append(("`kbc-lsp`, diagnostics after a one-character change to a %.0f MiB document" % mib,
                 "`kbc` compiling its text from a file", [a / b for a, b in zip(lsp_document, kbc_document)], 2.0,
                 statistics.median(lsp_document), statistics.median(kbc_document),
                 "%d / %d KiB" % (lsp_peak, peak(command(kbc + " document.kb")))))
    settled_halfway = sum(r["publishes"] > 1 for r in lsp)
    publishes = ("publishes: 1 in every round" if settled_halfway == 0 else
                 "publishes: up to %d, more than 1 in %d of %d rounds"
                 % (max(r["publishes"] for r in lsp), settled_halfway, len(lsp)))
    rows.append(("`kbc-lsp`, %d changes to the largest base in one burst, the newest diagnostics (%s)"
                 % (lsp[0]["burst_changes"], publishes),
                 "one change", [r["burst"] / r["one"] for r in lsp], 2.0,
                 statistics.median(r["burst"] for r in lsp), statistics.median(r["one"] for r in lsp),
                 "%d KiB" % lsp_peak))

    print("| work | against | ratio: min / median | target | | time: it / against (medians) | peak memory: it / against |")
    print("|---|---|---|---|---|---|---|")
    met = 0
    for name, against, ratios, target, mine, theirs, peak_text in rows:
        low, middle = min(ratios), statistics.median(ratios)
        verdict = "met" if middle <= target else "MISSED"
        met += verdict == "met"
        print("| %s | %s | %.2f / %.2f | <= %.2f | %s | %.2f / %.2f ms | %s |" % (
            name, against, low, middle, target, verdict, 1000 * mine, 1000 * theirs, peak_text))

    # Peak memory of kbc on every work, against cat of the same file.
    pairs = [("largest.kb", kbc + " largest.kb"), ("short.kb", kbc + " short.kb"), ("short-lf.kb", kbc + " short-lf.kb"),
             ("oneline.kb", kbc + " oneline.kb"), ("document.kb", kbc + " document.kb")]
    memory_ratios = [(name, peak(k) / peak("cat " + name)) for name, k in pairs]
    worst = max(r for _, r in memory_ratios)
    verdict = "met" if worst <= 1.0 else "MISSED"
    met += verdict == "met"
    print("| peak memory of `kbc`, every work above | `cat` of the same file | %s | <= 1.00 | %s | | %s |" % (
        ", ".join("%.2f" % r for _, r in memory_ratios), verdict,
        ", ".join("%d / %d" % (peak(k), peak("cat " + name)) for name, k in pairs) + " KiB"))
    print()
    print("Targets met (on the medians): %d of %d." % (met, len(rows) + 1))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
