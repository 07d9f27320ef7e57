#!/bin/sh
# Installs what is missing, builds blobmaze and runs every test, each build
# a CMake workflow preset (CMakePresets.json) or a script around a preset:
# once as built, in a window, installed and packaged (the "desktop"
# workflow), once under AddressSanitizer and UndefinedBehaviorSanitizer
# (the "sanitizers" workflow), once on sdl12-compat, the checks of the
# generated assets, a minute of fuzzing (tools/fuzz.sh), and the web page
# in headless Chromium.  Then the handheld's build, its
# checks, its own static program played on qemu's ARMv4T model, the game's
# tests built with that program's libraries and run there, and its
# package (tools/handheld.sh), and the tests built for
# 32-bit ARM and run under qemu (tools/armcheck.sh): armel for the
# handheld's CPU, and armhf.  Headless: the game runs on SDL's dummy
# drivers, and the window test in its own Xvfb.  The ARM stages need root
# (they install packages, chroot and use binfmt_misc).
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

# The desktop build again, on the SDL 1.2 that current distributions ship
# (SDL 1.2's API over SDL2), which installs beside the classic one.
compat() {
  lib=/usr/lib/$(gcc -print-multiarch)/sdl12-compat
  if ! LD_LIBRARY_PATH=$lib ldd build/tests/blobmaze_tests | grep -q "$lib/libSDL-1.2.so.0"; then
    echo "sdl12-compat is not in $lib: is libsdl1.2-compat installed?" >&2
    return 1
  fi
  LD_LIBRARY_PATH=$lib ctest --preset desktop -j "$jobs" -LE desktop
}

stage "packages" tools/deps.sh test
stage "build and tests, in a window, installed and packaged" cmake --workflow --preset desktop
stage "sanitizers" cmake --workflow --preset sanitizers
stage "sdl12-compat" compat
stage "assets" python3 tools/test_assets.py
stage "fuzzing" tools/fuzz.sh 60
stage "web page" tests/web/run.sh
stage "handheld, its own program and the game's tests on qemu's ARMv4T model" tools/handheld.sh
stage "ARM armel, ARMv4T on qemu's ARM926" tools/armcheck.sh armel
stage "ARM armhf" tools/armcheck.sh armhf

printf '\nAll tests passed.%s\n' "$times"
