#!/usr/bin/env bash
# An installed folder runs from anywhere: `cmake --install` into a scratch
# prefix, the prefix moved elsewhere, and the binary run from another folder
# finds its assets by itself. A binary without them says where it looked.
#   bash tests/e2e/install.sh <jamfactory> <built assets dir>
set -uo pipefail
source "$(dirname "$0")/lib/checks.sh" "$@"

build=$(dirname "$bin")
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 || fail "install: $(tail -n 3 "$work/install.log")"
# Moved after installing: nothing may point back at the build or the prefix it was installed to.
mv "$work/prefix" "$work/moved"
installed=$work/moved/bin/jamfactory
[ -x "$installed" ] || fail "install: no bin/jamfactory"
[ -f "$work/moved/share/jamfactory/assets/config/settings.json" ] || fail "install: no assets under share/jamfactory"
# Every library the game ships comes with its licence text.
licences=$work/moved/share/jamfactory/assets/licences
[ -f "$licences/index.json" ] || fail "install: no licences/index.json"
for package in libsdl2-2.0-0 libbox2d2 libpixman-1-0 nlohmann-json3-dev libstb-dev; do
  [ -s "$licences/$package.txt" ] || fail "install: no licence text for $package"
done

mkdir -p "$work/elsewhere"
(cd "$work/elsewhere" && "$installed" --headless --until-scene 1 --autoplay --trace "$work/trace") \
  >"$work/out" 2>"$work/err"
code=$?
[ "$code" -eq 0 ] || fail "installed run: exit $code ($(head -c 300 "$work/err"))"
grep -q '"event":"scene","index":1' "$work/trace" || fail "installed run: scene 1 never loaded"
grep -q '"event":"error"' "$work/trace" && fail "installed run: error events ($(grep '"event":"error"' "$work/trace" | head -n 2))"

# The binary alone, without its assets: exit 4, naming the folder beside it.
mkdir -p "$work/alone"
cp "$installed" "$work/alone/jamfactory"
(cd "$work/elsewhere" && "$work/alone/jamfactory" --headless --seconds 1) >"$work/out" 2>"$work/err"
code=$?
[ "$code" -eq 4 ] || fail "binary alone: exit $code, expected 4"
grep -q "$work/alone/assets" "$work/err" || fail "binary alone: the message does not name $work/alone/assets ($(cat "$work/err"))"

finish "install: the installed folder runs from anywhere"
