#!/usr/bin/env bash
# Remakes the README's pictures of the bench: the default scene in shadow mode
# "Transparent Color" (or the mode given), with the control panel; the options
# load another scene, choose the preview's item, open the large viewer and
# show an overlay (1: cascades, F2; 2: texel density, F3). The bench itself
# makes the picture: its commands (--exec, docs/tuning.md) set it up, let
# the frames settle, write the window's frame and quit.
#
#   scripts/screenshot.sh [OUTPUT.png] [MODE 0-3] [--scene NAME] [--view N] [--item 0-7] [--viewer] [--shader-error] [--overlay 1-2] [--exec "CMD; ..."]
#
# For example the viewer over the near solid depth map of long_track:
#   scripts/screenshot.sh docs/viewer_depth.png --scene long_track --item 0 --viewer
# --shader-error starts the bench on a copy of data/ whose scene fragment
# file has a stray word on line 3, to show the message it gets on screen.
# --exec adds commands of its own before the picture is taken, for example
#   scripts/screenshot.sh shot.png --exec "quality high; camera 0,40,-120 0,0,0; set BiasTexels 2"
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

usage() {
  sed -n 's/^#   scripts/usage: scripts/p' "${BASH_SOURCE[0]}" | head -n 1 >&2
  exit 2
}

output="$(realpath -m "${1:-$ROOT/docs/screenshot.png}")"
shift $(( $# > 0 ? 1 : 0 ))
mode=3
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
  mode="$1"
  shift
fi
case "$mode" in [0-3]) ;; *) usage ;; esac

# The commands, in the order the panel would be worked.
scene=""
item=""
viewer=""
overlay=""
extra=""
view=""
work=""
while [ $# -gt 0 ]; do
  case "$1" in
    --scene) [ $# -ge 2 ] || usage; scene="$2"; shift ;;
    --item) [ $# -ge 2 ] || usage; item="$2"; shift ;;
    --view) [ $# -ge 2 ] || usage; view="$2"; shift ;;
    --viewer) viewer=1 ;;
    --overlay)
      [ $# -ge 2 ] || usage
      case "$2" in 1) overlay=cascades ;; 2) overlay=density ;; *) usage ;; esac
      shift ;;
    --exec) [ $# -ge 2 ] || usage; extra="$2"; shift ;;
    --shader-error) work="$(mktemp -d)" ;;
    *) usage ;;
  esac
  shift
done
commands=""
[ -z "$scene" ] || commands+="scene $scene; "
commands+="mode $mode; "
# A saved view sets the mode it was saved in.
[ -z "$view" ] || commands+="view $view; "
[ -z "$item" ] || commands+="preview $item; "
[ -z "$viewer" ] || commands+="viewer on; "
[ -z "$overlay" ] || commands+="overlay $overlay; "
[ -z "$extra" ] || commands+="$extra; "
# Enough for the shader materials and the shadow maps to settle.
commands+="frames 9; screenshot $output; quit"

cleanup() {
  [ -z "$work" ] || rm -rf "$work"
}
trap cleanup EXIT
# The bench reads data/ in the folder it is started in.
folder="$ROOT"
if [ -n "$work" ]; then
  cp -r "$ROOT/data" "$work/"
  sed -i '3i stray' "$work/data/shaders/orbelix_shader_solid.frag"
  folder="$work"
fi
build_project orbelix_shadertest
if [ -z "${DISPLAY:-}" ]; then
  use_llvmpipe
  start_xvfb
  trap 'stop_xvfb; cleanup' EXIT
fi
mkdir -p "$(dirname "$output")"
echo "screenshot: the bench reads $folder/data" >&2
# A command that fails is answered "error ..." and makes the bench exit 1.
status=0
answers="$(cd "$folder" && "$BUILD_DIR/app/orbelix_shadertest" --exec "$commands" </dev/null 2>/dev/null)" || status=$?
if [ "$status" -ne 0 ]; then
  grep -E '^error ' <<<"$answers" >&2 || true
  echo "screenshot: a command failed, the bench exited with $status" >&2
  exit 1
fi
echo "$output"
