#!/usr/bin/env bash
# The X driving functions of scripts/lib/x-demo.sh against xev windows, which
# report each key and click they get with its position and server time.
# Needs: Xvfb, xdotool, x11-utils, openbox.
set -euo pipefail

. "$(dirname "$0")/../../scripts/lib/x-demo.sh"

work=$(mktemp -d)
probes=()
cleanup() {
  x_stop "${probes[@]}"
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# probe NAME: a 200x100 window named NAME at 10,10 whose events go to
# $work/NAME; sets probe_pid.
probe() {
  xev -name "$1" -geometry 200x100+10+10 -event keyboard -event button >"$work/$1" 2>>"$work/xev.log" &
  probe_pid=$!
  probes+=("$probe_pid")
}

# events NAME TYPE: "TIME X,Y DETAIL" of each TYPE event (KeyPress,
# ButtonRelease, ...) the window NAME got; DETAIL is the keysym or button.
events() {
  sleep 0.2  # xev writes what it has seen a moment later
  awk -v type="$2" '
    /^[A-Za-z]+ event,/ { current = $1; next }
    current != type { next }
    match($0, /time [0-9]+, \([0-9-]+,[0-9-]+\)/) {
      split(substr($0, RSTART + 5, RLENGTH - 5), f, /, /); time = f[1]; pos = f[2]; gsub(/[()]/, "", pos)
    }
    match($0, /keysym 0x[0-9a-f]+, [^)]+/) || match($0, /button [0-9]+/) {
      detail = substr($0, RSTART, RLENGTH); sub(/^(keysym 0x[0-9a-f]+, |button )/, "", detail)
      print time, pos, detail; current = ""
    }
  ' "$work/$1"
}

# -- the server
x_start 320x240x16 "$work/xvfb.log" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
first_display=$DISPLAY
screen=$(xdpyinfo)
grep -q "dimensions: *320x240 pixels" <<<"$screen" || fail "the screen is not 320x240"
grep -q "depth of root window: *16 planes" <<<"$screen" || fail "the screen is not 16 bits deep"
# The server does not reset when its last client leaves (a reset clears the
# root window's properties, and refuses the clients that come meanwhile).
xprop -root -f PLIX_PROBE 8s -set PLIX_PROBE kept || fail "cannot set a property on the root window"
grep -qF '"kept"' <<<"$(xprop -root PLIX_PROBE)" || fail "the server reset once its last client had left"

# -- finding windows by their exact name
probe "Box"
box_pid=$probe_pid
id=$(x_window "Box" 30 "$box_pid") || fail "x_window did not find \"Box\""
grep -qF '"Box"' <<<"$(xwininfo -id "$id")" || fail "x_window printed $id, which is not \"Box\""
status=0
x_window "Bo" 1 || status=$?
[ "$status" = 1 ] || fail "x_window took \"Bo\" for \"Box\" (status $status)"

# -- answering a box: a key, then clicks from either edge and by percentage
x_answer "Box" n || fail "x_answer with a key: status $?"
[ "$(events Box KeyPress | awk '{print $3}')" = "n" ] || fail "key presses seen: $(events Box KeyPress)"
x_answer "Box" click:50%,-10 || fail "x_answer with a click: status $?"
x_answer "Box" click:7,8 || fail "x_answer with a click: status $?"
clicks=$(events Box ButtonPress | awk '{print $2 "/" $3}' | tr '\n' ' ')
[ "$clicks" = "100,90/1 7,8/1 " ] || fail "clicks seen at $clicks, want 100,90/1 7,8/1"

# -- holding Escape: down for at least 0.15 s by the server's clock
x_hold_key "$id" || fail "x_hold_key: status $?"
down=$(events Box KeyPress | awk '$3 == "Escape" {print $1}')
up=$(events Box KeyRelease | awk '$3 == "Escape" {print $1}')
{ [ -n "$down" ] && [ -n "$up" ]; } || fail "Escape not pressed and released: down $down, up $up"
[ $((up - down)) -ge 150 ] || fail "Escape held for $((up - down)) ms"

