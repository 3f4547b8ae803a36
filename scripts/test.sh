#!/usr/bin/env bash
# Builds the bench and runs the whole test suite headless, under Xvfb with
# Mesa's llvmpipe.
#
#   ORBELIX_BUILD_TYPE=Sanitize   address, undefined-behaviour and leak checks
#   ORBELIX_TEST_VERBOSE=1        keep the engine's warnings in the output
#
# With clang's libFuzzer at hand it also runs each engine loader's fuzz
# target for a fixed number of inputs (label "fuzz"); scripts/fuzz.sh runs
# them longer.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

fuzz_settings
configure_project "${FUZZ_CMAKE_ARGS[@]}"
build_targets
use_llvmpipe
start_xvfb
trap stop_xvfb EXIT
if [ "$BUILD_TYPE" = "Sanitize" ]; then
  # The user's own options take precedence.
  suppressions="$ROOT/tests/sanitizers"
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
  export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$suppressions/lsan.supp}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:suppressions=$suppressions/ubsan.supp}"
  # Mesa's driver is unloaded when the engine closes its display, long before
  # LeakSanitizer looks at the heap at exit, and whatever the driver still
  # held would show as leaked. Loaded ahead of the programs, it stays; the
  # address sanitizer's runtime then no longer comes first, which is harmless.
  for driver in /usr/lib/*/dri/swrast_dri.so /usr/lib/dri/swrast_dri.so; do
    if [ -f "$driver" ]; then
      export LD_PRELOAD="$driver${LD_PRELOAD:+:$LD_PRELOAD}"
      export ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0"
      break
    fi
  done
fi
cd "$BUILD_DIR"
# Each test case is a process of its own; ORBELIX_JOBS of them run at once.
ctest --output-on-failure -j"$JOBS"
