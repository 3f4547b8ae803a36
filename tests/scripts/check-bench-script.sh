#!/usr/bin/env bash
# Checks scripts/bench.sh as a user runs it: --help prints the benchmark's
# options and nothing of the build; the build says one line per step on
# standard error; without a display it runs on an Xvfb of its own, and on
# the repository's data/ from any folder; a bad option fails. CI (.ci/run) runs it after the suite.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "check-bench-script: $*" >&2
  failures=$((failures + 1))
}

# --help: the benchmark's usage on standard output, step lines only on error.
status=0
"$ROOT/scripts/bench.sh" --help >"$work/help.out" 2>"$work/help.err" || status=$?
[ "$status" -eq 0 ] || fail "--help exited with $status"
head -n 1 "$work/help.out" | grep -q '^Usage: orbelix_bench' || fail "--help does not start with the benchmark's usage"
grep -q -- '--cases LIST' "$work/help.out" || fail "--help does not list --cases"
if grep -v -E '^(setup|build|bench): ' "$work/help.err" | grep -q .; then
  fail "standard error holds more than step lines:"
  cat "$work/help.err" >&2
fi

# Without a display, started in another folder.
status=0
(cd "$work" && env -u DISPLAY "$ROOT/scripts/bench.sh" --cases none --screenshot "$work/shot.png" \
  >"$work/run.out" 2>"$work/run.err") || status=$?
[ "$status" -eq 0 ] || { fail "a run without a display exited with $status"; cat "$work/run.err" >&2; }
grep -q '^bench: no display set' "$work/run.err" || fail "a run without a display does not say it starts Xvfb"
[ -s "$work/shot.png" ] || fail "--screenshot did not write its picture"
grep -q "data/scenes/four_obstacles.xml" "$work/run.out" || fail "the run did not read the repository's default scene"

# A bad option: the benchmark's refusal and exit code.
status=0
"$ROOT/scripts/bench.sh" --no-such-option >/dev/null 2>"$work/bad.err" || status=$?
[ "$status" -eq 2 ] || fail "a bad option exited with $status, not 2"
grep -q 'unknown option --no-such-option' "$work/bad.err" || fail "a bad option is not named"

[ "$failures" -eq 0 ] && echo "check-bench-script: scripts/bench.sh works" >&2
[ "$failures" -eq 0 ]
