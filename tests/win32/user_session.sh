#!/usr/bin/env bash
# The real vermandol.exe as a user meets it under wine, one session through a table of cases:
# its own Xvfb at 1920x1080 with openbox, one fresh wine prefix whose windows openbox manages,
# the program started from a folder of its own, real mouse and keys (xdotool), another program
# activated over it (xmessage), the clipboard read by another program (xclip) and the screen
# read back in pixels (import). The root window is tiled with a picture whose pixel at (x, y) is
# (x mod 256, y mod 256, 0x55), so every colour names the point it was read from.
# Usage: user_session.sh <vermandol.exe> <window_probe.exe>
set -uo pipefail
exe=$1
probe=$2
. "$(dirname "$0")/lib.sh"
require_tools wine wineserver Xvfb openbox xdotool xclip xprop xmessage import convert display

work=$(mktemp -d "${TMPDIR:-/tmp}/vermandol-session.XXXXXX")
picker="" other=""
. "$(dirname "$0")/../../scripts/lib/xserver.sh"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY

cleanup() {
  for pid in $other $picker; do kill "$pid" 2>/dev/null; done
  stop_wine
  xserver_stop
  rm -rf "$work"
}
trap cleanup EXIT

shown() { t xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
gone() { ! shown "$1"; }
active_is() { [ "$(t xdotool getactivewindow)" = "$1" ]; }
ended() { ! kill -0 "$1" 2>/dev/null; }

# ---- display, window manager, prefix, program ----------------------------------------------
xserver_start 1920x1080 openbox || { echo "FAIL: no X server with openbox"; exit 1; }
limit=180 t wine wineboot -i >/dev/null 2>&1 </dev/null

tile_root "$work"

mkdir "$work/app"
cp "$exe" "$work/app/vermandol.exe"
# Until wine has seen the pointer it keeps a position of its own, and a SetCursorPos to that
# position changes nothing in its eyes, so the program's first move to the middle of the screen
# never reaches X. Moved once through wine, the pointer is known; on Windows it always is.
t wine "$probe" pointer 5 5
(cd "$work/app" && exec timeout 600 wine vermandol.exe >/dev/null 2>&1 </dev/null) &
picker=$!
read -r x0 y0 < <(t wine "$probe" origin | tr -d '\r')
[ -n "${y0:-}" ] || { echo "FAIL: the picker's window did not appear"; exit 1; }
window=$(t xdotool search --sync --onlyvisible --name '^Zatovik' 2>/dev/null)
echo "client area at $x0,$y0, X window $window"

# Client coordinates of the picker.
pixel_at() { pixel $((x0 + $1)) $((y0 + $2)); }
pixel_is() { [ "$(pixel_at "$1" "$2")" = "$3" ]; }
move() { t xdotool mousemove $((x0 + $1)) $((y0 + $2)); }
click() { t xdotool mousemove $((x0 + $1)) $((y0 + $2)) click 1; }
clipboard() { t xclip -o -selection clipboard 2>/dev/null; }
clipboard_is() { [ "$(clipboard)" = "$1" ]; }
# A fingerprint of a rectangle "WxH+x+y" of the client area.
looks() {
  local size=${1%%+*} at=${1#*+}
  t import -window root -crop "$size+$((x0 + ${at%+*}))+$((y0 + ${at#*+}))" -depth 8 rgb:- | md5sum
}
looks_as() { [ "$(looks "$1")" = "$2" ]; }
looks_other_than() { ! looks_as "$1" "$2"; }
active_is_picker() { active_is "$window"; }
# The mouse over the window's free surface resumes sampling. Wine merges the pointer's moves
# that a busy program has not yet read, so the next move must wait until the program shows the
# new position (in Label1): only then has it seen the mouse leave the control it was on.
resume() {
  local before
  before=$(looks "$position_label")
  move 200 152
  wait_for 5 looks_other_than "$position_label" "$before"
}
# Rests the cursor on a screen point outside the window until the captured swatch shows $3.
capture_at() {
  resume
  t xdotool mousemove "$1" "$2"
  wait_for 15 pixel_is "${captured[@]}" "$3"
}
# Clicks a command at a client point and expects the clipboard to hold the text; no two copies
# in a row expect the same text, so what an earlier copy left never passes. The clipboard is
# read once the panel that shows ".....ok" while the program copies looks as before: wine's
# clipboard serving a read from X just when the program opens the clipboard would rightly make
# the program report a busy clipboard.
expect_copy() {  # x y, the panel that shows the feedback, the text
  local before
  before=$(looks "$3")
  click "$1" "$2"
  wait_for 2 looks_other_than "$3" "$before"
  wait_for 5 looks_as "$3" "$before" || fail "the feedback on $3 stays" || return
  wait_for 5 clipboard_is "$4" || fail "copied '$(clipboard)', not '$4'"
}
type_enter() { t xdotool type --delay 40 "$1" && t xdotool key Return; }
# The picker's shown X window other than its main one: a hint, or the list of ComboBox1.
other_window() {
  local id
  for id in $(t xdotool search --onlyvisible --class vermandol.exe 2>/dev/null); do
    [ "$id" != "$window" ] && echo "$id" && return 0
  done
  return 1
}
hint_shown() { other_window >/dev/null; }
hint_gone() { ! hint_shown; }

# Client points of the controls.
live=(154 15) captured=(139 80) preview=(6 119) edit1=(57 63) edit2=(222 46)
rvb=(57 94) hexa=(222 73) hexa_pv=(197 97) hexa_n=(252 97) palette=(260 156) zoom=(240 275)
# Where the copy commands show their feedback, "WxH+x+y": Panel_hexa, and the left half of
# Panel_rvb, which Edit1's hint leaves uncovered.
rvb_panel=54x29+2+80 hexa_panel=110x23+167+62 position_label=110x18+35+147

# ---- the cases ------------------------------------------------------------------------------
case_start_up() {
  local caption rect
  caption=$(t xdotool getwindowname "$window")
  [ "$caption" = "Zatovik v3.3 1920 x 1080 f=100%" ] || fail "caption '$caption'" || return
  # Openbox draws a thinner frame than Windows: the Windows-side rectangle is the one to check.
  rect=$(t wine "$probe" rect | tr -d '\r')
  [ "$rect" = "810 353 296 330" ] || fail "window rectangle $rect" || return
  eval "$(t xdotool getmouselocation --shell)"
  [ "$X,$Y" = "960,540" ] || fail "cursor at $X,$Y, not in the middle"
}

case_on_top() {
  t xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE ||
    fail "the window manager is not told to keep the window above" || return
  xmessage -geometry 700x600+600+250 -bg '#FF00FF' -fg '#FF00FF' -name other other 2>/dev/null &
  other=$!
  local id
  id=$(t xdotool search --sync --onlyvisible --classname other 2>/dev/null | head -n1)
  t xdotool windowactivate --sync "$id"
  wait_for 10 active_is "$id" || fail "xmessage not active" ||
    return
  wait_for 10 pixel_is -20 100 '#FF00FF' || fail "xmessage not drawn beside the picker" || return
  pixel_is "${preview[@]}" '#D0F0D9' || fail "the picker is hidden: $(pixel_at "${preview[@]}")"
  local status=$?
  kill "$other"
  wait "$other" 2>/dev/null
  other=""
  t xdotool windowactivate --sync "$window"
  return $status
}

case_sampling() {
  resume
  t xdotool mousemove 300 700
  wait_for 5 pixel_is "${live[@]}" "$(tile 300 700)" ||
    fail "live swatch $(pixel_at "${live[@]}"), not $(tile 300 700)" || return
  wait_for 15 pixel_is "${captured[@]}" "$(tile 300 700)" ||
    fail "captured swatch $(pixel_at "${captured[@]}"), not $(tile 300 700)"
}

case_copies() {
  # The colour captured at (300, 700): 44, 188, 85.
  expect_copy "${rvb[@]}" $rvb_panel ' 44,188, 85' &&
    expect_copy "${hexa[@]}" $hexa_panel '#2CBC55' &&
    expect_copy "${hexa_pv[@]}" $hexa_panel '#2CBC55;' &&
    expect_copy "${hexa_n[@]}" $hexa_panel '2CBC55'
}

case_typing() {
  # Edit1 has had the focus since the start: entering Edit2 first, then Edit1, empties each.
  click "${edit2[@]}"
  type_enter 'ff8000'
  wait_for 5 pixel_is "${preview[@]}" '#FF8000' || fail "typed #FF8000: preview shows" \
    "$(pixel_at "${preview[@]}")" || return
  expect_copy "${rvb[@]}" $rvb_panel '255,128,  0' || return
  click "${edit1[@]}"
  type_enter '12.5;200'
  wait_for 5 pixel_is "${captured[@]}" '#0C05C8' || fail "typed 12,5,200: swatch shows" \
    "$(pixel_at "${captured[@]}")" || return
  expect_copy "${hexa[@]}" $hexa_panel '#0C05C8' || return
  local row point text message shown
  for row in "${edit2[*]}|12|Format de couleur invalide. Format: \"#RRGGBB\"." \
    "${edit1[*]}|12,5|'' n'est pas une valeur entière correcte."; do
    IFS='|' read -r point text message <<<"$row"
    click $point
    type_enter "$text"
    shown=$(t wine "$probe" box | tr -d '\r')
    [ "$shown" = "$message" ] || fail "'$text' typed: the box says '$shown'" || return
    t xdotool key Return
    wait_for 10 gone '^Vermandol$' ||
      fail "the box did not close" || return
  done
}

case_hints() {
  click "${edit2[@]}"
  click "${edit1[@]}"
  type_enter '7,8,9'
  # Resting on Edit1 brings its hint over "copy RVB <=".
  resume
  move "${edit1[@]}"
  wait_for 10 hint_shown || fail "no hint on Edit1" || return
  eval "$(t xdotool getwindowgeometry --shell "$(other_window)")"
  [ "$((X - x0)),$((Y - y0))" = "57,83" ] || fail "hint at $((X - x0)),$((Y - y0))" || return
  active_is_picker || fail "the hint took the activation" || return
  # A click where the hint lies over Panel_rvb is Panel_rvb's.
  expect_copy 60 92 $rvb_panel '7,8,9' || return
  active_is_picker || fail "the click activated another window" || return
  if hint_shown; then fail "the hint stays after the click"; return; fi
  # Resting near Edit1's top, the hint lies over Edit1's bottom rows: a click there, on the
  # hint itself, is Edit1's and takes neither the activation nor the keyboard.
  resume
  move 57 53
  wait_for 10 hint_shown || fail "no hint on Edit1's top" || return
  click 60 75
  wait_for 5 hint_gone || fail "the hint stays after a click on it" || return
  active_is_picker || fail "the click on the hint activated another window" || return
  # Keys typed while the hint shows reach Edit1 and hide the hint.
  resume
  move "${edit1[@]}"
  wait_for 10 hint_shown || fail "no hint on Edit1 the second time" || return
  t xdotool key End BackSpace BackSpace BackSpace BackSpace BackSpace
  if hint_shown; then fail "the hint stays after a key"; return; fi
  type_enter '1,2,3'
  expect_copy "${hexa[@]}" $hexa_panel '#010203'
}

case_scale() {
  click "${zoom[@]}"
  wait_for 5 other_window >/dev/null || fail "the list did not open" || return
  eval "$(t xdotool getwindowgeometry --shell "$(other_window)")"
  # Five items fill the list inside its one-pixel border; "150" is the third.
  t xdotool mousemove $((X + WIDTH / 2)) $((Y + 1 + (HEIGHT - 2) * 5 / 10)) click 1
  caption_ends() { [[ "$(t xdotool getwindowname "$window")" == *"$1" ]]; }
  wait_for 5 caption_ends 'f=150%' ||
    fail "caption $(t xdotool getwindowname "$window")" || return
  # 150 % of (303, 701) is (454.5, 1051.5): halves go to the even neighbour, (454, 1052).
  capture_at 303 701 "$(tile 454 1052)" || fail "at 150 %, captured $(pixel_at "${captured[@]}")," \
    "not $(tile 454 1052)"
}

case_colour_dialog() {
  # The system's dialog, whose caption is in wine's language.
  local colour_dialog='^(Colou?r|Couleurs?)$'
  click "${palette[@]}"
  wait_for 10 shown "$colour_dialog" || fail "no colour dialog" || return
  t xdotool key Escape
  wait_for 10 gone "$colour_dialog" || fail "the colour dialog stays" || return
  # Sampling resumed: the live swatch follows the cursor (150 % of (200, 600) is (300, 900)).
  t xdotool mousemove 200 600
  wait_for 5 pixel_is "${live[@]}" "$(tile 300 900)" ||
    fail "after Cancel, live swatch $(pixel_at "${live[@]}")" || return
  click "${palette[@]}"
  wait_for 10 shown "$colour_dialog" || fail "no colour dialog the second time" || return
  # The red field has the focus; Tab goes on to green and blue; Enter is OK.
  t xdotool type --delay 40 250
  t xdotool key Tab
  t xdotool type --delay 40 100
  t xdotool key Tab
  t xdotool type --delay 40 30
  t xdotool key Return
  wait_for 10 gone "$colour_dialog" || fail "the colour dialog stays" || return
  wait_for 5 pixel_is "${live[@]}" '#FA641E' || fail "live swatch" \
    "$(pixel_at "${live[@]}") after OK" || return
  pixel_is "${captured[@]}" '#FA641E' || fail "captured swatch" \
    "$(pixel_at "${captured[@]}") after OK" || return
  expect_copy "${hexa[@]}" $hexa_panel '#FA641E'
}

case_settings_file() {
  t xdotool windowactivate --sync "$window"
  t xdotool key --clearmodifiers alt+F4
  wait_for 20 ended "$picker" || fail "the picker did not close" || return
  picker=""
  printf '%s\r\n' 2000 maxi clair 2 '' '' '' '' '' '' '' '' '' '' '' '' '' '' '' '' \
    >"$work/expected.ini"
  cmp "$work/expected.ini" "$work/app/vermandol.ini" ||
    fail "vermandol.ini: $(od -c "$work/app/vermandol.ini" | head -n3)"
}

case_history() {
  local folder file first
  folder=$(t wine cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')
  file=$(t winepath -u "$folder\\vermandol\\history" 2>/dev/null)
  [ -f "$file" ] || fail "no history at $folder (${file:-no Unix path})" || return
  # The colour dialog's OK came last, and has no position; the first rest's capture has one.
  read -r first <"$file"
  [[ "$first" =~ ^#FA641E\ [0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:]{8}Z$ ]] || fail "newest: '$first'" ||
    return
  grep -q '^#2CBC55 .* 300,700$' "$file" || fail "no capture at 300,700: $(head -c 400 "$file")" ||
    return
  grep -q '^#FF8000 ' "$file" || fail "no typed #FF8000" || return
  local shown
  shown=$(cd "$work/app" && t wine vermandol.exe --history=1 --format=css </dev/null | tr -d '\r')
  [ "$shown" = "rgb(250 100 30)" ] || fail "--history=1 printed '$shown'" || return
  # A file name with letters of the code page that the C++ library misreads in a narrow path
  # (œ, €) and letters beyond it (Ł, ź): the arguments are read in UTF-16.
  (cd "$work/app" && LC_ALL=C.UTF-8 t wine vermandol.exe --export=œuvre€-Łódź.gpl </dev/null \
    >/dev/null)
  [ "$(head -n 1 "$work/app/œuvre€-Łódź.gpl" 2>/dev/null)" = "GIMP Palette" ] ||
    fail "no œuvre€-Łódź.gpl: $(ls "$work/app")"
}

cases=(
  "start-up: caption, Windows-side rectangle, cursor in the middle|case_start_up"
  "always on top of an activated program|case_on_top"
  "live colour at once, captured after the delay|case_sampling"
  "the four copies|case_copies"
  "typing in both fields, the error box's text|case_typing"
  "a hint takes no click and no key|case_hints"
  "scale factor picked in the list|case_scale"
  "colour dialog: Cancel resumes sampling, OK makes the colour live and captured|case_colour_dialog"
  "settings file after a real close|case_settings_file"
  "history in %LOCALAPPDATA%, read and exported from the command line|case_history"
)

failed=0
for row in "${cases[@]}"; do
  name=${row%%|*}
  if "${row##*|}"; then
    echo "PASS: $name"
  else
    echo "FAIL: $name"
    failed=1
    t import -window root "${VERMANDOL_SHOTS:-$work}/${row##*|}.png" 2>/dev/null
  fi
done
exit $failed
