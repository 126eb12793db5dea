#!/usr/bin/env bash
# The mixing scene played by the autoplay player to its next button, on its own
# and from launch through every scene before it:
#   bash tests/e2e/autoplay_mixing.sh <jamfactory> <built assets dir>
set -uo pipefail
source "$(dirname "$0")/lib/checks.sh" "$@"


"$bin" --headless --assets "$assets" --scene 5 --autoplay --until-scene 6 --trace - >"$work/mix" 2>"$work/err"
errors_in "$work/mix" | grep -q . && fail "mixing errors: $(errors_in "$work/mix" | head -3)"
grep -q '"event":"autoplay"' "$work/mix" && fail "mixing: $(grep '"event":"autoplay"' "$work/mix")"
for object in basketApple basketOrange basketStrawbery sugarPot glassWater glassLemon; do
  c=$(grep -c "\"object\":\"$object\",\"type\":\"Drag\",\"action\":\"removed\"" "$work/mix")
  [ "$c" -eq 1 ] || fail "mixing: $object dropped onto the mixer $c times"
done
c=$(grep -c '"event":"tap","name":"machineButton"' "$work/mix")
[ "$c" -eq 2 ] || fail "mixing: the machine button was tapped $c times, expected 2"
c=$(grep -c '"event":"tap","name":"wheelButton"' "$work/mix")
[ "$c" -eq 1 ] || fail "mixing: the wheel was tapped $c times, expected 1"
c=$(grep -c '"event":"body","name":"[a-z]*Piece[0-9]*"' "$work/mix")
[ "$c" -eq 36 ] || fail "mixing: $c pieces fell, expected 36"
c=$(grep -c '"name":"blenderSound","action":"play"' "$work/mix")
[ "$c" -eq 62 ] || fail "mixing: $c blending rounds, expected 31 twice"
c=$(grep -c '"name":"TaskParticles","action":"play"' "$work/mix")
[ "$c" -eq 9 ] || fail "mixing: $c celebrations, expected 9"
grep -q '"event":"tap","name":"nextButton"' "$work/mix" || fail "mixing: the next button was never tapped"

"$bin" --headless --assets "$assets" --autoplay --trace - >"$work/launch" 2>"$work/err"
scenes=$(grep '"event":"scene"' "$work/launch" | sed 's/.*"index":\([0-9]*\).*/\1/' | tr '\n' ' ')
case "$scenes" in
  "0 11 1 2 3 4 5 "|"0 11 1 2 3 4 5 6 "*) ;;
  *) fail "from launch: scenes loaded in order \"$scenes\", expected \"0 11 1 2 3 4 5 ...\"" ;;
esac
errors_in "$work/launch" | grep -q . && fail "from launch: errors: $(errors_in "$work/launch" | head -3)"
grep -q '"event":"autoplay"' "$work/launch" && fail "from launch: $(grep '"event":"autoplay"' "$work/launch")"

finish "mixing by autoplay, on its own and from launch"
