#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs them side by side for the given seconds
# (default 60):
#   scripts/fuzz.sh [SECONDS] [TARGET...]     targets: scene settings script recording
# Each target's log goes to build-fuzz/fuzz-TARGET.log and its corpus grows in
# build-fuzz/corpus/TARGET. Crashes, hangs (over 10 s an input) and leaks are kept in
# fuzz/findings/; each one found becomes a regression test. Extra libFuzzer flags can be
# given in FUZZ_FLAGS; fuzz/TARGET.dict, when there is one, is its dictionary. Exits
# non-zero if any target found something.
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
pids=()
for t in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$t
  mkdir -p "$corpus"
  case $t in
    scene) cp content/scenes/*.json content/templates/*.json "$corpus"/ 2>/dev/null || true ;;
    settings) cp fuzz/seeds/settings/* "$corpus"/ ;;
    script) cp tests/scenarios/*.script fuzz/seeds/script/* "$corpus"/ 2>/dev/null || true ;;
    recording) cp fuzz/seeds/recording/* "$corpus"/ ;;
  esac
  dict=()
  [ -f fuzz/$t.dict ] && dict=(-dict=fuzz/$t.dict)
  # Without a cap libFuzzer keeps inputs near the size of the largest seed; the scene
  # loader must also meet files megabytes long (and nested deep).
  maxlen=()
  [ "$t" = scene ] && maxlen=(-max_len=4000000)
  echo "== fuzz_$t for ${secs}s (log: build-fuzz/fuzz-$t.log)"
  # shellcheck disable=SC2086
  build-fuzz/fuzz/fuzz_$t -max_total_time="$secs" -timeout=10 -rss_limit_mb=4096 \
    -artifact_prefix=fuzz/findings/$t- -print_final_stats=1 "${dict[@]}" "${maxlen[@]}" ${FUZZ_FLAGS:-} "$corpus" \
    >"build-fuzz/fuzz-$t.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    echo "== fuzz_$t: clean"
  else
    echo "== fuzz_$t: FOUND SOMETHING (see build-fuzz/fuzz-$t.log and fuzz/findings/$t-*)"
    status=1
  fi
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)|cov: ' \
    "build-fuzz/fuzz-$t.log" | grep -E '^stat::|DONE' | sed "s/^/   /" || true
done
exit $status
