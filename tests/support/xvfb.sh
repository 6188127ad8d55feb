# Sourced by the shell harnesses that run programs on a private X server.
#
# start_xvfb GEOMETRY: starts Xvfb on a display number of its own, sets
# DISPLAY and xvfb_pid, and returns once the server accepts clients;
# returns 1 when no server could be started. Numbers are drawn at random
# from 100-999 rather than taken lowest-free, so that servers of tests
# running side by side never follow one another on the same number. The
# server itself says the number is its own: it writes it to -displayfd once
# it listens, and exits without writing when another server has it, so a
# test never goes on with a server that belongs to another test.
start_xvfb() {
  local geometry=$1 ready n _
  ready=$(mktemp)
  for _ in $(seq 20); do
    n=$((100 + RANDOM % 900))
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    : >"$ready"
    Xvfb ":$n" -displayfd 3 -screen 0 "$geometry" -nolisten tcp 3>"$ready" 2>/dev/null &
    xvfb_pid=$!
    # A minute at most: a server that neither listens nor exits is given up.
    for _ in $(seq 1200); do
      [ -s "$ready" ] && { rm -f "$ready"; export DISPLAY=":$n"; return 0; }
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.05
    done
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  done
  rm -f "$ready"
  return 1
}
