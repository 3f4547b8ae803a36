#!/usr/bin/env bash
# Installs Debian's mingw-w64 cross compilers and Wine, and builds once into a
# cache the Windows x86-64 libraries the bench links statically: the engine
# (from Debian's irrlicht source package), libpng (from libpng1.6), libjpeg
# (from libjpeg-turbo) and GoogleTest (from the googletest package's
# sources). Safe to run again: every step checks first.
#
#   ORBELIX_CACHE   cache folder (default: ~/.cache/orbelix)
#   ORBELIX_JOBS    parallel build jobs (default: all cores)
#
# What the steps print goes to windows/setup.log in the cache folder;
# standard error gets one line per step and, on failure, the end of that
# log. Prints the engine folder and the library prefix as its last two lines.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# log, log_into, as_root, install_packages, apt_update_once, enable_source_lists, JOBS
source "$ROOT/scripts/setup-deps.sh"

WINDOWS_DIR="$CACHE/windows"
WINDOWS_ENGINE_DIR="$WINDOWS_DIR/irrlicht-$IRR_VERSION-tex$IRR_MAX_TEXTURES"
WINDOWS_PREFIX="$WINDOWS_DIR/x86_64-w64-mingw32"
TOOLCHAIN="$ROOT/cmake/toolchain-mingw-w64-x86_64.cmake"
MINGW=x86_64-w64-mingw32

PACKAGES=(
  cmake make dpkg-dev
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  mingw-w64-x86-64-dev libz-mingw-w64-dev
  wine wine64
  xvfb xauth libgl1-mesa-dri
  googletest
)

# Fetches a Debian source package into a fresh folder and prints the unpacked
# source folder. Only versions starting with the given prefix are taken. The
# newest revision's files may be gone from the mirror while the lists still
# name it: then the revisions before it are tried, newest first.
fetch_source() {
  local package="$1" prefix="$2" work="$3" version
  enable_source_lists
  apt_update_once
  rm -rf "$work"
  mkdir -p "$work"
  log "fetching Debian source package $package"
  for version in $(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -u -r -V); do
    case "$version" in "$prefix"*) ;; *) continue ;; esac
    (cd "$work" && apt-get source -qq "$package=$version" >&2) && break
    log "$package $version could not be fetched; trying the revision before it"
  done
  find "$work" -maxdepth 1 -mindepth 1 -type d | head -n 1
}

cmake_install() {
  local src="$1" build="$2"
  shift 2
  cmake -S "$src" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
    -DORBELIX_WINDOWS_PREFIX="$WINDOWS_PREFIX" -DCMAKE_INSTALL_PREFIX="$WINDOWS_PREFIX" \
    --no-warn-unused-cli "$@" >&2
  cmake --build "$build" -j"$JOBS" >&2
  cmake --install "$build" >&2
}

build_libpng() {
  [ -f "$WINDOWS_PREFIX/lib/libpng16.a" ] && [ -f "$WINDOWS_PREFIX/include/png.h" ] && return 0
  local work="$WINDOWS_DIR/src-libpng" src
  src=$(fetch_source libpng1.6 "" "$work")
  [ -n "$src" ] || { log "libpng source not found"; exit 1; }
  log "building libpng for Windows (static)"
  local start=$SECONDS
  cmake_install "$src" "$work/build" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_EXECUTABLES=ON
  log "libpng built in $((SECONDS - start)) s"
  rm -rf "$work"
}

