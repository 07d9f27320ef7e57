#!/bin/sh
# Builds the fuzz target (tests/fuzz/level_fuzz.cpp) with clang's libFuzzer,
# AddressSanitizer and UBSan, and fuzzes the level loader and whole games
# for the given number of seconds, starting from the seeds in
# tests/fuzz/seeds:
#
#   tools/fuzz.sh          one minute, as tools/test.sh runs it
#   tools/fuzz.sh 600      ten minutes
#
# New inputs are kept in a temporary folder and thrown away; an input that
# breaks the game is written to build-fuzz/crash-* and fails the run.
# Replay one with build-fuzz/tests/fuzz/level_fuzz build-fuzz/crash-...
set -e
cd "$(dirname "$0")/.."

seconds=${1:-60}
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build-fuzz -DBLOBMAZE_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build build-fuzz --target level_fuzz -j "$jobs"

corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
build-fuzz/tests/fuzz/level_fuzz -max_total_time="$seconds" -max_len=4096 -timeout=20 \
  -print_final_stats=1 -artifact_prefix=build-fuzz/ "$corpus" tests/fuzz/seeds
