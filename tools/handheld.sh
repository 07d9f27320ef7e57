#!/bin/bash
# Builds what the handheld needs into build-handheld/, checks it and tests
# the package:
#
#   main.o                  the game for the handheld's CPU (ARMv4T, ARM
#                           state, soft float, EABI, not position-independent)
#   main-apcs.o             the same game for the legacy ARM ABI (apcs-gnu)
#   blobmaze                main.o linked for Debian's armel
#   blobmaze-handheld.zip   the folder for the memory card: the program, its
#                           launcher for the menu, the controls and the data
#
# docs/HANDHELD.md says what each is for and how to link the objects with
# the handheld's own toolchain.
#
# Usage, as root on Debian 12, from anywhere: tools/handheld.sh
# It installs the cross compiler and qemu when they are missing, and makes
# (or reuses) the ARM libraries in build-arm/armel/, where the cross build
# is too.  It exits non-zero, saying why, if anything fails.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
. tools/armlib.sh

[ $# = 0 ] || arm_die "no arguments (usage: $0)"
out=$top/build-handheld
jobs=$(nproc 2>/dev/null || echo 2)

arm_say "tools on this machine"
arm_tools armel -- unzip

arm_say "the ARM libraries"
arm_make_sysroot armel

arm_say "configure and build"
arm_configure armel
cmake --build "$arm_build" -j "$jobs" --target gameobject legacyobject blobmaze-handheld \
  handheldzip || arm_die "build failed"
mkdir -p "$out"
cp "$arm_build/main.o" "$arm_build/main-apcs.o" "$arm_build/blobmaze-handheld.zip" "$out/"
cp "$arm_build/blobmaze-handheld" "$out/blobmaze"

arm_say "the objects"
triplet=$(arm_triplet armel)
checked=0
bash tests/check_object.sh --cross "$triplet" "$arm_sysroot" --handheld "$out/main.o" ||
  checked=1
echo
bash tests/check_object.sh --cross "$triplet" "$arm_sysroot" --legacy-abi "$out/main-apcs.o" ||
  checked=1
[ $checked = 0 ] || arm_die "the objects are not what the handheld can link"

arm_say "the tests of the checks and of the package"
(cd "$arm_build" && ctest -L handheld --output-on-failure) || arm_die "see above"

arm_say "build-handheld/"
(cd "$out" && ls -l main.o main-apcs.o blobmaze blobmaze-handheld.zip)
unzip -l "$out/blobmaze-handheld.zip"
echo "handheld: all good"
