#!/usr/bin/env bash
# Builds the benchmark (and what it needs) quietly, one line per step on
# standard error, and runs orbelix_bench with the options given, on the
# repository's data/. Without a display it starts a private Xvfb with Mesa's
# llvmpipe and says so.
#
#   scripts/bench.sh --help          the benchmark's options
#   scripts/bench.sh                 the default run
#   scripts/bench.sh --cases quality --plots /tmp/plots
#
# It runs in the repository folder, as scripts/run.sh does: relative paths
# among the options are taken from there.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

build_project orbelix_bench
if [ -z "${DISPLAY:-}" ]; then
  use_llvmpipe
  start_xvfb
  trap stop_xvfb EXIT
  echo "bench: no display set; the benchmark runs on Xvfb display $DISPLAY" >&2
fi
cd "$ROOT"
# A --root among the options comes later and wins.
status=0
"$BUILD_DIR/bench/orbelix_bench" --root "$ROOT" "$@" || status=$?
exit "$status"
