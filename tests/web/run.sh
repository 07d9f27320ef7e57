#!/bin/sh
# The game's web page, played in headless Chromium: builds the page as
# shipped into build-web/ (tools/web.sh) and its test build into
# build-web-test/ (tools/web.sh test), and the desktop program
# (build/blobmaze) that plays the page's recordings, installs playwright-core from npm
# into build-webtest/, and runs page_test.js against Debian's Chromium.  Without emscripten,
# Chromium or npm it says what is missing and fails.
set -e
cd "$(dirname "$0")/../.."

missing=""
command -v emcc >/dev/null 2>&1 || missing="$missing emscripten"
[ -x /usr/bin/chromium ] || missing="$missing chromium"
command -v npm >/dev/null 2>&1 || missing="$missing npm"
if [ -n "$missing" ]; then
  echo "the web page test needs the Debian packages:$missing (tools/deps.sh test" \
    "installs them as root)" >&2
  exit 1
fi

tools/web.sh
tools/web.sh test
# The desktop program, which plays the page's recordings.
[ -f build/CMakeCache.txt ] || cmake -S . -B build >/dev/null
cmake --build build -j 2 --target blobmaze

# The last playwright-core that runs on Debian 12's Node.js 18; it drives
# the Chromium it is given and downloads none of its own.
playwright=1.60.0
modules=build-webtest
installed=$(node -p "require('./$modules/node_modules/playwright-core/package.json').version" \
  2>/dev/null || true)
if [ "$installed" != "$playwright" ]; then
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --prefix "$modules" --no-save \
    --no-audit --no-fund --loglevel=error "playwright-core@$playwright"
fi

NODE_PATH="$PWD/$modules/node_modules" node tests/web/page_test.js build-web build-web-test \
  build/blobmaze
