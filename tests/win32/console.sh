#!/usr/bin/env bash
# The command line of vermandol.exe under wine, as a console's user meets it: the program is
# built for the GUI and has no console of its own, so it must attach to the one it was started
# from; its output redirected to a pipe must reach the pipe. Run by scripts/wine-ctest.
# Usage: console.sh <vermandol.exe> <console_parent.exe>
set -euo pipefail
exe=$1
parent=$2
. "$(dirname "$0")/lib.sh"
require_tools wine winepath script xsetroot
require_wine_ctest
export LC_ALL=C.UTF-8

folder=$(mktemp -d "${TMPDIR:-/tmp}/vermandol-console.XXXXXX")
trap 'rm -rf "$folder"' EXIT
cp "$exe" "$folder/vermandol.exe"
program=$(winepath -w "$folder/vermandol.exe")
xsetroot -solid "#12AB34"

# status | arguments | a text of what the program says
cases=(
  "0|--help|Usage : vermandol [--pick"
  "0|--version|vermandol 1."
  "0|--at 10,10|#12AB34"
  "0|--at 10,10 --format=css|rgb(18 171 52)"
  "0|--contrast 777777 255,255,255|4.47:1 AA-grand"
  "1|--at 99999,10|le point (99999,10) n'est sur aucun écran."
  "2|--at 1.5,2|Vermandol : --at attend deux entiers"
  "2|--bogus|Essayez « vermandol --help »."
)
failed=0
for case in "${cases[@]}"; do
  IFS='|' read -r status args text <<<"$case"
  before=$failed
  failed=0
  # Through a console (a terminal), the program started without standard handles.
  # shellcheck disable=SC2086 # the arguments are split on purpose
  console=$(script -qec "wine $(printf '%q' "$parent") --no-handles $(printf '%q' "$program") $args" \
    /dev/null </dev/null | tr -d '\r') && got=0 || got=$?
  if [ "$got" != "$status" ] || [[ "$console" != *"$text"* ]]; then
    echo "FAIL: console, $args: status $got, said: $console"
    failed=1
  fi
  # Through pipes: the colour or the usage on standard output, a complaint on standard error.
  # shellcheck disable=SC2086
  (cd "$folder" && timeout 60 wine vermandol.exe $args >out.txt 2>err.txt </dev/null) && got=0 || got=$?
  [ "$status" = 0 ] && stream=out.txt || stream=err.txt
  [ "$status" = 0 ] && other=err.txt || other=out.txt
  if [ "$got" != "$status" ] || ! grep -qF -- "$text" "$folder/$stream" || [ -s "$folder/$other" ]; then
    echo "FAIL: pipes, $args: status $got, out: $(cat "$folder/out.txt"), err: $(cat "$folder/err.txt")"
    failed=1
  fi
  [ "$failed" = 1 ] || echo "ok: $args"
  [ "$before" = 0 ] || failed=1
done
exit $failed
