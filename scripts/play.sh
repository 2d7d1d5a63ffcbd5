#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it in a window.
# Extra arguments go to boomanor (e.g. --scene BedRoomScene).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBM_ASSETS=ON >/dev/null
cmake --build build --target boomanor
exec build/app/boomanor "$@"
