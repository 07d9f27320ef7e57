#!/bin/sh
# Builds blobmaze for a web browser into build-web/ (CMake's "web" preset,
# with emscripten's toolchain): index.html, its JavaScript and WebAssembly,
# and index.data with levels/, gfx/ and sounds/ preloaded.  The game's own
# sources are compiled unchanged into one object, main.o, as for the
# desktop, and linked with the web layer (web/) around it.  Serve the
# folder and open index.html; any static web server will do, for instance
#
#   python3 -m http.server -d build-web 8000
#
#   tools/web.sh test
#
# also builds the page's test build, into build-web/test/: the same page
# with a test's hold on the game (tests/web/testmode.cpp and testpage.js),
# which its address can ask for.  The page a player gets has none of it.
#
# As root it installs Debian's emscripten when missing.
set -e
cd "$(dirname "$0")/.."

case ${1:-} in
  "") target="" ;;
  test) target=testpage ;;
  *)
    echo "usage: $0 [test]" >&2
    exit 2
    ;;
esac
jobs=$(nproc 2>/dev/null || echo 2)

tools/deps.sh web
cmake --preset web
cmake --build --preset web -j "$jobs"
echo "built build-web/index.html"
if [ -n "$target" ]; then
  cmake --build --preset web -j "$jobs" --target "$target"
  echo "built build-web/test/index.html"
fi
