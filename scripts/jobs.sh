# The parallel jobs of every build (engine, Windows libraries, project):
# ORBELIX_JOBS, or all cores.
JOBS="${ORBELIX_JOBS:-$(nproc)}"
case "$JOBS" in
  '' | *[!0-9]* | 0)
    echo "ORBELIX_JOBS must be a whole number above 0, not '$JOBS'" >&2
    exit 1
    ;;
esac
