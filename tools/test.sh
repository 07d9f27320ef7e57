#!/bin/sh
# Installs what is missing, builds blobmaze and runs every test: once as
# built, then on the installed and packaged program, once under
# AddressSanitizer and UndefinedBehaviorSanitizer, the checks of the
# generated assets, a minute of fuzzing (tools/fuzz.sh), and the web page
# in headless Chromium.  Headless: the game runs on SDL's dummy drivers, and
# the window test in its own Xvfb.
#
# Each stage says how long it took; the first one that fails ends the run.
set -e
cd "$(dirname "$0")/.."
# Debian's own python3, with the packages deps.sh installs for it (Pillow),
# before any other python3 that the PATH finds first.
PATH=/usr/bin:/bin:$PATH
export PATH

jobs=$(nproc 2>/dev/null || echo 2)
times=""

stage() {
  name=$1
  shift
  printf '\n==== %s\n' "$name"
  started=$(date +%s)
  "$@"
  took=$(($(date +%s) - started))
  times="$times
  $name: $took s"
  printf '==== %s: passed in %d s\n' "$name" "$took"
}

plain() {
  cmake -S . -B build -DBLOBMAZE_TESTS=ON
  cmake --build build -j "$jobs"
  (cd build && ctest -j "$jobs" --output-on-failure -LE desktop)
}

# The desktop program as built, installed and packaged (after "plain").
desktop() {
  (cd build && ctest -j "$jobs" --output-on-failure -L desktop)
}

sanitized() {
  cmake -S . -B build-asan -DBLOBMAZE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
  cmake --build build-asan -j "$jobs"
  (cd build-asan && ctest -j "$jobs" --output-on-failure)
}

stage "packages" tools/deps.sh test
stage "build and tests" plain
stage "install and package" desktop
stage "sanitizers" sanitized
stage "assets" python3 tools/test_assets.py
stage "fuzzing" tools/fuzz.sh 60
stage "web page" tests/web/run.sh

printf '\nAll tests passed.%s\n' "$times"
