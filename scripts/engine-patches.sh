# Our patches to Debian's engine source: patches/NNNN-what-it-fixes.patch,
# unified diffs against the unpacked source folder, applied in lexical order.
# Sourced by the engine set-up scripts (and by anyone building a copy of the
# same patched engine).
ENGINE_PATCHES_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/../patches" && pwd)"

# Applies the whole series to SRC_DIR; a patch that does not apply stops the
# set-up, since an engine missing one of them is not the engine we test.
apply_engine_patches() {
  local src="$1" patch
  for patch in "$ENGINE_PATCHES_DIR"/*.patch; do
    [ -f "$patch" ] || continue
    echo "setup: applying engine patch $(basename "$patch")" >&2
    if ! patch -d "$src" -p1 --forward --batch --quiet <"$patch" >&2; then
      echo "setup: engine patch $(basename "$patch") does not apply to $src" >&2
      return 1
    fi
  done
}

# A short hash of the series (names and contents), kept beside the built
# engine: a changed series builds the engine again.
engine_patch_stamp() {
  local patch
  for patch in "$ENGINE_PATCHES_DIR"/*.patch; do
    [ -f "$patch" ] || continue
    basename "$patch"
    cat "$patch"
  done | sha256sum | cut -c1-12
}
