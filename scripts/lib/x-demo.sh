# shellcheck disable=SC2034  # the variables it sets are for its callers to read
# Sourced by the scripts and tests that drive a program on a private X
# server: the demo's end-to-end and packaging tests, the fresh-machine check
# and the web page's test (its browsers' display). Needs Xvfb, xdotool and
# x11-utils (xwininfo, xprop); a window manager only where one is started.
#
# Each function tells by its status how it went and prints no verdict of its
# own: failing, and saying why, is the caller's. They hold under set -e and
# set -u as well as without them. Process ids given to them must be children
# of the calling shell (started with &), and x_wait_exit and x_demo_to_escape
# must run in that shell itself, not in $(...), to learn exit codes.
#
#   x_start GEOMETRY [LOG]        a private Xvfb; exports DISPLAY
#   x_start_two_heads LEFT RIGHT DIR  a private Xorg with two heads, the right one primary
#   x_start_wm [LOG [COMMAND...]] a window manager on it (openbox)
#   x_stop [PID...]               ends PIDs, then both (for the exit trap)
#   x_window NAME [SECONDS [PID]] prints the id of the window named NAME
#   x_no_window NAME              whether the display shows no window named NAME
#   x_screen_mode                 the screen's current size, as RandR says it
#   x_answer NAME ANSWER [SECONDS [PID]]  answers the message box NAME
#   x_hold_key ID [KEY]           holds KEY (Escape) down on window ID a moment
#   x_running PID                 whether the process is still running
#   x_wait_exit PID SECONDS       waits for it to end: x_exit_code
#   x_demo_to_escape PID ANSWER [SECONDS]  the demo's run: answer, Escape, end
#
# Set by them: xvfb_pid and wm_pid (the servers x_stop ends, "" when none),
# x_exit_code, and x_demo_to_escape's x_ended_before and x_failure.

xvfb_pid=${xvfb_pid:-}
wm_pid=${wm_pid:-}
x_exit_code=""
x_ended_before=""
x_failure=""

# x_start GEOMETRY [LOG]: starts Xvfb with one screen of GEOMETRY
# (WIDTHxHEIGHTxDEPTH, e.g. 1024x768x24) on a display number of its own,
# exports DISPLAY, sets xvfb_pid, and returns once the server accepts
# clients; returns 1 when no server could be started. The server's messages
# go to LOG (default: nowhere), which holds the last attempt's.
#
# Numbers are drawn at random from 100-999 rather than taken lowest-free, so
# that servers of tests running side by side never follow one another on the
# same number. The server itself says the number is its own: it writes it to
# -displayfd once it listens, and exits without writing when another server
# has it, so a caller never goes on with a server that belongs to another.
#
# What keeps two servers apart is the socket: -displayfd implies -nolock, so
# these servers write no lock file (the check for one passes over numbers
# that servers started otherwise have locked), and a server whose socket
# cannot be made exits.
# A client that outlives its display (dbus-launch, which D-Bus starts for a
# program that finds no session bus) holds nothing of the next server's.
#
# The server runs with -noreset: by default an X server resets when its last
# client leaves, and refuses connections while it does, so a short-lived
# client (xprop, xwininfo) that leaves just before the next one connects
# would have that one refused.
#
# The server inherits the caller's open files; close those it must not hold
# on the call (x_start 1024x768x24 "$log" 9>&-).
x_start() {
  x_start_server "${2:-/dev/null}" Xvfb -screen 0 "$1"
}

