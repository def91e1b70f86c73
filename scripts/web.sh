#!/usr/bin/env bash
# The browser build: installs what is missing (Debian's emscripten and Chromium, the source packages of the
# libraries the game links), builds those libraries for the browser into the user's cache (one folder per
# compiler and recipe, in it one per library and source version, so later runs skip them), builds the
# browser build's unit tests and runs them under Node, builds the game for the browser, and serves it from
# the score server. The step is checked before anything is installed or built.
#
#   scripts/web.sh [tests]        the libraries and the unit tests under Node
#   scripts/web.sh game           the game: build/web/site, the served folder (index.html, the content-hashed
#                                 orchard-rush.js/.wasm/.data, sounds' package and names font, and their
#                                 .br/.gz variants)
#   scripts/web.sh browser-tests  the game played in headless Chromium from the real score server
#                                 (tests/web/play_test.mjs; screenshots in build/web/shots)
#   scripts/web.sh check          the unit tests under Node, then the browser tests
#   scripts/web.sh serve          the game and its leaderboard from one score server on 127.0.0.1
#                                 (port ORCHARD_WEB_PORT, 8642 by default); prints the address to open
#   scripts/web.sh libs           only the cached libraries; prints the folders they are in
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
what=${1:-tests}
jobs=${ORCHARD_WEB_JOBS:-4}
cache=${XDG_CACHE_HOME:-$HOME/.cache}/orchard-rush/web-libs
emulator=$repo/scripts/web/node-run.sh
# This Node does not look in Debian's own module folder, which emscripten's optimising links need.
export NODE_PATH=/usr/share/nodejs:/usr/lib/nodejs${NODE_PATH:+:$NODE_PATH}

# Libraries built from Debian's source packages, in build order (later ones find earlier ones).
sources=(libsdl2 libsdl2-image freetype libsdl2-ttf box2d libogg libvorbis sqlite3 nlohmann-json3)

say() { echo "web: $*" >&2; }
case $what in
  libs|tests|game|browser-tests|check|serve) ;;
  *) say "unknown step '$what' (libs, tests, game, browser-tests, check or serve)"; exit 2 ;;
esac
as_root() { if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi; }

