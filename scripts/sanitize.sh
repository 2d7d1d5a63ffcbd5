#!/usr/bin/env bash
# The sanitizer build (AddressSanitizer, UndefinedBehaviorSanitizer, LeakSanitizer).
#   scripts/sanitize.sh build            configure and build build-asan
#   scripts/sanitize.sh monkey [EVENTS]  random play over every scene (default 500000 events),
#                                        shared among JOBS runs (default: one per core)
# A sanitizer build runs several times slower than the optimised one, so its monkey allows
# 500 ms a frame and 4 s a scene load (MAX_FRAME_MS, MAX_LOAD_MS) instead of 100 ms and 700 ms.
set -euo pipefail
cd "$(dirname "$0")/.."
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
build() {
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBM_WERROR=ON -DBM_SANITIZE=ON -DBM_BENCH=OFF -DBM_ASSETS=ON -DBM_UNITY=ON \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" >/dev/null
  cmake --build build-asan
}
case "${1:-build}" in
  build) scripts/deps.sh; build ;;
  monkey)
    # The events are shared among JOBS runs side by side (default: one per core), each with
    # its own seed (SEED, SEED+1, ...) and failure folder; a failing run's log is printed.
    # Every second run plays with the demonstration adverts, so full-screen cards (and the
    # loading screens' advert passes) come up in random play too.
    events=${2:-500000}
    seed=${SEED:-$(date +%s)}
    jobs=${JOBS:-$(nproc)}
    [ "$jobs" -ge 1 ] && [ "$jobs" -le "$events" ] || jobs=1
    [ -x build-asan/app/boomanor ] || { scripts/deps.sh; build; }
    rm -rf build-asan/monkey
    mkdir -p build-asan/monkey
    pids=()
    for ((j = 0; j < jobs; ++j)); do
      share=$((events / jobs + (j < events % jobs ? 1 : 0)))
      mkdir -p "build-asan/monkey/$j"
      ads=none
      [ $((j % 2)) -eq 1 ] && ads=demo
      build-asan/app/boomanor --headless --monkey "$share" --seed $((seed + j)) --all-scenes --ads "$ads" \
        --failure-dir "build-asan/monkey/$j" --max-frame-ms "${MAX_FRAME_MS:-500}" \
        --max-load-ms "${MAX_LOAD_MS:-4000}" --log warning >"build-asan/monkey/$j.log" 2>&1 &
      pids+=($!)
    done
    failed=0
    for ((j = 0; j < jobs; ++j)); do
      if wait "${pids[j]}"; then
        tail -n 1 "build-asan/monkey/$j.log"
      else
        echo "== monkey run $j (seed $((seed + j)), adverts $([ $((j % 2)) -eq 1 ] && echo demo || echo none)) failed:" >&2
        tail -n 60 "build-asan/monkey/$j.log" >&2
        failed=1
      fi
    done
    exit "$failed"
    ;;
  *) echo "usage: scripts/sanitize.sh build | monkey [EVENTS]" >&2; exit 2 ;;
esac
