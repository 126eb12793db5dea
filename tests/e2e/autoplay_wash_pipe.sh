#!/usr/bin/env bash
# The washing and pipe transfer scenes, each played by the autoplay player to
# its next button:
#   bash tests/e2e/autoplay_wash_pipe.sh <jamfactory> <built assets dir>
set -uo pipefail
source "$(dirname "$0")/lib/checks.sh" "$@"

"$bin" --headless --assets "$assets" --scene 2 --autoplay --until-scene 3 --trace - >"$work/wash" 2>"$work/err"
code=$?
[ "$code" -eq 0 ] || fail "washing: exit $code, expected 0 ($(head -c 400 "$work/err"))"
grep -q '"event":"error"' "$work/wash" && fail "washing errors: $(grep '"event":"error"' "$work/wash" | head -3)"
c=$(grep -c '"event":"body"' "$work/wash")
[ "$c" -eq 12 ] || fail "washing: $c fruits fell, expected 12"
c=$(grep -c '"name":"TaskParticles","action":"play"' "$work/wash")
[ "$c" -eq 5 ] || fail "washing: $c celebrations, expected 5"
grep -q '"event":"scene","index":3' "$work/wash" || fail "washing: scene 3 never loaded"

# Scene 3 ends on its next button; past it the run stops where the game is built to.
"$bin" --headless --assets "$assets" --scene 3 --autoplay --seconds 40 --trace - >"$work/pipe" 2>"$work/err"
grep -q '"name":"nextButton","enabled":true' "$work/pipe" || fail "pipe: the next button was never shown"
c=$(grep -c '"event":"tap","name":"pipeLever"' "$work/pipe")
[ "$c" -eq 3 ] || fail "pipe: the lever was pulled $c times, expected 3"
errors_in "$work/pipe" | grep -q . &&
  fail "pipe errors: $(grep '"event":"error"' "$work/pipe" | head -3)"
grep -q '"event":"autoplay"' "$work/pipe" && fail "pipe: $(grep '"event":"autoplay"' "$work/pipe")"

finish "washing and pipe transfer by autoplay"
