#!/usr/bin/env bash
# Remakes the README's pictures of the bench: the default scene in shadow mode
# "Transparent Color" (or the mode given), with the control panel; the options
# load another scene, choose the preview's item, open the large viewer and
# show an overlay (1: cascades, F2; 2: texel density, F3).
#
#   scripts/screenshot.sh [OUTPUT.png] [MODE 0-3] [--scene NAME] [--item 0-7] [--viewer] [--shader-error] [--overlay 1-2] [--view N]
#
# For example the viewer over the near solid depth map of long_track:
#   scripts/screenshot.sh docs/viewer_depth.png --scene long_track --item 0 --viewer
# --shader-error starts the bench on a copy of data/ whose scene fragment
# file has a stray word on line 3, to show the message it gets on screen.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

output="$(realpath -m "${1:-$ROOT/docs/screenshot.png}")"
shift $(( $# > 0 ? 1 : 0 ))
mode=3
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
  mode="$1"
  shift
fi
# The project's own data/ unless --shader-error names another (the last
# --root counts).
args=(--root "$ROOT")
work=""
for arg in "$@"; do
  if [ "$arg" = "--shader-error" ]; then
    work="$(mktemp -d)"
    cp -r "$ROOT/data" "$work/"
    sed -i '3i stray' "$work/data/shaders/orbelix_shader_solid.frag"
    args+=(--root "$work")
  else
    args+=("$arg")
  fi
done
build_project orbelix_screenshot
cleanup() {
  [ -z "$work" ] || rm -rf "$work"
}
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  use_llvmpipe
  start_xvfb
  trap 'stop_xvfb; cleanup' EXIT
fi
mkdir -p "$(dirname "$output")"
"$BUILD_DIR/tools/screenshot/orbelix_screenshot" "$output" "$mode" "${args[@]}" >/dev/null
echo "$output"
