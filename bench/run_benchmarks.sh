#!/usr/bin/env bash
# Measures kbc beside the I/O floor: `cat FILE >/dev/null` and `wc -l FILE`
# on the same file, for the five workloads below and the LF forms of four
# of them, in one run. Prints a
# Markdown report: medians, the ratio kbc/floor against its target, and the
# peak resident memory of each command.
#
#   bench/run_benchmarks.sh [KBC]
#
# KBC is the compiler to measure: the first argument, else $KBC, else
# build/kbc (relative paths are taken from the repository's root).
# Environment: RUNS (timed runs per command on the large sources, default
# 20), SMALL_RUNS (on the small ones, which take milliseconds and need more
# runs for a steady median, default 200), WARMUP (default 3, before
# the first round only), ROUNDS (the rounds the runs are split into,
# default 40),
# COMMENT_MB (workload 2, default 100), ONELINE_MB (workload 3, default 1024),
# SHORT_MB (workload 5, default 100), REPORT (also write the report to this
# file).
#
# Needs hyperfine, GNU time and python3 (Debian packages):
#   apt-get update && apt-get install -y hyperfine time python3
#
# The sources are generated into a fresh temporary directory (about 1.3 GB
# with the defaults), which is removed at the end. Timings are of warm
# runs: after the warm-up every file is in the page cache, so the floor is
# the cost of starting a process and copying the file out of the cache.
set -euo pipefail

bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo_dir=$(dirname "$bench_dir")

