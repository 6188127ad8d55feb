#!/usr/bin/env bash
# End-to-end checks of the real plix binary under Xvfb: message boxes are
# answered with the keyboard as a user would (Return = Yes/OK, Escape = No),
# windows are found and measured with xwininfo, the screen read with import.
# Cases that close, minimise or resize the window run a real window manager
# (openbox) and drive it through its EWMH/ICCCM requests (wmctrl, xdotool).
# Each run gets a scratch working directory with its own copy of Data/.
# Needs: Xvfb, xdotool, x11-utils, x11-xserver-utils (xrandr), imagemagick, openbox, wmctrl.
# Usage: e2e.sh CASE PLIX DATA_ROOT SONG_MATCH CAPTURE
#   DATA_ROOT holds Data/; SONG_MATCH is the plix-e2e-song-match tool;
#   CAPTURE is plix-capture, for reference frames.
set -euo pipefail

case_name=$1
plix=$2
data_root=$3
song_match=$4
capture=$5

work=$(mktemp -d)
run="$work/run"         # the demo's working directory
audio="$work/audio.raw" # what SDL's disk audio driver writes
plix_pid=""
compositor_pid=""
bus_pid=""  # a session bus of the run's own (mutter's)
pulse_pid=""
# shellcheck source=../../scripts/lib/x-demo.sh source-path=SCRIPTDIR
. "$(dirname "$0")/../../scripts/lib/x-demo.sh"
# shellcheck source=../../scripts/lib/pulse.sh source-path=SCRIPTDIR
. "$(dirname "$0")/../../scripts/lib/pulse.sh"
cleanup() {
  x_stop "$plix_pid" "$compositor_pid" "$pulse_pid" "$bus_pid"
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL [$case_name]: $*" >&2
  [ -s "$work/err" ] && { echo "--- plix stderr:" >&2; cat "$work/err" >&2; }
  [ -s "$work/wm.log" ] && { echo "--- openbox:" >&2; cat "$work/wm.log" >&2; }
  exit 1
}

# The working directory with a fresh copy of the demo's data.
mkdir -p "$run"
cp -r "$data_root/Data" "$run/Data"

# ---- display, window manager, program -------------------------------------

# The waits below are for things to happen at all, not for speed: a loaded
# machine (the sanitizer pass beside this one) may take many seconds for a
# window to appear or the demo to end, and each wait returns as soon as it
# does. Readiness is polled every 50 ms for up to 30 s.
ready_polls=600
# The same, for waits that take a screenshot each time (slow on a busy
# machine, and many times slower under the sanitizers), in seconds.
ready_seconds=60

# start_x GEOMETRY: a fresh Xvfb on a display number of its own.
start_x() {
  x_start "$1" || fail "Xvfb did not start"
}

# start_wm: openbox on the display, waiting until it manages windows.
start_wm() {
  command -v openbox >/dev/null && command -v wmctrl >/dev/null ||
    fail "openbox and wmctrl are needed (scripts/install-deps installs them)"
  x_start_wm "$work/wm.log" || fail "the window manager did not start"
}

# start_plix [VAR=VALUE ...]: the demo in its working directory, silent
# unless the variables choose another SDL audio driver, with the arguments
# in plix_args.
plix_args=()
start_plix() {
  ( cd "$run" && exec env SDL_AUDIODRIVER=dummy SDL_DISKAUDIOFILE="$audio" "$@" "$plix" "${plix_args[@]}" ) \
    >"$work/out" 2>"$work/err" &
  plix_pid=$!
}

# wait_exit SECONDS: waits for plix to end; its exit code goes to $exit_code.
# SECONDS is what the case allows before calling it a hang.
# Under the sanitizers (which check memory, not timing, and scan for leaks
# at exit) the program may take five times as long.
wait_exit() {
  local seconds=$1
  [ -n "${ASAN_OPTIONS:-}" ] && seconds=$((seconds * 5))
  x_wait_exit "$plix_pid" "$seconds" || fail "plix still running after $seconds s"
  exit_code=$x_exit_code
  plix_pid=""
}

expect_running() {
  kill -0 "$plix_pid" 2>/dev/null || fail "plix ended $1"
}

expect_stderr() {
  grep -qF -- "$1" "$work/err" || fail "stderr lacks \"$1\""
}

# ---- windows and keys -------------------------------------------------------

# answer CAPTION KEY: press KEY in the message box titled CAPTION.
answer() {
  x_answer "$1" "$2" && return 0
  [ $? = 1 ] && fail "no message box \"$1\""
  fail "cannot answer the message box \"$1\""
}

# demo_window: answers the full-screen question with No and prints the id of
# the demo's window.
demo_window() {
  answer "Start FullScreen" Escape
  x_window "Plix Demo" || fail "no window \"Plix Demo\""
}

# geometry ID: "WIDTHxHEIGHT+X+Y" of a window, as xwininfo reports it.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
                          /Width:/{w=$NF} /Height:/{h=$NF} END{print w "x" h "+" x "+" y}'
}

map_state() {
  xwininfo -id "$1" | awk '/Map State:/{print $NF}'
}

# wait_map_state ID STATE: waits for IsViewable / IsUnMapped.
wait_map_state() {
  for _ in $(seq "$ready_polls"); do
    [ "$(map_state "$1")" = "$2" ] && return 0
    sleep 0.05
  done
  fail "window map state $(map_state "$1"), want $2"
}

press_escape_and_expect_exit() {
  # Held for a moment as a person would: the loop reads the key state on
  # idle passes, so a press and release within one frame go unseen.
  x_hold_key "$1" Escape || fail "cannot press Escape"
  wait_exit 10
  [ "$exit_code" = 0 ] || fail "exit code $exit_code after Escape"
}

# change_screen HOW: changes the X screen under the program as a user or a
# display's hot-plug would: shrunk (the screen made smaller than the mode),
# grown (made smaller, then its full size again) or mode-removed (the
# output switched off, so the mode the demo runs in is gone).
change_screen() {
  # Xvfb carries out such changes in part and then reports an error, so the
  # outcome is read back rather than taken from xrandr's exit status.
  case "$1" in
    shrunk)
      xrandr --fb 320x240 >/dev/null 2>&1 || true
      xrandr | grep -q "current 320 x 240" || fail "xrandr did not shrink the screen" ;;
    grown)
      change_screen shrunk
      xrandr --fb 640x480 --output screen --auto >/dev/null 2>&1 || true
      xrandr | grep -q "current 640 x 480" || fail "xrandr did not grow the screen again" ;;
    mode-removed)
      xrandr --output screen --off >/dev/null 2>&1 || true
      if xrandr | grep -q "^screen connected [0-9]"; then fail "xrandr did not switch the output off"; fi ;;
  esac
}

# expect_no_window NAME WHAT: waits up to 10 s for the window NAME to be gone
# (the server takes down a window of a program that ended once it has seen
# the connection close); fails with WHAT when it stays, and at once when the
# display could not be asked.
expect_no_window() {
  local status _
  for _ in $(seq 200); do
    status=0
    x_no_window "$1" || status=$?
    [ "$status" = 0 ] && return 0
    [ "$status" = 2 ] && fail "the display could not be asked whether \"$1\" is gone"
    sleep 0.05
  done
  fail "$2"
}