install_packages() {
  local wanted=(emscripten chromium dpkg-dev tcl python3-fonttools fonts-wqy-microhei brotli nodejs
                imagemagick librsvg2-bin vorbis-tools) missing=() pkg
  for pkg in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  # Some Node packages bring their own npm; Debian's comes apart.
  command -v npm >/dev/null || missing+=(npm)
  local src_list=/etc/apt/sources.list.d/orchard-web-src.sources new_list=no
  if [[ ! -e $src_list ]]; then
    # The same archives the machine already installs from, as source entries: no host is named here.
    local entries
    entries=$(sed -n '/^Types:/,$p' /etc/apt/sources.list.d/debian.sources 2>/dev/null \
              | sed -E 's/^Types:.*/Types: deb-src/')
    [[ -n $entries ]] || { say "no apt source entry in /etc/apt/sources.list.d/debian.sources to copy"; exit 1; }
    say "adding $src_list (deb-src entries copied from debian.sources)"
    printf '%s\n' "$entries" | as_root tee "$src_list" >/dev/null
    new_list=yes
  fi
  [[ ${#missing[@]} -eq 0 && $new_list == no ]] && return
  as_root apt-get update -qq
  if [[ ${#missing[@]} -gt 0 ]]; then
    say "installing ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# The newest version of source package $1 that the archive offers.
source_version() {
  apt-cache showsrc --only-source "$1" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -V | tail -n 1
}

# cmake_library PREFIX SOURCE_DIR [CMAKE ARGS...]: configures, builds and installs one CMake project.
cmake_library() {
  local prefix=$1 src=$2
  shift 2
  emcmake cmake -S "$src" -B "$prefix.build/out" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator" \
    -DCMAKE_FIND_ROOT_PATH="$(IFS=';'; echo "${prefixes[*]:-}")" "$@" >"$prefix.build/configure.log"
  cmake --build "$prefix.build/out" -j "$jobs" >"$prefix.build/build.log"
  cmake --install "$prefix.build/out" >"$prefix.build/install.log"
}

# The library folder (in the cache) of the source package that provides $1.
prefix_of() {
  local p
  for p in "${prefixes[@]}"; do [[ $(basename "$p") == "$1"_* ]] && { echo "$p"; return; }; done
  say "no built library for $1"; exit 1
}

# Everything a library holds is downloaded by every first visit: the parts the game never calls stay out.
build_library() {
  local pkg=$1 prefix=$2 src=$3
  case $pkg in
    libsdl2)
      # The game's sound is OpenAL's, and it reads no game pads.
      cmake_library "$prefix" "$src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_AUDIO=OFF \
        -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF ;;
    libsdl2-image)
      # The game's pictures are SVG and PNG; a player's photo is JPEG, PNG, GIF or BMP.
      cmake_library "$prefix" "$src" -DSDL2_DIR="$(prefix_of libsdl2)/lib/cmake/SDL2" \
        -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_DEPS_SHARED=OFF \
        -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_LBM=OFF \
        -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF \
        -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF ;;
    freetype)
      # The game's fonts are TrueType: only the modules that read and draw those are linked in.
      cat >"$src/include/freetype/config/ftmodule.h" <<'MODULES'
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
FT_USE_MODULE( FT_Renderer_Class, ft_raster1_renderer_class )
MODULES
      cmake_library "$prefix" "$src" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
        -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_BZIP2=ON ;;
    libsdl2-ttf)
      local ft
      ft=$(prefix_of freetype)
      cmake_library "$prefix" "$src" -DSDL2_DIR="$(prefix_of libsdl2)/lib/cmake/SDL2" \
        -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF \
        -DFREETYPE_LIBRARY="$ft/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$ft/include/freetype2" \
        -DFREETYPE_INCLUDE_DIR_ft2build="$ft/include/freetype2" -DFREETYPE_INCLUDE_DIR_freetype2="$ft/include/freetype2" ;;
    box2d)
      cmake_library "$prefix" "$src" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF ;;
    libogg)
      cmake_library "$prefix" "$src" -DINSTALL_DOCS=OFF ;;
    libvorbis)
      local ogg
      ogg=$(prefix_of libogg)
      cmake_library "$prefix" "$src" -DOGG_INCLUDE_DIR="$ogg/include" \
        -DOGG_LIBRARY="$ogg/lib/libogg.a" ;;
    sqlite3)
      # The amalgamation is generated natively (it needs tclsh), then compiled for the browser.
      (cd "$src" && ./configure >"$prefix.build/configure.log" && make sqlite3.c >"$prefix.build/build.log")
      mkdir -p "$prefix/lib" "$prefix/include"
      # Small rather than fast (the game's data is a few rows), without what the game never asks of it.
      emcc -Os -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 \
        -DSQLITE_MAX_EXPR_DEPTH=0 -DSQLITE_OMIT_DECLTYPE -DSQLITE_OMIT_DEPRECATED -DSQLITE_OMIT_PROGRESS_CALLBACK \
        -DSQLITE_OMIT_SHARED_CACHE -DSQLITE_OMIT_JSON -DSQLITE_OMIT_UTF16 -DSQLITE_OMIT_COMPLETE \
        -DSQLITE_OMIT_GET_TABLE -DSQLITE_OMIT_DESERIALIZE -DSQLITE_OMIT_INCRBLOB -DSQLITE_UNTESTABLE \
        -c "$src/sqlite3.c" -o "$prefix.build/sqlite3.o"
      emar rcs "$prefix/lib/libsqlite3.a" "$prefix.build/sqlite3.o"
      cp "$src/sqlite3.h" "$src/sqlite3ext.h" "$prefix/include/" ;;
    nlohmann-json3)
      cmake_library "$prefix" "$src" -DJSON_BuildTests=OFF ;;
    googletest)
      # The tests throw and catch, and run on one thread.
      cmake_library "$prefix" "$src" -DCMAKE_CXX_FLAGS=-fexceptions -Dgtest_disable_pthreads=ON ;;
  esac
}

# The recipe of every library as written here (the build functions and their flags): a change to it builds
# the libraries again rather than reuse ones made another way.
recipe=$(declare -f cmake_library build_library | sha256sum | cut -c1-10)

