# Shared by run.sh and test.sh: set-up, the build, and a private X server.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_TYPE="${ORBELIX_BUILD_TYPE:-Release}"
BUILD_DIR="${ORBELIX_BUILD_DIR:-$ROOT/build/$BUILD_TYPE}"
source "$ROOT/scripts/jobs.sh"

# Runs a build step with its output in the log file; on failure shows the
# log's last lines and where it is.
build_logged() {
  local build_log="$1"
  shift
  if ! "$@" >>"$build_log" 2>&1; then
    echo "build: failed; the last lines of $build_log:" >&2
    tail -n 30 "$build_log" >&2
    return 1
  fi
}

# Configures the build folder; extra arguments go to CMake. The output goes
# to the build log.
configure_project() {
  local engine
  engine="$("$ROOT/scripts/setup-deps.sh" | tail -n 1)"
  BUILD_LOG="$BUILD_DIR/build.log"
  mkdir -p "$BUILD_DIR"
  : >"$BUILD_LOG"
  build_logged "$BUILD_LOG" cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE="$BUILD_TYPE" \
    -DORBELIX_IRRLICHT_DIR="$engine" "$@"
}

# Builds the given targets (default: all of them) of the configured folder.
build_targets() {
  echo "build: building the bench into $BUILD_DIR (${*:-all targets}; log: $BUILD_LOG)" >&2
  local targets=()
  [ "$#" -eq 0 ] || targets=(--target "$@")
  build_logged "$BUILD_LOG" cmake --build "$BUILD_DIR" -j"$JOBS" "${targets[@]}" -- --no-print-directory
}

# Configures and builds the given targets (default: all of them).
build_project() {
  configure_project
  build_targets "$@"
}

# Sets FUZZ_CMAKE_ARGS: the fuzz targets with the instrumented engine when
# clang's libFuzzer is there, none otherwise.
FUZZ_CMAKE_ARGS=()
fuzz_settings() {
  local engine status=0
  engine="$("$ROOT/scripts/setup-fuzz-engine.sh" | tail -n 1)" || status=$?
  case "$status" in
    0) FUZZ_CMAKE_ARGS=(-DORBELIX_BUILD_FUZZ=ON -DORBELIX_FUZZ_IRRLICHT_DIR="$engine") ;;
    75) FUZZ_CMAKE_ARGS=(-DORBELIX_BUILD_FUZZ=OFF) ;;
    *) return 1 ;;
  esac
}

# Starts Xvfb on a display number of its own and exports DISPLAY. With
# -noreset the server does not restart each time its last client leaves,
# which would refuse the next test's window while it resets.
XVFB_PID=""
start_xvfb() {
  local n
  for n in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    XVFB_PID=$!
    local i
    for i in $(seq 1 50); do
      if [ -e "/tmp/.X11-unix/X$n" ]; then
        export DISPLAY=":$n"
        return 0
      fi
      kill -0 "$XVFB_PID" 2>/dev/null || break
      sleep 0.1
    done
    kill "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
  done
  echo "could not start Xvfb" >&2
  return 1
}

stop_xvfb() {
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=""
}

# Mesa's software rasteriser: the same pixels on every machine.
use_llvmpipe() {
  export LIBGL_ALWAYS_SOFTWARE=1
  export GALLIUM_DRIVER=llvmpipe
}
