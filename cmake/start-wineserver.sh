#!/bin/sh
# Starts the wineserver of the prefix $1, detached and persistent (ten
# minutes after its last client), and makes the prefix once, before the
# built programs and tests run under Wine: a Wine process that has to
# start the server itself leaves the server holding its output open, and
# whoever reads that output (CTest, CMake) waits until the server ends.
#   start-wineserver.sh PREFIX
set -eu
WINEPREFIX=$1
WINEDEBUG=-all
export WINEPREFIX WINEDEBUG
mkdir -p "$WINEPREFIX"
# Exits at once when the prefix's server runs already.
wineserver -p600 </dev/null >/dev/null 2>&1 || true
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wine wineboot --init </dev/null >/dev/null 2>&1 || true
fi
