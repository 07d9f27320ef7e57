#!/bin/sh
# Installs what is missing, builds blobmaze and runs every test: once as
# built, once under AddressSanitizer and UndefinedBehaviorSanitizer, and
# the checks of the generated assets.  Headless: the game runs on SDL's
# dummy drivers, and the window test in its own Xvfb.
set -e
cd "$(dirname "$0")/.."
tools/deps.sh test

jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build
cmake --build build -j "$jobs"
(cd build && ctest -j "$jobs" --output-on-failure)

cmake -S . -B build-asan -DBLOBMAZE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
cmake --build build-asan -j "$jobs"
(cd build-asan && ctest -j "$jobs" --output-on-failure)

python3 tools/test_assets.py