# Builds (or finds in the cache) every library; fills prefixes with their folders.
prefixes=()
build_libraries() {
  local emver pkg version prefix
  emver=$(emcc -dumpversion)
  mkdir -p "$cache/emscripten-$emver-$recipe"
  for pkg in "${sources[@]}" googletest; do
    if [[ $pkg == googletest ]]; then
      version=$(dpkg-query -W -f='${Version}' googletest)
    else
      version=$(source_version "$pkg")
    fi
    [[ -n $version ]] || { say "the archive offers no source of $pkg"; exit 1; }
    prefix=$cache/emscripten-$emver-$recipe/${pkg}_$version
    if [[ ! -e $prefix/.built ]]; then
      local started=$SECONDS src
      say "building $pkg $version for the browser"
      rm -rf "$prefix" "$prefix.build"
      mkdir -p "$prefix.build"
      if [[ $pkg == googletest ]]; then
        src=/usr/src/googletest
      else
        (cd "$prefix.build" && apt-get source -qq --only-source "$pkg=$version" >/dev/null 2>"$prefix.build/source.log")
        src=$(find "$prefix.build" -mindepth 1 -maxdepth 1 -type d ! -name out | head -n 1)
      fi
      if ! build_library "$pkg" "$prefix" "$src"; then
        say "building $pkg failed; its logs: $prefix.build/*.log"
        exit 1
      fi
      touch "$prefix/.built"
      rm -rf "$prefix.build"
      say "built $pkg in $((SECONDS - started)) s"
    fi
    prefixes+=("$prefix")
  done
}

# The folders of the browser build: the whole platform and the game, and the support of their tests (no
# server, tools or benchmarks).
game_modules=(testing game)
for dir in "$repo"/platform/*/; do game_modules+=("platform/$(basename "$dir")"); done

# The unit tests that run under Node, and their labels: the core (time and tick snapping), the trace (number
# formatting), input, physics, the command line and input script parsers, and the ranking's record grammar and
# player texts. The device's, audio's and store's lean on what Node lacks (the TZ variable, an audio device,
# killing a child process); the rest draw or need a window or a server.
test_targets=(orchard_core_tests orchard_trace_tests orchard_input_tests orchard_physics_tests
              orchard_app_parser_tests orchard_game_ranking_tests)
test_labels='^(core|trace|input|physics|layers|app|game)$'

# configure_web DIR MODULES... -- [CMAKE ARGS...]
configure_web() {
  local dir=$1 modules=() libs
  shift
  while [[ $1 != -- ]]; do modules+=("$1"); shift; done
  shift
  libs=$(IFS=';'; echo "${prefixes[*]}")
  # Libraries built by another recipe: the files the last configure found in the old ones are forgotten.
  if [[ -f $dir/CMakeCache.txt ]] && ! grep -qxF "ORCHARD_WEB_LIBS:STRING=$libs" "$dir/CMakeCache.txt"; then
    rm "$dir/CMakeCache.txt"
  fi
  emcmake cmake -S "$repo" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DORCHARD_BENCH=OFF \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator" -DORCHARD_WEB_LIBS="$libs" \
    -DORCHARD_WEB_MODULES="$(IFS=';'; echo "${modules[*]}")" "$@"
}

# One build folder serves the game and its unit tests, so each source is compiled once.
configure_game() {
  configure_web "$repo/build/web" "${game_modules[@]}" -- -DORCHARD_TESTS=ON
}

# The game for the browser in build/web/site, the served folder, which holds only what the page loads (not the
# unit tests' programs of build/web/bin). The script, the wasm, the packed files, the sounds' package and the
# names font get content-hashed names (so the server lets them be cached for good and the service worker keeps
# them), which our page (platform/web/page, copied beside them) is told; every file sits beside its brotli and
# gzip variants.
web_root=$repo/build/web/site
build_game() {
  configure_game
  cmake --build "$repo/build/web" -j "$jobs" --target orchard-rush
  local file hash name names=() served=()
  rm -rf "$web_root"
  mkdir -p "$web_root"
  for file in "$repo"/build/web/bin/orchard-{rush.js,rush.wasm,rush.data,sounds.js,sounds.data} \
              "$repo/build/web/web-font/orchard-names.ttf"; do
    hash=$(sha256sum "$file" | cut -c1-12)
    name=$(basename "$file")
    name=${name%.*}.$hash.${name##*.}
    cp "$file" "$web_root/$name"
    names+=("\"$(basename "$file")\": \"$name\"")
    served+=("$web_root/$name")
  done
  local page=$repo/platform/web/page
  sed "s|{/\*hashed names\*/}|{$(IFS=,; echo "${names[*]}")}|" "$page/index.html" \
    | "$repo/scripts/web/page_words.py" "$repo" >"$web_root/index.html"
  cp "$page/manifest.webmanifest" "$page/service_worker.js" "$page/settings.json" "$web_root/"
  # The home-screen icon: the apple, and PNG copies on a plain ground for the phones that take no SVG.
  cp "$repo/assets/art/fruits/apple.svg" "$web_root/icon.svg"
  for side in 192 512; do
    rsvg-convert -w $((side * 3 / 4)) -h $((side * 3 / 4)) "$web_root/icon.svg" \
      | convert - -background '#fdf1d6' -gravity center -extent "${side}x${side}" -strip "$web_root/icon-$side.png"
  done
  for file in "$web_root"/{index.html,manifest.webmanifest,service_worker.js,settings.json,icon.svg} "${served[@]}"; do
    brotli -f -q 11 -o "$file.br" "$file"
    gzip -f -k -9 "$file"
  done
  say "the game for the browser is in $web_root: a first visit downloads" \
      "$(cat "$web_root"/{index.html,manifest.webmanifest,service_worker.js,settings.json,icon.svg}.br "${served[@]/%/.br}" \
         "$web_root/icon-192.png" | wc -c)" \
      "bytes (brotli), the sounds and the names font after the first frame included"
}

