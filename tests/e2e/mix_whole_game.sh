#!/usr/bin/env bash
# The whole game's sound, as a parent hears it: the autoplay player plays from
# launch to the closing scene with --mix and --stems, and the mix check
# (tools/assets/check_mix.py) fails on a clipped sample, a voice line less
# than 8 dB over what plays with it, or a tap whose sound is not heard whole.
# The same run twice gives the same mix, sample for sample, and the same trace
# as a run that does not listen.
#   bash tests/e2e/mix_whole_game.sh <jamfactory> <built assets dir>
set -uo pipefail
source "$(dirname "$0")/lib/checks.sh" "$@"
tools=$(cd "$(dirname "$0")/../../tools/assets" && pwd)

run() {
  "$bin" --headless --assets "$assets" --autoplay --mix "$work/$1.wav" --stems "$work/$1-stems.wav" \
    --trace "$work/$1.jsonl" 2>"$work/err"
}
run a
code=$?
[ "$code" -eq 0 ] || fail "exit $code, expected 0 ($(head -c 400 "$work/err"))"
errors_in "$work/a.jsonl" && fail "error events"
grep '"event":"log"' "$work/a.jsonl" | grep -i sound && fail "a sound could not be played"
tail -n 1 "$work/a.jsonl" | grep -q '"reason":"finished"' || fail "the run ended with $(tail -n 1 "$work/a.jsonl")"
python3 "$tools/check_mix.py" "$work/a.wav" "$work/a-stems.wav" "$work/a.jsonl" "$assets/audio" || fail "the mix check"

# Deterministic: simulated time, no device, no clock; and listening changes nothing the game does.
run b
cmp -s "$work/a.wav" "$work/b.wav" || fail "two runs gave different mixes"
cmp -s "$work/a.jsonl" "$work/b.jsonl" || fail "two runs gave different traces"
"$bin" --headless --assets "$assets" --autoplay --trace "$work/c.jsonl" 2>/dev/null
cmp -s "$work/a.jsonl" "$work/c.jsonl" || fail "the trace differs without --mix"
finish "the whole game's mix: no clipped sample, the voice on top, every tap heard"