kbc=${1:-${KBC:-build/kbc}}
case $kbc in /*) ;; *) kbc=$repo_dir/$kbc ;; esac
runs=${RUNS:-20}
small_runs=${SMALL_RUNS:-200}
warmup=${WARMUP:-3}
rounds=${ROUNDS:-40}
comment_mb=${COMMENT_MB:-100}
oneline_mb=${ONELINE_MB:-1024}
short_mb=${SHORT_MB:-100}

missing=()
command -v hyperfine >/dev/null || missing+=(hyperfine)
[ -x /usr/bin/time ] || missing+=(time)
command -v python3 >/dev/null || missing+=(python3)
if [ ${#missing[@]} -gt 0 ]; then
  echo "missing: ${missing[*]}" >&2
  echo "install with: apt-get update && apt-get install -y ${missing[*]}" >&2
  exit 2
fi
if [ ! -x "$kbc" ]; then
  echo "no compiler at $kbc; build it first, e.g." >&2
  echo "  cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release && cmake --build build-bench -j8" >&2
  echo "and pass its path: bench/run_benchmarks.sh build-bench/kbc" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

echo "generating sources in $work ..." >&2
python3 "$bench_dir/make_sources.py" largest largest.kb
python3 "$bench_dir/make_sources.py" stdin stdin.kb
python3 "$bench_dir/make_sources.py" comments comments.kb "$comment_mb"
python3 "$bench_dir/make_sources.py" oneline oneline.kb "$oneline_mb"
python3 "$bench_dir/make_sources.py" short short.kb "$short_mb"
for w in largest stdin comments short; do
  size=()
  [ $w = comments ] && size=("$comment_mb")
  [ $w = short ] && size=("$short_mb")
  python3 "$bench_dir/make_sources.py" $w --lf $w-lf.kb "${size[@]}"
done

# Every workload must compile cleanly, and the four that hold the same
# base must give the same compiled base: a benchmark of a failing or wrong
# compilation would measure nothing.
check() {  # check EXPECTED_OUTPUT COMMAND...
  local expected=$1 got status=0
  shift
  got=$("$@") || status=$?
  if [ "$status" -ne 0 ] || [ "$got" != "$expected" ]; then
    printf 'kbc failed on: %s (exit %s)\n%s\n' "$*" "$status" "$got" >&2
    exit 1
  fi
}
kbc_from_pipe() {  # kbc_from_pipe FILE: FILE through a pipe into kbc's standard input
  cat "$1" | "$kbc"
}
echo "checking the compiled bases ..." >&2
check "" "$kbc" largest.kb
check "" "$kbc" comments.kb
check "" "$kbc" short.kb
check $'Varovani : V bazi nejsou zadne cile\r' "$kbc" oneline.kb
check "Zadej jmeno vstupniho souboru :" kbc_from_pipe stdin.kb
cmp largest.bz comments.bz
cmp largest.bz short.bz
cmp largest.bz .bz
# The LF forms give the very same compiled base.
for w in largest comments short; do
  check "" "$kbc" $w-lf.kb
  cmp largest.bz $w-lf.bz
done
rm .bz
check "Zadej jmeno vstupniho souboru :" kbc_from_pipe stdin-lf.kb
cmp largest.bz .bz

# Every timed run replaces an existing compiled base, the common case of
# compiling a source again: the checks above have just left one for each
# workload (largest.bz, comments.bz, short.bz, oneline.bz and .bz for
# standard input), and the warm-up runs write it again before the timed
# runs. So kbc always takes the path of a plain file with one name, which
# it replaces by writing a new file and renaming it over the older one.
for base in largest.bz comments.bz short.bz oneline.bz .bz largest-lf.bz comments-lf.bz short-lf.bz; do
  if [ ! -f "$base" ] || [ -L "$base" ] || [ "$(stat -c %h "$base")" -ne 1 ]; then
    echo "no plain compiled base $base to replace" >&2
    exit 1
  fi
done

# Each workload is timed in ROUNDS rounds, kbc first, then the floor, each
# round a hyperfine run of its share of the runs: a shared machine's speed
# can change within a fraction of a second (seen here: a third slower for
# 0.2 s, then not), and alternating spreads any change over kbc and its
# floor alike, where one long run of each would pin it on one of them.
# Workloads 1, 2, 3 and 5 run without a shell (hyperfine sends standard
# output to /dev/null). Workload 4 is a pipeline, `cat` feeding the source
# into kbc's standard input, against the same pipeline into a second
# `cat`: both run in hyperfine's shell, which subtracts the shell's own
# start-up from both.
measure() {  # measure NAME RUNS SHELL_MODE COMMAND...
  local name=$1 count=$2 mode=$3 round share
  shift 3
  local shell_args=(-N)
  [ "$mode" = shell ] && shell_args=()
  share=$(( (count + rounds - 1) / rounds ))
  echo "timing $name ..." >&2
  for round in $(seq 1 "$rounds"); do
    # After the first round every file is in the page cache already, and
    # each round comes after the other commands' runs, as a run of kbc
    # comes after other programs' in real use.
    local warm=$warmup
    [ "$round" -gt 1 ] && warm=0
    hyperfine --style basic --warmup "$warm" --runs "$share" "${shell_args[@]}" \
      --export-json "$name.$round.json" "$@" >"$name.$round.hyperfine" 2>&1
  done
}
measure largest "$small_runs" none "$kbc largest.kb" "cat largest.kb" "wc -l largest.kb"
measure comments "$runs" none "$kbc comments.kb" "cat comments.kb" "wc -l comments.kb"
measure oneline "$runs" none "$kbc oneline.kb" "cat oneline.kb" "wc -l oneline.kb"
measure stdin "$small_runs" shell "cat stdin.kb | $kbc >/dev/null" "cat stdin.kb | cat >/dev/null"
measure short "$runs" none "$kbc short.kb" "cat short.kb" "wc -l short.kb"
measure largest-lf "$small_runs" none "$kbc largest-lf.kb" "cat largest-lf.kb" "wc -l largest-lf.kb"
measure comments-lf "$runs" none "$kbc comments-lf.kb" "cat comments-lf.kb" "wc -l comments-lf.kb"
measure stdin-lf "$small_runs" shell "cat stdin-lf.kb | $kbc >/dev/null" "cat stdin-lf.kb | cat >/dev/null"
measure short-lf "$runs" none "$kbc short-lf.kb" "cat short-lf.kb" "wc -l short-lf.kb"

# Peak resident memory of ten runs of each command, run straight under GNU
# time (no shell, whose own memory would be counted). With a PIPE file the
# command reads it from a pipe, fed by a `cat` that is not measured.
peak_rss() {  # peak_rss WORKLOAD LABEL PIPE COMMAND... (PIPE: a file, or - for none)
  local workload=$1 label=$2 pipe=$3 i
  shift 3
  for i in 1 2 3 4 5 6 7 8 9 10; do
    if [ "$pipe" = - ]; then
      /usr/bin/time -f "%M" -o rss.tmp "$@" </dev/null >/dev/null 2>/dev/null
    else
      cat "$pipe" | /usr/bin/time -f "%M" -o rss.tmp "$@" >/dev/null 2>/dev/null
    fi
    printf '%s\t%s\t%s\n' "$workload" "$label" "$(cat rss.tmp)" >>rss.tsv
  done
}
echo "measuring peak memory ..." >&2
: >rss.tsv
for w in largest comments oneline short largest-lf comments-lf short-lf; do
  peak_rss $w kbc - "$kbc" $w.kb
  peak_rss $w cat - cat $w.kb
  peak_rss $w wc - wc -l $w.kb
done
peak_rss stdin kbc stdin.kb "$kbc"
peak_rss stdin cat stdin.kb cat
peak_rss stdin-lf kbc stdin-lf.kb "$kbc"
peak_rss stdin-lf cat stdin-lf.kb cat

describe_host() {
  local small_total=$(( (small_runs + rounds - 1) / rounds * rounds ))
  local large_total=$(( (runs + rounds - 1) / rounds * rounds ))
  echo "- kbc: \`${kbc#"$repo_dir"/}\`; timed runs per command: $small_total on (1) and (4)," \
    "$large_total on (2), (3) and (5), in $rounds alternating rounds, after $warmup warm-up runs"
  echo "- CPU: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //'), $(nproc) cores"
  echo "- $(uname -sr), $(hyperfine --version), $(cat --version | head -1)"
  echo "- sizes: largest.kb $(stat -c %s largest.kb) B, comments.kb $(stat -c %s comments.kb) B," \
    "oneline.kb $(stat -c %s oneline.kb) B, stdin.kb $(stat -c %s stdin.kb) B," \
    "short.kb $(stat -c %s short.kb) B ($(wc -l <short.kb) lines)"
}

report=$(describe_host; python3 "$bench_dir/report.py" "$work")
echo "$report"
if [ -n "${REPORT:-}" ]; then
  case $REPORT in /*) ;; *) REPORT=$OLDPWD/$REPORT ;; esac
  echo "$report" >"$REPORT"
fi
# Exit 0 even when a target is missed: the report says so.
