# Sourced by the shell harnesses that run programs on a private X server.
#
# start_xvfb GEOMETRY: starts Xvfb on a display number of its own, sets
# DISPLAY and xvfb_pid, and returns once the server answers a client;
# returns 1 when no server could be started. Numbers are drawn at random
# from 100-999 rather than taken lowest-free, so that servers of tests
# running side by side never follow one another on the same number.
start_xvfb() {
  local geometry=$1 n _
  for _ in $(seq 20); do
    n=$((100 + RANDOM % 900))
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 "$geometry" -nolisten tcp 2>/dev/null &
    xvfb_pid=$!
    for _ in $(seq 200); do
      kill -0 "$xvfb_pid" 2>/dev/null || break  # the number was taken after all
      if xwininfo -display ":$n" -root >/dev/null 2>&1; then
        export DISPLAY=":$n"
        return 0
      fi
      sleep 0.05
    done
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  done
  return 1
}
