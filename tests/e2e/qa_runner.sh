#!/usr/bin/env bash
# The QA runner's command-line contract (docs/qa-runner.md), on the binary:
#   bash tests/e2e/qa_runner.sh <jamfactory> <built assets dir>
set -uo pipefail
source "$(dirname "$0")/lib/checks.sh" "$@"

# expect CODE WHAT -- ARGS...: runs the binary, checks the exit code.
expect() {
  local code=$1 what=$2
  shift 3
  "$bin" "$@" >"$work/out" 2>"$work/err"
  local got=$?
  [ "$got" -eq "$code" ] || fail "$what: exit $got, expected $code ($(head -c 300 "$work/err"))"
}

expect 0 "help" -- --headless --help
grep -q -- "--until-scene N" "$work/out" || fail "help: no usage on stdout"

expect 2 "unknown option" -- --headless --frobnicate
grep -q "unknown option --frobnicate" "$work/err" || fail "unknown option: reason missing"
grep -q "Usage:" "$work/err" || fail "unknown option: usage missing"

printf '# two good lines, then a bad one\nat 1 tap btnPlay\nat 2 release\nat 3 jump high\n' >"$work/bad.qa"
expect 2 "bad script line" -- --headless --assets "$assets" --script "$work/bad.qa"
grep -q "bad.qa:4: unknown input \"jump\"" "$work/err" || fail "bad script line: no file:line reason ($(cat "$work/err"))"

expect 4 "no assets" -- --headless --assets "$work/none" --seconds 1
expect 3 "scene never reached" -- --headless --assets "$assets" --seconds 0.5 --until-scene 99

# The same script and seed give byte-identical traces; the dump lists objects.
printf 'at 0.5 tap btnPlay\nat 1 press 0 0\nat 1.2 move 1 1\nat 1.4 release\n' >"$work/run.qa"
for i in 1 2; do
  "$bin" --headless --assets "$assets" --seconds 3 --seed 5 --script "$work/run.qa" --trace "$work/trace$i" >/dev/null 2>&1
done
[ -s "$work/trace1" ] || fail "determinism: empty trace"
[ "$(sha256sum <"$work/trace1")" = "$(sha256sum <"$work/trace2")" ] || fail "determinism: traces differ"
tail -n 1 "$work/trace1" | grep -q '"event":"end"' || fail "trace: the last line is not the end"

"$bin" --headless --assets "$assets" --seconds 3 --dump >"$work/dump" 2>/dev/null
if [ -s "$work/dump" ]; then
  grep -q '"object":' "$work/dump" || fail "dump: no object lines"
fi

finish "qa runner: all checks passed"
