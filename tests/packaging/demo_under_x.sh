#!/usr/bin/env bash
# Runs PROGRAM (the demo, or a launcher of it) from WORKDIR on a fresh Xvfb
# display, answers No to the full-screen question, and once the demo window
# has been up for a second presses Escape. Says on stdout which steps it
# took, and exits with the program's own exit code; harness failures exit
# with 90 and say why on stderr.
# Usage: demo_under_x.sh PROGRAM WORKDIR
set -uo pipefail
program=$1
workdir=$2

work=$(mktemp -d) || { echo "demo_under_x: no temporary directory" >&2; exit 90; }
demo_pid=""
# shellcheck source=../../scripts/lib/x-demo.sh source-path=SCRIPTDIR
. "$(dirname "$0")/../../scripts/lib/x-demo.sh"
cleanup() {
  x_stop "$demo_pid"
  rm -rf "$work"
}
trap cleanup EXIT
harness_fail() { echo "demo_under_x: $*" >&2; [ -f "$work/err" ] && cat "$work/err" >&2; exit 90; }

x_start 1024x768x24 || harness_fail "Xvfb did not start"

( cd "$workdir" && SDL_AUDIODRIVER=dummy exec "$program" ) >"$work/out" 2>"$work/err" &
demo_pid=$!

# 30 s for each window to appear and 10 s for the demo to end after Escape:
# time for a loaded machine, not a speed check. A demo that ends on its own
# before that ends the run with its exit code.
x_demo_to_escape "$demo_pid" Escape || harness_fail "$x_failure"
demo_pid=""
cat "$work/err" >&2
exit "$x_exit_code"
