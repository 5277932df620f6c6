#!/usr/bin/env bash
# Builds everything (game, tests, benchmarks) as a Release build, -O3, with warnings as
# errors, into build-release/: the build players and packagers make must stay clean.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUELLIX_RELEASE_BUILD_DIR:-$root/build-release}"
bash "$root/scripts/setup.sh"
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUELLIX_WERROR=ON "${launcher[@]}" >/dev/null
cmake --build "$build" -- -j"${QUELLIX_JOBS:-$(nproc)}"
"$build/quellix" --version