# expect_display_usable: the X server still answers and still shows windows.
expect_display_usable() {
  xdpyinfo >/dev/null 2>&1 || fail "the display no longer answers"
  xwininfo -root >/dev/null 2>&1 || fail "the display no longer lists windows"
}

# ---- what the screen shows ----------------------------------------------------

screenshot() {
  import -window root "$work/shot.png"
}

# mean_brightness GEOMETRY: mean of that area of the last screenshot, 0..1.
mean_brightness() {
  convert "$work/shot.png" -crop "$1" +repage -format "%[fx:mean]" info:
}

# lit GEOMETRY: that area of the last screenshot is not black.
lit() {
  awk -v b="$(mean_brightness "$1")" 'BEGIN{exit !(b > 0.002)}'
}

# expect_frames ID: the window's client area is not black.
expect_frames() {
  local geo
  geo=$(geometry "$1")
  screenshot
  lit "$geo" || fail "window $geo is black (mean $(mean_brightness "$geo"))"
}

# expect_between_bars [nudge]: waits, up to ready_seconds (a screenshot
# takes a while on a busy machine), until the 1920 x 1080 screen shows the
# 4:3 picture lit between two black 240-px bars, the demo running all the
# while. With nudge, the pointer, on the left bar where the demo must hide
# it, moves a pixel each round: a compositor may keep drawing its own
# cursor over a new surface until the pointer moves (mutter does).
expect_between_bars() {
  local deadline=$((SECONDS + ready_seconds)) nudge=0 bars
  while [ "$SECONDS" -le "$deadline" ]; do
    expect_running "while full screen"
    if [ "${1:-}" = nudge ]; then
      xdotool mousemove --window "$compositor" $((100 + nudge)) 540
      nudge=$((1 - nudge))
    fi
    screenshot
    bars="$(mean_brightness 240x1080+0+0) $(mean_brightness 240x1080+1680+0)"
    if [ "$bars" = "0 0" ] && lit 1440x1080+240+0; then return 0; fi
    sleep 0.2
  done
  fail "after $ready_seconds s the bars beside the picture are not black (means $bars)" \
       "or the 4:3 picture is (mean $(mean_brightness 1440x1080+240+0))"
}

# caption_shown ID: which caption bitmap (g6, g7, g10 or g11) the last
# screenshot shows resting in the lower left of the picture, or "none".
# The picture is the largest 4:3 box centred in the window (whole pixels,
# rounded down; the odd pixel of the bars goes right and, counted from the
# bottom, up), and a resting caption is a quad from (-2.5, -2) to (-0.5, 0)
# at depth 5 in it under a 45 degree vertical field of view.
caption_shown() {
  local geo rect best=none best_ncc=0.8 ncc g
  geo=$(geometry "$1")
  rect=$(echo "$geo" | awk -F'[x+]' '{
      w = $1; h = $2
      if (w * 3 >= h * 4) { bw = int(h * 4 / 3); bh = h; bx = int((w - bw) / 2); by = 0 }
      else { bw = w; bh = int(w * 3 / 4); bx = 0; by = int((h - bh) / 2) }
      top = h - by - bh  # the box from the window top
      hh = 5 * sin(22.5 * 3.14159265 / 180) / cos(22.5 * 3.14159265 / 180); hw = hh * 4 / 3
      x0 = bw / 2 * (1 - 2.5 / hw); x1 = bw / 2 * (1 - 0.5 / hw); y0 = bh / 2; y1 = bh / 2 * (1 + 2 / hh)
      printf "%dx%d+%d+%d", x1 - x0, y1 - y0, $3 + bx + x0 + 0.5, $4 + top + y0 + 0.5 }')
  convert "$work/shot.png" -crop "$rect" +repage "$work/caption.png"
  for g in g6 g7 g10 g11; do
    convert "$run/Data/$g.bmp" -resize "${rect%%+*}!" "$work/$g.png"
    ncc=$(compare -metric NCC "$work/caption.png" "$work/$g.png" null: 2>&1 || true)
    awk -v n="$ncc" -v b="$best_ncc" 'BEGIN{exit !(n > b)}' && { best=$g; best_ncc=$ncc; }
  done
  echo "$best"
}

expect_caption() {
  local shown
  screenshot
  shown=$(caption_shown "$1")
  [ "$shown" = "$2" ] || fail "caption $shown on screen at $3, want $2"
}

# frame_difference MS SIZE: how many pixels of the last screenshot (SIZE,
# WxH) differ from plix-capture's frame of song time MS at that size.
frame_difference() {
  "$capture" --at "$1" --size "$2" --data "$data_root" "$work/at.png" >/dev/null 2>&1 ||
    fail "plix-capture --at $1 failed"
  compare -metric AE "$work/shot.png" "$work/at.png" null: 2>&1 || true
}

# song_time_of LOW HIGH: sets song_time to the song time, ms, at which
# plix-capture draws the last screenshot pixel for pixel, searched between
# LOW and HIGH ms, and probes to the frames it drew for that; fails when
# there is none. Only for a screenshot of the plates from 15 s to 35 s over
# the whole screen, which are a function of the song time alone: the
# difference shrinks as the time nears theirs, so the search takes 100-ms
# steps, then steps halved around the best, then walks by 1 ms while that
# is better.
song_time_of() {
  local t step moved shot_size
  song_time="" nearest_diff="" probes=0 shot_size=$(identify -format "%wx%h" "$work/shot.png")
  for ((t = $1; t <= $2; t += 100)); do probe_song_time "$t" || true; done
  for step in 50 25 12 6 3; do
    probe_song_time $((song_time - step)) || probe_song_time $((song_time + step)) || true
  done
  moved=1
  while [ "$nearest_diff" != 0 ] && [ $moved = 1 ]; do
    moved=0
    if probe_song_time $((song_time - 1)) || probe_song_time $((song_time + 1)); then moved=1; fi
  done
  [ "$nearest_diff" = 0 ] ||
    fail "no song time from $1 to $2 ms draws the screenshot: $song_time ms is nearest, $nearest_diff pixels off"
}

# probe_song_time MS: song_time_of's step: draws MS, and makes it song_time
# when it differs less than the nearest so far.
probe_song_time() {
  local diff
  diff=$(frame_difference "$1" "$shot_size")
  probes=$((probes + 1))
  if [ -z "$nearest_diff" ] || awk -v d="$diff" -v b="$nearest_diff" 'BEGIN{exit !(d < b)}'; then
    song_time=$1 nearest_diff=$diff
    return 0
  fi
  return 1
}

# ---- what was heard -------------------------------------------------------------

# audio_seconds: how much audio the disk driver has written, s (44100 Hz, 2 x 16 bit).
audio_seconds() {
  local bytes=0
  [ -f "$audio" ] && bytes=$(stat -c %s "$audio")
  awk -v b="$bytes" 'BEGIN{printf "%.3f", b / (44100 * 4)}'
}

