#!/bin/sh
# Valgrind memcheck of a short capture: the demo's first seconds drawn on
# Mesa's offscreen GL, with the song mixed, written as PNG frames and a WAV
# file to a temporary folder. Fails on any memory error and on any block
# "definitely lost"; the drivers' and SDL's own leaks are suppressed in
# valgrind.supp, each entry with its reason.
#
#   tests/memcheck/memcheck.sh VALGRIND PLIX_CAPTURE SOURCE_DIR [FROM_MS TO_MS]
#
# Runs from SOURCE_DIR, where the capture finds Data/. The full valgrind log
# is left in ${TMPDIR:-/tmp} when the check fails.
set -eu

if [ $# -lt 3 ]; then
    echo "usage: $0 VALGRIND PLIX_CAPTURE SOURCE_DIR [FROM_MS TO_MS]" >&2
    exit 2
fi
valgrind=$1
capture=$2
source=$3
from=${4:-0}       # ms
to=${5:-2000}      # ms
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/plix-memcheck-XXXXXX")
log=$work/valgrind.log

# llvmpipe draws on one thread: valgrind runs threads one at a time anyway,
# and fewer threads make a shorter, clearer log.
status=0
cd "$source"
LP_NUM_THREADS=0 "$valgrind" --tool=memcheck --error-exitcode=99 \
    --leak-check=full --show-leak-kinds=definite --errors-for-leak-kinds=definite \
    --track-origins=no --num-callers=30 --keep-debuginfo=yes --gen-suppressions=all \
    --suppressions="$here/valgrind.supp" --log-file="$log" \
    "$capture" --from "$from" --to "$to" "$work/frames" || status=$?

frames=$(find "$work/frames" -name 'frame-*.png' 2>/dev/null | wc -l)
grep -E "ERROR SUMMARY|definitely lost|indirectly lost|suppressed:" "$log" || true
if [ "$status" -ne 0 ]; then
    echo "memcheck: plix-capture under valgrind ended with status $status; log kept in $log" >&2
    exit 1
fi
if [ "$frames" -eq 0 ]; then
    echo "memcheck: the capture wrote no frames; log kept in $log" >&2
    exit 1
fi
echo "memcheck: $frames frames, no memory errors, nothing definitely lost"
rm -rf "$work"
