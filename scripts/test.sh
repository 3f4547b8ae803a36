#!/usr/bin/env bash
# Builds the bench and runs the whole test suite headless, under Xvfb with
# Mesa's llvmpipe.
#
#   ORBELIX_BUILD_TYPE=Sanitize   address and undefined-behaviour checks
#   ORBELIX_TEST_VERBOSE=1        keep the engine's warnings in the output
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

build_project
use_llvmpipe
start_xvfb
trap stop_xvfb EXIT
if [ "$BUILD_TYPE" = "Sanitize" ]; then
  # The engine's X11 and Mesa internals keep allocations until exit.
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
fi
cd "$BUILD_DIR"
ctest --output-on-failure
