#!/usr/bin/env bash
# What each scene costs at rest in a window: frames drawn a second and the share of one
# core the program uses, measured over REST seconds after SETTLE seconds untouched, under
# a virtual X display (xvfb-run) at 1280x720.
#
#   scripts/rest-cost.sh BUILD_DIR [SCENE...]      (SETTLE=3 REST=20 by default)
#
# Frames drawn are counted as the frames handed to the display (SDL_RenderPresent), by a
# small preloaded counter built here, so any build of the game can be measured the same way.
set -euo pipefail
build=${1:?usage: scripts/rest-cost.sh BUILD_DIR [SCENE...]}
shift
scenes=("$@")
[ ${#scenes[@]} -gt 0 ] || scenes=(Title MainMenu Loading LoadingMenu OutDoorScene BedRoomScene WashRoomScene HallScene DinningScene HangManScene MiniGame1)
settle=${SETTLE:-3}
rest=${REST:-20}
bin="$build/app/boomanor"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/count.c" <<'C'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
static double now(void) { struct timespec t; clock_gettime(CLOCK_BOOTTIME, &t); return t.tv_sec + t.tv_nsec / 1e9; }
static double start = -1, from, to;
static long count;
void SDL_RenderPresent(void* r) {
  static void (*real)(void*);
  if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
  const double t = now();
  if (start < 0) { start = strtod(getenv("BM_COUNT_START"), 0); from = strtod(getenv("BM_COUNT_FROM"), 0); to = strtod(getenv("BM_COUNT_TO"), 0); }
  if (t - start >= from && t - start < to) ++count;
  real(r);
}
// SDL turns the TERM signal into a quit, so this runs when the measured run is ended.
__attribute__((destructor)) static void report(void) {
  FILE* f = fopen(getenv("BM_COUNT_OUT"), "w");
  if (f) { fprintf(f, "%ld\n", count); fclose(f); }
}
C
cc -shared -fPIC -O2 -o "$work/count.so" "$work/count.c" -ldl
hz=$(getconf CLK_TCK)
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# One virtual display for all the runs (the first free number; Xvfb says which).
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
printf "%-14s %8s %8s\n" scene "drawn/s" "CPU %"
for s in "${scenes[@]}"; do
  out="$work/$s.count"
  rm -f "$out"
  # The counter counts presents between SETTLE and SETTLE + REST seconds after launch.
  LD_PRELOAD="$work/count.so" BM_COUNT_OUT="$out" BM_COUNT_START="$(awk '{print $1}' /proc/uptime)" \
    BM_COUNT_FROM="$settle" BM_COUNT_TO="$((settle + rest))" SDL_AUDIODRIVER=dummy \
    "$bin" --mute --scene "$s" --data "$work/data" >/dev/null 2>"$work/$s.err" &
  pid=$!
  sleep "$settle"
  t0=$(ticks "$pid")
  sleep "$rest"
  t1=$(ticks "$pid")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  drawn=0
  [ -s "$out" ] && drawn=$(cat "$out")
  awk -v s="$s" -v d="$drawn" -v r="$rest" -v a="$t0" -v b="$t1" -v hz="$hz" \
    'BEGIN { printf "%-14s %8.1f %8.1f\n", s, d / r, (b - a) / hz / r * 100 }'
done
