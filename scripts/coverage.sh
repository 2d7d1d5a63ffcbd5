#!/usr/bin/env bash
# What random play reaches: builds the program with gcov counters (build-cov), plays the
# monkey over every scene (every second run with the demonstration adverts), and prints, for
# every behaviour class of game/, how many of its operations ran and which never did.
# Not part of the tests: a measure for whoever widens the monkey's reach.
#   scripts/coverage.sh [EVENTS]     default 200000 events, shared among JOBS runs (default 4, at most 6)
set -euo pipefail
cd "$(dirname "$0")/.."
events=${1:-200000}
jobs=${JOBS:-4}
[ "$jobs" -ge 1 ] && [ "$jobs" -le 6 ] || { echo "JOBS: 1 to 6 (the machine is shared)" >&2; exit 2; }
seed=${SEED:-20270104}
cmake -S . -B build-cov -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBM_TESTS=OFF -DBM_BENCH=OFF -DBM_ASSETS=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g --coverage" -DCMAKE_EXE_LINKER_FLAGS="--coverage" >/dev/null
cmake --build build-cov --target boomanor -j "${BUILD_JOBS:-8}"
find build-cov -name '*.gcda' -delete
rm -rf build-cov/monkey && mkdir -p build-cov/monkey
# The runs play their own copy of the scenes and generated assets: an edit or a rebuild of
# the tree while they play (they take a while) must not change the rooms under them.
play=build-cov/play
rm -rf "$play" && mkdir -p "$play"
cp -a content "$play/content"
cp -a build-cov/content "$play/generated"
pids=()
for ((j = 0; j < jobs; ++j)); do
  share=$((events / jobs + (j < events % jobs ? 1 : 0)))
  ads=none
  [ $((j % 2)) -eq 1 ] && ads=demo
  # Coverage counters make frames slow: the frame and load limits are not what this measures.
  build-cov/app/boomanor --headless --monkey "$share" --seed $((seed + j)) --all-scenes --ads "$ads" \
    --content "$play/content" --generated "$play/generated" \
    --failure-dir build-cov/monkey --max-frame-ms 5000 --max-load-ms 20000 --log error \
    >"build-cov/monkey/$j.log" 2>&1 &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p" || echo "a monkey run failed: see build-cov/monkey/" >&2; done
tail -q -n 1 build-cov/monkey/*.log
# One gcov report (JSON) per object file of the game library, then a table by class.
out=build-cov/gcov
rm -rf "$out" && mkdir -p "$out"
objdir=build-cov/game/CMakeFiles/game.dir
(cd "$out" && find "../../$objdir" -name '*.gcda' -print0 | xargs -0 gcov --json-format --demangled-names >/dev/null 2>&1 || true)
python3 - "$out" <<'EOF'
import glob, gzip, json, re, sys
funcs = {}
for f in glob.glob(sys.argv[1] + "/*.gcov.json.gz"):
    with gzip.open(f) as g:
        data = json.load(g)
    for unit in data["files"]:
        if "/game/" not in unit["file"] or not unit["file"].endswith(".cpp"):
            continue
        for fn in unit["functions"]:
            name = fn.get("demangled_name", fn["name"])
            m = re.match(r"game::(\w+)::(~?\w+)\(", name)
            if not m or "lambda" in name:
                continue
            key = (m.group(1), m.group(2))
            funcs[key] = max(funcs.get(key, 0), fn["execution_count"])
classes = {}
for (cls, op), count in funcs.items():
    classes.setdefault(cls, []).append((op, count))
print(f"{'class':32} {'ran':>9}  never run")
for cls in sorted(classes):
    ops = classes[cls]
    ran = sum(1 for _, c in ops if c > 0)
    never = sorted({op for op, c in ops if c == 0})
    print(f"{cls:32} {ran:>4}/{len(ops):<4}  {', '.join(never)}")
EOF
