#!/bin/bash
# Builds what the handheld needs into build-handheld/, checks it and tests
# the package:
#
#   main.o                  the game for the handheld's CPU (ARMv4T, ARM
#                           state, soft float, EABI, not position-independent),
#                           for the handheld's own SDK
#   main-apcs.o             the same game for the legacy ARM ABI (apcs-gnu)
#   blobmaze                the handheld's own program: that main.o linked
#                           statically with newlib, SDL, SDL_mixer, libpng
#                           and zlib built here from Debian's sources, for
#                           the handheld's CPU and Linux 2.4 kernel
#   blobmaze-handheld.zip   the folder for the memory card: the program, its
#                           launcher for the menu, the controls and the data
#
# and runs the game's own tests, built on the same libraries and main.o,
# on qemu's ARMv4T model.
#
# docs/HANDHELD.md says what each is for and how to link the objects with
# the handheld's own toolchain.
#
# Usage, as root on Debian 12, from anywhere: tools/handheld.sh
# It installs the cross compilers and qemu when they are missing, and makes
# (or reuses) the ARM libraries in build-arm/armel/, where the cross build
# is too, and the static program's sources and libraries, and the tests
# built on them, in build-arm/static/ (tools/staticlib.sh).  It exits
# non-zero, saying why, if anything fails.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
. tools/armlib.sh
. tools/staticlib.sh

[ $# = 0 ] || arm_die "no arguments (usage: $0)"
out=$top/build-handheld
jobs=$(nproc 2>/dev/null || echo 2)

arm_say "tools on this machine"
arm_tools armel -- unzip gcc-arm-none-eabi gcc-arm-none-eabi-source googletest gdb-multiarch \
  dpkg-dev

arm_say "the ARM libraries"
arm_make_sysroot armel

arm_say "configure and build the objects"
# The zip holds the static program, made below from these objects.
arm_configure armel -DBLOBMAZE_HANDHELD_PROGRAM="$out/blobmaze" \
  -DBLOBMAZE_HANDHELD_TESTS="$static_build/blobmaze_tests"
cmake --build "$arm_build" -j "$jobs" --target gameobject legacyobject blobmaze-handheld ||
  arm_die "build failed"
mkdir -p "$out"
triplet=$(arm_triplet armel)
# An older toolchain may not know the sections that GCC 12 and binutils
# 2.40 add, and the card has no room for debug information.
for object in main.o main-apcs.o; do
  "$triplet-objcopy" --strip-debug -R .ARM.attributes -R .comment -R .note.GNU-stack \
    "$arm_build/$object" "$out/$object" || arm_die "cannot strip $object"
  left=$("$triplet-readelf" -SW "$out/$object" |
    grep -oE '\.(debug_[a-z_]+|ARM\.attributes|comment|note\.GNU-stack)' | sort -u | paste -sd' ' ||
    true)
  [ -z "$left" ] || arm_die "$object still has $left"
done

arm_say "the objects"
checked=0
bash tests/check_object.sh --cross "$triplet" "$arm_sysroot" --handheld "$out/main.o" ||
  checked=1
echo
bash tests/check_object.sh --cross "$triplet" "$arm_sysroot" --legacy-abi "$out/main-apcs.o" ||
  checked=1
[ $checked = 0 ] || arm_die "the objects are not what the handheld can link"

arm_say "the handheld's own program: sources"
static_fetch
arm_say "the handheld's own program: newlib"
static_build_newlib
arm_say "the handheld's own program: libstdc++ for the game's tests"
static_build_stdcxx
arm_say "the handheld's own program and the game's tests: SDL, SDL_mixer, libpng, zlib and main.o"
static_build_program "$out/main.o"
cp "$static_build/blobmaze" "$out/blobmaze"
bash tests/handheld/check_program.sh "$out/blobmaze" || arm_die "the program is not for the handheld"

arm_say "the package"
cmake --build "$arm_build" -j "$jobs" --target handheldzip || arm_die "packing failed"
cp "$arm_build/blobmaze-handheld.zip" "$out/"

arm_say "the tests of the checks, the program, the package, and the game's own on ARMv4T"
(cd "$arm_build" && ctest -L handheld --output-on-failure) || arm_die "see above"

arm_say "build-handheld/"
(cd "$out" && ls -l main.o main-apcs.o blobmaze blobmaze-handheld.zip)
unzip -l "$out/blobmaze-handheld.zip"
echo "handheld: all good"
