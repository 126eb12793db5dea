#!/usr/bin/env bash
# The cutting scene played by the autoplay player to its next button, on its own
# and from launch through every scene before it:
#   bash tests/e2e/autoplay_cutting.sh <jamfactory> <built assets dir>
set -uo pipefail
source "$(dirname "$0")/lib/checks.sh" "$@"


"$bin" --headless --assets "$assets" --scene 4 --autoplay --until-scene 5 --trace - >"$work/cut" 2>"$work/err"
errors_in "$work/cut" | grep -q . && fail "cutting errors: $(errors_in "$work/cut" | head -3)"
grep -q '"event":"autoplay"' "$work/cut" && fail "cutting: $(grep '"event":"autoplay"' "$work/cut")"
for kind in apple orange strawbery; do
  for n in 1 2 3 4; do
    c=$(grep -c "\"object\":\"$kind$n\",\"type\":\"Drag\",\"action\":\"removed\"" "$work/cut")
    [ "$c" -eq 1 ] || fail "cutting: $kind$n taken $c times"
  done
done
c=$(grep -c '"event":"tap","name":"machineButton"' "$work/cut")
[ "$c" -eq 12 ] || fail "cutting: the handle was tapped $c times, expected 12"
c=$(grep -c '"event":"body","name":"[a-z]*Piece[0-9]*"' "$work/cut")
[ "$c" -eq 36 ] || fail "cutting: $c pieces fell, expected 36"
c=$(grep -c '"name":"TaskParticles","action":"play"' "$work/cut")
[ "$c" -eq 6 ] || fail "cutting: $c celebrations, expected 6"
for basket in basketApple basketOrange; do
  grep -q "\"event\":\"destroy\",\"name\":\"$basket\"" "$work/cut" || fail "cutting: $basket never left"
done
grep -q '"event":"destroy","name":"basketStrawbery"' "$work/cut" && fail "cutting: the last basket was destroyed"
grep -q '"event":"tap","name":"nextButton"' "$work/cut" || fail "cutting: the next button was never tapped"

"$bin" --headless --assets "$assets" --autoplay --trace - >"$work/launch" 2>"$work/err"
scenes=$(grep '"event":"scene"' "$work/launch" | sed 's/.*"index":\([0-9]*\).*/\1/' | tr '\n' ' ')
case "$scenes" in
  "0 11 1 2 3 4 "|"0 11 1 2 3 4 5 "*) ;;
  *) fail "from launch: scenes loaded in order \"$scenes\", expected \"0 11 1 2 3 4 ...\"" ;;
esac
errors_in "$work/launch" | grep -q . && fail "from launch: errors: $(errors_in "$work/launch" | head -3)"
grep -q '"event":"autoplay"' "$work/launch" && fail "from launch: $(grep '"event":"autoplay"' "$work/launch")"
grep -q '"network":"vista","kind":"video","action":"show"' "$work/launch" ||
  fail "from launch: the cutting scene showed no video advert"

finish "cutting by autoplay, on its own and from launch"
