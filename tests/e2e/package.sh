#!/usr/bin/env bash
# The Linux package: `cpack -G DEB` in the build folder makes a .deb holding the binary, its assets
# with every licence text `cmake --install` installs, a desktop entry, icons, AppStream metainfo
# with screenshots and a manual page; desktop-file-validate, appstreamcli and lintian pass it, and
# unpacked into a fresh folder (dpkg -x) the game starts and plays.
#   bash tests/e2e/package.sh <jamfactory> <built assets dir>
set -uo pipefail
source "$(dirname "$0")/lib/checks.sh" "$@"

build=$(dirname "$bin")
for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli lintian; do
  command -v "$tool" >/dev/null || { fail "package: $tool is not installed (tools/install-deps.sh)"; finish "package"; }
done
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 \
  || { fail "cpack: $(tail -n 3 "$work/cpack.log")"; finish "package"; }
deb=$(find "$work/out" -maxdepth 1 -name 'jamfactory_*.deb' | head -n 1)
[ -n "$deb" ] || { fail "cpack made no jamfactory_*.deb"; finish "package"; }

id=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["applicationId"])' "$assets/config/settings.json")
dpkg-deb -c "$deb" | awk '{ print $NF }' | sed 's|^\./||' >"$work/contents"
for path in usr/bin/jamfactory usr/share/jamfactory/assets/config/settings.json \
    "usr/share/applications/$id.desktop" "usr/share/metainfo/$id.metainfo.xml" \
    "usr/share/icons/hicolor/256x256/apps/$id.png" "usr/share/icons/hicolor/scalable/apps/$id.svg" \
    usr/share/man/man6/jamfactory.6.gz usr/share/doc/jamfactory/copyright usr/share/doc/jamfactory/changelog.gz; do
  grep -qx "$path" "$work/contents" || fail "package: no $path"
done
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2-2.0-0 libbox2d2 libpixman-1-0; do
  [[ "$depends" == *"$library"* ]] || fail "package: Depends lacks $library ($depends)"
done

dpkg-deb -x "$deb" "$work/root"
# Every licence text the build gathered is in the package.
licences=$work/root/usr/share/jamfactory/assets/licences
[ -f "$licences/index.json" ] || fail "package: no licences/index.json"
# Every library the package depends on comes with its licence text; the C and C++ runtimes are the system's.
for library in $(sed 's/([^)]*)//g; s/[,|]/ /g' <<<"$depends"); do
  case $library in libc6 | libgcc-s1 | libstdc++6) continue ;; esac
  [ -s "$licences/$library.txt" ] || fail "package: depends on $library, whose licence text it lacks (assets/licences/libraries.json)"
done
diff <(cd "$assets/licences" && find . -type f | sort) <(cd "$licences" 2>/dev/null && find . -type f | sort) >"$work/licences.diff" \
  || fail "package: licence texts differ from the build's: $(head -n 4 "$work/licences.diff" | tr '\n' ' ')"

desktop-file-validate "$work/root/usr/share/applications/$id.desktop" >"$work/desktop.log" 2>&1 \
  || fail "desktop-file-validate: $(head -n 3 "$work/desktop.log")"
grep -qx "Icon=$id" "$work/root/usr/share/applications/$id.desktop" || fail "desktop entry: not Icon=$id"
metainfo=$work/root/usr/share/metainfo/$id.metainfo.xml
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 \
  || fail "appstreamcli: $(head -n 3 "$work/appstream.log")"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "metainfo: does not launch $id.desktop"
[ "$(grep -c '<image>' "$metainfo")" -ge 1 ] || fail "metainfo: names no screenshot"
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || fail "lintian: $(grep -E '^[EW]:' "$work/lintian.log" | head -n 5 | tr '\n' ' ')"

# Unpacked anywhere, the packaged binary finds its packaged assets and plays.
mkdir -p "$work/elsewhere"
(cd "$work/elsewhere" && "$work/root/usr/bin/jamfactory" --headless --until-scene 1 --autoplay --trace "$work/trace") \
  >"$work/run.out" 2>"$work/run.err"
code=$?
[ "$code" -eq 0 ] || fail "packaged run: exit $code ($(head -c 300 "$work/run.err"))"
grep -q '"event":"scene","index":1' "$work/trace" 2>/dev/null || fail "packaged run: scene 1 never loaded"
errors_in "$work/trace" >/dev/null 2>&1 && fail "packaged run: error events ($(errors_in "$work/trace" | head -n 2))"

finish "package: $(basename "$deb") passes desktop-file-validate, appstreamcli and lintian, and plays unpacked"
