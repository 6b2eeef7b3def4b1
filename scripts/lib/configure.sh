# Sourced by the scripts that build: configure_preset NAME [cmake options] configures the
# preset's folder build/NAME. A folder first made with another generator (Make, before the
# presets chose Ninja) is configured afresh, since CMake refuses to switch generators in place.
configure_preset() {
  local preset=$1 cache="build/$1/CMakeCache.txt"
  shift
  local fresh=()
  if [ -f "$cache" ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$cache"; then
    echo "build/$preset was made with another generator: configuring it afresh"
    fresh=(--fresh)
  fi
  cmake --preset "$preset" "${fresh[@]}" "$@" >/dev/null
}
