#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for the given seconds (default 60):
#   scripts/fuzz.sh [SECONDS] [TARGET...]     targets: scene settings script recording
# Crashes are kept in fuzz/findings/; each one found becomes a regression test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
secs=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(scene settings script recording)
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBM_FUZZ=ON \
  -DBM_BENCH=OFF >/dev/null
cmake --build build-fuzz --target $(printf 'fuzz_%s ' "${targets[@]}") content_assets
mkdir -p fuzz/findings
for t in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$t
  mkdir -p "$corpus"
  case $t in
    scene) cp content/scenes/*.json content/templates/*.json "$corpus"/ 2>/dev/null || true ;;
    settings) cp fuzz/seeds/settings/* "$corpus"/ ;;
    script) cp tests/scenarios/*.script fuzz/seeds/script/* "$corpus"/ 2>/dev/null || true ;;
    recording) cp fuzz/seeds/recording/* "$corpus"/ ;;
  esac
  echo "== fuzz_$t for ${secs}s"
  build-fuzz/fuzz/fuzz_$t -max_total_time="$secs" -artifact_prefix=fuzz/findings/$t- -print_final_stats=1 "$corpus"
done
