#!/usr/bin/env python3
"""Turns one benchmark run (hyperfine's JSON files and rss.tsv in the
directory given) into the Markdown report of run_benchmarks.sh."""

import json
import os
import sys

# workload, its description, the floor it is held against, the target ratio
WORKLOADS = [
    ("largest", "(1) largest valid base, 200 statements, 300 rules", "cat", 1.25),
    ("comments", "(2) the same base in ~100 MB of comment and blank lines", "wc", 2.0),
    ("oneline", "(3) 1 GB without any CR: one line, the rest skipped", "cat", 1.5),
    ("stdin", "(4) as (1), read from standard input", "cat", 1.25),
]
MEMORY_LIMIT_KIB = 4 * 1024
# Peaks that differ by less than this are the same: the kernel's page
# accounting moves a few pages from run to run.
SAME_MEMORY_KIB = 128


def medians(directory, workload):
    """Median seconds of kbc, cat and wc, in the order they were timed."""
    with open(os.path.join(directory, workload + ".json")) as f:
        results = json.load(f)["results"]
    return dict(zip(("kbc", "cat", "wc"), (r["median"] for r in results)))


def peaks(directory):
    """The largest peak resident memory, in KiB, per workload and command."""
    found = {}
    with open(os.path.join(directory, "rss.tsv")) as f:
        for line in f:
            workload, label, kib = line.split("\t")
            key = (workload, label)
            found[key] = max(found.get(key, 0), int(kib))
    return found


def ms(seconds):
    return "%.2f ms" % (seconds * 1000)


def main(directory):
    rss = peaks(directory)
    rows = []
    verdicts = []
    for workload, description, floor, target in WORKLOADS:
        t = medians(directory, workload)
        ratio = t["kbc"] / t[floor]
        met = ratio <= target
        floor_name = "cat" if floor == "cat" else "wc -l"
        rows.append("| %s | %s | %s | %s | %.2f x %s | <= %.2f | %s | %d KiB | %d KiB | %d KiB |" % (
            description, ms(t["kbc"]), ms(t["cat"]), ms(t["wc"]), ratio, floor_name,
            target, "met" if met else "MISSED",
            rss[(workload, "kbc")], rss[(workload, "cat")], rss[(workload, "wc")]))
        verdicts.append(met)

    print()
    print("| workload | kbc | cat | wc -l | kbc / floor | target | | kbc peak RSS | cat | wc -l |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    print("\n".join(rows))

    kbc_peaks = [rss[(w, "kbc")] for w in ("largest", "comments", "oneline")]
    under = max(kbc_peaks) < MEMORY_LIMIT_KIB
    same = max(kbc_peaks) - min(kbc_peaks) < SAME_MEMORY_KIB
    print()
    print("Times are medians of wall-clock time. Peak resident memory of kbc: %s KiB for (1), (2), (3);"
          % ", ".join(str(k) for k in kbc_peaks))
    print("under 4 MiB: %s; the same for all three (within %d KiB): %s."
          % ("met" if under else "MISSED", SAME_MEMORY_KIB, "met" if same else "MISSED"))
    verdicts += [under, same]
    print("Targets met: %d of %d." % (sum(verdicts), len(verdicts)))


if __name__ == "__main__":
    main(sys.argv[1])
