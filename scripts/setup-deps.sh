#!/usr/bin/env bash
# Installs what the bench needs from Debian and builds the engine once into a
# cache outside the build tree. Safe to run again: every step checks first.
#
#   ORBELIX_CACHE   cache folder (default: ~/.cache/orbelix)
#   ORBELIX_JOBS    parallel build jobs (default: all cores)
#
# What the steps print goes to setup.log in the cache folder; standard error
# gets one line per step and, on failure, the end of that log. Prints the
# engine folder (include/ and lib/) as its last line.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/jobs.sh"
# apply_engine_patches, engine_patch_stamp
source "$(dirname "${BASH_SOURCE[0]}")/engine-patches.sh"

IRR_VERSION=1.8.5
IRR_MAX_TEXTURES=8
CACHE="${ORBELIX_CACHE:-$HOME/.cache/orbelix}"
ENGINE_DIR="$CACHE/irrlicht-$IRR_VERSION-tex$IRR_MAX_TEXTURES"
# Compiler and flags of the engine build; the instrumented fuzzing engine
# (setup-fuzz-engine.sh) sets its own before calling build_engine.
ENGINE_CC="${CC:-cc}"
ENGINE_CXX="${CXX:-g++}"
ENGINE_FLAGS="-O2 -fPIC"
# What build_engine's step lines call the build, so the fuzzing engine's
# say that they build its instrumented copy, not the bench's engine.
ENGINE_WHAT="the engine"
# The sanitizer build links an engine with the address sanitizer, so that
# overruns inside the engine's loaders show in its tests too (without the
# undefined-behaviour checks: the engine has many harmless findings).
if [ "${ORBELIX_BUILD_TYPE:-Release}" = "Sanitize" ]; then
  ENGINE_DIR="$ENGINE_DIR-asan"
  ENGINE_FLAGS="-O1 -g -fPIC -fno-omit-frame-pointer -fsanitize=address"
  ENGINE_WHAT="the engine with the address sanitizer"
fi

PACKAGES=(
  build-essential cmake pkg-config dpkg-dev
  xvfb xauth mesa-utils libgl1-mesa-dri
  libgl1-mesa-dev libglu1-mesa-dev libx11-dev libxxf86vm-dev libxext-dev libxcursor-dev libxres-dev
  libpng-dev zlib1g-dev libjpeg-dev libbz2-dev
  libgtest-dev
  libfreetype-dev fonts-dejavu-core
)

# Step lines go to the terminal (saved as descriptor 3 by log_into) and
# into the log as headings.
STEP_FD=2
log() {
  echo "setup: $*" >&"$STEP_FD"
  [ "$STEP_FD" -eq 2 ] || echo "=== $(date '+%F %T') setup: $*" >&2
}

# From here on, whatever the steps print goes to the log file; a failure
# shows the log's last lines and where it is.
log_into() {
  SETUP_LOG="$1"
  mkdir -p "$(dirname "$SETUP_LOG")"
  exec 3>&2 2>>"$SETUP_LOG"
  STEP_FD=3
  trap 'show_log_on_failure $?' EXIT
}

show_log_on_failure() {
  [ "$1" -eq 0 ] && return 0
  {
    echo "setup: failed; the last lines of $SETUP_LOG:"
    tail -n 30 "$SETUP_LOG"
  } >&3
}

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing_packages() {
  local p
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

apt_updated=0
apt_update_once() {
  if [ "$apt_updated" -eq 0 ]; then
    as_root apt-get update -qq >&2
    apt_updated=1
  fi
}

install_packages() {
  local missing
  missing=$(missing_packages)
  [ -z "$missing" ] && return 0
  log "installing:" $missing
  apt_update_once
  # shellcheck disable=SC2086
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >&2
}

# Source lists are made from the machine's own binary lists, so no host is
# named here: each "deb" entry gains a matching "deb-src" entry.
enable_source_lists() {
  if grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null; then
    return 0
  fi
  log "enabling Debian source lists"
  local f out
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    out="/etc/apt/sources.list.d/orbelix-src-$(basename "$f")"
    sed -E 's/^Types:[[:space:]]*deb[[:space:]]*$/Types: deb-src/' "$f" | as_root tee "$out" >/dev/null
  done
  if [ -f /etc/apt/sources.list ]; then
    sed -nE 's/^deb[[:space:]]/deb-src /p' /etc/apt/sources.list | as_root tee /etc/apt/sources.list.d/orbelix-src.list >/dev/null
  fi
  apt_updated=0
}

# The engine folder holds the stamp of the patch series it was built with;
# a changed series (or none) builds it again.
engine_is_current() {
  local dir="$1"
  [ -f "$dir/lib/libIrrlicht.a" ] && [ -f "$dir/include/irrlicht.h" ] &&
    [ "$(cat "$dir/PATCHES" 2>/dev/null)" = "$(engine_patch_stamp)" ]
}

build_engine() {
  engine_is_current "$ENGINE_DIR" && return 0
  enable_source_lists
  apt_update_once
  # One source folder per engine folder: two engine builds never share one.
  local work="$ENGINE_DIR.src"
  rm -rf "$work"
  mkdir -p "$work"
  log "fetching the Debian source package of $ENGINE_WHAT"
  (cd "$work" && apt-get source -qq "irrlicht=$IRR_VERSION*" >&2 2>/dev/null || apt-get source -qq irrlicht >&2)
  local src
  src=$(find "$work" -maxdepth 1 -mindepth 1 -type d -name 'irrlicht-*' | head -n 1)
  [ -n "$src" ] || { log "engine source not found"; exit 1; }
  apply_engine_patches "$src" || exit 1

  local cfg="$src/include/IrrCompileConfig.h"
  # The file may have CRLF line endings; keep them.
  sed -i -E "s/(#define _IRR_MATERIAL_MAX_TEXTURES_)[[:space:]]+[0-9]+/\1 $IRR_MAX_TEXTURES/" "$cfg"
  grep -q "_IRR_MATERIAL_MAX_TEXTURES_ $IRR_MAX_TEXTURES" "$cfg" || { log "could not set texture layers"; exit 1; }

  log "building $ENGINE_WHAT (static, $IRR_MAX_TEXTURES texture layers)"
  # Debian's package builds against the system's zlib, libpng, libjpeg and bzip2.
  (cd "$src/source/Irrlicht" && \
    NDEBUG=1 CC="$ENGINE_CC" CXX="$ENGINE_CXX" CXXFLAGS="$ENGINE_FLAGS" CFLAGS="$ENGINE_FLAGS" \
    make -j"$JOBS" staticlib >&2)
  mkdir -p "$ENGINE_DIR/lib" "$ENGINE_DIR/include"
  cp "$src"/lib/Linux/libIrrlicht.a "$ENGINE_DIR/lib/"
  cp "$src"/include/*.h "$ENGINE_DIR/include/"
  echo "$IRR_VERSION $IRR_MAX_TEXTURES" > "$ENGINE_DIR/VERSION"
  engine_patch_stamp > "$ENGINE_DIR/PATCHES"
  rm -rf "$work"
}

# Sourced (by setup-windows-deps.sh) it only defines the helpers above.
if [[ "${BASH_SOURCE[0]}" == "$0" ]]; then
  log_into "$CACHE/setup.log"
  install_packages
  build_engine
  echo "$ENGINE_DIR"
fi
