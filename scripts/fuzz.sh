#!/usr/bin/env bash
# Fuzzes the engine loaders longer than the test command does: all targets at
# once, each for SECONDS (default 600), in libFuzzer's fork mode so that a
# crash, hang or run-away allocation is saved and the run goes on. Each
# target's corpus grows from run to run outside the repository. Prints
# executions and findings per target.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]   targets: obj b3d x 3ds md2 ms3d irrmesh ply stl md3 png jpg
#                                           tga bmp scene font (all)
#   ORBELIX_FUZZ_DIR   corpus and findings (default ~/.cache/orbelix/fuzz)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

SECONDS_EACH="${1:-600}"
shift || true
FUZZ_DIR="${ORBELIX_FUZZ_DIR:-${ORBELIX_CACHE:-$HOME/.cache/orbelix}/fuzz}"
TARGETS="$ROOT/tests/fuzz/targets"

fuzz_settings
[ "${FUZZ_CMAKE_ARGS[0]}" = "-DORBELIX_BUILD_FUZZ=ON" ] || { echo "fuzz: clang's libFuzzer is not available" >&2; exit 1; }
configure_project "${FUZZ_CMAKE_ARGS[@]}"
cmake --build "$BUILD_DIR" --target orbelix_fuzz_targets -j"$JOBS" -- --no-print-directory >&2
HARNESS_DIR="$BUILD_DIR/tests/fuzz/targets"

# name, runs of the test command (unused here), longest input, seed globs
chosen=()
while read -r name _runs max_len seeds; do
  case "$name" in ''|'#'*) continue ;; esac
  if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then continue; fi
  mkdir -p "$FUZZ_DIR/$name/corpus" "$FUZZ_DIR/$name/findings"
  # Seeds join the corpus once; libFuzzer trims it as it goes.
  (cd "$ROOT" && for seed in $seeds tests/fuzz/seeds/"$name"/*; do
    [ -f "$seed" ] && cp -n "$seed" "$FUZZ_DIR/$name/corpus/"
  done)
  dict=()
  [ -f "$ROOT/tests/fuzz/dict/$name.dict" ] && dict=(-dict="$ROOT/tests/fuzz/dict/$name.dict")
  echo "fuzz: $name for $SECONDS_EACH s" >&2
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=0:print_stacktrace=0 \
    "$HARNESS_DIR/fuzz_${name}_loader" -fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1 \
    -max_total_time="$SECONDS_EACH" -max_len="$max_len" -timeout=10 -rss_limit_mb=4096 "${dict[@]}" \
    -artifact_prefix="$FUZZ_DIR/$name/findings/" "$FUZZ_DIR/$name/corpus" \
    > "$FUZZ_DIR/$name/log" 2>&1 &
  chosen+=("$name")
done < "$TARGETS"
wait

# Fork mode's status line: "#EXECS: cov: ... oom/timeout/crash: O/T/C time: Ns ..."
printf '%-6s %12s %8s %6s %8s %5s  %s\n' target executions exec/s crash timeout oom findings
for name in "${chosen[@]}"; do
  line="$(grep -E '^#[0-9]+: cov' "$FUZZ_DIR/$name/log" | tail -n 1 || true)"
  if [ -z "$line" ]; then
    printf '%-6s no status line: see %s\n' "$name" "$FUZZ_DIR/$name/log"
    continue
  fi
  execs="$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$line")"
  secs="$(sed -E 's/.* time: ([0-9]+)s.*/\1/' <<<"$line")"
  IFS=/ read -r oom timeout crash <<<"$(sed -E 's#.*oom/timeout/crash: ([0-9]+/[0-9]+/[0-9]+).*#\1#' <<<"$line")"
  printf '%-6s %12s %8s %6s %8s %5s  %s\n' "$name" "$execs" "$((execs / (secs > 0 ? secs : 1)))" \
    "$crash" "$timeout" "$oom" "$FUZZ_DIR/$name/findings"
done
echo "fuzz: replay one with $HARNESS_DIR/fuzz_NAME_loader FILE; minimise it with -minimize_crash=1 -runs=20000 -exact_artifact_path=tests/fuzz/crashes/NAME/WHAT FILE" >&2
