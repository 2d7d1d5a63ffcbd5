#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs every test:
# the unit and scenario tests in an optimised build, then again under AddressSanitizer,
# UndefinedBehaviorSanitizer and LeakSanitizer, followed by a short monkey run, and the
# browser build's checks (scripts/web.sh check: the game linked for node against the
# desktop build, and the page played by touch in headless Chromium).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)

echo "== build and test"
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBM_WERROR=ON -DBM_BENCH=OFF -DBM_ASSETS=ON -DBM_UNITY=ON >/dev/null
cmake --build build-test
ctest --test-dir build-test --output-on-failure -j "$jobs"

echo "== browser build: checks"
NATIVE=build-test scripts/web.sh check

echo "== sanitizers: build and test"
scripts/sanitize.sh build
ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== sanitizers: short monkey"
# A fixed seed keeps CI repeatable; the long run (README) takes a new one each time.
# Two runs side by side (the seed and the next), whatever the machine, so CI plays the same.
SEED=${SEED:-20261222} JOBS=${JOBS:-2} scripts/sanitize.sh monkey 20000
