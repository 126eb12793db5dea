#!/usr/bin/env bash
# The whole game from launch, played by the autoplay player four times over:
# splash, menu, scenes 1 to 9, the closing scene, then home, replay, home. One
# process: one music keeper, one analytics start-up, one start-up of each ad
# network; the store holds only "IsRated", written by the rating prompt and the
# rate button (the grown-up check off, as the player is a child). A second run
# on the same store, with the check on, never raises the dialog again and
# leaves the game for no web page: the child closes every question.
#   bash tests/e2e/autoplay_whole_game.sh <jamfactory> <built assets dir>
set -uo pipefail
source "$(dirname "$0")/lib/checks.sh" "$@"

passes=4
"$bin" --headless --assets "$assets" --autoplay --passes "$passes" --store "$work/store.json" --trace - \
  --set grownUpCheck=false >"$work/run" 2>"$work/err"
code=$?
[ "$code" -eq 0 ] || fail "exit $code, expected 0 ($(head -c 400 "$work/err"))"
grep -q '"event":"error"' "$work/run" && fail "errors: $(grep '"event":"error"' "$work/run" | head -3)"
tail -n 1 "$work/run" | grep -q '"reason":"finished"' || fail "the run ended with $(tail -n 1 "$work/run")"

# The scenes in the order they loaded: the production line in full on every pass.
scenes=$(grep -o '"event":"scene","index":[0-9]*' "$work/run" | grep -o '[0-9]*$' | tr '\n' ' ')
line="1 2 3 4 5 6 7 8 9 10"
expected="0 11 $line 11 $line $line 11 $line "
[ "$scenes" = "$expected" ] || fail "scenes loaded: $scenes; expected: $expected"

c=$(grep -c '"event":"analytics","action":"initialize"' "$work/run")
[ "$c" -eq 1 ] || fail "analytics started $c times, expected once"
c=$(grep -c '"status":"complete","progression":"game"' "$work/run")
[ "$c" -eq "$passes" ] || fail "$c completed progressions, expected $passes"
# The networks' start-up, once: the Harbor cache, the Pelican banner, the Vista network.
for start in '"network":"harbor","kind":"interstitial","action":"request"' \
  '"network":"pelican","kind":"banner","action":"request"' '"network":"vista","kind":"video","action":"initialize"'; do
  c=$(grep -c "$start" "$work/run")
  [ "$c" -eq 1 ] || fail "$start: $c times, expected once"
done
# The cutting scene's video advert, reached from launch, on every pass.
c=$(grep -oE '"event":"scene","index":[0-9]+|"network":"vista","kind":"video","action":"show"' "$work/run" |
  awk '/"index":/ { cutting = /:4$/ } /vista/ && cutting { n++; cutting = 0 } END { print n + 0 }')
[ "$c" -eq "$passes" ] || fail "the cutting scene showed its video advert on $c passes, expected $passes"
# The first music keeps playing; every later copy goes in the frame it came.
grep -q '"event":"sound","name":"music","action":"stop"' "$work/run" && fail "the music stopped"
plays=$(grep -c '"event":"sound","name":"music","action":"play"' "$work/run")
gone=$(grep -c '"event":"destroy","name":"music"' "$work/run")
[ "$plays" -eq $((gone + 1)) ] || fail "music: $plays starts and $gone copies removed"

# The store: the prompt's 0 first, then at most the rate button's 1, nothing after it.
writes=$(grep '"event":"store"' "$work/run")
echo "$writes" | grep -v '"key":"IsRated"' | grep -q . && fail "other store writes: $(echo "$writes" | grep -v IsRated | head -2)"
values=$(echo "$writes" | grep -o '"value":[0-9-]*' | grep -o '[0-9-]*$' | tr '\n' ' ')
[ "$values" = "0 1 " ] || fail "IsRated written as: $values, expected 0 then 1"
grep -q '"IsRated": 1' "$work/store.json" || fail "the store file holds: $(cat "$work/store.json")"

# A new process on the same store: rated, so the dialog stays away and nothing is written.
"$bin" --headless --assets "$assets" --autoplay --store "$work/store.json" --trace - >"$work/again" 2>"$work/err"
code=$?
[ "$code" -eq 0 ] || fail "second run: exit $code ($(head -c 400 "$work/err"))"
grep -q '"event":"scene","index":10' "$work/again" || fail "second run: the closing scene never loaded"
grep -q '"event":"store"' "$work/again" && fail "second run wrote the store: $(grep '"event":"store"' "$work/again" | head -2)"
grep -q '"name":"ratingMenu","active":true' "$work/again" && fail "second run: the rating dialog came up"
grep -q '"event":"url"' "$work/again" && fail "second run: the child left the game for $(grep '"event":"url"' "$work/again" | head -1)"
grep -q '"event":"gate","action":"ask"' "$work/again" || fail "second run: the child met no grown-up's question"
grep -q '"event":"gate","action":"\(pass\|fail\)"' "$work/again" && fail "second run: the child answered a question"
grep -q '"event":"gate"' "$work/run" && fail "the check was off, yet: $(grep '"event":"gate"' "$work/run" | head -1)"

finish "the whole game four times by autoplay, home and replay, one process; the rating kept"