# x_start_server LOG SERVER [ARG...]: x_start's start of an X server
# (Xvfb, Xorg) with ARGs on a display number of its own, as described
# above; both take -displayfd and -noreset.
x_start_server() {
  local log=$1 ready n _
  shift
  ready=$(mktemp) || return 1
  for _ in $(seq 20); do
    n=$((100 + RANDOM % 900))
    if [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; then continue; fi
    : >"$ready"
    "$1" ":$n" -displayfd 3 -noreset -nolisten tcp "${@:2}" 3>"$ready" 2>"$log" &
    xvfb_pid=$!
    # A minute at most: a server that neither listens nor exits is given up.
    for _ in $(seq 1200); do
      if [ -s "$ready" ]; then
        rm -f "$ready"
        export DISPLAY=":$n"
        return 0
      fi
      x_running "$xvfb_pid" || break
      sleep 0.05
    done
    { kill "$xvfb_pid" && wait "$xvfb_pid"; } 2>/dev/null || true
    xvfb_pid=""
  done
  rm -f "$ready"
  return 1
}

# x_start_two_heads LEFT RIGHT DIR: an Xorg server on the dummy driver (a
# graphics card without a card: xserver-xorg-video-dummy) with two heads
# side by side, DUMMY0 at mode LEFT and DUMMY1 at mode RIGHT (WIDTHxHEIGHT,
# standard modes; DUMMY1 also offers 640x480), the right one RandR's
# primary, as x_start starts Xvfb (xvfb_pid is the server, x_stop ends it).
# DIR takes its configuration and log. Xorg reads a configuration of the
# caller's only when run by root. Returns 1 when it did not start, 2 when
# the heads could not be set.
x_start_two_heads() {
  local left=$1 right=$2 dir=$3
  cat >"$dir/xorg.conf" <<'CONF'
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "card"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "card"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 4096 2160
  EndSubSection
EndSection
CONF
  mkdir -p "$dir/xorg.conf.d"
  x_start_server "$dir/xorg.out" Xorg -config "$dir/xorg.conf" -configdir "$dir/xorg.conf.d" \
    -logfile "$dir/xorg.log" -sharevts -novtswitch || return 1
  xrandr --addmode DUMMY1 "$right" && xrandr --addmode DUMMY1 640x480 &&
    xrandr --output DUMMY0 --mode "$left" --pos 0x0 --output DUMMY1 --mode "$right" --right-of DUMMY0 --primary ||
    return 2
}

# x_start_wm [LOG [COMMAND...]]: starts a window manager on DISPLAY
# (default: openbox --sm-disable), its output to LOG (default: nowhere),
# sets wm_pid, and returns once it manages windows (it has announced itself
# on the root window, as EWMH managers do). Returns 1 when it did not within
# 30 s, 2 when it ended instead.
x_start_wm() {
  local log=${1:-/dev/null} start=$SECONDS
  if [ $# -gt 0 ]; then shift; fi
  if [ $# -eq 0 ]; then set -- openbox --sm-disable; fi
  "$@" >"$log" 2>&1 &
  wm_pid=$!
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
    if ! x_running "$wm_pid"; then
      wait "$wm_pid" 2>/dev/null || true
      wm_pid=""
      return 2
    fi
    [ $((SECONDS - start)) -le 30 ] || return 1
    sleep 0.05
  done
}

# x_stop [PID...]: ends the processes PID first (the programs on the display;
# empty ones are passed over, and they are not waited for: the server's end
# takes their display anyway), then the window manager and the X server,
# waiting for both. DISPLAY is left as it was. Safe to call at any time, also
# twice: for the caller's exit trap.
x_stop() {
  local pid
  for pid in "$@"; do
    [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  done
  for pid in "$wm_pid" "$xvfb_pid"; do
    [ -n "$pid" ] || continue
    { kill "$pid" && wait "$pid"; } 2>/dev/null || true
  done
  wm_pid=""
  xvfb_pid=""
}

# x_cpu_ticks PID: the CPU time the process has used so far (user and
# system), in clock ticks (getconf CLK_TCK a second).
x_cpu_ticks() {
  awk '{print $14 + $15}' "/proc/$1/stat"
}

# x_running PID: whether the process is still running.
x_running() {
  kill -0 "$1" 2>/dev/null
}

# x_wait_exit PID SECONDS: waits at least SECONDS, and about a second more at
# most, for the process to end. Returns 0 once it has, with its exit code in
# x_exit_code (128 + the signal's number when a signal ended it); 1 when it
# is still running.
x_wait_exit() {
  local pid=$1 seconds=$2 start=$SECONDS
  while x_running "$pid"; do
    [ $((SECONDS - start)) -le "$seconds" ] || return 1
    sleep 0.05
  done
  x_exit_code=0
  wait "$pid" || x_exit_code=$?
}

# x_window NAME [SECONDS [PID]]: prints the id of a window whose name is
# exactly NAME, a top-level window or one a window manager has framed,
# waiting up to SECONDS (default 30) for it to appear. Returns 1 when none
# did; 2 as soon as the process PID, if given, has ended. A wait past its
# first 30 s (a program that builds itself first) looks less often.
x_window() {
  local name=$1 seconds=${2:-30} pid=${3:-} start=$SECONDS id
  while :; do
    if [ -n "$pid" ] && ! x_running "$pid"; then return 2; fi
    id=$(x_find_window "$name") || id=""
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    [ $((SECONDS - start)) -le "$seconds" ] || return 1
    if [ $((SECONDS - start)) -lt 30 ]; then sleep 0.05; else sleep 0.2; fi
  done
}

# x_no_window NAME: returns 0 when the display answers and shows no window
# named exactly NAME, 1 when it shows one, 2 when it could not be asked (a
# check that could not look must not pass).
x_no_window() {
  local id
  id=$(x_find_window "$1") || return 2
  [ -z "$id" ] || return 1
}

# x_find_window NAME: prints the id of the first window whose name is
# exactly NAME, a top-level window or one a window manager has framed, or
# nothing when there is none; returns 1 when the display could not be asked.
x_find_window() {
  local tree
  tree=$(xwininfo -root -tree 2>/dev/null) || return 1
  # xwininfo lists each window as: ID "NAME": ("instance" "class") ...
  X_NAME="\"$1\":" awk '!found && index($0, ENVIRON["X_NAME"]) { print $1; found = 1 }' <<<"$tree"
}

# x_screen_mode: the X screen's current size as RandR reports it
# ("current W x H"), for telling whether a program changed the display's mode.
x_screen_mode() {
  xrandr | grep -o "current [0-9]* x [0-9]*"
}

# x_answer NAME ANSWER [SECONDS [PID]]: waits for the message box named NAME
# as x_window does, lets it map and draw, focuses it, and answers it.
# ANSWER is a key as xdotool names it (Escape, Return, n) or click:X,Y for a
# click of the first mouse button at X,Y in the box. Each coordinate is in
# pixels from the box's left or top edge, from its right or bottom edge when
# negative (-1 is the last pixel), or a percentage of its size (50%).
# Returns x_window's 1 or 2 when there was no box, 3 when the answer could
# not be given (for a key: also when the box did not take the focus).
x_answer() {
  local name=$1 answer=$2 id x y width height
  id=$(x_window "$name" "${3:-30}" "${4:-}") || return $?
  sleep 0.3
  x_focus "$id"
  case $answer in
    click:*,*)
      x=${answer#click:} && x=${x%%,*}
      y=${answer#*,}
      read -r width height < <(xwininfo -id "$id" 2>/dev/null |
                               awk '/Width:/ { w = $NF } /Height:/ { h = $NF } END { print w + 0, h + 0 }')
      x=$(x_coordinate "$x" "$width") && y=$(x_coordinate "$y" "$height") || return 3
      xdotool mousemove --window "$id" "$x" "$y" click 1 || return 3
      ;;
    *)
      # Typed on the keyboard (XTEST), to the box that has the focus: the
      # box closes on the press, and the release goes where the focus goes
      # next. Sent to the box itself (XSendEvent), the release would go to
      # a window already closed, and the program would keep the key down in
      # its own key state (Wine then answers its next boxes by itself).
      [ "$(xdotool getwindowfocus 2>/dev/null)" = "$((id))" ] || return 3
      xdotool key "$answer" || return 3
      ;;
  esac
}

# x_coordinate VALUE SIZE: x_answer's coordinate VALUE in pixels from the
# near edge of a side SIZE pixels long.
x_coordinate() {
  case $1 in
    [0-9]*%) echo $(($2 * ${1%\%} / 100)) ;;
    -[0-9]*) echo $(($2 + $1)) ;;
    [0-9]*) echo $(($1)) ;;
    *) return 1 ;;
  esac
}

