#!/usr/bin/env bash
# Builds the Debian package from the working tree with Debian's own tools
# (dpkg-buildpackage, debhelper) and checks it with lintian, which must report no
# errors. The tree is copied first, so the build leaves the checkout untouched; the
# package and lintian's report end up in build-package/ (or $QUELLIX_PACKAGE_DIR).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${QUELLIX_PACKAGE_DIR:-$root/build-package}"
bash "$root/scripts/setup.sh" --packaging

version="$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)"
src="$out/quellix-$version"
rm -rf "$out"
mkdir -p "$src"
# The tree as committed plus what is changed in the checkout, without build output
# (or, outside a git checkout, everything but the build directories).
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$root" && git ls-files -z --cached --others --exclude-standard |
     while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
     xargs -0 cp --parents -t "$src")
else
  tar -C "$root" --exclude='./build' --exclude='./build-*' -cf - . | tar -C "$src" -xf -
fi

jobs="${QUELLIX_PACKAGE_JOBS:-$(nproc)}"
if command -v ccache >/dev/null 2>&1 && [ -d /usr/lib/ccache ]; then
  export PATH="/usr/lib/ccache:$PATH"
fi
echo "quellix package: building $version in $src"
(cd "$src" && DEB_BUILD_OPTIONS="parallel=$jobs ${DEB_BUILD_OPTIONS:-}" \
   dpkg-buildpackage -us -uc -b >"$out/build.log" 2>&1) || {
  tail -40 "$out/build.log"
  echo "quellix package: dpkg-buildpackage failed (the whole log is $out/build.log)" >&2
  exit 1
}
deb="$(ls "$out"/quellix_"$version"_*.deb)"
echo "quellix package: $deb ($(du -k "$deb" | cut -f1) KiB, $(dpkg-deb -f "$deb" Installed-Size) KiB installed)"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"
echo "Recommends: $(dpkg-deb -f "$deb" Recommends)"

# lintian fails on errors only; its warnings and notes are shown and kept.
status=0
lintian --display-info --fail-on error "$out"/quellix_"$version"_*.changes >"$out/lintian.txt" 2>&1 || status=$?
cat "$out/lintian.txt"
if [ "$status" -ne 0 ]; then
  echo "quellix package: lintian reports errors" >&2
  exit 1
fi
echo "quellix package: lintian reports no errors"

# What the package holds, and the game it holds playing a level from its unpacked tree
# (found relative to /usr/games/quellix as it will be once installed).
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' | grep -v '/$' >"$out/files.txt"
for f in /usr/games/quellix /usr/share/quellix/paths/Path_1.json /usr/share/applications/org.quellix.Quellix.desktop \
         /usr/share/metainfo/org.quellix.Quellix.metainfo.xml /usr/share/man/man6/quellix.6.gz \
         /usr/share/icons/hicolor/256x256/apps/quellix.png; do
  grep -qx "$f" "$out/files.txt" || { echo "quellix package: $f is not in the package" >&2; exit 1; }
done
unpacked="$out/unpacked"
dpkg-deb -x "$deb" "$unpacked"
mkdir -p "$out/home"
report="$(cd "$out/home" && env -u QUELLIX_ASSET_DIR HOME="$out/home" "$unpacked/usr/games/quellix" --headless --autoplay \
  --report --max-seconds 120 \
  --level-json '{"Level_type":1,"Level_Number":3,"Path_ID":2,"use_Gate":true,"Gate_All":45,"planet":"neptun"}')"
grep -q '"result":"win"' <<<"$report" || { echo "quellix package: the packaged game did not play: $report" >&2; exit 1; }
echo "quellix package: the packaged game plays a level ($report)"
if command -v xvfb-run >/dev/null 2>&1; then
  (cd "$out/home" && HOME="$out/home" xvfb-run -a -s "-screen 0 1280x720x24" "$unpacked/usr/games/quellix" \
     --frames 90 --screenshot "$out/packaged-game.png" >"$out/window.log" 2>&1) ||
    { cat "$out/window.log"; echo "quellix package: the packaged game did not open its window" >&2; exit 1; }
  echo "quellix package: the packaged game opens its window ($out/packaged-game.png)"
fi
# Whether apt can bring in everything it needs here (a dry run: nothing is installed).
if apt-get install -s -qq "$deb" >"$out/apt-simulate.txt" 2>&1; then
  echo "quellix package: apt-get install would bring $(grep -c '^Inst' "$out/apt-simulate.txt") package(s) here"
else
  cat "$out/apt-simulate.txt"
  echo "quellix package: apt-get cannot install the package's dependencies" >&2
  exit 1
fi
