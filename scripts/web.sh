#!/usr/bin/env bash
# The game in a web browser (WebAssembly, built with Debian's emscripten).
#
#   scripts/web.sh               build build-web/boomanor.html (+ .js, .wasm, data)
#   scripts/web.sh serve [PORT]  serve build-web/ on http://localhost:PORT/ (default 8080)
#   scripts/web.sh check         CI: the game linked for node runs --check, a short monkey
#                                and a screenshot of every scene, compared with the native
#                                build's; then a headless Chromium plays the page by touch
#
# SDL and the libraries under it are built once from Debian's own source packages into
# ~/.cache/boomanor/web-deps/ (keyed by this script's dependency version), never into the
# checkout. Installs what it needs from Debian as root (or through sudo) without asking.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
# Bump when the list or the flags of the dependencies below change: a new folder is built.
DEPS_VERSION=2
CACHE=${BM_WEB_CACHE:-$HOME/.cache/boomanor/web-deps}
PREFIX=$CACHE/v$DEPS_VERSION
JOBS=${JOBS:-$(nproc)}
BUILD=${BM_WEB_BUILD:-build-web}

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo -n"; fi

install_packages() {
  scripts/deps.sh web
  # apt-get source needs a deb-src entry; Debian's images ship only binary ones.
  if ! apt-get source --print-uris libogg >/dev/null 2>&1; then
    echo "Adding Debian's source packages to apt (deb-src)"
    $SUDO tee /etc/apt/sources.list.d/boomanor-src.sources >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    $SUDO apt-get update -q
  fi
}

# emscripten's own libraries come prebuilt for a few variants only (Debian freezes its
# cache); the exception-handling ones are built on first use into a cache of ours.
setup_emscripten() {
  # Its JavaScript tools need Debian's node modules (acorn), also under a node from elsewhere.
  export NODE_PATH=/usr/share/nodejs:/usr/lib/nodejs${NODE_PATH:+:$NODE_PATH}
  export EM_CACHE=$CACHE/emcache-$(emcc -dumpversion)
  export EM_FROZEN_CACHE=0
  if [ ! -e "$EM_CACHE/.seeded" ]; then
    rm -rf "$EM_CACHE" && mkdir -p "$(dirname "$EM_CACHE")"
    cp -a /usr/share/emscripten/cache "$EM_CACHE" && rm -f "$EM_CACHE/cache.lock"
    touch "$EM_CACHE/.seeded"
  fi
  export PKG_CONFIG_LIBDIR=$PREFIX/lib/pkgconfig:$PREFIX/share/pkgconfig
  unset PKG_CONFIG_PATH
}

build_deps() {
  [ -e "$PREFIX/.complete" ] && return 0
  echo "== web: building SDL and its libraries for the browser (once) into $PREFIX"
  # A page cannot open libraries itself: everything is linked in (no *_SHARED loading).
  local work=$CACHE/work-v$DEPS_VERSION
  rm -rf "$work" "$PREFIX" && mkdir -p "$work" "$PREFIX"
  export CFLAGS="-O2" CXXFLAGS="-O2"
  local cm=(emcmake cmake -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX"
            -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF)
  local conf=(emconfigure ./configure --host=wasm32-unknown-emscripten --prefix="$PREFIX"
              --disable-shared --enable-static CPPFLAGS="-I$PREFIX/include" LDFLAGS="-L$PREFIX/lib")
  src() {  # unpack a Debian source package, print its folder
    (cd "$work" && apt-get source -q --only-source "$1" >/dev/null 2>&1) || { echo "apt-get source $1 failed" >&2; exit 1; }
    find "$work" -maxdepth 1 -mindepth 1 -type d -name "$2*" | head -1
  }
  cmake_build() {  # DIR ARGS...
    local d=$1; shift
    "${cm[@]}" -S "$d" -B "$d/_b" "$@" >"$d/_log" 2>&1 || { tail -30 "$d/_log"; exit 1; }
    cmake --build "$d/_b" -j "$JOBS" >>"$d/_log" 2>&1 && cmake --install "$d/_b" >>"$d/_log" 2>&1 || { tail -30 "$d/_log"; exit 1; }
  }
  conf_build() {  # DIR ARGS...
    local d=$1; shift
    # Older packages' config.sub does not know emscripten; libpng's (newer) does.
    if ! (cd "$d" && ./config.sub wasm32-unknown-emscripten >/dev/null 2>&1); then
      cp "$work"/libpng1.6-*/config.sub "$work"/libpng1.6-*/config.guess "$d"/
    fi
    (cd "$d" && "${conf[@]}" "$@" >_log 2>&1 && emmake make -j "$JOBS" >>_log 2>&1 && emmake make install >>_log 2>&1) \
      || { tail -30 "$d/_log"; exit 1; }
  }
  local d
  d=$(src zlib zlib-); (cd "$d" && emconfigure ./configure --static --prefix="$PREFIX" >_log 2>&1 &&
    emmake make -j "$JOBS" libz.a >>_log 2>&1 && emmake make install >>_log 2>&1) || { tail -30 "$d/_log"; exit 1; }
  echo "   zlib"
  d=$(src libpng1.6 libpng1.6-); conf_build "$d"; echo "   libpng"
  d=$(src libogg libogg-); conf_build "$d"; echo "   libogg"
  d=$(src libvorbis libvorbis-); conf_build "$d" --disable-docs --disable-examples --disable-oggtest; echo "   libvorbis"
  d=$(src freetype freetype-); cmake_build "$d" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON; echo "   freetype"
  d=$(src libsdl2 libsdl2-); cmake_build "$d" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF; echo "   SDL2"
  d=$(src libsdl2-image libsdl2-image-); cmake_build "$d" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SHARED=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF \
    -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF \
    -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF; echo "   SDL2_image"
  d=$(src libsdl2-mixer libsdl2-mixer-); cmake_build "$d" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_VORBIS=VORBISFILE -DSDL2MIXER_VORBIS_VORBISFILE_SHARED=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_CMD=OFF; echo "   SDL2_mixer"
  d=$(src libsdl2-ttf libsdl2-ttf-); cmake_build "$d" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
    -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_FREETYPE_SHARED=OFF; echo "   SDL2_ttf"
  d=$(src box2d box2d-); cmake_build "$d" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF; echo "   box2d"
  d=$(src nlohmann-json3 nlohmann-json3-); cmake_build "$d" -DJSON_BuildTests=OFF; echo "   nlohmann-json"
  rm -rf "$work"
  touch "$PREFIX/.complete"
  # Folders of earlier versions of this list are of no more use.
  find "$CACHE" -mindepth 1 -maxdepth 1 -name 'v*' ! -name "v$DEPS_VERSION" -exec rm -rf {} +
}

