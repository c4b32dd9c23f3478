#!/usr/bin/env bash
# Every row of the performance table as a ratio, in one interleaved run:
# each round times every command of every row and then the language
# server (lsp_round.py), so that a change in a shared machine's speed
# falls on all of them alike; a row's ratio is taken in each round (median
# against median) and reported as the minimum and the median over the
# rounds, beside the peak memory of each program. Within a round the
# commands take turns run by run (kbc-interleave): in batches, one
# command's runs after another's, the first command of each batch ran
# slower through all its runs (bench/README.md, "Run by run").
#
#   bench/run_all.sh [BUILD_DIR]
#
# BUILD_DIR (default build) holds kbc, kbc-show, kbc-lsp, kbc-floor and
# kbc-interleave (cmake --build BUILD_DIR --target kbc-floor kbc-interleave:
# the last two are not built by default).
# Environment: ROUNDS (default 20), RUNS (timed runs a round of each
# command on the large sources, default 5), SMALL_RUNS (of each command on
# the largest base and its compiled base, which take milliseconds and need
# more runs for a steady median, default 30), WARMUP (before the first
# round, default 3), SMALL_WARMUP (untimed passes over those commands in
# every round, default 10), SHORT_MB
# (the short comment lines, default 100), ONELINE_MB (the line without a
# line end, default 1024), LSP_MB (the document changed, default 10),
# CHANGES (one-character changes a round, default 5), BURST (changes in the
# burst, default 1000), REPORT (also write the table to this file).
# QUICK=1 is a smoke run: 3 rounds of 2 runs on small sources, a burst of
# 50. WITHOUT_AVX2=1 measures as on a processor without AVX2: glibc's
# functions with AVX2 and AVX-512 are turned off for every command
# (GLIBC_TUNABLES), which makes kbc take the reader's SSE2 path too, and
# WC names a `wc` built without its own AVX2 count
# (bench/wc_without_avx2.sh). Needs GNU time and python3
# (Debian packages).
set -euo pipefail

bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo_dir=$(dirname "$bench_dir")
build=${1:-build}
case $build in /*) ;; *) build=$repo_dir/$build ;; esac
if [ "${QUICK:-0}" = 1 ]; then
  : "${ROUNDS:=3}" "${RUNS:=2}" "${SMALL_RUNS:=5}" "${WARMUP:=1}" "${SMALL_WARMUP:=2}" "${SHORT_MB:=5}" "${ONELINE_MB:=50}" "${LSP_MB:=2}" "${CHANGES:=3}" "${BURST:=50}"
fi
rounds=${ROUNDS:-20}
runs=${RUNS:-5}
small_runs=${SMALL_RUNS:-30}
warmup=${WARMUP:-3}
small_warmup=${SMALL_WARMUP:-10}
short_mb=${SHORT_MB:-100}
oneline_mb=${ONELINE_MB:-1024}
lsp_mb=${LSP_MB:-10}
changes=${CHANGES:-5}
burst=${BURST:-1000}

wc=${WC:-wc}
if [ "${WITHOUT_AVX2:-0}" = 1 ]; then
  if [ "$wc" = wc ]; then
    echo "WITHOUT_AVX2=1 needs WC, a wc built without its AVX2 count (bench/wc_without_avx2.sh)" >&2
    exit 2
  fi
  export GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-AVX512F,-AVX512VL,-AVX512BW
fi

kbc=$build/kbc
show=$build/kbc-show
lsp=$build/kbc-lsp
floor=$build/kbc-floor
interleave=$build/kbc-interleave
for program in "$kbc" "$show" "$lsp" "$floor" "$interleave"; do
  if [ ! -x "$program" ]; then
    echo "no program at $program; build it first:" >&2
    echo "  cmake --build ${1:-build} && cmake --build ${1:-build} --target kbc-floor kbc-interleave" >&2
    exit 2
  fi
done
missing=()
[ -x /usr/bin/time ] || missing+=(time)
command -v python3 >/dev/null || missing+=(python3)
if [ ${#missing[@]} -gt 0 ]; then
  echo "missing: ${missing[*]} (apt-get update && apt-get install -y ${missing[*]})" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
echo "generating sources in $work ..." >&2
python3 "$bench_dir/make_sources.py" largest largest.kb
python3 "$bench_dir/make_sources.py" short short.kb "$short_mb"
python3 "$bench_dir/make_sources.py" short --lf short-lf.kb "$short_mb"
python3 "$bench_dir/make_sources.py" oneline oneline.kb "$oneline_mb"
python3 "$bench_dir/make_sources.py" comments document.kb "$lsp_mb"

# What is timed must succeed, and the sources that hold the largest base
# must give its very bytes: a failing or wrong run would measure nothing.
check() {  # check EXPECTED_OUTPUT COMMAND...
  local expected=$1 got status=0
  shift
  got=$("$@" 2>/dev/null) || status=$?
  if [ "$status" -ne 0 ] || [ "$got" != "$expected" ]; then
    printf 'failed: %s (exit %s)\n%s\n' "$*" "$status" "$got" >&2
    exit 1
  fi
}
echo "checking ..." >&2
for source in largest short short-lf document; do check "" "$kbc" $source.kb; done
check $'Varovani : V bazi nejsou zadne cile\r' "$kbc" oneline.kb
for base in short short-lf document; do cmp largest.bz $base.bz; done
for mode in "" --dot --check; do
  "$show" $mode largest.bz >/dev/null || { echo "failed: $show $mode largest.bz" >&2; exit 1; }
done
# The floor replaces a base of the same size under a name of its own, as
# kbc replaces largest.bz in every timed run.
size=$(stat -c %s largest.bz)
cp largest.bz floor.bz
check "" "$floor" largest.kb floor.bz "$size"
[ "$(stat -c %s floor.bz)" = "$size" ]

# Each row: its name, the command, the command it is held against, its
# target. The lsp rows come from lsp_round.py, the kbc side of the first
# from kbc-interleave in the same round.
small=(
  "$kbc largest.kb" "$floor largest.kb floor.bz $size"
  "$show largest.bz" "$show --dot largest.bz" "$show --check largest.bz" "cat largest.bz"
)
large=(
  "$kbc short.kb" "$wc -l short.kb"
  "$kbc short-lf.kb" "$wc -l short-lf.kb"
  "$kbc oneline.kb" "cat oneline.kb"
  "$kbc document.kb"
)
commands=("${small[@]}" "${large[@]}")
for round in $(seq 1 "$rounds"); do
  echo "round $round of $rounds ..." >&2
  # After the first round's warm-up, each command still gets one untimed
  # run a round, and the commands of milliseconds ten untimed passes:
  # whatever ran before the round (the server's round, the other group)
  # is not paid for by the first runs. In hyperfine's batches the first
  # command ran slower through all its runs, and the order alone moved the
  # largest base's ratio from 1.07 to 1.22 (bench/README.md, "Run by run").
  warm=$warmup
  [ "$round" -gt 1 ] && warm=1
  small_warm=$((warm > small_warmup ? warm : small_warmup))
  "$interleave" "round.$round.small.json" "$small_warm" "$small_runs" "${small[@]}" >"round.$round.small.log" 2>&1
  "$interleave" "round.$round.large.json" "$warm" "$runs" "${large[@]}" >"round.$round.large.log" 2>&1
  python3 "$bench_dir/lsp_round.py" "$lsp" document.kb largest.kb "$changes" "$burst" >"lsp.$round.json"
done

# Peak resident memory, five runs of each command straight under GNU time.
echo "measuring peak memory ..." >&2
: >rss.tsv
for command in "${commands[@]}" "cat largest.kb" "cat short.kb" "cat short-lf.kb" "cat document.kb"; do
  for i in 1 2 3 4 5; do
    # shellcheck disable=SC2086 # the command is words on purpose
    /usr/bin/time -f "%M" -o rss.tmp $command >/dev/null 2>&1 </dev/null
    printf '%s\t%s\n' "$command" "$(cat rss.tmp)" >>rss.tsv
  done
done

describe_host() {
  echo "- build: \`${build#"$repo_dir"/}\`; $rounds interleaved rounds of $small_runs runs a command on the largest base" \
    "and its compiled base after $small_warmup untimed passes, $runs on the others, taking turns run by run;" \
    "$warmup warm-up runs first;" \
    "lsp: $changes one-character changes a round, a burst of $burst"
  echo "- CPU: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //'), $(nproc) cores;" \
    "AVX2: $(grep -qw avx2 /proc/cpuinfo && echo yes || echo no); load $(cut -d' ' -f1-3 /proc/loadavg)"
  echo "- $(uname -sr), $(cat --version | head -1)"
  if [ -n "${GLIBC_TUNABLES:-}" ]; then
    echo "- as without AVX2: GLIBC_TUNABLES=$GLIBC_TUNABLES for every command; wc: $wc (built without its AVX2 count)"
  fi
  echo "- sizes: largest.kb $(stat -c %s largest.kb) B, its base $size B, short.kb $(stat -c %s short.kb) B," \
    "short-lf.kb $(stat -c %s short-lf.kb) B, oneline.kb $(stat -c %s oneline.kb) B, document.kb $(stat -c %s document.kb) B"
}
report=$(describe_host; echo; python3 "$bench_dir/report_all.py" "$work" "$rounds" "$kbc" "$show" "$floor" "$wc")
echo "$report"
if [ -n "${REPORT:-}" ]; then
  case $REPORT in /*) ;; *) REPORT=$OLDPWD/$REPORT ;; esac
  echo "$report" >"$REPORT"
fi
