#!/usr/bin/env bash
# Installs what is missing, builds optimised and runs the benchmarks (not part of the tests).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench --target benchmarks
exec build-bench/bench/benchmarks "$@"
