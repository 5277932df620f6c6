#!/usr/bin/env bash
# Installs the build into a temporary prefix, moves that tree elsewhere, and plays a real
# level with the installed program started from yet another directory, with the source
# tree's assets (and the build tree's link to them) hidden: the game must find its data
# beside itself. Then the files an installed game needs are checked, a data directory
# that is missing must stop the game with one message and exit code 4, the metainfo must
# find its desktop entry in the installed tree, and the manual page must name every
# option the program knows.
# usage: install-test.sh BUILD-DIR SOURCE-DIR VERSION
set -uo pipefail
build="$1" src="$2" version="$3"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail=0
bad() { echo "FAIL: $*"; fail=1; }

if ! cmake --install "$build" --prefix "$tmp/stage" >"$tmp/install.log" 2>&1; then
  cat "$tmp/install.log"
  echo "FAIL: cmake --install"
  exit 1
fi
mv "$tmp/stage" "$tmp/moved"
prefix="$tmp/moved"
game="$prefix/bin/quellix"
mkdir -p "$tmp/elsewhere" "$tmp/home"

for f in bin/quellix share/quellix/paths/Path_1.json share/quellix/mines/Mine_1.json \
         share/quellix/sounds/voice/lord.txt share/applications/org.quellix.Quellix.desktop \
         share/metainfo/org.quellix.Quellix.metainfo.xml share/man/man6/quellix.6 \
         share/icons/hicolor/48x48/apps/quellix.png share/icons/hicolor/scalable/apps/quellix.svg; do
  [ -e "$prefix/$f" ] || bad "not installed: $f"
done
[ -d "$prefix/share/quellix/map" ] || bad "not installed: share/quellix/map"

# Runs the installed game from another directory with a home of its own and no asset
# variable; with the source and build trees' assets hidden where the system allows it.
run_game() {
  local hide=""
  if unshare -m --propagation private true 2>/dev/null; then
    mkdir -p "$tmp/empty"
    hide="mount --bind '$tmp/empty' '$src/assets' &&"
  fi
  (cd "$tmp/elsewhere" && env -u QUELLIX_ASSET_DIR HOME="$tmp/home" XDG_DATA_HOME= XDG_CONFIG_HOME= \
     ${hide:+unshare -m --propagation private} sh -c "$hide \"\$0\" \"\$@\"" "$game" "$@")
}
if ! unshare -m --propagation private true 2>/dev/null; then
  echo "note: cannot hide the source tree's assets here (no mount namespace); relying on the moved tree"
fi

level='{"Level_type":1,"Level_Number":3,"Path_ID":2,"use_Gate":true,"Gate_All":45,"planet":"neptun"}'
report="$(run_game --headless --level-json "$level" --autoplay --report --max-seconds 120 --log 2>"$tmp/log.txt")"
code=$?
[ "$code" -eq 0 ] || bad "the installed game's level run exited with $code"
grep -q "\"result\":\"win\"" <<<"$report" || bad "the installed game did not win the level: $report"
grep -q "^Assets: reading the game's data from \"$prefix/share/quellix\"" "$tmp/log.txt" ||
  bad "the installed game did not read its data from its own tree: $(grep '^Assets' "$tmp/log.txt")"
grep -q "^GenTrack()" "$tmp/log.txt" || bad "no track was built"
if grep -q "Missing sound clip\|Track shape error" "$tmp/log.txt"; then
  bad "data missing in the installed game: $(grep 'Missing sound clip\|Track shape error' "$tmp/log.txt" | head -3)"
fi
# The same check sees a lost clip (so its silence above means the sounds were found).
cp -r "$prefix/share/quellix" "$tmp/lost-clip"
rm "$tmp/lost-clip/sounds/boom.wav" "$tmp/lost-clip/sounds/ring_hit_0.wav"
(cd "$tmp/elsewhere" && HOME="$tmp/home" QUELLIX_ASSET_DIR="$tmp/lost-clip" "$game" --headless \
   --level-json "$level" --autoplay --report --max-seconds 120 --log >/dev/null 2>"$tmp/lost.txt")
grep -q "Missing sound clip" "$tmp/lost.txt" || bad "a clip removed from the data did not show as missing"

# No data: one message, exit code 4, nothing played.
mv "$prefix/share/quellix" "$tmp/aside"
out="$(run_game --headless --report 2>"$tmp/err.txt")"
code=$?
[ "$code" -eq 4 ] || bad "without its data the game exited with $code, not 4"
[ -z "$out" ] || bad "without its data the game still printed: $out"
[ "$(wc -l <"$tmp/err.txt")" -eq 1 ] && grep -q "data directory was not found" "$tmp/err.txt" ||
  bad "without its data the game said: $(cat "$tmp/err.txt")"
mv "$tmp/aside" "$prefix/share/quellix"

[ "$("$game" --version)" = "quellix $version" ] || bad "--version printed \"$("$game" --version)\""

# The installed metainfo, its desktop entry and icon as a software centre reads them
# (an installed tree laid out under usr/).
cmake --install "$build" --prefix "$tmp/tree/usr" >/dev/null 2>&1 || bad "cmake --install into $tmp/tree/usr"
appstreamcli validate-tree --no-net "$tmp/tree" >"$tmp/tree.txt" 2>&1 ||
  bad "appstreamcli validate-tree: $(cat "$tmp/tree.txt")"

# Every option of the usage text is in the manual page.
for opt in $("$game" --help | grep -o -- '^  --[a-z-]*' | tr -d ' '); do
  grep -q -- "\\\\fB${opt//-/\\\\-}\\\\fR" "$prefix/share/man/man6/quellix.6" || bad "the manual page lacks $opt"
done
[ "$("$game" --help | grep -c -- '^  --')" -gt 10 ] || bad "the usage text lists too few options to compare"

exit $fail
