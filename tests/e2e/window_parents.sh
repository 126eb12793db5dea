#!/usr/bin/env bash
# The grown-up check and the parents' corner in the real window on a virtual X
# screen, by mouse and keyboard through XTEST. With the check on: a click on
# the menu's Parents button brings up the question; Escape closes it without
# quitting the game, and so does its close button. With the check off: the
# panel opens, Tab and Enter switch the music off, a click switches the sounds
# off, both kept in the store, Escape closes the panel and then quits. The
# keyboard game is recorded and its replay gives the same trace.
#   bash tests/e2e/window_parents.sh <jamfactory> <built assets dir>
# JF_E2E_SHOTS=DIR keeps the grabbed screens there as PNGs.
set -uo pipefail
source "$(dirname "$0")/lib/checks.sh" "$@"
frame="$(dirname "$0")/lib/xwd_frame.py"
pointer="$(dirname "$0")/lib/xpointer.py"

source "$(dirname "$0")/lib/xvfb.sh"
keep_work() {
  [ -n "${JF_E2E_SHOTS:-}" ] && mkdir -p "$JF_E2E_SHOTS" && cp "$work"/*.png "$JF_E2E_SHOTS"/ 2>/dev/null
}
limit=90

# Screen pixels of a world point in the 1280x720 window at the screen's corner.
px() { python3 -c "print(round(($1 + 5.68889) * 112.5), round((3.2 - $2) * 112.5))"; }
parents=$(px -4.8 2.1)
gate_close=$(px 3.31 1.43)   # the question's close button: panel at y -0.35
sounds=$(px 2.45 0.06)       # the panel's sounds switch: panel at y -0.3

# Waits until the trace has a line matching $2, or the game has gone.
wait_trace() {
  for _ in $(seq 1 $((limit * 10))); do
    grep -q "$2" "$1" 2>/dev/null && return 0
    kill -0 "$game" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
click() { python3 "$pointer" "move $1" "down" "sleep 0.1" "up" >"$work/pointer" 2>&1 || fail "$(cat "$work/pointer")"; }
key() { python3 "$pointer" "key $1" "sleep 0.15" >"$work/pointer" 2>&1 || fail "$(cat "$work/pointer")"; }
grab() { python3 "$frame" grab "$work/Xvfb_screen0" "$work/$1.png" >/dev/null 2>&1; }

start_xvfb "window parents"
mkdir -p "$work/prefs"

# --- the check on: the question, closed by Escape and by its close button ---
SDL_AUDIODRIVER=dummy "$bin" --assets "$assets" --scene 11 --ads none --store "$work/prefs/store.json" \
  --trace "$work/checked.jsonl" >"$work/out" 2>"$work/err" &
game=$!
python3 "$frame" wait "$work/Xvfb_screen0" menu "$limit" "$work/menu.png" >"$work/seen" 2>&1 || fail "$(cat "$work/seen")"
sleep 2
click "$parents"
wait_trace "$work/checked.jsonl" '"event":"gate","action":"ask","for":"parents"' || fail "a click on Parents asked nothing"
sleep 0.5
grab gate
key Escape
wait_trace "$work/checked.jsonl" '"event":"gate","action":"cancel"' || fail "Escape did not close the question"
sleep 0.3
kill -0 "$game" 2>/dev/null || fail "Escape closed the game instead of the question"
click "$parents"
sleep 0.5
click "$gate_close"
sleep 0.5
[ "$(grep -c '"event":"gate","action":"cancel"' "$work/checked.jsonl")" -eq 2 ] || fail "the close button did not close the question"
grep -q '"name":"parentsLayer","active":true' "$work/checked.jsonl" && fail "the panel opened without an answer"
kill -TERM "$game" 2>/dev/null
wait "$game"
game=""

# --- the check off: the panel by mouse and keyboard, recorded ---
SDL_AUDIODRIVER=dummy "$bin" --assets "$assets" --scene 11 --ads none --store "$work/prefs/store.json" \
  --set grownUpCheck=false --record "$work/parents.qa" --trace "$work/panel.jsonl" >"$work/out" 2>"$work/err" &
game=$!
python3 "$frame" wait "$work/Xvfb_screen0" menu "$limit" "$work/menu2.png" >"$work/seen" 2>&1 || fail "$(cat "$work/seen")"
sleep 2
click "$parents"
wait_trace "$work/panel.jsonl" '"name":"parentsLayer","active":true' || fail "a click on Parents did not open the panel"
key Tab
sleep 0.3
grab panel_focus
key Return
wait_trace "$work/panel.jsonl" '"event":"store","key":"MusicOn","value":0' || fail "Tab and Enter did not switch the music off"
click "$sounds"
wait_trace "$work/panel.jsonl" '"event":"store","key":"SoundsOn","value":0' || fail "a click did not switch the sounds off"
sleep 0.3
grab panel
key Escape
wait_trace "$work/panel.jsonl" '"name":"parentsLayer","active":false' || fail "Escape did not close the panel"
sleep 0.3
kill -0 "$game" 2>/dev/null || fail "Escape closed the game instead of the panel"
key Escape  # nothing left to close: the window quits
for _ in $(seq 1 $((limit * 10))); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game" 2>/dev/null && fail "a second Escape did not quit"
wait "$game"
code=$?
game=""
[ "$code" -eq 0 ] || fail "the window exited $code ($(head -c 300 "$work/err"))"
grep -q '"MusicOn": 0' "$work/prefs/store.json" && grep -q '"SoundsOn": 0' "$work/prefs/store.json" ||
  fail "the store holds: $(cat "$work/prefs/store.json")"

grep -q '^set grownUpCheck false$' "$work/parents.qa" || fail "the recording does not give the setting"
# A launch without --seed draws its own, so the check's questions differ from one launch to the next.
grep -q '^seed 20261222$' "$work/parents.qa" && fail "the window played with the default seed"
grep -q ' key tab$' "$work/parents.qa" && grep -q ' key enter$' "$work/parents.qa" ||
  fail "the recording has no keys: $(grep -c key "$work/parents.qa")"
"$bin" --headless --assets "$assets" --script "$work/parents.qa" --trace "$work/replay.jsonl" 2>"$work/replay.err"
head -n -1 "$work/panel.jsonl" >"$work/window.body"
head -n -1 "$work/replay.jsonl" >"$work/replay.body"
cmp -s "$work/window.body" "$work/replay.body" ||
  fail "the replay differs from the window game: $(diff "$work/window.body" "$work/replay.body" | head -n 6)"

finish "window: the grown-up check closed by Escape and by a click; the parents' panel by mouse and keyboard, kept in the store, replayed"
