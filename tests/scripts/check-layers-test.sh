#!/usr/bin/env bash
# The layer check against a small tree of its own: a clean tree passes, and each kind of
# breach (an upward include, a sideways one, a wrapped system header outside its
# backend, a file outside every layer) fails and is named.
set -uo pipefail
check="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/scripts/check-layers.sh"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
fail=0

make_tree() {
  rm -rf "$root/src"
  mkdir -p "$root/src/platform/core" "$root/src/platform/desktop" "$root/src/model" "$root/src/track" "$root/src/menu"
  cat > "$root/src/layers.txt" <<'T'
platform/core:
platform/desktop: platform/core
model: platform/core
track: model
menu: model
T
  echo '#include "platform/core/Engine.h"' > "$root/src/platform/core/Engine.cpp"
  printf '#include <SDL2/SDL.h>\n#include "platform/core/Engine.h"\n' > "$root/src/platform/desktop/Window.cpp"
  echo '#include "platform/core/Engine.h"' > "$root/src/model/Level.h"
  printf '#include <vector>\n#include "model/Level.h"\n#include "platform/core/Engine.h"\n' > "$root/src/track/Track.cpp"
  echo '#include "model/Level.h"' > "$root/src/menu/Menu.cpp"
}

expect() {  # expect PASS|FAIL "what" [text the report must contain]
  local want="$1" what="$2" needle="${3:-}" out rc
  out="$(bash "$check" "$root/src" 2>&1)"; rc=$?
  if [ "$want" = PASS ] && [ $rc -ne 0 ]; then echo "FAIL: $what: the check failed: $out"; fail=1; fi
  if [ "$want" = FAIL ] && [ $rc -eq 0 ]; then echo "FAIL: $what: the check passed"; fail=1; fi
  if [ -n "$needle" ] && [[ "$out" != *"$needle"* ]]; then echo "FAIL: $what: report lacks \"$needle\": $out"; fail=1; fi
}

make_tree; expect PASS "a clean tree"
make_tree; echo '#include "track/Track.h"' >> "$root/src/model/Level.h"
expect FAIL "model includes track (upwards)" "model may not include track"
make_tree; echo '#include "menu/Menu.h"' >> "$root/src/track/Track.cpp"
expect FAIL "track includes menu (sideways)" "track may not include menu"
make_tree; echo '#include "model/Level.h"' >> "$root/src/platform/core/Engine.cpp"
expect FAIL "the platform includes the game" "platform/core may not include model"
make_tree; echo '#include <SDL2/SDL.h>' >> "$root/src/track/Track.cpp"
expect FAIL "game code includes SDL" "<SDL2/SDL.h>"
make_tree; mkdir -p "$root/src/extra"; echo 'int x;' > "$root/src/extra/Stray.cpp"
expect FAIL "a folder outside the table" "not a layer"
exit $fail
