# shellcheck shell=bash
# A private X server for one script run, sourced by the shell scripts that need one (bench/run,
# scripts/perf, scripts/wine-ctest, tests/win32/user_session.sh). Xvfb picks a free display
# number and reports it once it accepts connections, so nothing is guessed or slept on.
#
#   xserver_start WIDTHxHEIGHT [openbox]  starts Xvfb (24-bit), and openbox when asked, and
#                                         exports DISPLAY; status 1 with a message on failure
#   xserver_stop                          ends them; call it from the script's exit trap
# The programs the tests start in-process have their own starters beside them:
# tests/e2e/harness.py (Python) and tests/support/x_server.cpp (C++).

xserver_pids=()

xserver_stop() {
  local pid
  for pid in "${xserver_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${xserver_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  xserver_pids=()
}

xserver_start() {
  local size=$1 manager=${2:-} fifo number="" _
  fifo=$(mktemp -u "${TMPDIR:-/tmp}/vermandol-xserver.XXXXXX")
  mkfifo "$fifo" || return 1
  # -noreset: the server would reset when a short-lived client such as xsetroot disconnects.
  Xvfb -displayfd 3 -screen 0 "${size}x24" -noreset -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  xserver_pids+=($!)
  read -r -t 20 number <"$fifo" || true
  rm -f "$fifo"
  if [ -z "$number" ]; then
    echo "Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":$number"
  [ "$manager" = openbox ] || return 0
  openbox --sm-disable >/dev/null 2>&1 &
  xserver_pids+=($!)
  # The manager announces itself with a property on the root window.
  for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.05
  done
  echo "openbox did not start" >&2
  return 1
}
