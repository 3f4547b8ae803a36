# Our fixes to Debian's engine source: patches/NNNN-what-it-fixes.patch,
# unified diffs against the unpacked source folder, applied in name order.
# Sourced by the engine set-up scripts.
ENGINE_PATCHES_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/patches"

# Applies the whole series to an unpacked source folder; a patch that does
# not apply stops the set-up.
apply_engine_patches() {
  local src="$1" p
  for p in "$ENGINE_PATCHES_DIR"/*.patch; do
    [ -f "$p" ] || continue
    echo "setup: applying $(basename "$p")" >&2
    patch -d "$src" -p1 --batch --forward -s < "$p" || { echo "setup: $(basename "$p") does not apply" >&2; exit 1; }
  done
}

# A short hash of the series' contents, for cache folder names.
engine_patch_stamp() {
  local patches=("$ENGINE_PATCHES_DIR"/*.patch)
  if [ ! -f "${patches[0]}" ]; then
    echo "unpatched"
    return 0
  fi
  cat "${patches[@]}" | sha256sum | cut -c1-12
}
