#!/usr/bin/env python3
"""Turns one benchmark run (hyperfine's JSON files and rss.tsv in the
directory given) into the Markdown report of run_benchmarks.sh."""

import json
import os
import sys

# workload, its description, the floor it is held against (the name of the
# floor command in its hyperfine run), how the floor is written, the target
# ratio kbc / floor
WORKLOADS = [
    ("largest", "(1) largest valid base, 200 statements, 300 rules, from a file",
     "cat", "cat", 1.0),
    ("comments", "(2) the same base in ~100 MB of comment and blank lines",
     "wc", "wc -l", 1.3),
    ("oneline", "(3) 1 GB without any line end: one line, the rest skipped",
     "cat", "cat", 1.15),
    ("stdin", "(4) as (1), through standard input (empty answer, then the base)",
     "cat", "cat, piped", 1.10),
    ("short", "(5) the same base in ~100 MB of short comment and blank lines",
     "wc", "wc -l", 1.3),
    ("largest-lf", "(1 LF) as (1), with LF line ends", "cat", "cat", 1.0),
    ("comments-lf", "(2 LF) as (2), with LF line ends", "wc", "wc -l", 1.3),
    ("stdin-lf", "(4 LF) as (4), with LF line ends (the answer too)", "cat", "cat, piped", 1.10),
    ("short-lf", "(5 LF) as (5), with LF line ends", "wc", "wc -l", 1.3),
]
# Peaks whose medians differ by less than this are the same: from run to
# run the peak of one command on one file moves by up to ~200 KiB (cat's
# too), while memory that grew with the file would show megabytes on the
# 100 MB and 1 GB sources.
SAME_MEMORY_KIB = 256


def medians(directory, workload):
    """Median seconds of kbc, cat and wc, in the order they were timed (the
    run of standard input times only kbc and cat, each at the end of the
    same pipeline), over the runs of every round."""
    times = {}
    for name in sorted(os.listdir(directory)):
        if name.startswith(workload + ".") and name.endswith(".json"):
            with open(os.path.join(directory, name)) as f:
                for label, result in zip(("kbc", "cat", "wc"), json.load(f)["results"]):
                    times.setdefault(label, []).extend(result["times"])
    return {label: median_of(values) for label, values in times.items()}


def peaks(directory):
    """The peak resident memory of every run, in KiB, per workload and command."""
    found = {}
    with open(os.path.join(directory, "rss.tsv")) as f:
        for line in f:
            workload, label, kib = line.split("\t")
            found.setdefault((workload, label), []).append(int(kib))
    return found


def median_of(values):
    """The median of float values."""
    values = sorted(values)
    middle = len(values) // 2
    return values[middle] if len(values) % 2 else (values[middle - 1] + values[middle]) / 2


def median(values):
    values = sorted(values)
    middle = len(values) // 2
    return values[middle] if len(values) % 2 else (values[middle - 1] + values[middle]) // 2


def ms(seconds):
    return "%.2f ms" % (seconds * 1000)


def verdict(met):
    return "met" if met else "MISSED"


def main(directory):
    rss = peaks(directory)
    rows = []
    time_verdicts = []
    memory_verdicts = []
    for workload, description, floor, floor_text, target in WORKLOADS:
        t = medians(directory, workload)
        ratio = t["kbc"] / t[floor]
        met = ratio <= target
        kbc_peak = median(rss[(workload, "kbc")])
        cat_peak = median(rss[(workload, "cat")])
        wc_peaks = rss.get((workload, "wc"))
        memory_met = kbc_peak <= cat_peak
        rows.append("| %s | %s | %s | %s | %.2f x %s | <= %.2f | %s | %d / %d KiB | %d KiB | %s | %s |" % (
            description, ms(t["kbc"]), ms(t["cat"]), ms(t["wc"]) if "wc" in t else "-",
            ratio, floor_text, target, verdict(met),
            kbc_peak, max(rss[(workload, "kbc")]), cat_peak,
            "%d KiB" % median(wc_peaks) if wc_peaks else "-", verdict(memory_met)))
        time_verdicts.append(met)
        memory_verdicts.append(memory_met)

    print()
    print("| workload | kbc | cat | wc -l | kbc / floor | target | | "
          "kbc peak RSS, median / max | cat | wc -l | kbc <= cat |")
    print("|---|---|---|---|---|---|---|---|---|---|---|")
    print("\n".join(rows))

    names = [w[0] for w in WORKLOADS]
    typical = [median(rss[(w, "kbc")]) for w in names]
    under_cat = all(memory_verdicts)
    same = max(typical) - min(typical) < SAME_MEMORY_KIB
    print()
    print("Times are medians of wall-clock time; (4) is timed as `cat stdin.kb | kbc` against")
    print("`cat stdin.kb | cat`, both through hyperfine's shell. Memory is the peak resident")
    print("set of each run, median and largest of %d runs; in (4) of the command at the end"
          % len(rss[("largest", "kbc")]))
    print("of the pipeline.")
    print("kbc's median peak is no more than cat's median peak on the same workload, on every")
    print("workload: %s (%d of %d)." % (verdict(under_cat), sum(memory_verdicts), len(memory_verdicts)))
    print("Its medians, %s KiB, are the same for all %d workloads (within %d KiB): %s."
          % (", ".join(str(k) for k in typical), len(typical), SAME_MEMORY_KIB, verdict(same)))
    verdicts = time_verdicts + [under_cat, same]
    print("Targets met: %d of %d." % (sum(verdicts), len(verdicts)))


if __name__ == "__main__":
    main(sys.argv[1])
