#!/usr/bin/env bash
# The engine layer must not know the game: src/platform includes no game header, and
# game code includes no OS, GL, audio or SDK header.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
status=0
if grep -rnE '#include *[<"](model|track|input|level|menu|controls|services|effects|content)/' src/platform; then
  echo "check-layers: src/platform includes game headers (listed above)" >&2
  status=1
fi
if grep -rnE '#include *<(SDL|GL/|epoxy|AL/|bullet|btBullet|sqlite3|curl/|openxr)' \
     src/model src/track src/input src/level src/menu src/controls src/services src/effects src/content 2>/dev/null; then
  echo "check-layers: game code includes platform libraries directly (listed above)" >&2
  status=1
fi
exit $status
