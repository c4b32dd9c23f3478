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
# Peaks whose medians differ by less than this are the same: from run to
# run the peak of one command on one file moves by up to ~200 KiB (cat's
# too), while memory that grew with the file would show megabytes on the
# 100 MB and 1 GB sources.
SAME_MEMORY_KIB = 256


def medians(directory, workload):
    """Median seconds of kbc, cat and wc, in the order they were timed."""
    with open(os.path.join(directory, workload + ".json")) as f:
        results = json.load(f)["results"]
    return dict(zip(("kbc", "cat", "wc"), (r["median"] for r in results)))


def peaks(directory):
    """The peak resident memory of every run, in KiB, per workload and command."""
    found = {}
    with open(os.path.join(directory, "rss.tsv")) as f:
        for line in f:
            workload, label, kib = line.split("\t")
            found.setdefault((workload, label), []).append(int(kib))
    return found


def median(values):
    values = sorted(values)
    middle = len(values) // 2
    return values[middle] if len(values) % 2 else (values[middle - 1] + values[middle]) // 2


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
        rows.append("| %s | %s | %s | %s | %.2f x %s | <= %.2f | %s | %d / %d KiB | %d KiB | %d KiB |" % (
            description, ms(t["kbc"]), ms(t["cat"]), ms(t["wc"]), ratio, floor_name,
            target, "met" if met else "MISSED",
            median(rss[(workload, "kbc")]), max(rss[(workload, "kbc")]),
            median(rss[(workload, "cat")]), median(rss[(workload, "wc")])))
        verdicts.append(met)

    print()
    print("| workload | kbc | cat | wc -l | kbc / floor | target | | kbc peak RSS, median / max | cat | wc -l |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    print("\n".join(rows))

    workloads = ("largest", "comments", "oneline")
    highest = max(max(rss[(w, "kbc")]) for w in workloads)
    typical = [median(rss[(w, "kbc")]) for w in workloads]
    under = highest < MEMORY_LIMIT_KIB
    same = max(typical) - min(typical) < SAME_MEMORY_KIB
    print()
    print("Times are medians of wall-clock time; memory is the peak resident set of each run,")
    print("median and largest of %d runs. kbc's highest peak on (1), (2), (3): %d KiB, under 4 MiB: %s."
          % (len(rss[("largest", "kbc")]), highest, "met" if under else "MISSED"))
    print("Its medians, %s KiB, are the same for the three (within %d KiB): %s."
          % (", ".join(str(k) for k in typical), SAME_MEMORY_KIB, "met" if same else "MISSED"))
    verdicts += [under, same]
    print("Targets met: %d of %d." % (sum(verdicts), len(verdicts)))


if __name__ == "__main__":
    main(sys.argv[1])
