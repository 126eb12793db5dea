# Shared by the end-to-end scripts: their two arguments, a scratch folder, and
# a failure counter so one run reports every check that failed.
#   source "$(dirname "$0")/lib/checks.sh" "$@"
bin=$1
assets=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# The error events of a trace file.
errors_in() { grep '"event":"error"' "$1"; }
# Ends the script: "ok: WHAT" when nothing failed, exit status 1 otherwise.
finish() {
  [ "$failures" -eq 0 ] && echo "ok: $1"
  exit $((failures > 0))
}
