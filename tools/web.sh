#!/bin/sh
# Builds blobmaze for a web browser into build-web/: index.html, its
# JavaScript and WebAssembly, and index.data with levels/, gfx/ and
# sounds/ preloaded.  The game's own sources are compiled unchanged into
# one object, main.o, as for the desktop, and linked with the web host
# (web/) around it.  Serve the folder and open index.html; any static web
# server will do, for instance
#
#   python3 -m http.server -d build-web 8000
#
#   tools/web.sh test
#
# builds the page's test build into build-web-test/ instead: the same
# page with a test's hold on the game (tests/web/testmode.cpp and
# testpage.js), which its address can ask for.  The page a player gets
# has none of it.
#
# As root it installs Debian's emscripten when missing.
set -e
cd "$(dirname "$0")/.."

case ${1:-} in
  "") testing=false out=build-web ;;
  test) testing=true out=build-web-test ;;
  *)
    echo "usage: $0 [test]" >&2
    exit 2
    ;;
esac
jobs=$(nproc 2>/dev/null || echo 2)

tools/deps.sh web
# Debian's emscripten finds its JavaScript modules there.
export NODE_PATH=/usr/share/nodejs

# The same options as the desktop build; the game without the C++ runtime.
cxxflags="-std=c++17 -O2 -Wall -Wextra -I$PWD"
gameflags="-fno-exceptions -fno-rtti"

# The calls of the game that a file takes over, from its WRAP(call); lines
# (wrap/wrap.h), as wrap_calls in wrap/wrap.cmake reads them.
wraps() { sed -n 's/^WRAP[A-Z_]*(\([A-Za-z0-9_]*\).*/\1/p' "$@"; }
# The web host's.
wrapped=$(wraps web/webhost.h)

obj=$(mktemp -d)
trap 'rm -rf "$obj"' EXIT
mkdir -p "$obj/game" "$obj/host"
rm -rf "$out"
mkdir -p "$out"

# The game is main.cpp and the subsystem folders.
game_sources="main.cpp state.cpp files.cpp maze/*.cpp ghosts/*.cpp graphics/*.cpp sound/*.cpp"
host_sources="web/webhost.cpp web/pixels.cpp web/keeping.cpp input/keymap.cpp input/tap.cpp
  input/feed.cpp input/settings.cpp records/draws.cpp records/recording.cpp records/scores.cpp
  records/board.cpp records/keeper.cpp"
# The game's version, which a recording names, as the desktop build has it.
version=$(sed -n 's/^project(blobmaze VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
prejs="--pre-js web/page.js"
if $testing; then
  # The test's hold: the calls a test of the page scripts, and the page's
  # part of it, after the page's own.
  host_sources="$host_sources tests/web/testmode.cpp"
  wrapped="$wrapped $(wraps tests/web/testmode.cpp)"
  prejs="$prejs --pre-js tests/web/testpage.js"
fi

# compile DIR FLAGS SOURCE...: one object a source, $jobs at a time.
compile() {
  dir=$1
  flags="$cxxflags $2"
  shift 2
  # shellcheck disable=SC2016 # expanded by the inner shell
  printf '%s\n' "$@" | DIR=$dir FLAGS=$flags xargs -P "$jobs" -I{} \
    sh -c 'em++ $FLAGS -c "$1" -o "$DIR/$(echo "$1" | tr / _).o"' sh {}
}

# shellcheck disable=SC2086
compile "$obj/game" "$gameflags" $game_sources
# shellcheck disable=SC2086
compile "$obj/host" "-DBLOBMAZE_VERSION=\"$version\"" $host_sources
emcc -r -o "$obj/main.o" "$obj"/game/*.o

linkflags=""
for call in $wrapped; do linkflags="$linkflags -Wl,--wrap=$call"; done

# ASYNCIFY lets the game's own loop wait in the browser; the packaged
# HTML minifier is broken, so the page is left as written.  The pictures
# are decoded by the browser as they are preloaded, for IMG_Load.  The
# sound switch's address is Module._sound_on, where the page's test reads
# it.
# shellcheck disable=SC2086
em++ -O2 -o "$out/index.html" "$obj/main.o" "$obj"/host/*.o $linkflags \
  -sASYNCIFY -sEXIT_RUNTIME=1 -sENVIRONMENT=web -sMINIFY_HTML=0 \
  -sEXPORTED_FUNCTIONS=_main,_sound_on \
  --shell-file web/shell.html $prejs \
  --use-preload-plugins --preload-file levels --preload-file gfx --preload-file sounds

echo "built $out/index.html"
