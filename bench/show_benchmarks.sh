#!/usr/bin/env bash
# Times kbc-show on the largest base beside `cat` of the same base: the
# recovered source, --dot and --check, each as a ratio to cat, in one
# interleaved run; with a second kbc-show (an older build, say) both are
# timed in the same rounds. Prints a Markdown table of the minimum and the
# median over the rounds of each round's ratio of medians, and the peak
# resident memory of each command.
#
#   bench/show_benchmarks.sh [KBC_SHOW [OTHER_KBC_SHOW]]
#
# KBC_SHOW defaults to build/kbc-show; the base is compiled with the kbc
# beside the first one. Environment: ROUNDS (default 20), RUNS (timed runs
# of each command a round, default 10), WARMUP (before the first round,
# default 5). Needs hyperfine, GNU time and python3 (Debian packages).
set -euo pipefail

bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo_dir=$(dirname "$bench_dir")
absolute() { case $1 in /*) echo "$1" ;; *) echo "$repo_dir/$1" ;; esac; }
shows=("$(absolute "${1:-build/kbc-show}")")
[ $# -ge 2 ] && shows+=("$(absolute "$2")")
kbc=$(dirname "${shows[0]}")/kbc
rounds=${ROUNDS:-20}
runs=${RUNS:-10}
warmup=${WARMUP:-5}

for program in "${shows[@]}" "$kbc"; do
  [ -x "$program" ] || { echo "no program at $program" >&2; exit 2; }
done
for tool in hyperfine python3; do
  command -v $tool >/dev/null || { echo "missing: $tool (apt-get install -y $tool)" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
python3 "$bench_dir/make_sources.py" largest largest.kb
"$kbc" largest.kb >/dev/null
# What is timed must succeed: a refused base would measure nothing.
for show in "${shows[@]}"; do
  for mode in "" --dot --check; do
    "$show" $mode largest.bz >/dev/null || { echo "$show $mode failed on the largest base" >&2; exit 1; }
  done
done

# Every command in every round, so that a change in the machine's speed
# falls on all of them alike.
commands=("cat largest.bz")
for show in "${shows[@]}"; do
  for mode in "" "--dot " "--check "; do commands+=("$show ${mode}largest.bz"); done
done
for round in $(seq 1 "$rounds"); do
  warm=$warmup
  [ "$round" -gt 1 ] && warm=0
  hyperfine -N --style none --warmup "$warm" --runs "$runs" --export-json "round.$round.json" "${commands[@]}" >"round.$round.log" 2>&1
done
for command in "${commands[@]}"; do
  for i in 1 2 3 4 5; do
    /usr/bin/time -f "%M" -o rss.tmp $command >/dev/null
    printf '%s\t%s\n' "$command" "$(cat rss.tmp)" >>rss.tsv
  done
done

python3 - "$rounds" "${commands[@]}" <<'EOF'
import json, statistics, sys
rounds, commands = int(sys.argv[1]), sys.argv[2:]
medians = {c: [] for c in commands}
for r in range(1, rounds + 1):
    for result in json.load(open("round.%d.json" % r))["results"]:
        medians[result["command"]].append(result["median"])
peaks = {}
for line in open("rss.tsv"):
    command, kib = line.rstrip("\n").split("\t")
    peaks.setdefault(command, []).append(int(kib))
floor = medians[commands[0]]
print("| command | median time | against cat: min / median | peak memory |")
print("|---|---|---|---|")
for c in commands:
    ratios = sorted(t / f for t, f in zip(medians[c], floor))
    print("| `%s` | %.2f ms | %.2f / %.2f | %d KiB |" % (
        c, 1000 * statistics.median(medians[c]), ratios[0],
        statistics.median(ratios), statistics.median(peaks[c])))
EOF