# wait_audio SECONDS: waits until that much audio was written (the song clock
# follows it), up to twice as long in real time.
wait_audio() {
  local deadline=$((SECONDS + 2 * ${1%.*} + 5))
  while awk -v a="$(audio_seconds)" -v s="$1" 'BEGIN{exit !(a < s)}'; do
    expect_running "before $1 s of audio was written"
    [ $SECONDS -ge $deadline ] && fail "only $(audio_seconds) s of audio after $((2 * ${1%.*} + 5)) s"
    sleep 0.1
  done
}

expect_silence() {
  [ ! -s "$audio" ] || cmp -s -n "$(stat -c %s "$audio")" "$audio" /dev/zero ||
    fail "sound was written to the audio device"
}

# expect_song MIN [MAX]: the audio written is the song from its start, sample
# for sample, for MIN to MAX seconds of song time, then silence.
expect_song() {
  "$song_match" "$data_root/Data/m1.xm" "$audio" "$@" >"$work/match" ||
    fail "the audio is not the song: $(cat "$work/match")"
  cat "$work/match"
}

# wait_sink STATE: waits until the test's PulseAudio sink is in STATE
# (pulse_sink_state); fails when it is not within the readiness wait.
wait_sink() {
  local _
  for _ in $(seq "$ready_polls"); do
    [ "$(pulse_sink_state)" = "$1" ] && return 0
    sleep 0.05
  done
  return 1
}

# ---- Wayland ------------------------------------------------------------------------

# screen_middle ARG...: ImageMagick's ARGs (a -format) on the middle of the
# screen now, where a compositor shows its desktop and then the question.
screen_middle() {
  import -window root -crop 200x100+860+490 +repage "$@" info:
}

# start_weston ARG...: weston nested on this run's Xvfb with its X backend
# and ARGs (the output's size and scale), sets compositor_pid and compositor
# (weston's X window, which takes the keys) and background (the middle of
# the screen before anything is shown). Each start gets a fresh socket.
start_weston() {
  command -v weston >/dev/null || fail "weston is needed (scripts/install-deps installs it)"
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  rm -f "$XDG_RUNTIME_DIR/plix-wayland"
  weston --backend=x11-backend.so --use-pixman --socket=plix-wayland --idle-time=0 "$@" >"$work/weston.log" 2>&1 &
  compositor_pid=$!
  for _ in $(seq "$ready_polls"); do [ -S "$XDG_RUNTIME_DIR/plix-wayland" ] && break; sleep 0.05; done
  [ -S "$XDG_RUNTIME_DIR/plix-wayland" ] || fail "weston did not start: $(cat "$work/weston.log")"
  compositor=$(x_window "Weston Compositor - screen0") || fail "no weston window on the X display"
  # Its window takes the keys from now on: a change of the X focus later,
  # while a window of its own is mapping, could leave that one without the
  # keyboard.
  x_focus "$compositor"
  # Its desktop shell paints the background a moment after the output
  # shows; until then the middle is black, and its change is no box.
  local deadline=$((SECONDS + ready_seconds))
  until awk -v m="$(screen_middle -colorspace Gray -format "%[fx:mean]")" \
          'BEGIN { exit !(m > 0) }'; do
    [ "$SECONDS" -le "$deadline" ] || fail "weston's desktop did not show within $ready_seconds s"
    sleep 0.05
  done
  background=$(screen_middle -format "%#")
}

# start_mutter SIZE: GNOME's compositor nested on this run's Xvfb, Wayland
# only, with one output of SIZE, in a session bus of its own; sets the same
# variables as start_weston.
start_mutter() {
  command -v mutter >/dev/null && command -v dbus-daemon >/dev/null ||
    fail "mutter and dbus-daemon are needed (scripts/install-deps installs them)"
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  rm -f "$XDG_RUNTIME_DIR/plix-wayland"
  # Its session bus is the run's own, stopped with the run (a bus that
  # dbus-run-session starts outlives a killed dbus-run-session).
  local bus
  bus=$(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1) || fail "no session bus for mutter"
  bus_pid=$(sed -n 2p <<<"$bus")
  DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$bus") MUTTER_DEBUG_DUMMY_MODE_SPECS=$1 \
    mutter --nested --wayland --no-x11 --wayland-display=plix-wayland >"$work/mutter.log" 2>&1 &
  compositor_pid=$!
  for _ in $(seq "$ready_polls"); do [ -S "$XDG_RUNTIME_DIR/plix-wayland" ] && break; sleep 0.05; done
  [ -S "$XDG_RUNTIME_DIR/plix-wayland" ] || fail "mutter did not start: $(cat "$work/mutter.log")"
  compositor=$(x_window mutter) || fail "no mutter window on the X display"
  x_focus "$compositor"  # as for weston
  background=$(screen_middle -format "%#")
}

# start_plix_on_wayland: the demo with SDL's Wayland driver on the
# compositor started.
# Under the sanitizers the exit-time leak scan is off for these runs: SDL
# 2.26's Wayland driver and libdecor keep blocks past SDL_Quit (a bare SDL
# program that opens and closes a full-screen GL window on weston leaves the
# same), whose two-frame stacks name only libSDL2, so no suppression could
# match them without hiding every leak through SDL. AddressSanitizer's other
# checks stay on; the X11 cases scan for leaks.
start_plix_on_wayland() {
  ( cd "$run" && exec env -u DISPLAY WAYLAND_DISPLAY=plix-wayland SDL_VIDEODRIVER=wayland SDL_AUDIODRIVER=dummy \
      ${ASAN_OPTIONS:+"ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0"} "$plix" ) >"$work/out" 2>"$work/err" &
  plix_pid=$!
}

# descendant PID NAME: the process called NAME that PID started, itself or
# through others; fails when there is none.
descendant() {
  ps -eo pid=,ppid=,comm= | awk -v root="$1" -v name="$2" '
    { parent[$1] = $2; command[$1] = $3 }
    END {
      for (p in command)
        if (command[p] == name)
          for (q = parent[p]; q > 1; q = parent[q]) if (q == root) { print p; exit 0 }
      exit 1
    }'
}

