#!/usr/bin/env bash
# End-to-end checks of the real plix binary under Xvfb: message boxes are
# answered with the keyboard as a user would (Return = Yes/OK, Escape = No),
# windows are found and measured with xwininfo, the screen read with import.
# Usage: e2e.sh CASE PLIX DATA_ROOT   (DATA_ROOT holds Data/)
set -euo pipefail

case_name=$1
plix=$2
data_root=$3

work=$(mktemp -d)
xvfb_pid=""
plix_pid=""
cleanup() {
  [ -n "$plix_pid" ] && kill "$plix_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL [$case_name]: $*" >&2
  [ -f "$work/err" ] && { echo "--- plix stderr:" >&2; cat "$work/err" >&2; }
  exit 1
}

# start_x GEOMETRY: a fresh Xvfb on a free display number.
start_x() {
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
  done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$work/display")"
}

start_plix() {
  ( cd "$data_root" && SDL_AUDIODRIVER=dummy exec "$plix" ) >"$work/out" 2>"$work/err" &
  plix_pid=$!
}

# window_id NAME: id of the top-level window with exactly this name, waiting up to 10 s.
window_id() {
  local id
  for _ in $(seq 200); do
    id=$(xwininfo -root -tree 2>/dev/null | grep -F "\"$1\":" | awk '{print $1}' | head -n1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.05
  done
  return 1
}

# answer CAPTION KEY: press KEY in the message box titled CAPTION.
answer() {
  local id
  id=$(window_id "$1") || fail "no message box \"$1\""
  sleep 0.3  # let the box map and draw before typing into it
  xdotool windowfocus "$id" 2>/dev/null || true
  xdotool key --window "$id" "$2"
}

# wait_exit SECONDS: waits for plix to end; its exit code goes to $exit_code.
wait_exit() {
  local deadline=$((SECONDS + $1))
  while kill -0 "$plix_pid" 2>/dev/null; do
    [ $SECONDS -ge $deadline ] && fail "plix still running after $1 s"
    sleep 0.05
  done
  exit_code=0
  wait "$plix_pid" || exit_code=$?
  plix_pid=""
}

# geometry ID: "WIDTHxHEIGHT+X+Y" of a window, as xwininfo reports it.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
                          /Width:/{w=$NF} /Height:/{h=$NF} END{print w "x" h "+" x "+" y}'
}

# mean_brightness GEOMETRY: mean of the screen area, 0..1.
mean_brightness() {
  import -window root "$work/shot.png"
  convert "$work/shot.png" -crop "$1" +repage -format "%[fx:mean]" info:
}

expect_stderr() {
  grep -qF "$1" "$work/err" || fail "stderr lacks \"$1\""
}

press_escape_and_expect_exit() {
  local id=$1
  # Held for a moment as a person would: the loop reads the key state on
  # idle passes, so a press and release within one frame go unseen.
  xdotool windowfocus "$id" 2>/dev/null || true
  xdotool keydown --window "$id" Escape
  sleep 0.15
  xdotool keyup --window "$id" Escape 2>/dev/null || true
  wait_exit 1
  [ "$exit_code" = 0 ] || fail "exit code $exit_code after Escape"
}

case "$case_name" in
  no-display)
    ( cd "$data_root" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy "$plix" ) \
      >"$work/out" 2>"$work/err" && rc=0 || rc=$?
    [ "$rc" = 0 ] || fail "exit code $rc"
    expect_stderr "cannot open a display"
    expect_stderr "Start FullScreen: Would You Like To Run In FullScreen Mode?"
    expect_stderr "Error: Program Will Now Close."
    ;;

  windowed)
    start_x 1024x768x24
    start_plix
    answer "Start FullScreen" Escape
    id=$(window_id "Plix Demo") || fail "no window \"Plix Demo\""
    sleep 3  # the star field has been running for about two seconds
    geo=$(geometry "$id")
    case "$geo" in 640x480+*) ;; *) fail "window geometry $geo, want 640x480" ;; esac
    bright=$(mean_brightness "${geo}")
    awk -v b="$bright" 'BEGIN{exit !(b > 0.002)}' || fail "window is black (mean $bright)"
    press_escape_and_expect_exit "$id"
    ;;

  fallback-yes)
    start_x 1024x768x24  # offers no 640 x 480 mode
    start_plix
    answer "Start FullScreen" Return
    answer "Vosk GL" Return
    id=$(window_id "Plix Demo") || fail "no window \"Plix Demo\""
    geo=$(geometry "$id")
    case "$geo" in 640x480+*) ;; *) fail "window geometry $geo, want 640x480" ;; esac
    press_escape_and_expect_exit "$id"
    ;;

  fallback-no)
    start_x 1024x768x24
    start_plix
    answer "Start FullScreen" Return
    answer "Vosk GL" Escape
    answer "Error" Return
    wait_exit 5
    [ "$exit_code" = 0 ] || fail "exit code $exit_code"
    expect_stderr "Error: Program Will Now Close."
    grep -qF "Plix Demo" <(xwininfo -root -tree) && fail "a demo window was left open"
    ;;

  fullscreen)
    start_x 640x480x24
    start_plix
    answer "Start FullScreen" Return
    id=$(window_id "Plix Demo") || fail "no window \"Plix Demo\""
    sleep 1
    geo=$(geometry "$id")
    [ "$geo" = "640x480+0+0" ] || fail "full-screen geometry $geo"
    grep -q "Vosk GL" "$work/err" && fail "fallback question asked although 640x480 is offered"
    press_escape_and_expect_exit "$id"
    ;;

  *)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac
echo "ok [$case_name]"