# x_hold_key ID [KEY]: focuses window ID and holds KEY (default Escape) down
# in it for 0.15 s, as a person presses a key: a program that reads the key
# state between frames misses a press and release sent together. Returns 1
# when the key could not be pressed.
# Press and release both go through XTEST, as a keyboard's would, to the
# window that has the focus: a release sent to a window (XSendEvent) misses
# the server when the press has closed that window, and the key would stay
# down in the server, swallowing the next press on the display.
x_hold_key() {
  local id=$1 key=${2:-Escape} status=0
  x_focus "$id"
  xdotool keydown "$key" || status=1
  sleep 0.15
  xdotool keyup "$key" || status=1
  return $status
}

# x_focus ID: gives window ID the input focus and waits until the server
# says it has it. A program may hand the focus on to a window of its own
# (Wine does), so after 2 s the focus is left where it went.
x_focus() {
  local id=$1 _
  for _ in $(seq 40); do
    xdotool windowfocus "$id" 2>/dev/null || return 0
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$((id))" ] && return 0
    sleep 0.05
  done
}

# x_demo_to_escape PID ANSWER [SECONDS]: takes the demo started as PID
# through a short run: answers its question "Start FullScreen" with ANSWER
# (as x_answer does: No is Escape for the native demo's box, n for a
# Windows one), within SECONDS (default 30) for a demo that has to get ready
# first; then waits up to 30 s for its window "Plix Demo", lets it run for a
# second, holds Escape in it and gives it 10 s to end. Prints each step on
# stdout as it is taken.
# Returns 0 once the demo has ended, with its exit code in x_exit_code and
# x_ended_before empty when it ended after Escape, else naming what it ended
# before ("the full-screen question", "the demo window", "Escape"). Returns
# 1 when the demo did not get as far in time, or its question could not be
# answered; x_failure then says so ("no demo window within 30 s of the
# answer").
x_demo_to_escape() {
  local pid=$1 answer=$2 seconds=${3:-30} id status=0
  x_failure=""
  x_ended_before="the full-screen question"
  x_answer "Start FullScreen" "$answer" "$seconds" "$pid" || status=$?
  case $status in
    0) echo "answered the full-screen question" ;;
    1) x_failure="no full-screen question within $seconds s"; return 1 ;;
    2) x_wait_exit "$pid" 0; return 0 ;;
    *) x_failure="cannot answer the full-screen question"; return 1 ;;
  esac
  x_ended_before="the demo window"
  id=$(x_window "Plix Demo" 30 "$pid") || status=$?
  case $status in
    0) echo "saw the demo window" ;;
    2) x_wait_exit "$pid" 0; return 0 ;;
    *) x_failure="no demo window within 30 s of the answer"; return 1 ;;
  esac
  sleep 1
  x_ended_before="Escape"
  if ! x_running "$pid"; then
    x_wait_exit "$pid" 0
    return 0
  fi
  echo "pressing Escape"
  x_hold_key "$id" || true  # it may have ended by itself meanwhile
  x_ended_before=""
  x_wait_exit "$pid" 10 || { x_failure="the demo did not end within 10 s of Escape"; return 1; }
}