# The JPEG loader's library: libjpeg-turbo's C code alone (no assembler).
# Its install folders are given whole: relative ones it takes from the
# folder the set-up runs in.
build_libjpeg() {
  [ -f "$WINDOWS_PREFIX/lib/libjpeg.a" ] && [ -f "$WINDOWS_PREFIX/include/jpeglib.h" ] && return 0
  local work="$WINDOWS_DIR/src-libjpeg" src
  src=$(fetch_source libjpeg-turbo "" "$work")
  [ -n "$src" ] || { log "libjpeg-turbo source not found"; exit 1; }
  log "building libjpeg for Windows (static)"
  local start=$SECONDS
  cmake_install "$src" "$work/build" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
    -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF \
    -DCMAKE_INSTALL_LIBDIR="$WINDOWS_PREFIX/lib" -DCMAKE_INSTALL_INCLUDEDIR="$WINDOWS_PREFIX/include"
  log "libjpeg built in $((SECONDS - start)) s"
  rm -rf "$work"
}

build_googletest() {
  [ -f "$WINDOWS_PREFIX/lib/libgtest.a" ] && return 0
  log "building GoogleTest for Windows (static)"
  local start=$SECONDS
  # Win32 threads of its own: nothing more to link.
  cmake_install /usr/src/googletest "$WINDOWS_DIR/build-googletest" \
    -Dgtest_disable_pthreads=ON -DBUILD_SHARED_LIBS=OFF
  log "GoogleTest built in $((SECONDS - start)) s"
  rm -rf "$WINDOWS_DIR/build-googletest"
}

build_windows_engine() {
  engine_is_current "$WINDOWS_ENGINE_DIR" && return 0
  local work="$WINDOWS_DIR/src-irrlicht" src
  src=$(fetch_source irrlicht "$IRR_VERSION" "$work")
  [ -n "$src" ] || { log "engine source not found"; exit 1; }
  apply_engine_patches "$src" || exit 1

  local cfg="$src/include/IrrCompileConfig.h"
  # CRLF line endings: the pattern stops before the carriage return.
  sed -i -E "s/(#define _IRR_MATERIAL_MAX_TEXTURES_)[[:space:]]+[0-9]+/\1 $IRR_MAX_TEXTURES/" "$cfg"
  grep -q "_IRR_MATERIAL_MAX_TEXTURES_ $IRR_MAX_TEXTURES" "$cfg" || { log "could not set texture layers"; exit 1; }

  log "building the Windows engine (static, $IRR_MAX_TEXTURES texture layers, OpenGL only)"
  local start=$SECONDS
  # Debian has no Windows build of bzip2, and the repacked source no bundled
  # copy: the engine goes without bzip2 archives. Its JPEG library is the one
  # built above.
  # CPPFLAGS goes through the environment: on the command line it would
  # replace the Makefile's own.
  (cd "$src/source/Irrlicht" && \
    CPPFLAGS="-DNO_IRR_COMPILE_WITH_BZIP2_ -DNO_IRR_COMPILE_WITH_DIRECT3D_9_ -DNO_IRR_COMPILE_WITH_DIRECT3D_8_ -I$WINDOWS_PREFIX/include" \
    make -j"$JOBS" NDEBUG=1 CC="$MINGW-gcc-posix" CXX="$MINGW-g++-posix" AR="$MINGW-ar" \
      staticlib_win32 >&2)
  log "engine built in $((SECONDS - start)) s"
  mkdir -p "$WINDOWS_ENGINE_DIR/lib" "$WINDOWS_ENGINE_DIR/include"
  cp "$src"/lib/Win32-gcc/libIrrlicht.a "$WINDOWS_ENGINE_DIR/lib/"
  cp "$src"/include/*.h "$WINDOWS_ENGINE_DIR/include/"
  echo "$IRR_VERSION $IRR_MAX_TEXTURES windows-x86_64" > "$WINDOWS_ENGINE_DIR/VERSION"
  engine_patch_stamp > "$WINDOWS_ENGINE_DIR/PATCHES"
  rm -rf "$work"
}

log_into "$WINDOWS_DIR/setup.log"
install_packages
mkdir -p "$WINDOWS_DIR"
build_libpng
build_libjpeg
build_googletest
build_windows_engine
echo "$WINDOWS_ENGINE_DIR"
echo "$WINDOWS_PREFIX"
