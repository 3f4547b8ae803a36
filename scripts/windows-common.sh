# Shared by the Windows scripts: the cross-build and Wine.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
# No sanitizers for mingw-w64: the Windows build has its own type.
WINDOWS_BUILD_TYPE="${ORBELIX_WINDOWS_BUILD_TYPE:-Release}"
WINDOWS_BUILD_DIR="${ORBELIX_WINDOWS_BUILD_DIR:-$ROOT/build/windows-$WINDOWS_BUILD_TYPE}"
MINGW=x86_64-w64-mingw32

# Builds the bench and its tests for Windows (the asset generators and the
# benchmark are Linux tools and stay out).
build_windows_project() {
  local deps engine prefix
  local build_log="$WINDOWS_BUILD_DIR/build.log"
  deps="$("$ROOT/scripts/setup-windows-deps.sh" | tail -n 2)"
  engine="$(sed -n 1p <<<"$deps")"
  prefix="$(sed -n 2p <<<"$deps")"
  echo "build: building the Windows bench into $WINDOWS_BUILD_DIR (log: $build_log)" >&2
  mkdir -p "$WINDOWS_BUILD_DIR"
  : >"$build_log"
  build_logged "$build_log" cmake -S "$ROOT" -B "$WINDOWS_BUILD_DIR" \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE="$WINDOWS_BUILD_TYPE" \
    -DORBELIX_IRRLICHT_DIR="$engine" -DORBELIX_WINDOWS_PREFIX="$prefix" \
    -DORBELIX_BUILD_TOOLS=OFF -DORBELIX_BUILD_BENCH=OFF
  build_logged "$build_log" cmake --build "$WINDOWS_BUILD_DIR" -j"$JOBS" -- --no-print-directory
}

# A Wine prefix of the build's own, made once, quiet, and without the
# Mono and Gecko installers that a new prefix would otherwise offer.
start_wine() {
  export WINEPREFIX="$WINDOWS_BUILD_DIR/wine"
  export WINEDEBUG="${WINEDEBUG:--all}"
  export WINEDLLOVERRIDES="mscoree,mshtml="
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "wine: preparing $WINEPREFIX" >&2
    wineboot --init >/dev/null 2>&1
  fi
  wineserver -w
}

# Ends this prefix's wineserver and the programs still running in it.
stop_wine() {
  [ -n "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null || true
}
