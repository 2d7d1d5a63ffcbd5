#!/usr/bin/env bash
# Installs the Debian 12 packages the game needs to build, test and run.
# Safe to run again: it only asks apt for what is missing.
#   scripts/deps.sh       what the desktop build and its tests need
#   scripts/deps.sh web   what the browser build (scripts/web.sh) and its tests need:
#                         Debian's emscripten, dpkg-dev for apt-get source, and Chromium
set -euo pipefail
if [ "${1:-}" = web ]; then
  PKGS=(emscripten dpkg-dev chromium)
else
PKGS=(
  build-essential cmake ninja-build pkg-config ccache
  clang libclang-rt-14-dev
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libbox2d-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  librsvg2-bin festival festvox-us-slt-hts sox vorbis-tools fonts-sil-andika
  desktop-file-utils appstream
  xvfb
)
fi
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo -n"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