# The native score server, without the tests; with `game` also the native game, whose headless screenshot the
# browser tests compare the page's with. ORCHARD_NATIVE_BUILD names a native build that has both already (the
# test command's sanitizer build), so they are not built again.
native_build=${ORCHARD_NATIVE_BUILD:-$repo/build/web-server}
score_server=$native_build/bin/orchard-score-server
native_game=$native_build/bin/orchard-rush
build_score_server() {
  if [[ -n ${ORCHARD_NATIVE_BUILD:-} ]]; then
    [[ -x $score_server && -x $native_game ]] || { say "no score server and game in $native_build/bin"; exit 1; }
    return
  fi
  cmake -S "$repo" -B "$native_build" -DCMAKE_BUILD_TYPE=Release -DORCHARD_TESTS=OFF -DORCHARD_BENCH=OFF >/dev/null
  cmake --build "$native_build" -j "$jobs" --target orchard-score-server ${1:+orchard-rush}
}

unit_tests() {
  configure_game
  cmake --build "$repo/build/web" -j "$jobs" --target "${test_targets[@]}"
  ctest --test-dir "$repo/build/web" --output-on-failure -j "$jobs" -L "$test_labels"
}

browser_tests() {
  build_game
  build_score_server game
  (cd "$repo/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
  # With a sanitizer build, Mesa's drivers leak when the game takes its screenshot; leaks are the native tests'
  # business (they keep Mesa loaded to suppress just those), so here they are not checked.
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} \
  ORCHARD_SCORE_SERVER=$score_server ORCHARD_WEB_ROOT=$web_root ORCHARD_WEB_SHOTS=$repo/build/web/shots \
    ORCHARD_GAME=$native_game node --test "$repo/tests/web/play_test.mjs"
}

install_packages
build_libraries
case $what in
  libs)
    printf '%s\n' "${prefixes[@]}" ;;
  tests)
    unit_tests ;;
  game)
    build_game ;;
  browser-tests)
    browser_tests ;;
  check)
    unit_tests
    browser_tests ;;
  serve)
    build_game
    build_score_server
    port=${ORCHARD_WEB_PORT:-8642}
    say "open http://127.0.0.1:$port/ (Ctrl-C stops the server)"
    exec "$score_server" --listen 127.0.0.1 --port "$port" --web-root "$web_root" ;;
esac
