# Shared by run.sh and test.sh: set-up, the build, and a private X server.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_TYPE="${ORBELIX_BUILD_TYPE:-Release}"
BUILD_DIR="${ORBELIX_BUILD_DIR:-$ROOT/build/$BUILD_TYPE}"

build_project() {
  local engine
  engine="$("$ROOT/scripts/setup-deps.sh" | tail -n 1)"
  cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE="$BUILD_TYPE" \
    -DORBELIX_IRRLICHT_DIR="$engine" >/dev/null
  cmake --build "$BUILD_DIR" -j"$(nproc)" -- --no-print-directory >&2
}

# Starts Xvfb on a display number of its own and exports DISPLAY.
XVFB_PID=""
start_xvfb() {
  local n
  for n in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    # Without -noreset the server resets whenever its last client leaves,
    # and a test opening the next window at that moment finds no display.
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
