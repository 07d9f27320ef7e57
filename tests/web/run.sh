#!/bin/sh
# The game's web page, played in headless Chromium: builds the page
# (tools/web.sh) and the desktop program (build/blobmaze), which plays the
# page's recordings, installs playwright-core from npm into build-webtest/,
# and runs the web build's tests (ctest --preset web), which build the
# page's test build and play both in Debian's Chromium
# (tests/web/page_test.js).  Without emscripten, Chromium or npm it says
# what is missing and fails.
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
# The desktop program, which plays the page's recordings.
[ -f build/CMakeCache.txt ] || cmake --preset desktop >/dev/null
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

ctest --preset web
