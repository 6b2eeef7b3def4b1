#!/usr/bin/env bash
# Runs a command of the Windows build on a desktop of another DPI: the LogPixels of wine's
# prefix, which each program reads as it starts, set for the command's time and put back after.
# Run by scripts/wine-ctest, alone on its prefix.
# Usage: at_dpi.sh <dpi> <program.exe> [arguments]
set -uo pipefail
dpi=$1
shift
. "$(dirname "$0")/lib.sh"
require_tools wine
require_wine_ctest

set_dpi() {
  t wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f \
    >/dev/null 2>&1 </dev/null
}
trap 'set_dpi 96' EXIT
set_dpi "$dpi" || { echo "FAIL: cannot set the DPI to $dpi"; exit 1; }
limit=${TIMEOUT:-240} t wine "$@"
