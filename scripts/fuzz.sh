#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/) with clang into build-fuzz/ and runs each for a given
# time, seeded from the game's own level texts, mine layouts, input scripts, stamps and
# preference files. A crash, a leak or undefined behaviour stops the run with its input
# saved under build-fuzz/findings/; the exit code is then not 0.
#   bash scripts/fuzz.sh            # 10 seconds per target
#   bash scripts/fuzz.sh 600        # ten minutes per target
#   bash scripts/fuzz.sh 60 StampFuzz
#   QUELLIX_FUZZ_RUNS=10000000 bash scripts/fuzz.sh 3600   # stop at 10^7 executions or an hour
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-10}"
shift || true
build="${QUELLIX_FUZZ_DIR:-$root/build-fuzz}"
jobs="${QUELLIX_JOBS:-$(nproc)}"
bash "$root/scripts/setup.sh"
if ! command -v clang++-14 >/dev/null 2>&1; then
  echo "quellix fuzz: clang++-14 is missing (scripts/setup.sh installs it)" >&2
  exit 1
fi
if [ ! -f "$build/build.ninja" ]; then
  launcher=()
  if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 \
    -DCMAKE_CXX_COMPILER=clang++-14 -DQUELLIX_FUZZ=ON -DQUELLIX_TESTS=OFF -DQUELLIX_BENCHMARKS=OFF \
    -DQUELLIX_WERROR=OFF "${launcher[@]}" >/dev/null
fi
cmake --build "$build" --target fuzz_all -- -j"$jobs"

targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(LevelTextFuzz MineLayoutFuzz InputScriptFuzz StampFuzz LevelCheckFuzz PreferencesFuzz)

# Seeds: what the game itself reads.
seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds"/{levels,mines,scripts,stamps,prefs}
# The built-in level table's texts, and the level texts the tests play.
grep -hoE 'R"\(\{[^)]*\}\)"' "$root/src/menu/LevelTable.cpp" "$root"/tests/level/*.cpp | sed -E 's/^R"\((.*)\)"$/\1/' |
  sort -u | awk -v d="$seeds/levels" '{ print > (d "/level_" NR ".json") }' || true
grep -rhoE '"MineLevel":"[^"]*"' "$seeds/levels" | sed -E 's/"MineLevel":"([^"]*)"/\1/' | sort -u |
  awk -v d="$seeds/mines" '{ print > (d "/layout_" NR) }' || true
printf 'at 0 aim sphere 0 3\nat 0.5 aim point 0 5 40\nat 1 trigger\nat 1.2 touchpad\nat 2 touchpad hold 1.5\nat 9 back\n' \
  > "$seeds/scripts/readme.txt"
printf 'Tuesday, 17 December 2019\n14:05:09' > "$seeds/stamps/readme"
printf 'Saturday, 29 February 2020\n23:59:59' > "$seeds/stamps/leap"
printf 'music_volume=0.8\nwindow_mode=windowed\nhand=right\nsubtitles=true\n' > "$seeds/prefs/basic.cfg"
printf '# a comment\n\nhand = left\n' > "$seeds/prefs/spaced.cfg"

seed_dir() {
  case "$1" in
    LevelTextFuzz | LevelCheckFuzz) echo "$seeds/levels" ;;
    MineLayoutFuzz) echo "$seeds/mines" ;;
    InputScriptFuzz) echo "$seeds/scripts" ;;
    StampFuzz) echo "$seeds/stamps" ;;
    PreferencesFuzz) echo "$seeds/prefs" ;;
  esac
}

runs=()
[ -n "${QUELLIX_FUZZ_RUNS:-}" ] && runs=(-runs="$QUELLIX_FUZZ_RUNS")
status=0
mkdir -p "$build/findings" "$build/corpus"
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  mkdir -p "$corpus"
  echo "== $t: ${seconds}s"
  if ! "$build/fuzz/$t" -max_total_time="$seconds" "${runs[@]}" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$build/findings/$t-" "$corpus" "$(seed_dir "$t")" \
      > "$build/$t.log" 2>&1; then
    status=1
    echo "quellix fuzz: $t found a fault; see $build/$t.log and $build/findings/" >&2
    tail -40 "$build/$t.log" >&2
  fi
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)|cov: ' "$build/$t.log" | tail -3 || true
done
exit $status
