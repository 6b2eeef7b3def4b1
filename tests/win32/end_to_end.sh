#!/usr/bin/env bash
# The real vermandol.exe under wine on the test display: it samples a known colour under the
# resting cursor, captures it, and a click on Panel_hexa puts it on the clipboard, which wine
# hands to X11. Run by scripts/wine-ctest, which provides the wine prefix and the display.
# Usage: end_to_end.sh <vermandol.exe> <window_probe.exe>
set -euo pipefail
exe=$1
probe=$2
. "$(dirname "$0")/lib.sh"
require_tools wine xdotool xclip xsetroot import
require_wine_ctest

colour="#12AB34"
folder=$(mktemp -d "${TMPDIR:-/tmp}/vermandol-e2e.XXXXXX")
picker=""
cleanup() {
  if [ -n "$picker" ]; then kill "$picker" 2>/dev/null || true; fi
  rm -rf "$folder"
}
trap cleanup EXIT

# The program in a folder of its own: its settings file is this test's.
cp "$exe" "$folder/vermandol.exe"
xsetroot -solid "$colour"

pixel_is() { [ "$(pixel "$1" "$2")" = "$3" ]; }
clipboard_is() { [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$1" ]; }

(cd "$folder" && exec timeout 90 wine vermandol.exe >/dev/null 2>&1 </dev/null) &
picker=$!
read -r x0 y0 < <(timeout 60 wine "$probe" origin | tr -d '\r')
echo "client area at $x0,$y0"

# Sampling starts paused in Edit1; the mouse over the window's free surface resumes it. Then
# the cursor rests outside the window on the painted root.
xdotool mousemove $((x0 + 200)) $((y0 + 152))
sleep 0.3
xdotool mousemove 40 40

# Panel4 shows the live colour at once; Panel2 the captured one after the 2 s delay.
wait_for 10 pixel_is $((x0 + 154)) $((y0 + 15)) "$colour" || {
  echo "FAIL: live swatch shows $(pixel $((x0 + 154)) $((y0 + 15))), not $colour"
  exit 1
}
wait_for 15 pixel_is $((x0 + 139)) $((y0 + 80)) "$colour" || {
  echo "FAIL: captured swatch shows $(pixel $((x0 + 139)) $((y0 + 80))), not $colour"
  exit 1
}

# One click on "copy #abcdef".
xdotool mousemove $((x0 + 222)) $((y0 + 73)) click 1
wait_for 10 clipboard_is "$colour" || {
  echo "FAIL: the clipboard holds '$(xclip -o -selection clipboard 2>/dev/null || true)', not $colour"
  exit 1
}
echo "clipboard: $colour"

# Closing stores the settings beside the program.
timeout 60 wine "$probe" close
wait "$picker" || true
picker=""
printf '%s\r\n' 2000 maxi clair 0 '' '' '' '' '' '' '' '' '' '' '' '' '' '' '' '' >"$folder/expected.ini"
if ! cmp -s "$folder/expected.ini" "$folder/vermandol.ini"; then
  echo "FAIL: vermandol.ini beside the program is not the default settings"
  exit 1
fi
echo "PASS"
