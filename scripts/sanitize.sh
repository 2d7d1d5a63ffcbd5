#!/usr/bin/env bash
# The sanitizer build (AddressSanitizer, UndefinedBehaviorSanitizer, LeakSanitizer).
#   scripts/sanitize.sh build            configure and build build-asan
#   scripts/sanitize.sh monkey [EVENTS]  random play over every scene (default 500000 events)
# A sanitizer build runs several times slower than the optimised one, so its monkey allows
# 500 ms a frame and 4 s a scene load (MAX_FRAME_MS, MAX_LOAD_MS) instead of 100 ms and 700 ms.
set -euo pipefail
cd "$(dirname "$0")/.."
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
build() {
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBM_WERROR=ON -DBM_SANITIZE=ON -DBM_BENCH=OFF -DBM_ASSETS=ON \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" >/dev/null
  cmake --build build-asan
}
case "${1:-build}" in
  build) scripts/deps.sh; build ;;
  monkey)
    events=${2:-500000}
    seed=${SEED:-$(date +%s)}
    [ -x build-asan/app/boomanor ] || { scripts/deps.sh; build; }
    mkdir -p build-asan/monkey
    build-asan/app/boomanor --headless --monkey "$events" --seed "$seed" --all-scenes \
      --failure-dir build-asan/monkey --max-frame-ms "${MAX_FRAME_MS:-500}" --max-load-ms "${MAX_LOAD_MS:-4000}" --log warning
    ;;
  *) echo "usage: scripts/sanitize.sh build | monkey [EVENTS]" >&2; exit 2 ;;
esac
