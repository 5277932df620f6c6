#!/usr/bin/env bash
# The long run: the campaign in a window under a virtual display, played by the built-in
# player, with the game's resident memory sampled every 10 seconds.
#   bash scripts/soak.sh [seconds] [out.csv]     # default 1800 s, soak.csv
# The CSV holds seconds since start, resident memory in KB and the levels completed so far.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-1800}"
out="${2:-soak.csv}"
build="${QUELLIX_BUILD_DIR:-$root/build}"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
bash "$root/scripts/build.sh" >/dev/null
xvfb-run -a -s "-screen 0 1280x720x24" "$build/quellix" --autoplay --data-dir "$data" >/dev/null 2>&1 &
runner=$!
# The game is the xvfb-run's child; find it by its parent, not by name.
game=""
for _ in $(seq 1 50); do
  game="$(pgrep -P "$(pgrep -P "$runner" -n || echo 0)" -n quellix 2>/dev/null || true)"
  [ -z "$game" ] && game="$(pgrep -P "$runner" -n quellix 2>/dev/null || true)"
  [ -n "$game" ] && break
  sleep 0.2
done
if [ -z "$game" ]; then
  echo "quellix soak: the game did not start" >&2
  kill "$runner" 2>/dev/null || true
  exit 1
fi
echo "seconds,rss_kb,levels_completed" > "$out"
start=$(date +%s)
while kill -0 "$game" 2>/dev/null; do
  now=$(( $(date +%s) - start ))
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$game/status" 2>/dev/null || echo 0)
  levels=$(sqlite3 -readonly "$data/progress.db" "select count(*) from settings where key like 'lvl_%' and value=1" 2>/dev/null || echo "")
  echo "$now,$rss,$levels" >> "$out"
  [ "$now" -ge "$seconds" ] && break
  sleep 10
done
if ! kill -0 "$game" 2>/dev/null; then
  echo "quellix soak: the game ended before the soak did" >&2
  exit 1
fi
kill "$game" 2>/dev/null || true
wait "$runner" 2>/dev/null || true
echo "quellix soak: $(( $(wc -l < "$out") - 1 )) samples in $out"
