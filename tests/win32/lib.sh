# Sourced by the wine test scripts: what they share.

# A missing tool skips the test, except under CI (CI=true), where it is a missing install step
# and fails it.
skip=77 verdict=SKIP
if [ "${CI:-}" = true ]; then skip=1 verdict=FAIL; fi
require_tools() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$verdict: $tool is missing"; exit $skip; }
  done
}
# For the scripts that scripts/wine-ctest runs on its own display and prefix.
require_wine_ctest() {
  if [ -z "${DISPLAY:-}" ] || [ -z "${WINEPREFIX:-}" ]; then
    echo "$verdict: no display or wine prefix (run through scripts/wine-ctest)"
    exit $skip
  fi
}

# Every call ends within its time limit, 20 s unless given.
t() { timeout -k 2 "${limit:-20}" "$@"; }
# Polls a condition for up to $1 seconds.
wait_for() {
  local tenths=$(($1 * 10))
  shift
  for _ in $(seq "$tenths"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
fail() { echo "  FAIL: $*"; return 1; }
stop_wine() {
  timeout 20 wineserver -k >/dev/null 2>&1
  timeout 20 wineserver -w >/dev/null 2>&1
}

# The colour read at a screen point, and the one that the tiled root shows there.
pixel() { t import -window root -crop "1x1+$1+$2" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -n1; }
tile() { printf '#%02X%02X55' $(($1 % 256)) $(($2 % 256)); }
# Tiles the root window with a picture whose pixel at (x, y) is (x mod 256, y mod 256, 0x55),
# so that every colour names the point it was read from; the picture is made in folder $1.
tile_root() {
  t convert -size 256x256 xc:'#000055' -channel R -fx 'i/255' -channel G -fx 'j/255' +channel \
    "$1/tile.png"
  # display sets the root's background and exits, with status 1 even when it succeeded.
  t display -window root "$1/tile.png"
  [ "$(pixel 1000 1000)" = "$(tile 1000 1000)" ] || { echo "FAIL: cannot paint the root window"; exit 1; }
}
