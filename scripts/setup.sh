#!/usr/bin/env bash
# Installs the Debian packages Quellix builds and tests with. Safe to run again:
# packages already present are skipped, so a second run does not touch apt at all.
# With --packaging it also installs what building the Debian package takes.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libepoxy-dev libglm-dev libsdl2-ttf-dev fonts-dejavu-core libstb-dev
  libopenal-dev libbullet-dev nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev
  libopenxr-dev libx11-dev openxr-layer-corevalidation libgtest-dev libgmock-dev libbenchmark-dev
  libcpp-httplib-dev libssl-dev libpq-dev postgresql
  xvfb xauth libgl1-mesa-dri
  espeak-ng
  python3 desktop-file-utils appstream
  clang-14 libfuzzer-14-dev
)
if [ "${1:-}" = "--packaging" ]; then
  PACKAGES+=(dpkg-dev debhelper fakeroot lintian)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "quellix setup: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
    exit 1
  fi
fi

echo "quellix setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
