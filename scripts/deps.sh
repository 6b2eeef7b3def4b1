#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when any is missing.
# Usage: scripts/deps.sh run|test
set -euo pipefail

run_packages=(cmake ninja-build g++ make pkg-config qt6-base-dev libgl-dev libx11-dev libxi-dev libpipewire-0.3-dev
  libcli11-dev nlohmann-json3-dev libwayland-dev libxkbcommon-dev
  fonts-liberation qt6-translations-l10n)
test_packages=("${run_packages[@]}" googletest libgtest-dev libgmock-dev libbenchmark-dev libxtst-dev
  clang clang-format clang-tidy-14 libclang-rt-dev xvfb xauth openbox xdotool xclip wmctrl x11-utils x11-xserver-utils x11-apps
  imagemagick desktop-file-utils appstream dpkg-dev file python3 locales
  g++-mingw-w64-x86-64-posix wine wine64)
# The headless GNOME session of tests/wayland: compositor with XWayland, PipeWire, the portal,
# the test pattern's Qt Wayland client, the frame reader's GStreamer, the Wayland clipboard,
# pw-dump for the state of the picker's stream.
test_packages+=(dbus mutter xwayland pipewire pipewire-bin wireplumber xdg-desktop-portal
  xdg-desktop-portal-gnome qt6-wayland python3-gi python3-gst-1.0 gir1.2-gstreamer-1.0
  gstreamer1.0-pipewire gstreamer1.0-plugins-base wl-clipboard)
# The headless sway of tests/wlroots, and the screenshots its loupe test reads.
test_packages+=(sway grim)

case "${1:-run}" in
  run) wanted=("${run_packages[@]}") ;;
  test) wanted=("${test_packages[@]}") ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
