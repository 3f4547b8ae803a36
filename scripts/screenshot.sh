#!/usr/bin/env bash
# Remakes the README's picture of the bench: the default scene in shadow mode
# "Transparent Color" (or the mode given), with the control panel.
#
#   scripts/screenshot.sh [OUTPUT.png] [MODE 0-3]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

output="$(realpath -m "${1:-$ROOT/docs/screenshot.png}")"
mode="${2:-3}"
build_project orbelix_screenshot
if [ -z "${DISPLAY:-}" ]; then
  use_llvmpipe
  start_xvfb
  trap stop_xvfb EXIT
fi
mkdir -p "$(dirname "$output")"
"$BUILD_DIR/tools/screenshot/orbelix_screenshot" "$output" "$mode" >/dev/null
echo "$output"
