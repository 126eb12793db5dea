#!/usr/bin/env bash
# From launch through the splash and the menu into the fruit selection, played
# by the autoplay player until the washing scene is requested:
#   bash tests/e2e/autoplay_select_fruits.sh <jamfactory> <built assets dir>
set -uo pipefail
source "$(dirname "$0")/lib/checks.sh" "$@"

"$bin" --headless --assets "$assets" --autoplay --until-scene 2 --trace - >"$work/trace" 2>"$work/err"
code=$?
[ "$code" -eq 0 ] || fail "exit $code, expected 0 ($(head -c 400 "$work/err"))"

scenes=$(grep '"event":"scene"' "$work/trace" | sed 's/.*"index":\([0-9]*\).*/\1/' | tr '\n' ' ')
[ "$scenes" = "0 11 1 2 " ] || fail "scenes loaded in order \"$scenes\", expected \"0 11 1 2 \""
grep -q '"event":"end","reason":"until-scene"' "$work/trace" || fail "the run did not end on reaching scene 2"
grep -q '"event":"error"' "$work/trace" && fail "errors: $(grep '"event":"error"' "$work/trace" | head -3)"

# Every fruit was taken once, into its own basket, and the celebrations played.
for kind in apple orange strawbery; do
  for n in 1 2 3 4; do
    c=$(grep -c "\"object\":\"$kind$n\",\"type\":\"Drag\",\"action\":\"removed\"" "$work/trace")
    [ "$c" -eq 1 ] || fail "$kind$n taken $c times"
  done
done
c=$(grep -c '"name":"TaskParticles","action":"play"' "$work/trace")
[ "$c" -eq 3 ] || fail "$c celebrations in scene 1, expected 3"
grep -q '"name":"nextButton","enabled":true' "$work/trace" || fail "the next button was never shown"

finish "launch to scene 2 by autoplay"
