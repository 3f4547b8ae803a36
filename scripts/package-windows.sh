#!/usr/bin/env bash
# Builds the bench for Windows and makes a folder to copy to a Windows
# machine: the executable and its data folder beside it.
#
#   $1  the folder to make (default: build/orbelix-shadertest-windows-x86_64)
#
# Prints the folder.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/windows-common.sh"

OUT="${1:-$ROOT/build/orbelix-shadertest-windows-x86_64}"
EXE=orbelix_shadertest.exe

build_windows_project
rm -rf "$OUT"
mkdir -p "$OUT"
"$MINGW-strip" -o "$OUT/$EXE" "$WINDOWS_BUILD_DIR/app/$EXE"
cp -r "$ROOT/data" "$OUT/data"

# Everything is linked in: a DLL of the compiler's run-time or of a library
# would be missing on the user's machine.
foreign=$("$MINGW-objdump" -p "$OUT/$EXE" | sed -n 's/^[[:space:]]*DLL Name: //p' | grep -iE '^(lib.*|zlib.*)\.dll$' || true)
if [ -n "$foreign" ]; then
  echo "package: $EXE needs DLLs that Windows does not have:" $foreign >&2
  exit 1
fi
echo "$OUT"
