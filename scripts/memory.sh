#!/usr/bin/env bash
# Memory of a running windowed level: the game in a window under a virtual display (software
# GL), a track level from the built-in table played by the built-in player, measured once
# play is steady.
#   bash scripts/memory.sh [seconds] [--heap]      # default 15 s of play
# Prints the resident memory (VmRSS, VmHWM = peak, anonymous and file-backed) and what
# holds it, mapping by mapping. With --heap the level is played a second time under
# heaptrack (Debian package "heaptrack", not needed otherwise), stopped with SIGKILL at
# the same moment so nothing is freed first, and every live heap block is put to the
# game's function that asked for it: "ours" when the game allocated it itself, "in a
# library" when the block belongs to a library it called (the GL driver, OpenAL, SDL).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds=15
heap=0
for a in "$@"; do
  case "$a" in
    --heap) heap=1 ;;
    *[!0-9]* | "") echo "usage: memory.sh [seconds] [--heap]" >&2; exit 2 ;;
    *) seconds="$a" ;;
  esac
done
build="${QUELLIX_BUILD_DIR:-$root/build}"
[ -n "${QUELLIX_BUILD_DIR:-}" ] || bash "$root/scripts/build.sh" >/dev/null
game="$build/quellix"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The first track level of the table, with a level number so that its chain rolls in.
"$game" --levels | grep -m1 '"Level_type":1,.*"Path_ID"' | sed 's/^{/{"Level_Number":5,/' > "$work/level.json"
[ -s "$work/level.json" ] || { echo "quellix memory: the level table has no track level" >&2; exit 1; }

# Starts the game (under the given wrapper), waits for `seconds` of play, leaves its pid in
# $pid; the wrapper's own pid is written to $work/wrapper by the shell it runs in.
start() {
  mkdir -p "$work/data"
  xvfb-run -a -s "-screen 0 1280x720x24" bash -c 'echo $$ > "$0"; exec "$@"' "$work/wrapper" "$@" \
    --data-dir "$work/data" --level-file "$work/level.json" --autoplay >"$work/out.log" 2>&1 &
  runner=$!
  pid=""
  for _ in $(seq 1 100); do
    if [ -s "$work/wrapper" ]; then
      w="$(cat "$work/wrapper")"
      if [ "$(cat "/proc/$w/comm" 2>/dev/null)" = quellix ]; then pid="$w"; else pid="$(pgrep -P "$w" -x quellix || true)"; fi
      [ -n "$pid" ] && break
    fi
    sleep 0.1
  done
  [ -n "$pid" ] || { echo "quellix memory: the game did not start" >&2; cat "$work/out.log" >&2; exit 1; }
  sleep "$seconds"
  kill -0 "$pid" 2>/dev/null || { echo "quellix memory: the game ended early" >&2; cat "$work/out.log" >&2; exit 1; }
}

start "$game"
echo "== resident memory after $seconds s of play (pid $pid)"
grep -E '^(VmHWM|VmRSS|RssAnon|RssFile|RssShmem|Threads):' "/proc/$pid/status"
python3 "$root/scripts/memory-report.py" mappings "/proc/$pid/smaps"
kill "$pid"
wait "$runner" 2>/dev/null || true

if [ "$heap" = 1 ]; then
  command -v heaptrack >/dev/null || { echo "quellix memory: --heap needs heaptrack (apt-get install heaptrack)" >&2; exit 1; }
  rm -f "$work/wrapper"
  start heaptrack -o "$work/heap" "$game"
  kill -KILL "$pid"
  wait "$runner" 2>/dev/null || true
  for _ in $(seq 1 100); do [ -s "$work/heap.zst" ] && break; sleep 0.1; done
  heaptrack_print -f "$work/heap.zst" -p 0 -a 0 -T 0 --flamegraph-cost-type leaked -F "$work/heap.stacks" >/dev/null 2>&1
  echo "== live heap after $seconds s of play, by the game's function that asked for it"
  python3 "$root/scripts/memory-report.py" heap "$work/heap.stacks"
fi
