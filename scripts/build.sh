#!/usr/bin/env bash
# Configures and builds Quellix into build/ (Release with debug info, Ninja), with
# warnings as errors: the project's own builds stay warning-free.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUELLIX_BUILD_DIR:-$root/build}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELLIX_WERROR=ON >/dev/null
elif ! grep -q '^QUELLIX_WERROR:BOOL=ON$' "$build/CMakeCache.txt"; then
  cmake -S "$root" -B "$build" -DQUELLIX_WERROR=ON >/dev/null
fi
cmake --build "$build" -- -j"${QUELLIX_JOBS:-$(nproc)}"
