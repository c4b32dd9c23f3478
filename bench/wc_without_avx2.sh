#!/usr/bin/env bash
# `wc` as it counts lines on a processor without AVX2, the floor of the
# short comment lines for a run of run_all.sh with WITHOUT_AVX2=1. This
# system's `wc` counts with AVX2 wherever the processor has it (`wc
# --debug` says so), and no option turns that off; this one is built from
# Debian's source of coreutils with that count left out, so that it
# counts as it does where AVX2 is missing. (glibc's own functions with
# AVX2 and AVX-512 run_all.sh turns off at run time, for every command.)
#
#   bench/wc_without_avx2.sh SOURCE_DIR
#
# SOURCE_DIR: the unpacked source of Debian's coreutils, e.g. from
# `apt-get source coreutils` with a deb-src line in the apt sources, and
# the packages to build it (build-essential). Prints the path of the `wc`
# built there.
set -euo pipefail
cd "$1"
# configure refuses root unless told; nothing here is installed.
FORCE_UNSAFE_CONFIGURE=1 ./configure --quiet --disable-nls >configure.log 2>&1
sed -i 's|^#define USE_AVX2_WC_LINECOUNT 1$|/* built without the AVX2 count */|' lib/config.h
grep -q 'built without the AVX2 count' lib/config.h || { echo "no AVX2 count to leave out in lib/config.h" >&2; exit 1; }
make -j"$(nproc)" >make.log 2>&1
echo "$PWD/src/wc"
