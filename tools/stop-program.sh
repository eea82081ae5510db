# Sourced by scripts that start a Wine program in the background.
# Ends a Wine program started in the background: TERM, then KILL if it has
# not gone within two seconds (Wine may not act on TERM while it starts up).
velk_stop_program() {
  local pid="$1" i
  kill "$pid" 2>/dev/null || return 0
  for i in $(seq 20); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
