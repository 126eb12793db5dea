#!/usr/bin/env bash
# The parents' sound switches, heard: in the menu a parent opens the parents'
# corner (the grown-up check off for the run) and switches the music off, and
# the music is silent in the game's mix from the next frames on while the
# scripts go on the same; the switch is kept in the store, so the next run on
# it starts with the music silent. The mix is the window's own mixing.
#   bash tests/e2e/parents_switches.sh <jamfactory> <built assets dir>
set -uo pipefail
source "$(dirname "$0")/lib/checks.sh" "$@"

cat >"$work/switch.qa" <<'QA'
set grownUpCheck false
at 2 tap parentsButton
at 3 tap musicSwitch
QA
run() {
  "$bin" --headless --assets "$assets" --scene 11 --ads none --store "$work/store.json" --seconds "$2" \
    --mix "$work/$1.wav" --stems "$work/$1-stems.wav" --trace "$work/$1.jsonl" $3 2>"$work/err"
}
run switched 5 "--script $work/switch.qa"
code=$?
[ "$code" -eq 0 ] || fail "exit $code ($(head -c 300 "$work/err"))"
grep -q '"event":"store","key":"MusicOn","value":0' "$work/switched.jsonl" || fail "the switch wrote no MusicOn 0"
grep -q '"MusicOn": 0' "$work/store.json" || fail "the store file holds: $(cat "$work/store.json")"
grep -q '"name":"music","action":"stop"' "$work/switched.jsonl" && fail "the music source was stopped: the switch mutes, it does not stop"
run again 2 ""
code=$?
[ "$code" -eq 0 ] || fail "second run: exit $code ($(head -c 300 "$work/err"))"

# Loudness of the music stem (the first of four) over stretches of the runs, in dBFS.
python3 - "$work" <<'PY' || fail "the music stem"
import array, math, sys, wave
work = sys.argv[1]
def music(name, start, end):
    with wave.open(f"{work}/{name}-stems.wav", "rb") as w:
        s = array.array("h")
        s.frombytes(w.readframes(w.getnframes()))
    part = s[int(start * 44100) * 4:int(end * 44100) * 4:4]
    rms = math.sqrt(sum(v * v for v in part) / max(1, len(part)))
    return 20 * math.log10(max(rms, 1e-3) / 32767)
before, after, next_run = music("switched", 1.0, 2.9), music("switched", 3.2, 5.0), music("again", 0.2, 2.0)
print(f"music {before:.1f} dBFS before the switch, {after:.1f} after, {next_run:.1f} in the next run")
if before < -50:
    sys.exit("the music was not playing before the switch")
if after > -90 or next_run > -90:
    sys.exit("the music still sounds after it was switched off")
PY
finish "the parents' music switch silences the music at once and across a restart"
