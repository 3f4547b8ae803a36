#!/usr/bin/env bash
# Builds the engine a second time for fuzzing: Debian's source with our patch
# series and 8 texture layers, as setup-deps.sh builds it, but compiled by
# clang with libFuzzer's coverage and the address and undefined-behaviour
# sanitizers. The folder is named for the series, so a changed series builds
# a new one.
#
# Prints the engine folder as its last line. Exits with 75, building nothing,
# when clang or its libFuzzer run-time is not there (a code no build tool
# uses: make's 2 is a failed build, which must not pass for "no fuzzing").
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# build_engine with its fetch, texture layers and patches; log, as_root, ...
source "$ROOT/scripts/setup-deps.sh"
log_into "$CACHE/setup-fuzz.log"

NO_FUZZING=75
FUZZ_FLAGS="-O1 -g -fPIC -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=vptr"

libfuzzer_links() {
  local probe
  probe="$(mktemp -d)"
  echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' > "$probe/probe.cpp"
  clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1
  local status=$?
  rm -rf "$probe"
  return $status
}

command -v clang++ >/dev/null || { log "no clang: no fuzz targets"; exit "$NO_FUZZING"; }
if ! libfuzzer_links; then
  # Debian ships clang's libFuzzer run-time apart from the compiler.
  major="$(clang++ -dumpversion | cut -d. -f1)"
  log "installing libFuzzer for clang $major"
  apt_update_once
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "libclang-rt-$major-dev" >&2 || true
  libfuzzer_links || { log "clang cannot link libFuzzer: no fuzz targets"; exit "$NO_FUZZING"; }
fi

ENGINE_DIR="$CACHE/irrlicht-$IRR_VERSION-tex$IRR_MAX_TEXTURES-fuzz-$(engine_patch_stamp)"
ENGINE_CC=clang
ENGINE_CXX=clang++
ENGINE_FLAGS="$FUZZ_FLAGS"
ENGINE_WHAT="the instrumented engine copy for fuzzing"
start=$SECONDS
if [ ! -f "$ENGINE_DIR/lib/libIrrlicht.a" ]; then
  # The engine's build needs the same headers as the bench's own engine.
  log "setting up the instrumented engine copy for the fuzz targets, once per patch series (the bench's own engine is not rebuilt)"
  install_packages
  build_engine
  # The harnesses are compiled with the same instrumentation.
  echo "$FUZZ_FLAGS" > "$ENGINE_DIR/COMPILE_FLAGS"
  log "instrumented engine built in $((SECONDS - start)) s"
fi
echo "$ENGINE_DIR"
