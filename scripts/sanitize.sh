#!/usr/bin/env bash
# Builds the game and its tests with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-sanitize/ and runs the whole suite there. Any memory error, leak or
# undefined behaviour fails the test that caused it.
#   bash scripts/sanitize.sh            # everything
#   bash scripts/sanitize.sh -R Goals   # extra arguments go to ctest
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUELLIX_SANITIZE_DIR:-$root/build-sanitize}"
jobs="${QUELLIX_JOBS:-$(nproc)}"
bash "$root/scripts/setup.sh"
if [ ! -f "$build/build.ninja" ]; then
  launcher=()
  if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  # -O1 keeps the checked build quick to run while the reports still point at lines.
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DQUELLIX_SANITIZE=address,undefined "${launcher[@]}" >/dev/null
fi
cmake --build "$build" -- -j"$jobs"

# Memory kept by system libraries is theirs, not ours: the suppressions name those
# libraries only, never a file of this project. The software GL driver is loaded for the
# whole run: it is otherwise unloaded when a window closes, and what it still held then
# would be reported as lost although it was the driver's to keep.
export ASAN_OPTIONS="detect_leaks=1:verify_asan_link_order=0:strict_string_checks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
for driver in /usr/lib/x86_64-linux-gnu/dri/swrast_dri.so /usr/lib/*/dri/swrast_dri.so; do
  if [ -f "$driver" ]; then export LD_PRELOAD="$driver${LD_PRELOAD:+:$LD_PRELOAD}"; break; fi
done
export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
cmd=(ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout 900 "$@")
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" "${cmd[@]}"
fi
exec "${cmd[@]}"
