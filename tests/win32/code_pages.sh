#!/usr/bin/env bash
# The real vermandol.exe under wine on systems of other code pages than the western 1252:
# Central European (pl_PL, 1250), Cyrillic (ru_RU, 1251) and Greek (el_GR, 1253). Every text it
# shows reads the same as under fr_FR through the wide functions (its caption, its controls'
# texts, a list's items, a message box's text), and its window looks the same pixel for pixel,
# painted captions included. The toolkit's own text cases run under each code page too. Run by
# scripts/wine-ctest, which provides the wine prefix and the display.
# Usage: code_pages.sh <vermandol.exe> <window_probe.exe> <win32_backend_tests.exe>
set -uo pipefail
exe=$1
probe=$2
backend=$3
. "$(dirname "$0")/lib.sh"
require_tools wine xdotool import convert localedef
require_wine_ctest

work=$(mktemp -d "${TMPDIR:-/tmp}/vermandol-code-pages.XXXXXX")
picker=""
cleanup() {
  [ -n "$picker" ] && kill "$picker" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/app" "$work/locales"
cp "$exe" "$work/app/vermandol.exe"

# Wine takes the system's code page from the locale of its environment, which must exist: the
# locales are made here rather than installed on the machine.
export LOCPATH="$work/locales"
for locale in fr_FR ru_RU pl_PL el_GR; do
  localedef -i "$locale" -f UTF-8 "$LOCPATH/$locale.UTF-8" >/dev/null 2>&1
  [ -d "$LOCPATH/$locale.UTF-8" ] || { echo "FAIL: cannot make the locale $locale.UTF-8"; exit 1; }
done
in_locale() {
  local locale=$1
  shift
  t env LC_ALL="$locale.UTF-8" LANG="$locale.UTF-8" "$@"
}

tick_shown() {
  in_locale "$1" wine "$probe" texts | tr -d '\r' | grep -qxF -- '--- s'
}

# What the picker shows after a start under a locale, in files named after it: its texts, its
# client area's pixels (Edit1, where the caret blinks, left out), and the message box that
# "12,5" typed into Edit1 brings up.
shows() {
  local locale=$1 x0 y0 width height _
  rm -f "$work/app/vermandol.ini"
  # The probe runs in the picker's locale too: a wine process started in another one rewrites
  # the prefix's regional settings, which the picker may not have read yet.
  (cd "$work/app" && exec timeout 90 env LC_ALL="$locale.UTF-8" LANG="$locale.UTF-8" \
    wine vermandol.exe >/dev/null 2>&1 </dev/null) &
  picker=$!
  read -r x0 y0 < <(in_locale "$locale" wine "$probe" origin | tr -d '\r')
  [ -n "${y0:-}" ] || { fail "$locale: the picker's window did not appear"; return; }
  # Each run is read once the pointer has rested on a free spot of the window: its first tick
  # there writes the position and "--- s" over the layout's texts, whenever it comes.
  t xdotool mousemove $((x0 + 60)) $((y0 + 35))
  wait_for 20 tick_shown "$locale" || { fail "$locale: no tick over the window"; return; }
  in_locale "$locale" wine "$probe" texts | tr -d '\r' >"$work/$locale.texts"
  read -r width height _ < <(in_locale "$locale" wine "$probe" inside | tr -d '\r')
  t import -window root -crop "${width}x$height+$x0+$y0" "$work/$locale.png"
  t convert "$work/$locale.png" -fill black -draw 'rectangle 3,51 113,77' -depth 8 \
    "rgb:$work/$locale.rgb"
  # Sampling starts paused with the focus in Edit1, emptied.
  t xdotool type --delay 40 '12,5'
  t xdotool key Return
  in_locale "$locale" wine "$probe" box | tr -d '\r' >"$work/$locale.box"
  t xdotool key Return
  in_locale "$locale" wine "$probe" close
  wait "$picker" 2>/dev/null
  picker=""
}

failed=0
verdict() {  # name, then the command that checks it
  local name=$1
  shift
  if "$@"; then echo "PASS: $name"; else echo "FAIL: $name"; failed=1; fi
}

# The reference: the western code page, whose texts are the program's own.
expect_reference() {
  local line
  for line in "toute valeur STABLE durant 2,0 secondes est récupérée" \
    "à vous de décider de la copier  ( RVB ou hexadécimale )" \
    "Paramètrage du délai  en ms  puis Entrée" "Mise à l'échelle en % "; do
    grep -qxF -- "$line" "$work/fr_FR.texts" || fail "fr_FR: no text '$line'" || return
  done
  [ "$(cat "$work/fr_FR.box")" = "'' n'est pas une valeur entière correcte." ] ||
    fail "fr_FR: the box says '$(cat "$work/fr_FR.box")'"
}
shows fr_FR
verdict "fr_FR (1252): the texts as written" expect_reference

same_as_reference() {
  local locale=$1 page=$2 got
  got=$(in_locale "$locale" wine "$probe" codepage | tr -d '\r')
  [ "$got" = "$page" ] || fail "$locale: wine gives the code page '$got'" || return
  shows "$locale" || return
  diff "$work/fr_FR.texts" "$work/$locale.texts" || fail "$locale: texts differ (above)" || return
  cmp -s "$work/fr_FR.box" "$work/$locale.box" ||
    fail "$locale: the box says '$(cat "$work/$locale.box")'" || return
  cmp -s "$work/fr_FR.rgb" "$work/$locale.rgb" || {
    cp "$work/$locale.png" "${VERMANDOL_SHOTS:-$work}/code-page-$locale.png"
    fail "$locale: the window looks otherwise than under fr_FR"
  }
}
toolkit_texts() {
  in_locale "$1" wine "$backend" --gtest_filter='Win32Text.*' >"$work/$1.log" 2>&1 ||
    { tr -d '\r' <"$work/$1.log"; fail "$1: the toolkit's text cases"; }
}
for row in "ru_RU|1251" "pl_PL|1250" "el_GR|1253"; do
  locale=${row%|*}
  verdict "$locale (${row#*|}): the window as under fr_FR" same_as_reference "$locale" "${row#*|}"
  verdict "$locale (${row#*|}): the toolkit's texts" toolkit_texts "$locale"
done
exit $failed
