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
xvfb_pid=""
demo_pid=""
cleanup() {
  [ -n "$demo_pid" ] && kill "$demo_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
harness_fail() { echo "demo_under_x: $*" >&2; [ -f "$work/err" ] && cat "$work/err" >&2; exit 90; }

. "$(dirname "$0")/../../scripts/lib/x-demo.sh"
x_start 1024x768x24 || harness_fail "Xvfb did not start"

( cd "$workdir" && SDL_AUDIODRIVER=dummy exec "$program" ) >"$work/out" 2>"$work/err" &
demo_pid=$!

# Each wait below allows 30 s for a window to appear and 10 s for the demo
# to end after Escape: time for a loaded machine, not a speed check.

# window_id NAME: id of the top-level window with exactly this name, or nothing.
window_id() { xwininfo -root -tree 2>/dev/null | grep -F "\"$1\":" | awk '{print $1}' | head -n1 || true; }

# Ends with the demo's exit code once it has gone.
finish() {
  local code=0
  wait "$demo_pid" || code=$?
  demo_pid=""
  cat "$work/err" >&2
  exit "$code"
}

# wait_window NAME WHAT: sets id to the window NAME once it is there; ends
# with the demo's exit code if the demo ends first. (Not run in a subshell:
# finish waits for the demo and exits the script.)
wait_window() {
  for _ in $(seq 600); do
    kill -0 "$demo_pid" 2>/dev/null || finish
    id=$(window_id "$1")
    [ -n "$id" ] && return 0
    sleep 0.05
  done
  harness_fail "no $2"
}

wait_window "Start FullScreen" "full-screen question"
sleep 0.3
xdotool key --window "$id" Escape || harness_fail "cannot answer the full-screen question"
echo "answered the full-screen question"

wait_window "Plix Demo" "demo window"
echo "saw the demo window"
sleep 1
kill -0 "$demo_pid" 2>/dev/null || finish
echo "pressing Escape"
# Held for a moment: the demo reads the key state between frames.
xdotool windowfocus "$id" 2>/dev/null || true
xdotool keydown --window "$id" Escape
sleep 0.15
xdotool keyup --window "$id" Escape 2>/dev/null || true
for _ in $(seq 200); do
  kill -0 "$demo_pid" 2>/dev/null || finish
  sleep 0.05
done
harness_fail "the demo did not end after Escape"
