#!/usr/bin/env bash
# Builds the bench for Windows and runs its whole test suite under Wine, in a
# private Xvfb with Mesa's llvmpipe behind Wine's OpenGL.
#
#   ORBELIX_WINDOWS_BUILD_DIR   build folder (default: build/windows-Release)
#   ORBELIX_TEST_VERBOSE=1      keep the engine's warnings in the output
#   WINEDEBUG                   Wine's own messages (default: none)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/windows-common.sh"

build_windows_project
use_llvmpipe
start_xvfb
trap 'stop_wine; stop_xvfb' EXIT
start_wine
cd "$WINDOWS_BUILD_DIR"
ctest --output-on-failure
