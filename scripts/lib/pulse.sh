# shellcheck shell=bash
# The test's own PulseAudio server, for the tests that play sound into it.
#
# pulse_start DIR: starts PulseAudio for this run alone, in DIR (made here):
# its own home and runtime folders, no default configuration, its socket in
# DIR, and one sink, the null sink "plix" at 44100 Hz, the default. Not
# --system, which is the machine's shared server (as root it only warns).
# Without a session bus: it takes no name there, so that a desktop's own
# server or another of these does not keep it from starting, and without
# DISPLAY it starts no bus of its own on the X server.
# Sets pulse_pid and exports PULSE_SERVER; once the server answers and the
# sink is the default, returns 0, otherwise prints the server's log on
# stderr and returns 1.
pulse_start() {
  local dir=$1 _
  mkdir -m 700 "$dir" "$dir/home" "$dir/runtime" || return 1
  env -u DISPLAY -u DBUS_SESSION_BUS_ADDRESS HOME="$dir/home" XDG_RUNTIME_DIR="$dir/runtime" \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=stderr \
      -L "module-native-protocol-unix socket=$dir/native auth-anonymous=1" \
      -L "module-null-sink sink_name=plix rate=44100" 2>"$dir/log" &
  pulse_pid=$!
  export PULSE_SERVER="unix:$dir/native"
  for _ in $(seq 100); do
    pactl info >/dev/null 2>&1 && break
    kill -0 "$pulse_pid" 2>/dev/null || break
    sleep 0.1
  done
  pactl set-default-sink plix >/dev/null 2>&1 && return 0
  cat "$dir/log" >&2
  return 1
}

# pulse_sink_state: the state of the sink "plix" (RUNNING, IDLE, SUSPENDED).
pulse_sink_state() {
  pactl list short sinks | awk '$2 == "plix" { print $NF }'
}
