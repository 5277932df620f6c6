#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite (the README's test command).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
bash "$root/scripts/check-layers.sh"
build="${QUELLIX_BUILD_DIR:-$root/build}"
# Rendering tests need a display; give them a virtual one when there is none.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" ctest --test-dir "$build" --output-on-failure -j"${QUELLIX_JOBS:-$(nproc)}"
fi
exec ctest --test-dir "$build" --output-on-failure -j"${QUELLIX_JOBS:-$(nproc)}"
