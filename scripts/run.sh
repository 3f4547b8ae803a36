#!/usr/bin/env bash
# Builds the bench (the program only; test.sh builds the rest) and starts it
# in the folder that holds data/. Without a display it starts a private Xvfb
# and says so.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

build_project orbelix_shadertest
if [ -z "${DISPLAY:-}" ]; then
  use_llvmpipe
  start_xvfb
  trap stop_xvfb EXIT
  echo "run: no display set; the bench runs on Xvfb display $DISPLAY" >&2
fi
cd "$ROOT"
"$BUILD_DIR/app/orbelix_shadertest"
