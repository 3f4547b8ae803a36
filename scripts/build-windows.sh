#!/usr/bin/env bash
# Cross-builds the bench and its tests for Windows x86-64 with mingw-w64,
# setting up the compilers and the Windows libraries first.
#
#   ORBELIX_WINDOWS_BUILD_DIR   build folder (default: build/windows-Release)
#   ORBELIX_WINDOWS_BUILD_TYPE  Release (default) or Debug
#
# Prints the build folder; the program is app/orbelix_shadertest.exe in it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/windows-common.sh"

build_windows_project
echo "$WINDOWS_BUILD_DIR"
