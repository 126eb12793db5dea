#!/usr/bin/env bash
# The real window on a virtual X screen: the autoplay player plays from the
# splash through the menu into the fruit selection while the screen is read
# back, then a SIGTERM closes the window cleanly.
#   bash tests/e2e/window_xvfb.sh <jamfactory> <built assets dir>
# JF_E2E_SHOTS=DIR keeps the grabbed screens there as PNGs.
set -uo pipefail
source "$(dirname "$0")/lib/checks.sh" "$@"
frame="$(dirname "$0")/lib/xwd_frame.py"

source "$(dirname "$0")/lib/xvfb.sh"
keep_work() {
  [ -n "${JF_E2E_SHOTS:-}" ] && mkdir -p "$JF_E2E_SHOTS" && cp "$work"/*.png "$JF_E2E_SHOTS"/ 2>/dev/null
}

# Liveness bounds only: each wait ends as soon as what it waits for shows.
limit=90

start_xvfb "window"

# A store from an earlier session: the run must leave it as it was.
mkdir -p "$work/prefs"
printf '{\n  "IsRated": 1\n}\n' >"$work/prefs/store.json"
cp "$work/prefs/store.json" "$work/store.before"

DISPLAY=":$display" SDL_AUDIODRIVER=dummy "$bin" --assets "$assets" --autoplay --store "$work/prefs/store.json" \
  >"$work/out" 2>"$work/err" &
game=$!

# The splash, then the menu, each drawn into the window.
for shown in splash menu; do
  python3 "$frame" wait "$work/Xvfb_screen0" "$shown" "$limit" "$work/$shown.png" >"$work/seen" 2>&1 ||
    fail "$(cat "$work/seen")"
done

# The autoplay player taps play: the fruit selection loads and reports the
# start of the game beside the store.
for _ in $(seq 1 $((limit * 10))); do
  grep -q '"status":"start"' "$work/prefs/analytics.jsonl" 2>/dev/null && break
  kill -0 "$game" 2>/dev/null || break
  sleep 0.1
done
grep -q '"status":"start","progression":"game"' "$work/prefs/analytics.jsonl" 2>/dev/null ||
  fail "the autoplay player never reached the fruit selection (analytics: $(cat "$work/prefs/analytics.jsonl" 2>/dev/null))"
python3 "$frame" wait "$work/Xvfb_screen0" select "$limit" "$work/select.png" >"$work/seen" 2>&1 ||
  fail "after the menu: $(cat "$work/seen")"

if kill -0 "$game" 2>/dev/null; then
  kill -TERM "$game"
  wait "$game"
  code=$?
else
  wait "$game"
  code=$?
  fail "the game quit by itself"
fi
game=""
[ "$code" -eq 0 ] || fail "exit $code after SIGTERM, expected 0 ($(head -c 400 "$work/err"))"
cmp -s "$work/store.before" "$work/prefs/store.json" || fail "the store changed: $(cat "$work/prefs/store.json")"
[ -e "$work/prefs/store.json.tmp" ] && fail "a half-written store was left behind"
grep -E '^\[[a-z]+\] error' "$work/err" && fail "errors logged: $(grep -E '^\[[a-z]+\] error' "$work/err" | head -3)"

finish "window on Xvfb: splash, menu, autoplay into the fruit selection, clean quit"