# -- a key held on a window its press closes is released all the same: the
# next press on the display arrives (a key left down in the server would
# swallow it)
probe "Closes"
closes_pid=$probe_pid
id=$(x_window "Closes" 30 "$closes_pid") || fail "x_window did not find \"Closes\""
# The window closes on the press, as the demo's does on Escape.
(until grep -q "^KeyPress event" "$work/Closes"; do sleep 0.01; done; kill "$closes_pid") &
x_hold_key "$id" || true
x_wait_exit "$closes_pid" 5 || fail "the window \"Closes\" did not close"
probe "Next"
id=$(x_window "Next" 30 "$probe_pid") || fail "x_window did not find \"Next\""
x_hold_key "$id" || fail "x_hold_key after a closed window: status $?"
[ -n "$(events Next KeyPress | awk '$3 == "Escape"')" ] || fail "Escape stayed down once its window had closed"

# -- telling that a window is gone, and that a display cannot be asked
status=0
x_no_window "Next" || status=$?
[ "$status" = 1 ] || fail "x_no_window status $status for a window on screen, want 1"
x_no_window "Nothing" || fail "x_no_window status $? for a window that is not there, want 0"
status=0
DISPLAY=:0.99 x_no_window "Next" || status=$?
[ "$status" = 2 ] || fail "x_no_window status $status on a display it cannot reach, want 2"

# -- waits that end with a process
sleep 30 &
sleeper=$!
probes+=("$sleeper")
(sleep 0.5; kill "$sleeper") &
start=$SECONDS status=0
x_window "Nothing" 30 "$sleeper" || status=$?
[ "$status" = 2 ] || fail "x_window status $status once the process had ended, want 2"
[ $((SECONDS - start)) -le 5 ] || fail "x_window waited $((SECONDS - start)) s after the process ended"
x_wait_exit "$sleeper" 0 || fail "x_wait_exit: the ended process is called running"
[ "$x_exit_code" = 143 ] || fail "exit code $x_exit_code after SIGTERM, want 143"

(sleep 0.2; exit 7) &
x_wait_exit $! 10 || fail "x_wait_exit gave up on a process that ends"
[ "$x_exit_code" = 7 ] || fail "exit code $x_exit_code, want 7"

sleep 30 &
sleeper=$!
probes+=("$sleeper")
start=$SECONDS
if x_wait_exit "$sleeper" 1; then fail "x_wait_exit says a running process has ended"; fi
[ $((SECONDS - start)) -ge 1 ] || fail "x_wait_exit gave up before its second"
kill "$sleeper"

# -- a window manager: windows are found inside its frames
sleep 30 &  # a program on the display, for x_stop below
program=$!
x_start_wm "$work/wm.log" || fail "openbox did not start: $(cat "$work/wm.log")"
probe "Framed box"
id=$(x_window "Framed box" 30 "$probe_pid") || fail "x_window did not find \"Framed box\""
# x_window finds the window by its name, which it may have before the window
# manager has framed it.
for _ in $(seq 600); do
  grep -q "Parent window id: .*(the root window)" <<<"$(xwininfo -id "$id" -children)" || break
  sleep 0.05
done
if grep -q "Parent window id: .*(the root window)" <<<"$(xwininfo -id "$id" -children)"; then
  fail "the window manager did not frame the window within 30 s"
fi

# -- stopping: the program given, then both servers end; the display is gone
server=$xvfb_pid wm=$wm_pid
x_stop "" "$program"
if x_running "$server" || x_running "$wm"; then fail "x_stop left a server running"; fi
x_wait_exit "$program" 5 || fail "x_stop did not end the program given"
if DISPLAY=$first_display xdpyinfo >/dev/null 2>&1; then fail "the display still answers"; fi
echo "ok [x-demo]"
