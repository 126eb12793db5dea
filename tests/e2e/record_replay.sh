#!/usr/bin/env bash
# A game played in the real window on a virtual X screen, with a pointer
# driven through XTEST, is recorded (--record) with its trace (--trace); the
# recorded script replayed headless gives the same trace, line for line, up
# to its end. A script that cannot be written makes the window exit 4.
#   bash tests/e2e/record_replay.sh <jamfactory> <built assets dir>
set -uo pipefail
source "$(dirname "$0")/lib/checks.sh" "$@"
frame="$(dirname "$0")/lib/xwd_frame.py"
pointer="$(dirname "$0")/lib/xpointer.py"

source "$(dirname "$0")/lib/xvfb.sh"
keep_work() { [ -n "${JF_E2E_KEEP:-}" ] && cp -r "$work" "$JF_E2E_KEEP"; }
limit=90

start_xvfb "record"

# The store the game starts from belongs to the recording.
mkdir -p "$work/prefs"
printf '{\n  "IsRated": 1\n}\n' >"$work/prefs/store.json"

SDL_AUDIODRIVER=dummy "$bin" --assets "$assets" --seed 77 --ads none --store "$work/prefs/store.json" \
  --record "$work/game.qa" --trace "$work/window.jsonl" >"$work/out" 2>"$work/err" &
game=$!

python3 "$frame" wait "$work/Xvfb_screen0" menu "$limit" "$work/menu.png" >"$work/seen" 2>&1 || fail "$(cat "$work/seen")"
# The play button (world 0, -0.55 in a 1280x720 window at the screen's corner) once it has arrived,
# then a drag across the fruit selection and a few taps.
python3 "$pointer" "sleep 2" "move 640 422" "down" "sleep 0.1" "up" >"$work/pointer" 2>&1 || fail "$(cat "$work/pointer")"
python3 "$frame" wait "$work/Xvfb_screen0" select "$limit" "$work/select.png" >"$work/seen" 2>&1 || fail "$(cat "$work/seen")"
python3 "$pointer" "drag 300 560 700 420 0.6" "sleep 0.3" "move 900 500" "down" "up" "sleep 0.5" >"$work/pointer" 2>&1 ||
  fail "$(cat "$work/pointer")"

kill -TERM "$game" 2>/dev/null
wait "$game"
code=$?
game=""
[ "$code" -eq 0 ] || fail "the window exited $code ($(head -c 400 "$work/err"))"

grep -q '^seed 77$' "$work/game.qa" || fail "the script does not give the seed: $(head -c 400 "$work/game.qa")"
grep -q '^ads none$' "$work/game.qa" || fail "the script does not give the ads"
grep -q '^store IsRated 1$' "$work/game.qa" || fail "the script does not give the store"
grep -q '^seconds ' "$work/game.qa" || fail "the script does not give the game's length"
presses=$(grep -c ' press ' "$work/game.qa")
[ "$presses" -ge 3 ] || fail "$presses presses recorded, expected at least 3"
grep -q '"event":"tap","name":"playButton"' "$work/window.jsonl" || fail "the window game never tapped play"

"$bin" --headless --assets "$assets" --script "$work/game.qa" --trace "$work/replay.jsonl" 2>"$work/replay.err"
code=$?
[ "$code" -eq 0 ] || fail "the replay exited $code ($(head -c 400 "$work/replay.err"))"

window_lines=$(wc -l <"$work/window.jsonl")
replay_lines=$(wc -l <"$work/replay.jsonl")
[ "$window_lines" -gt 10 ] || fail "the window trace holds only $window_lines lines"
head -n -1 "$work/window.jsonl" >"$work/window.body"
head -n -1 "$work/replay.jsonl" >"$work/replay.body"
if ! cmp -s "$work/window.body" "$work/replay.body"; then
  fail "the replay differs from the window game: $(diff "$work/window.body" "$work/replay.body" | head -n 6)"
fi
window_end=$(tail -n 1 "$work/window.jsonl")
replay_end=$(tail -n 1 "$work/replay.jsonl")
case "$window_end" in *'"reason":"closed"'*) ;; *) fail "the window trace ends with $window_end" ;; esac
frames() { sed -n 's/.*"frames":\([0-9]*\).*/\1/p' <<<"$1"; }
[ "$(frames "$window_end")" = "$(frames "$replay_end")" ] || fail "frames: window $window_end, replay $replay_end"

# A script that cannot be written: the game still plays, and the window's exit code says so.
SDL_AUDIODRIVER=dummy "$bin" --assets "$assets" --ads none --store "$work/prefs/full.json" --record /dev/full \
  >"$work/out" 2>"$work/full.err" &
game=$!
python3 "$frame" wait "$work/Xvfb_screen0" splash "$limit" "$work/full.png" >"$work/seen" 2>&1 || fail "$(cat "$work/seen")"
kill -TERM "$game" 2>/dev/null
wait "$game"
code=$?
game=""
[ "$code" -eq 4 ] || fail "recording to /dev/full, the window exited $code, expected 4 ($(head -c 400 "$work/full.err"))"
grep -q 'cannot write "/dev/full"' "$work/full.err" || fail "the window did not say why: $(head -c 400 "$work/full.err")"

finish "a window game recorded under Xvfb replays headless to the same trace ($window_lines lines, $presses presses)"
