# Sourced by bench/run and scripts/perf: a private Xvfb with openbox for one run.
# start_x_server WIDTHxHEIGHT sets DISPLAY; the server and its window manager stop when the
# script exits.

x_server_pids=()

stop_x_server() {
  local pid
  for pid in "${x_server_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${x_server_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  x_server_pids=()
}

start_x_server() {
  local size=$1 fifo number
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  # Xvfb picks a free display and writes its number once it accepts connections.
  Xvfb -displayfd 3 -screen 0 "${size}x24" -noreset -nolisten tcp 3>"$fifo" 2>/dev/null &
  x_server_pids+=($!)
  trap stop_x_server EXIT
  read -r -t 20 number <"$fifo" || { echo "Xvfb did not start" >&2; rm -f "$fifo"; return 1; }
  rm -f "$fifo"
  export DISPLAY=":$number"
  openbox --sm-disable >/dev/null 2>&1 &
  x_server_pids+=($!)
  local i
  for i in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.05
  done
  echo "openbox did not start" >&2
  return 1
}
