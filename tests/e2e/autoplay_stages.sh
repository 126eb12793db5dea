#!/usr/bin/env bash
# Each production stage played on its own by the autoplay player, from its
# first frame until the next scene loads: what was taken, tapped, poured and
# celebrated, counted in the trace. Launch order, errors from launch and the
# passes through the closing scene are autoplay_whole_game.sh's.
#   bash tests/e2e/autoplay_stages.sh <jamfactory> <built assets dir>
set -uo pipefail
source "$(dirname "$0")/lib/checks.sh" "$@"

# Plays scene $1 (seed $2) until scene $1 + 1 loads; the trace is $work/scene$1.
play() {
  local scene=$1 seed=$2 trace="$work/scene$1"
  "$bin" --headless --assets "$assets" --scene "$scene" --seed "$seed" --autoplay --until-scene $((scene + 1)) \
    --trace - >"$trace" 2>"$work/err"
  local code=$?
  [ "$code" -eq 0 ] || fail "scene $scene: exit $code, expected 0 ($(head -c 400 "$work/err"))"
  errors_in "$trace" | grep -q . && fail "scene $scene errors: $(errors_in "$trace" | head -3)"
  grep -q '"event":"autoplay"' "$trace" && fail "scene $scene: $(grep '"event":"autoplay"' "$trace")"
  grep -q "\"event\":\"end\",\"reason\":\"until-scene\"" "$trace" || fail "scene $scene: scene $((scene + 1)) never loaded"
}

# Lines of scene N's trace matching a pattern, against the count expected.
#   scene ; pattern (grep -E) ; count ; what
checks=$(cat <<'EOF'
1 ; "object":"(apple|orange|strawbery)[1-4]","type":"Drag","action":"removed" ; 12 ; fruits taken into their baskets
1 ; "name":"TaskParticles","action":"play" ; 3 ; celebrations
1 ; "name":"nextButton","enabled":true ; 1 ; next button shown
2 ; "event":"body" ; 12 ; fruits fallen into the tank
2 ; "name":"TaskParticles","action":"play" ; 5 ; celebrations
3 ; "event":"tap","name":"pipeLever" ; 3 ; lever pulls
3 ; "name":"nextButton","enabled":true ; 1 ; next button shown
4 ; "object":"(apple|orange|strawbery)[1-4]","type":"Drag","action":"removed" ; 12 ; fruits taken to the cutter
4 ; "event":"tap","name":"machineButton" ; 12 ; cuts
4 ; "event":"body","name":"[a-z]*Piece[0-9]*" ; 36 ; pieces fallen
4 ; "name":"TaskParticles","action":"play" ; 6 ; celebrations
4 ; "event":"destroy","name":"basket(Apple|Orange)" ; 2 ; full baskets gone
4 ; "event":"destroy","name":"basketStrawbery" ; 0 ; the last basket destroyed
5 ; "object":"(basketApple|basketOrange|basketStrawbery|sugarPot|glassWater|glassLemon)","type":"Drag","action":"removed" ; 6 ; ingredients dropped onto the mixer
5 ; "event":"tap","name":"machineButton" ; 2 ; blendings started
5 ; "event":"tap","name":"wheelButton" ; 1 ; wheel taps
5 ; "event":"body","name":"[a-z]*Piece[0-9]*" ; 36 ; pieces fallen
5 ; "name":"blenderSound","action":"play" ; 62 ; blending rounds (31 twice)
5 ; "name":"TaskParticles","action":"play" ; 9 ; celebrations
6 ; "name":"jamParticles[1-6]","action":"play" ; 6 ; pours
6 ; "name":"TaskParticles","action":"play" ; 1 ; celebrations
7 ; "name":"applyCap","action":"play" ; 6 ; pressings
7 ; "event":"parent","name":"cap[1-6]","parent":"jar[1-6]" ; 6 ; caps left on their jars
EOF
)

# Each handle of the jar line once; the order they are tapped in follows the run's seed.
handles() { grep -o '"event":"tap","name":"handleButton[1-6]"' "$1" | grep -o '[1-6]' | tr -d '\n'; }

for scene in 1 2 3 4 5 6 7; do
  play "$scene" 1
  grep -q '"event":"tap","name":"nextButton"' "$work/scene$scene" || fail "scene $scene: the next button was never tapped"
  while IFS=';' read -r row pattern count what; do
    [ "$((row))" -eq "$scene" ] || continue
    pattern=$(echo "$pattern" | sed 's/^ *//; s/ *$//')
    c=$(grep -cE "$pattern" "$work/scene$scene")
    [ "$c" -eq "$((count))" ] || fail "scene $scene:$what: $c, expected $((count))"
  done <<<"$checks"
done

for scene in 6 7; do
  order=$(handles "$work/scene$scene")
  [ "$(echo "$order" | grep -o . | sort | tr -d '\n')" = "123456" ] || fail "scene $scene: handles tapped \"$order\""
done
cp "$work/scene7" "$work/cap1"
play 7 2
[ "$(handles "$work/cap1")" != "$(handles "$work/scene7")" ] ||
  fail "scene 7: seeds 1 and 2 tapped the handles in the same order $(handles "$work/cap1")"

finish "stages 1-7 by autoplay, each on its own"
