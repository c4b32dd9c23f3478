#!/usr/bin/env bash
# Fuzzes the compiler, then kbc-show's reader, kbc-lsp's message handler and its framing, and the
# reader's scan paths against its walk, for a bounded time and
# fails on any crash, leak, undefined behaviour or hang:
#   fuzz/run_fuzzer.sh BUILD_DIR [SECONDS]
# The seed corpus is made of the test fixtures, the examples, a source
# that fills the tables (fuzz/seeds) and the inputs that once found a
# fault (fuzz/regressions). What the fuzzer finds is kept in
# BUILD_DIR/fuzz/corpus, an input that fails in BUILD_DIR/fuzz/artifacts.
set -euo pipefail
build=$1
seconds=${2:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$build/fuzz
mkdir -p "$work/corpus" "$work/seeds" "$work/artifacts"
# Fixtures of different folders share file names: each is copied under
# its folder's name.
seed_fixtures() {  # seed_fixtures PATTERN DIR
  for fixture in "$root"/tests/fixtures/*/$1; do
    [ -e "$fixture" ] || continue
    cp "$fixture" "$2/$(basename "$(dirname "$fixture")")-$(basename "$fixture")"
  done
}
seed_fixtures '*.txt' "$work/seeds"
cp "$root"/examples/*.kb "$root"/fuzz/seeds/*.txt "$work/seeds/"
"$work/kbc_fuzz" -max_total_time="$seconds" -timeout=10 -max_len=16384 \
  -dict="$root/fuzz/kbc.dict" -artifact_prefix="$work/artifacts/" -print_final_stats=1 \
  "$work/corpus" "$work/seeds" "$root/fuzz/regressions"

# kbc-show's reader, seeded with compiled bases, for a third of the time.
mkdir -p "$work/show-corpus" "$work/show-seeds"
seed_fixtures '*.bz' "$work/show-seeds"
cp "$root"/examples/*.bz.expected "$work/show-seeds/"
"$work/kbc_show_fuzz" -max_total_time="$(( (seconds + 2) / 3 ))" -timeout=10 -max_len=90000 \
  -artifact_prefix="$work/artifacts/" -print_final_stats=1 "$work/show-corpus" "$work/show-seeds" \
  "$root/fuzz/show-regressions"

# kbc-lsp's message handler, seeded with a message and documents, for a
# third of the time.
mkdir -p "$work/lsp-corpus"
"$work/kbc_lsp_fuzz" -max_total_time="$(( (seconds + 2) / 3 ))" -timeout=10 -max_len=16384 \
  -dict="$root/fuzz/kbc.dict" -artifact_prefix="$work/artifacts/" -print_final_stats=1 "$work/lsp-corpus" \
  "$root/fuzz/lsp-seeds"

# kbc-lsp's framing, seeded with a few frames good and bad, for a third of
# the time.
mkdir -p "$work/frames-corpus"
"$work/kbc_lsp_frames_fuzz" -max_total_time="$(( (seconds + 2) / 3 ))" -timeout=10 -max_len=16384 \
  -artifact_prefix="$work/artifacts/" -print_final_stats=1 "$work/frames-corpus" "$root/fuzz/frame-seeds"

# The reader's scan paths against its walk, seeded with a few sources
# whose first bytes choose the read sizes, for a third of the time.
mkdir -p "$work/scan-corpus"
"$work/line_scan_fuzz" -max_total_time="$(( (seconds + 2) / 3 ))" -timeout=10 -max_len=140000 \
  -dict="$root/fuzz/kbc.dict" -artifact_prefix="$work/artifacts/" -print_final_stats=1 "$work/scan-corpus" \
  "$root/fuzz/scan-seeds"
