#!/usr/bin/env bash
# Checks every include of src/ against the layer table (src/layers.txt): a folder may
# include headers of its own folder and of the libraries below it (directly or through
# those), and only the platform's backend and subsystem folders may include the system
# libraries they wrap. Prints each offending line and fails; passes silently.
#
#   scripts/check-layers.sh [SRC_DIR]     (default: the project's src/)
set -euo pipefail
src="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/src}"
table="$src/layers.txt"
[ -f "$table" ] || { echo "check-layers: no layer table at $table" >&2; exit 2; }

# The system headers each folder may include; every other folder may include none.
declare -A system_allowed=(
  [platform/desktop]='SDL|GL/|epoxy|AL/|stb/'
  [platform/xr]='openxr|SDL|GL/|epoxy|X11/|EGL/'
  [platform/physics]='btBullet|bullet/'
  [platform/services]='sqlite3|curl/|openssl/'
)
wrapped='SDL|GL/|epoxy|AL/|stb/|openxr|X11/|EGL/|btBullet|bullet/|sqlite3|curl/|openssl/'

declare -A below=()
declare -a layers=()
while IFS= read -r line; do
  line="${line%%#*}"
  [[ "$line" =~ ^([a-z/]+):(.*)$ ]] || continue
  layers+=("${BASH_REMATCH[1]}")
  below["${BASH_REMATCH[1]}"]="${BASH_REMATCH[2]}"
done < "$table"

# What a layer may reach: itself and everything below it, transitively.
reach() {
  local -A seen=()
  local -a todo=("$1")
  while [ ${#todo[@]} -gt 0 ]; do
    local l="${todo[-1]}"; unset 'todo[-1]'
    [ -n "${seen[$l]:-}" ] && continue
    seen[$l]=1
    for b in ${below[$l]:-}; do todo+=("$b"); done
  done
  echo "${!seen[@]}"
}

# The layer an include names: the longest listed folder its path starts with.
layer_of() {
  local path="$1" best=""
  for l in "${layers[@]}"; do
    if [[ "$path" == "$l/"* ]] && [ ${#l} -gt ${#best} ]; then best="$l"; fi
  done
  echo "$best"
}

status=0
for l in "${layers[@]}"; do
  dir="$src/$l"
  [ -d "$dir" ] || continue
  allowed=" $(reach "$l") "
  sys="${system_allowed[$l]:-}"
  while IFS= read -r hit; do
    file="${hit%%:*}"; rest="${hit#*:}"; lineno="${rest%%:*}"; text="${rest#*:}"
    if [[ "$text" =~ \#include[[:space:]]*\"([^\"]+)\" ]]; then
      inc="${BASH_REMATCH[1]}"
      target="$(layer_of "$inc")"
      if [ -z "$target" ]; then
        [[ "$inc" == */* ]] && { echo "$file:$lineno: includes \"$inc\", which is in no layer of $table"; status=1; }
      elif [[ "$allowed" != *" $target "* ]]; then
        echo "$file:$lineno: $l may not include $target (\"$inc\")"; status=1
      fi
    elif [[ "$text" =~ \#include[[:space:]]*\<([^\>]+)\> ]]; then
      inc="${BASH_REMATCH[1]}"
      if [[ "$inc" =~ ^($wrapped) ]] && { [ -z "$sys" ] || ! [[ "$inc" =~ ^($sys) ]]; }; then
        echo "$file:$lineno: $l may not include the system header <$inc>"; status=1
      fi
    fi
  done < <(grep -nH '#include' "$dir"/*.h "$dir"/*.cpp 2>/dev/null || true)
done

# Every source file belongs to a listed folder.
while IFS= read -r f; do
  rel="${f#$src/}"
  [ -n "${below[$(dirname "$rel")]+x}" ] || { echo "$f: its folder is not a layer of $table"; status=1; }
done < <(find "$src" -name '*.cpp' -o -name '*.h' | sort)

[ $status -eq 0 ] || echo "check-layers: includes that break the layer order (listed above); the order is src/layers.txt" >&2
exit $status