# answer_on_compositor KEY: answers the full-screen question. It is a box of
# its own on the compositor, shown by zenity (SDL's way there), which a
# process of the demo's runs. Once zenity runs and the middle of the screen
# has changed, the box is up; but the compositor may give it the keyboard a
# moment later, and a key sent before that goes nowhere. So the key is
# pressed again while zenity still runs a second after the last press (the
# demo, waiting for the answer, shows nothing that could take the key until
# zenity has ended).
answer_on_compositor() {
  local deadline=$((SECONDS + ready_seconds)) shown="" zenity="" _
  while [ "$SECONDS" -le "$deadline" ]; do
    expect_running "before its question showed"
    # (SDL first runs zenity --version, a moment's process of its own.)
    if zenity=$(descendant "$plix_pid" zenity) && [[ "$(ps -o args= -p "$zenity")" == *--question* ]] &&
       [ "$(screen_middle -format "%#")" != "$background" ]; then
      shown=yes
      break
    fi
    sleep 0.05
  done
  [ -n "$shown" ] || fail "the question did not show on the compositor within $ready_seconds s"
  deadline=$((SECONDS + ready_seconds))
  sleep 0.3  # let it take the keyboard, as x_answer does
  while [ "$SECONDS" -le "$deadline" ]; do
    xdotool key "$1"
    for _ in $(seq 20); do
      kill -0 "$zenity" 2>/dev/null || return 0
      sleep 0.05
    done
  done
  fail "the question took no $1 within $ready_seconds s (X focus $(xdotool getwindowfocus), the compositor's" \
       "window $compositor; zenity: $(ps -o args= -p "$zenity"))"
}

# ---- the cases -------------------------------------------------------------------

case "$case_name" in
  no-display)  # with zenity on PATH (SDL's fallback for boxes, on most desktops) and without
    paths=("$PATH" /nonexistent)
    if ! command -v zenity >/dev/null; then
      # The test command installs it; a run of its own may go without.
      [ -z "${CI:-}" ] || fail "zenity is needed (scripts/install-deps installs it)"
      echo "skipped: the run with zenity on PATH (not installed)"
      paths=(/nonexistent)
    fi
    for path in "${paths[@]}"; do
      ( cd "$run" && env -u DISPLAY -u WAYLAND_DISPLAY PATH="$path" SDL_AUDIODRIVER=dummy "$plix" ) \
        >"$work/out" 2>"$work/err" && rc=0 || rc=$?
      [ "$rc" = 0 ] || fail "PATH $path: exit code $rc"
      expect_stderr "cannot open a display"
      expect_stderr "Start FullScreen: Would You Like To Run In FullScreen Mode?"
      expect_stderr "Error: Program Will Now Close."
      ! grep -qF "Window creation error." "$work/err" || fail "PATH $path: the question counted as No"
    done
    ;;

  few-descriptors)  # a limit of 5 open files: too few to open the display, and plix says so
    start_x 1024x768x24
    ( ulimit -n 5 && cd "$run" && exec env SDL_AUDIODRIVER=dummy "$plix" ) >"$work/out" 2>"$work/err" && rc=0 || rc=$?
    [ "$rc" = 0 ] || fail "exit code $rc"
    expect_stderr "plix: cannot open a display: too few file descriptors are free (at most 5 may be open; see ulimit -n)"
    ! grep -qF "refused the connection" "$work/err" || fail "the display was said to refuse the connection"
    expect_stderr "Error: Program Will Now Close."
    ;;

  command-line)  # the usage and a bad command line need no display; --pace 60 runs
    ( cd "$run" && exec env -u DISPLAY -u WAYLAND_DISPLAY "$plix" --help ) \
      >"$work/out" 2>"$work/err" && rc=0 || rc=$?
    [ "$rc" = 0 ] || fail "--help: exit code $rc"
    grep -qF "usage: plix [--pace frame|60]" "$work/out" || fail "--help: no usage on stdout"
    [ ! -s "$work/err" ] || fail "--help wrote to stderr: $(cat "$work/err")"
    for args in "--pace 30" "--pace" "--display-mode 4k" "--fullscreen"; do
      # shellcheck disable=SC2086  # the arguments are meant to split
      ( cd "$run" && exec env -u DISPLAY -u WAYLAND_DISPLAY "$plix" $args ) \
        >"$work/out" 2>"$work/err" && rc=0 || rc=$?
      [ "$rc" = 2 ] || fail "$args: exit code $rc"
      expect_stderr 'Try "plix --help" for the usage.'
      ! grep -qE "open a display|Start FullScreen" "$work/err" || fail "$args: the demo started: $(cat "$work/err")"
    done
    expect_stderr "plix: unknown argument --fullscreen"
    start_x 1024x768x24
    ( cd "$run" && exec env SDL_AUDIODRIVER=dummy "$plix" --pace 60 ) >"$work/out" 2>"$work/err" &
    plix_pid=$!
    id=$(demo_window)
    sleep 3
    expect_frames "$id"
    press_escape_and_expect_exit "$id"
    ;;

  windowed)  # answered No, then Escape
    start_x 1024x768x24
    start_plix
    id=$(demo_window)
    sleep 3  # the star field has been running for about two seconds
    geo=$(geometry "$id")
    case "$geo" in 640x480+*) ;; *) fail "window geometry $geo, want 640x480" ;; esac
    # The application's icon (the round dial): 64 x 64 ARGB, opaque in the
    # middle, clear in the corners.
    read -r -a icon < <(xprop -id "$id" -notype 32c _NET_WM_ICON | sed 's/^[^=]*= *//; s/,/ /g')
    [ "${#icon[@]}" -ge 2 ] && [ "${icon[0]} ${icon[1]}" = "64 64" ] ||
      fail "the window's icon is not the application's 64 x 64 one: $(xprop -id "$id" _NET_WM_ICON | head -c 200)"
    corner=$(( icon[2] >> 24 )) middle=$(( icon[2 + 32 * 64 + 32] >> 24 ))
    [ "$corner" = 0 ] && [ "$middle" = 255 ] || fail "the icon's corner alpha is $corner, its middle's $middle"
    expect_frames "$id"
    press_escape_and_expect_exit "$id"
    ;;

  fluxbox)  # windowed under fluxbox, which shows a window a moment after it is asked to: no fault reported
    start_x 1024x768x24
    command -v fluxbox >/dev/null || fail "fluxbox is needed (scripts/install-deps installs it)"
    x_start_wm "$work/wm.log" fluxbox || fail "fluxbox did not start"
    start_plix
    id=$(demo_window)
    sleep 3  # the star field has been running for about two seconds
    expect_frames "$id"
    press_escape_and_expect_exit "$id"
    grep -F "refused a request" "$work/err" && fail "a refused request was reported under fluxbox"
    ;;

  i3)  # under i3, a tiling window manager: the question box takes Return and Escape from the keyboard
    # i3's own configuration would start its first-run wizard, which holds
    # the keyboard until it is answered; a user's has none.
    start_x 1024x768x24
    command -v i3 >/dev/null || fail "i3 is needed (scripts/install-deps installs it)"
    printf '# i3 config file (v4)\nfont pango:monospace 8\n' >"$work/i3.config"
    x_start_wm "$work/wm.log" i3 -c "$work/i3.config" || fail "i3 did not start"
    for key in Escape Return; do
      start_plix
      box=$(x_window "Start FullScreen") || fail "no question box under i3"
      x_hold_key "$box" "$key" || fail "cannot press $key"
      id=$(x_window "Plix Demo") || fail "$key did not answer the question under i3"
      sleep 3  # the star field has been running for about two seconds
      expect_frames "$id"
      press_escape_and_expect_exit "$id"
    done
    ;;

  escape-tap)  # press and release sent together, as a remote desktop or automation tool does
    start_x 1024x768x24
    start_plix
    id=$(demo_window)
    sleep 1  # the loop is drawing frames
    expect_running "before the tap"
    xdotool windowfocus "$id" 2>/dev/null || true
    xdotool key --window "$id" Escape
    wait_exit 10
    [ "$exit_code" = 0 ] || fail "exit code $exit_code after an Escape tap"
    ;;

  display-lost)  # the X server goes away while the demo runs: a prompt end with a reason
    # Twenty runs; four under the sanitizers, which look for memory errors
    # and make each run several times slower.
    trials=20
    [ -n "${ASAN_OPTIONS:-}" ] && trials=4
    for trial in $(seq "$trials"); do
      rm -f "$work/display"
      start_x 1024x768x24
      start_plix
      demo_window >/dev/null
      # 0 to 1.5 s after the window appeared, the way a crash or logout comes.
      sleep "$(awk -v t="$trial" 'BEGIN{printf "%.2f", (t % 8) * 0.2}')"
      x_stop
      wait_exit 10
      [ "$exit_code" != 0 ] || fail "trial $trial: exit code 0 after the display went away"
      expect_stderr "the connection to the display was lost"
    done
    ;;

  display-refused)  # an X server that wants authorisation the demo does not have
    xauth -f "$work/xauthority" add ":99" . "$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')" 2>/dev/null
    Xvfb -displayfd 3 -noreset -auth "$work/xauthority" -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
    xvfb_pid=$!
    for _ in $(seq "$ready_polls"); do [ -s "$work/display" ] && break; sleep 0.05; done
    ( cd "$run" && env DISPLAY=":$(head -n1 "$work/display")" XAUTHORITY=/nonexistent SDL_AUDIODRIVER=dummy "$plix" ) \
      >"$work/out" 2>"$work/err" && rc=0 || rc=$?
    expect_stderr "cannot open a display: the X display :$(head -n1 "$work/display") refused the connection"
    grep -qF "is DISPLAY set" "$work/err" && fail "asked whether DISPLAY is set although it is"
    ;;

  fifo-bitmap)  # a named pipe in place of a bitmap is refused at once, not waited on
    rm "$run/Data/g5.bmp"
    mkfifo "$run/Data/g5.bmp"
    start_x 1024x768x24
    start_plix
    answer "Start FullScreen" Escape
    wait_exit 10
    [ "$exit_code" = 1 ] || fail "exit code $exit_code, want 1"
    expect_stderr "Data/g5.bmp"
    ;;

  stderr-closed)  # started with 2>&-: the box line may not land in the display connection
    start_x 1024x768x24
    ( cd "$run" && exec env SDL_AUDIODRIVER=dummy "$plix" 2>&- ) >"$work/out" &
    plix_pid=$!
    id=$(demo_window)
    sleep 3  # the star field has been running for about two seconds
    expect_frames "$id"
    press_escape_and_expect_exit "$id"
    ;;

  signal-during-box)  # SIGTERM while the question is up ends the program and its box at once
    start_x 1024x768x24
    start_plix
    x_window "Start FullScreen" >/dev/null || fail "no question"
    kill -TERM "$plix_pid"
    wait_exit 10
    [ "$exit_code" = 143 ] || fail "exit code $exit_code after SIGTERM, want 143"
    expect_no_window "Start FullScreen" "the box stayed on screen"
    # kill -9 leaves nothing on screen either.
    start_plix
    x_window "Start FullScreen" >/dev/null || fail "no question the second time"
    kill -KILL "$plix_pid"
    wait_exit 10
    expect_no_window "Start FullScreen" "the box outlived kill -9"
    # Once the demo runs, Ctrl-C (or Ctrl-\\) closes its window as before: exit 0.
    for signal in INT QUIT; do
      start_plix
      demo_window >/dev/null
      sleep 1
      kill -"$signal" "$plix_pid"
      wait_exit 10
      [ "$exit_code" = 0 ] || fail "exit code $exit_code after SIG$signal in the running demo"
    done
    ;;

  ignored-signals)  # started under nohup, or as a script's background job: ignored signals stay ignored
    start_x 1024x768x24
    ( trap '' HUP INT QUIT; cd "$run" && exec env SDL_AUDIODRIVER=dummy "$plix" ) >"$work/out" 2>"$work/err" &
    plix_pid=$!
    id=$(demo_window)
    sleep 1
    for signal in HUP INT QUIT; do kill -"$signal" "$plix_pid"; done
    sleep 1
    expect_running "on a signal it was started ignoring"
    press_escape_and_expect_exit "$id"
    ;;

  fullscreen-box)  # full screen, then a box while the demo's window exists (no sound device)
    plix_args=(--display-mode switch)
    start_x 640x480x24
    trials=10
    [ -n "${ASAN_OPTIONS:-}" ] && trials=4
    for trial in $(seq "$trials"); do
      start_plix SDL_AUDIODRIVER=nosuchdriver
      answer "Start FullScreen" Return
      answer "Error!" Return
      id=$(x_window "Plix Demo") || fail "trial $trial: no window \"Plix Demo\""
      sleep 1
      expect_running "after the box, trial $trial"
      geo=$(geometry "$id")
      [ "$geo" = "640x480+0+0" ] || fail "trial $trial: full-screen geometry $geo"
      if [ "$trial" = 1 ]; then
        sleep 1.5  # the star field has been running for about two seconds
        expect_frames "$id"
      fi
      press_escape_and_expect_exit "$id"
      grep -qF "connection to the display was lost" "$work/err" && fail "trial $trial: the display was called lost"
    done
    ;;

  screen-change)  # the screen changes under the full-screen demo, then Escape or SIGTERM ends it
    plix_args=(--display-mode switch)
    for how in shrunk grown mode-removed; do
      for end in escape sigterm; do
        start_x 640x480x24
        start_plix
        answer "Start FullScreen" Return
        id=$(x_window "Plix Demo") || fail "$how/$end: no window \"Plix Demo\""
        sleep 0.5
        change_screen "$how"
        sleep 0.5
        expect_running "after the screen was $how"
        case "$end" in
          escape) press_escape_and_expect_exit "$id" ;;
          sigterm) kill -TERM "$plix_pid"; wait_exit 10
                   [ "$exit_code" = 0 ] || fail "$how/$end: exit code $exit_code" ;;
        esac
        expect_display_usable
        x_stop
      done
    done
    ;;

  desktop-fullscreen)  # Yes: the display's own mode kept, the picture 4:3 at its resolution, that
                       # of plix-capture at the screen's size
    for screen in 1920x1080 1024x768; do
      start_x "${screen}x24"
      mode_before=$(x_screen_mode)
      start_plix SDL_AUDIODRIVER=disk  # its song clock follows what the disk driver has written
      answer "Start FullScreen" Return
      id=$(x_window "Plix Demo") || fail "$screen: no window \"Plix Demo\""
      sleep 3  # the first caption rests from 2 s on
      expect_running "$screen: in full screen"
      geo=$(geometry "$id")
      [ "$geo" = "$screen+0+0" ] || fail "$screen: full-screen geometry $geo"
      mode=$(x_screen_mode)
      [ "$mode" = "$mode_before" ] || fail "$screen: the display's mode went from $mode_before to $mode"
      grep -q "Vosk GL" "$work/err" && fail "$screen: asked whether to run windowed"
      expect_caption "$id" g6 "$screen, about 3 s"
      read -r width height < <(echo "$screen" | tr x ' ')
      bar=$(( (width - height * 4 / 3) / 2 ))
      if [ "$bar" -gt 0 ]; then  # 16:9: black bars beside the 4:3 picture
        for side in "${bar}x$height+0+0" "${bar}x$height+$((width - bar))+0"; do
          [ "$(mean_brightness "$side")" = 0 ] || fail "$screen: the bar $side is not black"
        done
      fi
      # The spin-out pair, 17 s in: the screen is plix-capture's frame at
      # its song time, which is what was heard (at most the sound written
      # after the screenshot, and less than its buffer before the sound
      # written before it).
      wait_audio 17
      written_before=$(audio_seconds)
      screenshot
      written_after=$(audio_seconds)
      song_time_of "$(awk -v s="$written_before" 'BEGIN{printf "%d", s * 1000 - 300}')" \
                   "$(awk -v s="$written_after" 'BEGIN{printf "%d", s * 1000}')"
      echo "$screen: the screen is plix-capture --size $screen --at $song_time, pixel for pixel" \
           "(the sound written then: $written_before to $written_after s; $probes frames drawn to find it)"
      press_escape_and_expect_exit "$id"
      mode=$(x_screen_mode)
      [ "$mode" = "$mode_before" ] || fail "$screen: the display's mode is $mode after the demo, was $mode_before"
      x_stop
    done
    ;;

  two-heads)  # two monitors, the primary on the right: the window and full screen go there; no mode
              # is switched (--display-mode switch asks to run windowed)
    command -v Xorg >/dev/null && [ -e /usr/lib/xorg/modules/drivers/dummy_drv.so ] ||
      fail "Xorg and its dummy driver are needed (scripts/install-deps installs them)"
    if [ "$(id -u)" != 0 ]; then
      # Xorg takes a configuration of its own (the dummy card) from root only.
      [ -z "${CI:-}" ] || fail "the two-head server needs root (Xorg takes a -config of its own from root only)"
      echo "skipped: Xorg with two heads needs root"
      exit 77
    fi
    x_start_two_heads 1280x1024 1920x1080 "$work" || fail "no Xorg with two heads: $(tail -5 "$work/xorg.out")"
    start_wm
    heads() { xrandr | awk '$1 ~ /^DUMMY[01]$/ { print $1, ($3 == "primary" ? $4 : $3) }' | tr '\n' ' '; }
    heads_before=$(heads)
    [ "$heads_before" = "DUMMY0 1280x1024+0+0 DUMMY1 1920x1080+1280+0 " ] || fail "the heads are $heads_before"
    for run_as in windowed desktop switch; do
      plix_args=()
      [ "$run_as" = switch ] && plix_args=(--display-mode switch)
      start_plix
      case "$run_as" in
        windowed) answer "Start FullScreen" Escape ;;
        desktop) answer "Start FullScreen" Return ;;
        switch) answer "Start FullScreen" Return
                answer "Vosk GL" Return ;;
      esac
      id=$(x_window "Plix Demo") || fail "$run_as: no window \"Plix Demo\""
      sleep 1
      expect_running "$run_as: shown"
      read -r width height x y < <(geometry "$id" | tr 'x+' '  ')
      case "$run_as" in
        windowed)  # inside the primary head
          [ "$x" -ge 1280 ] && [ $((x + width)) -le 3200 ] && [ $((y + height)) -le 1080 ] ||
            fail "windowed: the window is at ${width}x$height+$x+$y, not on the primary head"
          [ "$(heads)" = "$heads_before" ] || fail "windowed: the heads went from $heads_before to $(heads)" ;;
        desktop)  # the primary head covered, no mode changed
          [ "${width}x$height+$x+$y" = 1920x1080+1280+0 ] || fail "desktop: full screen at ${width}x$height+$x+$y"
          [ "$(heads)" = "$heads_before" ] || fail "desktop: the heads went from $heads_before to $(heads)" ;;
        switch)  # no head switched (SDL could not give it back): the fallback question, Yes: windowed
          grep -qF "This FullScreen Mode Is Not Supported" "$work/err" || fail "switch: no fallback question"
          [ "$x" -ge 1280 ] && [ "$width" -le 640 ] || fail "switch: the window is at ${width}x$height+$x+$y"
          [ "$(heads)" = "$heads_before" ] || fail "switch: the heads went from $heads_before to $(heads)" ;;
      esac
      press_escape_and_expect_exit "$id"
      [ "$(heads)" = "$heads_before" ] || fail "$run_as: the heads are $(heads) after the demo, were $heads_before"
    done
    ;;

  two-screens)  # two X screens, DISPLAY naming the second: the question, the window and full screen there
    x_start_server /dev/null Xvfb -screen 0 1024x768x24 -screen 1 1920x1080x24 || fail "Xvfb did not start"
    second="$DISPLAY.1"
    first="$DISPLAY.0"
    export DISPLAY="$second"
    start_wm
    for answer_with in Escape Return; do
      start_plix
      answer "Start FullScreen" "$answer_with"
      id=$(x_window "Plix Demo") || fail "$answer_with: no window \"Plix Demo\" on the second screen"
      sleep 1
      expect_running "$answer_with: shown"
      DISPLAY=$first xwininfo -root -tree | grep -qF '"Plix Demo"' && fail "$answer_with: a window on the first screen"
      if [ "$answer_with" = Return ]; then
        geo=$(geometry "$id")
        [ "$geo" = 1920x1080+0+0 ] || fail "full screen at $geo on the 1920x1080 screen"
      fi
      press_escape_and_expect_exit "$id"
    done
    ;;

  xwayland-fullscreen)
    # Yes under weston's Xwayland, SDL's X11 driver: the window covers the
    # output, full screen to weston's X window manager (which once lost a
    # state set before the window mapped), between bars; Escape ends it.
    start_x 1920x1080x24
    start_weston --width=1920 --height=1080 --xwayland
    xwayland="" deadline=$((SECONDS + ready_seconds))
    until xwayland=$(grep -o "listening on display :[0-9]*" "$work/weston.log" | grep -o ":[0-9]*$"); do
      [ "$SECONDS" -le "$deadline" ] || fail "weston started no Xwayland: $(cat "$work/weston.log")"
      sleep 0.05
    done
    start_plix DISPLAY="$xwayland" SDL_VIDEODRIVER=x11
    DISPLAY=$xwayland x_window "Start FullScreen" "$ready_seconds" "$plix_pid" >/dev/null ||
      fail "no question on Xwayland"
    sleep 0.3  # let it take the keyboard, as x_answer does
    deadline=$((SECONDS + ready_seconds))
    while [ -n "$(DISPLAY=$xwayland x_find_window "Start FullScreen")" ]; do
      [ "$SECONDS" -le "$deadline" ] || fail "the question on Xwayland took no Return within $ready_seconds s"
      xdotool key Return  # to weston's window, which has the keys
      sleep 0.5
    done
    id=$(DISPLAY=$xwayland x_window "Plix Demo" "$ready_seconds" "$plix_pid") || fail "no window \"Plix Demo\" on Xwayland"
    deadline=$((SECONDS + ready_seconds))
    until geo=$(DISPLAY=$xwayland geometry "$id") && [ "$geo" = 1920x1080+0+0 ] &&
          DISPLAY=$xwayland xprop -id "$id" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN; do
      [ "$SECONDS" -le "$deadline" ] ||
        fail "not full screen on Xwayland: $geo, $(DISPLAY=$xwayland xprop -id "$id" _NET_WM_STATE)"
      sleep 0.1
    done
    expect_between_bars
    x_hold_key "$compositor" || fail "cannot press Escape"
    wait_exit 10
    [ "$exit_code" = 0 ] || fail "exit code $exit_code after Escape"
    ;;

  wayland-fullscreen | mutter-fullscreen | wayland-lost)
    # Yes on a Wayland compositor nested on this run's Xvfb, SDL's Wayland
    # driver: the 4:3 picture between bars. wayland-: weston; mutter-:
    # GNOME's compositor. Escape ends it; in wayland-lost weston ends under
    # it instead, and the demo says so.
    start_x 1920x1080x24
    case "$case_name" in
      mutter-*) start_mutter 1920x1080 ;;
      *) start_weston --width=1920 --height=1080 ;;
    esac
    start_plix_on_wayland
    answer_on_compositor Return
    # Full screen: both bars black, the 4:3 box lit with the star field,
    # and no cursor drawn on the left bar.
    expect_between_bars nudge
    if [ "$case_name" = wayland-lost ]; then
      kill -KILL "$compositor_pid"
      wait_exit 10
      [ "$exit_code" = 1 ] || fail "exit code $exit_code after the compositor ended"
      expect_stderr "the connection to the display was lost"
    else
      x_hold_key "$compositor" || fail "cannot press Escape"
      wait_exit 10
      [ "$exit_code" = 0 ] || fail "exit code $exit_code after Escape"
    fi
    ;;

  sink-suspended)  # the sound server stops taking sound (its sink suspended): Escape, and SIGTERM, still end the demo
    start_x 1024x768x24
    pulse_start "$work/pulse" || fail "the test's PulseAudio server did not start"
    for stop in escape sigterm; do
      pactl suspend-sink plix 0
      # Under the sanitizers without the exit-time leak scan: SDL's
      # PulseAudio output leaves blocks of libpulse's at exit (also when it
      # closes; more when the device is left open, as here).
      start_plix SDL_AUDIODRIVER=pulseaudio ${ASAN_OPTIONS:+"ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0"}
      id=$(demo_window)
      # Playing: the sink runs with the demo's stream in it. Then it is
      # suspended, and takes no more.
      wait_sink RUNNING || fail "$stop: the demo's sound never played (sink $(pulse_sink_state))"
      pactl suspend-sink plix 1
      wait_sink SUSPENDED || fail "$stop: the sink was not suspended (sink $(pulse_sink_state))"
      expect_running "with its sink suspended"
      case $stop in
        escape)
          press_escape_and_expect_exit "$id"
          ;;
        sigterm)  # ends the demo as its close button does
          kill -TERM "$plix_pid"
          wait_exit 10
          [ "$exit_code" = 0 ] || fail "exit code $exit_code after SIGTERM"
          ;;
      esac
      expect_stderr "plix: the sound device stopped taking sound; it is left to close at exit"
    done
    ;;

  wayland-hidpi)  # windowed on an output of scale 2: 640 x 480 in the desktop's units, drawn at its pixels
    start_x 1920x1080x24
    start_weston --width=960 --height=540 --scale=2
    start_plix_on_wayland
    answer_on_compositor Escape
    # The window: the black area below the panel, 1280 x 960 px, once shown.
    window_area() {
      screenshot
      read -r width height x y < <(convert "$work/shot.png" -crop 1920x1000+0+80 +repage -fill white \
                                     +opaque "#000000" -negate -format "%@\n" info: | tr 'x+' '  ')
      y=$((y + 80))
    }
    deadline=$((SECONDS + ready_seconds))
    while window_area && [ "${width}x$height" != 1280x960 ] && [ "$SECONDS" -le "$deadline" ]; do
      expect_running "before its window showed"
      sleep 0.2
    done
    [ "${width}x$height" = 1280x960 ] || fail "the window is ${width}x$height+$x+$y px on the scale-2 output"
    sleep 3  # the first caption rests from 2 s to 8 s
    expect_running "windowed on weston"
    window_area
    [ "${width}x$height" = 1280x960 ] || fail "the window went from 1280x960 to ${width}x$height+$x+$y px"
    # Its caption, which rests there from 2 s to 8 s, nearer plix-capture's
    # frame drawn at 1280 x 960 than the 640 x 480 one scaled up: drawn at
    # the surface's pixels, not scaled by the compositor.
    caption=440x440+74+493  # in the 1280 x 960 picture
    convert "$work/shot.png" -crop "1280x960+$x+$y" +repage -crop "$caption" +repage "$work/shown.png"
    "$capture" --size 1280x960 --fps 1 --from 4000 --to 4000 --no-audio --force \
      --data "$data_root" "$work/sharp" >/dev/null || fail "plix-capture failed"
    "$capture" --size 640x480 --fps 1 --from 4000 --to 4000 --no-audio --force \
      --data "$data_root" "$work/small" >/dev/null || fail "plix-capture failed"
    convert "$work/sharp/frame-000004.png" -crop "$caption" +repage "$work/sharp.png"
    convert "$work/small/frame-000004.png" -resize 200% -crop "$caption" +repage "$work/scaled.png"
    sharp=$(compare -metric PSNR "$work/shown.png" "$work/sharp.png" null: 2>&1) || true
    scaled=$(compare -metric PSNR "$work/shown.png" "$work/scaled.png" null: 2>&1) || true
    awk -v a="$sharp" -v b="$scaled" 'BEGIN { exit !(a > b) }' ||
      fail "the caption matches the picture scaled up (PSNR $scaled dB) as well as the sharp one ($sharp dB)"
    echo "the caption against the 1280 x 960 frame: PSNR $sharp dB; against the 640 x 480 one scaled up: $scaled dB"
    x_hold_key "$compositor" || fail "cannot press Escape"
    wait_exit 10
    [ "$exit_code" = 0 ] || fail "exit code $exit_code after Escape on weston"
    ;;

  yes-no-keys)  # Y and N answer the question from the keyboard, as Windows' boxes take them
    start_x 1024x768x24
    for key in y N; do
      start_plix
      box=$(x_window "Start FullScreen") || fail "no question box"
      x_hold_key "$box" "$key" || fail "cannot press $key"
      id=$(x_window "Plix Demo") || fail "$key did not answer the question"
      geo=$(geometry "$id")
      case "$key:$geo" in
        y:1024x768+0+0 | N:640x480+*) ;;
        *) fail "$key: window geometry $geo, want the whole screen for y, 640x480 for N" ;;
      esac
      press_escape_and_expect_exit "$id"
    done
    ;;

  fallback-yes)
    plix_args=(--display-mode switch)
    start_x 1024x768x24  # offers no 640 x 480 mode
    start_plix
    answer "Start FullScreen" Return
    answer "Vosk GL" Return
    id=$(x_window "Plix Demo") || fail "no window \"Plix Demo\""
    geo=$(geometry "$id")
    case "$geo" in 640x480+*) ;; *) fail "window geometry $geo, want 640x480" ;; esac
    press_escape_and_expect_exit "$id"
    ;;

  fallback-no)
    plix_args=(--display-mode switch)
    start_x 1024x768x24
    start_plix
    answer "Start FullScreen" Return
    answer "Vosk GL" Escape
    answer "Error" Return
    wait_exit 10
    [ "$exit_code" = 0 ] || fail "exit code $exit_code"
    expect_stderr "Error: Program Will Now Close."
    expect_no_window "Plix Demo" "a demo window was left open"
    ;;

  fullscreen)
    plix_args=(--display-mode switch)
    start_x 640x480x24
    start_plix
    answer "Start FullScreen" Return
    id=$(x_window "Plix Demo") || fail "no window \"Plix Demo\""
    sleep 1
    geo=$(geometry "$id")
    [ "$geo" = "640x480+0+0" ] || fail "full-screen geometry $geo"
    grep -q "Vosk GL" "$work/err" && fail "fallback question asked although 640x480 is offered"
    press_escape_and_expect_exit "$id"
    ;;

  close)  # the window manager's close request (WM_DELETE_WINDOW)
    start_x 1024x768x24
    start_wm
    start_plix
    id=$(demo_window)
    sleep 2
    expect_frames "$id"
    wmctrl -i -c "$id"
    wait_exit 10
    [ "$exit_code" = 0 ] || fail "exit code $exit_code after closing the window"
    grep -qE "^( Shutdown )?Error" "$work/err" && fail "an error box was shown while closing"
    expect_no_window "Plix Demo" "the demo window was left open"
    ;;

  minimise)  # the song plays on while minimised; the picture follows it on restore
    start_x 1024x768x24
    start_wm
    start_plix SDL_AUDIODRIVER=disk
    id=$(demo_window)
    wait_audio 4
    expect_caption "$id" g6 "4 s, before minimising"           # first caption rests 2-20 s
    timeout 30 xdotool windowminimize --sync "$id" || fail "the window manager did not minimise the window"
    wait_map_state "$id" IsUnMapped
    ticks=$(x_cpu_ticks "$plix_pid") minimised_at=$SECONDS
    wait_audio 28
    xprop -id "$id" WM_STATE | grep -q Iconic || fail "the window did not stay minimised"
    # Minimised, the loop still presents on every pass: each waits for the
    # display as a visible window's would, so the demo does not spin.
    used=$(awk -v t="$(( $(x_cpu_ticks "$plix_pid") - ticks ))" -v hz="$(getconf CLK_TCK)" -v s=$((SECONDS - minimised_at)) \
           'BEGIN{printf "%.0f", 100 * t / hz / s}')
    echo "CPU while minimised: $used % of a core"
    [ "$used" -lt 25 ] || fail "the minimised demo used $used % of a core"
    expect_running "while minimised"
    wmctrl -i -a "$id"
    wait_map_state "$id" IsViewable
    sleep 0.5
    expect_caption "$id" g7 "28 s, after restoring"            # second caption rests 26-35 s
    press_escape_and_expect_exit "$id"
    expect_song 28  # no gap, no restart: the song went on while minimised
    ;;

  resize-zero)  # as low as X allows: height 0 is no valid X window size, 1 is the least
    start_x 1024x768x24
    start_wm
    start_plix
    id=$(demo_window)
    sleep 1
    timeout 30 xdotool windowsize --sync "$id" 640 1 || fail "the window manager did not resize the window to 640x1"
    geo=$(geometry "$id")
    case "$geo" in 640x1+*) ;; *) fail "window geometry $geo after resizing, want 640x1" ;; esac
    sleep 1
    expect_running "after the resize to 640x1"
    timeout 30 xdotool windowsize --sync "$id" 640 480 || fail "the window manager did not resize the window to 640x480"
    sleep 1
    expect_frames "$id"
    press_escape_and_expect_exit "$id"
    ;;

  missing-bitmap)  # no box: exit code 1 and the file named on stderr; the music never starts
    rm "$run/Data/g7.bmp"
    start_x 1024x768x24
    start_plix SDL_AUDIODRIVER=disk
    answer "Start FullScreen" Escape
    wait_exit 10
    [ "$exit_code" = 1 ] || fail "exit code $exit_code, want 1"
    expect_stderr "Data/g7.bmp"
    grep -qE "^( Shutdown )?Error" "$work/err" && fail "an error box was shown"
    expect_silence
    ;;

  no-data)
    rm -r "$run/Data"
    start_x 1024x768x24
    start_plix
    answer "Start FullScreen" Escape
    wait_exit 10
    [ "$exit_code" = 1 ] || fail "exit code $exit_code, want 1"
    expect_stderr "Data/g1.bmp"
    ;;

  song-missing | song-truncated | song-not-module)  # one box, then the demo runs silent
    case "$case_name" in
      song-missing) rm "$run/Data/m1.xm"; text="File not found" ;;
      song-truncated) head -c 100000 "$data_root/Data/m1.xm" >"$run/Data/m1.xm"; text="Error loading file" ;;
      song-not-module) cp "$run/Data/g1.bmp" "$run/Data/m1.xm"; text="Unknown file format" ;;
    esac
    start_x 1024x768x24
    start_plix SDL_AUDIODRIVER=disk
    answer "Start FullScreen" Escape
    id=$(x_window "Error!") || fail "no message box \"Error!\""
    x_window "Plix Demo" >/dev/null || fail "the box came before the demo window"
    expect_stderr "Error!: $text"
    answer "Error!" Return
    id=$(x_window "Plix Demo")
    sleep 3  # the clock runs in real time from the first frame
    expect_caption "$id" g6 "about 3 s"
    press_escape_and_expect_exit "$id"
    [ "$(grep -cE "^( Shutdown )?Error" "$work/err")" = 1 ] || fail "more than one error box"
    expect_silence
    ;;

  no-sound)  # full screen, one box, then the demo runs in real time and ends by itself
    plix_args=(--display-mode switch)
    # after 125 s, although the screen shrank under it on the way
    start_x 640x480x24
    start_plix SDL_AUDIODRIVER=nosuchdriver
    answer "Start FullScreen" Return
    x_window "Error!" >/dev/null || fail "no message box \"Error!\""
    expect_stderr "Error!: Error initializing output device."
    start=$SECONDS  # the clock starts with the first frame, after the answer
    answer "Error!" Return
    id=$(x_window "Plix Demo")
    sleep 3
    expect_caption "$id" g6 "about 3 s"
    change_screen shrunk
    wait_exit 150
    took=$((SECONDS - start))
    expect_display_usable
    [ "$exit_code" = 0 ] || fail "exit code $exit_code"
    [ $took -ge 125 ] && [ $took -le 135 ] || fail "ended after $took s, want 125-135 s"
    echo "ended by itself after $took s"
    ;;

  natural-end)  # the whole run with the song on SDL's disk audio driver
    start_x 1024x768x24
    start_plix SDL_AUDIODRIVER=disk
    start=$SECONDS
    id=$(demo_window)
    wait_exit 190
    took=$((SECONDS - start))
    [ "$exit_code" = 0 ] || fail "exit code $exit_code"
    # The demo ends on the first frame after 125 000 ms of song time; the
    # clock trails what was mixed by one device buffer (23 ms) and the stop
    # comes within a few buffers.
    expect_song 125 125.5
    echo "ended by itself after $took s"
    ;;

  *)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac
echo "ok [$case_name]"
