#!/usr/bin/env bash
# The jar filling and capping scenes, each played by the autoplay player to its
# next button, all six handles tapped once in the order of the run's seed, and
# from launch through every scene before them:
#   bash tests/e2e/autoplay_jar_line.sh <jamfactory> <built assets dir>
set -uo pipefail
source "$(dirname "$0")/lib/checks.sh" "$@"

handles() { grep -o '"event":"tap","name":"handleButton[1-6]"' "$1" | grep -o '[1-6]' | tr -d '\n'; }

"$bin" --headless --assets "$assets" --scene 6 --autoplay --until-scene 7 --trace - >"$work/fill" 2>"$work/err"
code=$?
[ "$code" -eq 0 ] || fail "filling: exit $code, expected 0 ($(head -c 400 "$work/err"))"
errors_in "$work/fill" | grep -q . && fail "filling errors: $(errors_in "$work/fill" | head -3)"
order=$(handles "$work/fill")
[ "$(echo "$order" | grep -o . | sort | tr -d '\n')" = "123456" ] || fail "filling: handles tapped \"$order\""
c=$(grep -c '"name":"jamParticles[1-6]","action":"play"' "$work/fill")
[ "$c" -eq 6 ] || fail "filling: $c pours, expected 6"
c=$(grep -c '"name":"TaskParticles","action":"play"' "$work/fill")
[ "$c" -eq 1 ] || fail "filling: $c celebrations, expected 1"

for seed in 1 2; do
  "$bin" --headless --assets "$assets" --scene 7 --autoplay --seconds 20 --seed "$seed" --trace - >"$work/cap$seed" 2>"$work/err"
  errors_in "$work/cap$seed" | grep -q . && fail "capping errors: $(errors_in "$work/cap$seed" | head -3)"
  grep -q '"event":"autoplay"' "$work/cap$seed" && fail "capping: $(grep '"event":"autoplay"' "$work/cap$seed")"
  c=$(grep -c '"name":"applyCap","action":"play"' "$work/cap$seed")
  [ "$c" -eq 6 ] || fail "capping (seed $seed): $c pressings, expected 6"
  c=$(grep -c '"event":"parent","name":"cap[1-6]","parent":"jar[1-6]"' "$work/cap$seed")
  [ "$c" -eq 6 ] || fail "capping (seed $seed): $c caps left on their jars, expected 6"
  grep -q '"event":"tap","name":"nextButton"' "$work/cap$seed" || fail "capping (seed $seed): the next button was never tapped"
done
[ "$(handles "$work/cap1")" != "$(handles "$work/cap2")" ] ||
  fail "capping: seeds 1 and 2 tapped the handles in the same order $(handles "$work/cap1")"

"$bin" --headless --assets "$assets" --autoplay --trace - >"$work/launch" 2>"$work/err"
scenes=$(grep '"event":"scene"' "$work/launch" | sed 's/.*"index":\([0-9]*\).*/\1/' | tr '\n' ' ')
case "$scenes" in
  "0 11 1 2 3 4 5 6 7 "|"0 11 1 2 3 4 5 6 7 8 "*) ;;
  *) fail "from launch: scenes loaded in order \"$scenes\", expected \"0 11 1 2 3 4 5 6 7 ...\"" ;;
esac
errors_in "$work/launch" | grep -q . && fail "from launch: errors: $(errors_in "$work/launch" | head -3)"
grep -q '"event":"autoplay"' "$work/launch" && fail "from launch: $(grep '"event":"autoplay"' "$work/launch")"

finish "jar filling and capping by autoplay, on their own and from launch"