# The game itself into DIR: build_game DIR TARGETS [CMAKE ARGS...]
build_game() {
  local dir=$1 targets=$2; shift 2
  emcmake cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBM_TESTS=OFF -DBM_BENCH=OFF \
    -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" "$@" >/dev/null
  # shellcheck disable=SC2086
  cmake --build "$dir" -j "$JOBS" --target $targets >"$dir/build.log" 2>&1 || { tail -40 "$dir/build.log"; exit 1; }
  if grep -q "warning:" "$dir/build.log"; then grep "warning:" "$dir/build.log" | sort -u | head -20; fi
}

cmd=${1:-build}
case "$cmd" in
  build)
    install_packages
    setup_emscripten
    build_deps
    build_game "$BUILD" boomanor -DBM_ASSETS=ON
    echo "Built $BUILD/boomanor.html; play it with: scripts/web.sh serve"
    ;;
  serve)
    port=${2:-8080}
    [ -e "$BUILD/boomanor.html" ] || { echo "No $BUILD/boomanor.html yet: run scripts/web.sh first" >&2; exit 1; }
    echo "Boo Manor on http://localhost:$port/ (Ctrl+C stops)"
    exec node scripts/web/serve.js "$BUILD" "$port"
    ;;
  check)
    # CI's guard on the browser build, against the desktop build in NATIVE (default
    # build-test, whose content it packages too). The game linked for node must agree with
    # the desktop's: the content check, a short monkey, and every scene's screenshot (no
    # pixel more than 8 levels of 255 apart: the desktop's SDL blends with SIMD, the
    # browser's without, which rounds a few colours by 1-3 levels; the toolchain's tail-call
    # miscompile moved text and lost fills over hundreds of thousands of pixels). Then
    # headless Chromium plays the page by touch (scripts/web/smoke.js).
    native=${NATIVE:-build-test}
    [ -x "$native/app/boomanor" ] || { echo "web.sh check: no desktop build in $native (NATIVE=DIR)" >&2; exit 1; }
    gen=$(cd "$native" && pwd)/content
    ci=${BM_WEB_CI_BUILD:-build-web-ci}
    install_packages
    setup_emscripten
    build_deps
    echo "== web: the game for node and for the page"
    build_game "$ci" "boomanor boomanor_node" -DBM_WERROR=ON -DBM_ASSETS=OFF -DBM_PREBUILT_CONTENT_DIR="$gen"
    out=$ROOT/$ci/check && rm -rf "$out" && mkdir -p "$out"
    run_node() { (cd "$out" && node --no-experimental-fetch "$ROOT/$ci/app/boomanor_node.js" \
                   --content "$ROOT/content" --generated "$gen" "$@"); }
    run_node --check "$ROOT/content" | tail -1
    run_node --headless --monkey "${WEB_MONKEY:-3000}" --all-scenes --seed 20270104 | tail -1
    failed=0
    for scene in $(node -e 'console.log(require(process.argv[1]).scenes.join(" "))' "$ROOT/content/scenes/catalogue.json"); do
      "$native/app/boomanor" --content "$ROOT/content" --generated "$gen" --headless --scene "$scene" --frames 40 \
        --seed 7 --screenshot "$out/$scene-desktop.png" >/dev/null
      run_node --headless --scene "$scene" --frames 40 --seed 7 --screenshot "$out/$scene-web.png" >/dev/null
      printf '   %-14s ' "$scene"
      node scripts/web/pngdiff.js "$out/$scene-desktop.png" "$out/$scene-web.png" "${WEB_MAX_PIXELS:-0}" "${WEB_LEVELS:-8}" || failed=1
    done
    [ $failed -eq 0 ] || { echo "web: the browser build draws differently from the desktop's (pictures in $out)"; exit 1; }
    echo "== web: the page in headless Chromium"
    node scripts/web/smoke.js "$ci"
    ;;
  *)
    echo "usage: scripts/web.sh [build | serve [PORT] | check]" >&2
    exit 2
    ;;
esac
