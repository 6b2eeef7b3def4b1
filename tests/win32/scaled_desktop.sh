#!/usr/bin/env bash
# The real vermandol.exe on a scaled Windows desktop under wine, one start per DPI of a table:
# its own Xvfb at 1920x1080 with openbox, one wine prefix whose LogPixels is set before each
# start (wine gives that DPI to a program that declares itself aware of it), real mouse moves
# and clicks (xdotool) and the screen read back in pixels (import). Wine draws the window's
# frame itself, inside the window's rectangle, as Windows does; with the window manager's
# decorations it would keep room for Windows' frame in the rectangle and let openbox draw its
# own, thinner one around the client area, a frame that no Windows program can see. The root window is tiled
# with a picture whose pixel at (x, y) is (x mod 256, y mod 256, 0x55), so every colour names
# the point it was read from.
# Usage: scaled_desktop.sh <vermandol.exe> <window_probe.exe>
set -uo pipefail
exe=$1
probe=$2
. "$(dirname "$0")/lib.sh"
require_tools wine wineserver Xvfb openbox xdotool xwininfo import convert display

work=$(mktemp -d "${TMPDIR:-/tmp}/vermandol-scaled.XXXXXX")
picker=""
. "$(dirname "$0")/../../scripts/lib/xserver.sh"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY

cleanup() {
  [ -n "$picker" ] && kill "$picker" 2>/dev/null
  stop_wine
  xserver_stop
  rm -rf "$work"
}
trap cleanup EXIT

xserver_start 1920x1080 openbox || { echo "FAIL: no X server with openbox"; exit 1; }
limit=180 t wine wineboot -i >/dev/null 2>&1 </dev/null
t wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1 </dev/null

tile_root "$work"
mkdir "$work/app"
cp "$exe" "$work/app/vermandol.exe"

# Client points of the picker, given in the layout's pixels and stretched by the DPI (points
# well inside their controls, so the rounding does not matter).
at() { echo $((x0 + $1 * dpi / 96)) $((y0 + $2 * dpi / 96)); }
pixel_at() { pixel $(at "$1" "$2"); }
pixel_is() { [ "$(pixel_at "$1" "$2")" = "$3" ]; }
rect() { t wine "$probe" rect | tr -d '\r'; }
# The window as the X server shows it: "left top width height".
on_screen() {
  local id
  id=$(t xdotool search --onlyvisible --name '^Zatovik' | head -n1)
  t xwininfo -id "$id" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
    /Width:/ {w = $NF} /Height:/ {h = $NF} END {print x, y, w, h}'
}
height_is() { [ "$(rect)" = "$1 $2 $3 $4" ]; }

# The picker started afresh, with its default settings, at a DPI; sets x0 and y0, its client
# area's origin on the screen.
start_at() {
  dpi=$1
  stop_wine
  t wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
    >/dev/null 2>&1 </dev/null
  # The DPI is read as wine starts.
  stop_wine
  # Until wine has seen the pointer, the program's move to the middle of the screen is lost
  # (see user_session.sh).
  t wine "$probe" pointer 5 5
  rm -f "$work/app/vermandol.ini"
  (cd "$work/app" && exec timeout 300 wine vermandol.exe >/dev/null 2>&1 </dev/null) &
  picker=$!
  read -r x0 y0 < <(t wine "$probe" origin | tr -d '\r')
  [ -n "${y0:-}" ]
}
stop() {
  t wine "$probe" close
  wait "$picker" 2>/dev/null
  picker=""
}

# Every shown control lies inside the client area: none is cut at the right or the bottom.
controls_inside() {
  local width height right bottom
  read -r width height right bottom < <(t wine "$probe" inside | tr -d '\r')
  [ "$right" -le "$width" ] && [ "$bottom" -le "$height" ] ||
    fail "$1: the controls reach ($right, $bottom) in a client area of ${width}x$height"
}

# One row per DPI: the window rectangle after the start (centred on the screen by the layout's
# 300x374, then 296 wide and 330 high, all stretched by DPI/96), as Windows has it and as the
# screen shows it, frame included, and the compact view's height (148 stretched).
check_at() {  # dpi left top width height compact
  local left=$2 top=$3 width=$4 height=$5 compact=$6 caption
  start_at "$1" || fail "the picker's window did not appear" || return
  caption=$(t xdotool getwindowname "$(t xdotool search --onlyvisible --name '^Zatovik' | head -n1)")
  [ "$caption" = "Zatovik v3.3 1920 x 1080 f=100%" ] || fail "caption '$caption'" || return
  [ "$(rect)" = "$left $top $width $height" ] || fail "window rectangle $(rect)" || return
  [ "$(on_screen)" = "$left $top $width $height" ] || fail "on the screen $(on_screen)" || return
  eval "$(t xdotool getmouselocation --shell)"
  [ "$X,$Y" = "960,540" ] || fail "cursor at $X,$Y, not in the middle" || return
  controls_inside "full view" || return
  # At 100 % the pixel read is the one under the cursor: the mouse over the window's free
  # surface resumes sampling, then rests on the root.
  t xdotool mousemove $(at 200 152)
  sleep 0.3
  t xdotool mousemove 300 700
  wait_for 5 pixel_is 154 15 "$(tile 300 700)" ||
    fail "live swatch $(pixel_at 154 15) for the pixel $(tile 300 700) under the cursor" || return
  # mini and maxi: the two heights at this DPI, the window's place kept.
  t xdotool mousemove $(at 28 14) click 1
  wait_for 5 height_is "$left" "$top" "$width" "$compact" ||
    fail "compact view: window rectangle $(rect)" || return
  [ "$(on_screen)" = "$left $top $width $compact" ] ||
    fail "compact view: on the screen $(on_screen)" || return
  controls_inside "compact view" || return
  t xdotool mousemove $(at 28 14) click 1
  wait_for 5 height_is "$left" "$top" "$width" "$height" ||
    fail "full view again: window rectangle $(rect)" || return
  stop
}

cases=(
  "96 dpi (100 %)|96 810 353 296 330 148"
  "120 dpi (125 %)|120 772 306 370 413 185"
  "144 dpi (150 %)|144 735 259 444 495 222"
  "168 dpi (175 %)|168 697 212 518 578 259"
  "192 dpi (200 %)|192 660 166 592 660 296"
)

failed=0
for row in "${cases[@]}"; do
  name=${row%%|*}
  read -r -a values <<<"${row##*|}"
  if check_at "${values[@]}"; then
    echo "PASS: $name"
  else
    echo "FAIL: $name"
    failed=1
    t import -window root "${VERMANDOL_SHOTS:-$work}/scaled-${values[0]}dpi.png" 2>/dev/null
    [ -n "$picker" ] && stop
  fi
done
exit $failed
