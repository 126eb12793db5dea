#!/usr/bin/env bash
# The real window on a virtual X screen, played by the autoplay player from a
# stage through the closing scene and home to the menu, with a picture of
# every scene grabbed from the screen a moment after it loads.
#   bash tests/e2e/window_whole_game.sh <jamfactory> <built assets dir>
# JF_E2E_FROM=N starts at scene N (default 9; 0 plays the whole game from the
# splash, about six minutes); JF_E2E_SHOTS=DIR keeps the pictures there.
set -uo pipefail
source "$(dirname "$0")/lib/checks.sh" "$@"
frame="$(dirname "$0")/lib/xwd_frame.py"
start=${JF_E2E_FROM:-9}

source "$(dirname "$0")/lib/xvfb.sh"
keep_work() {
  [ -n "${JF_E2E_SHOTS:-}" ] && mkdir -p "$JF_E2E_SHOTS" && cp "$work"/scene*.png "$JF_E2E_SHOTS"/ 2>/dev/null
}

start_xvfb "window"

# The scenes the run goes through: from the first to the closing scene, then home to the menu.
if [ "$start" -eq 0 ]; then expected="0 11 $(seq -s ' ' 1 10) 11"; else expected="$(seq -s ' ' "$start" 10) 11"; fi

mkdir -p "$work/prefs"
DISPLAY=":$display" SDL_AUDIODRIVER=dummy "$bin" --assets "$assets" --autoplay --scene "$start" \
  --store "$work/prefs/store.json" --trace "$work/trace" >"$work/out" 2>"$work/err" &
game=$!

# Each scene is grabbed twice: 2.5 s after it loads (its opening has played; the splash, which
# lasts 2.2 s, sooner) and 7 s after, once an advert card it opens with has been closed.
seen=""
deadline=$((SECONDS + 600))
while [ "$SECONDS" -lt "$deadline" ] && kill -0 "$game" 2>/dev/null; do
  loaded=$(grep -o '"event":"scene","index":[0-9]*' "$work/trace" 2>/dev/null | grep -o '[0-9]*$' | tr '\n' ' ')
  if [ "$loaded" != "$seen" ]; then
    seen=$loaded
    last=$(echo "$loaded" | awk '{print $NF}')
    shot="$work/scene$(printf %02d "$(echo "$loaded" | wc -w)")-$last"
    if [ "$last" -eq 0 ]; then sleep 0.8; else sleep 2.5; fi
    state=$(python3 "$frame" grab "$work/Xvfb_screen0" "$shot-a.png")
    [ "$state" = "uniform" ] && fail "scene $last drew nothing"
    [ "${loaded% }" = "$expected" ] && break
    if [ "$last" -ne 0 ]; then
      sleep 4.5
      now=$(grep -o '"event":"scene","index":[0-9]*' "$work/trace" | grep -o '[0-9]*$' | tr '\n' ' ')
      [ "$now" = "$loaded" ] && python3 "$frame" grab "$work/Xvfb_screen0" "$shot-b.png" >/dev/null
    fi
  fi
  sleep 0.2
done
[ "${seen% }" = "$expected" ] || fail "scenes loaded: ${seen:-none}; expected: $expected"
grep -q '"event":"error"' "$work/trace" && fail "errors: $(grep '"event":"error"' "$work/trace" | head -3)"
grep -q '"event":"autoplay"' "$work/trace" && fail "$(grep '"event":"autoplay"' "$work/trace" | head -1)"

if kill -0 "$game" 2>/dev/null; then
  kill -TERM "$game"
  wait "$game"
  code=$?
  [ "$code" -eq 0 ] || fail "exit $code after SIGTERM, expected 0 ($(head -c 400 "$work/err"))"
else
  fail "the game quit by itself ($(head -c 400 "$work/err"))"
fi
game=""
grep -q '"IsRated"' "$work/prefs/store.json" 2>/dev/null || fail "the rating prompt left no \"IsRated\" in the store"

finish "window on Xvfb: scenes $expected played by autoplay, each drawn"
