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
# It installs the cross compilers, qemu and mmdebstrap when they are
# missing; makes (or reuses) the ARM libraries in build-arm/armel/sysroot,
# and the static program's sources in build-arm/static/src/
# (tools/staticlib.sh); then builds and tests the "handheld" preset
# (build-arm/handheld/), which builds the program's C library and
# libraries from those sources too; and the ARM kernel that the
# real-kernel test boots (tools/kernel.sh, kept in ~/.cache/blobmaze,
# 4 to 12 minutes the first time):
#
#   cmake --preset handheld && cmake --build --preset handheld &&
#     ctest --preset handheld
#
# It exits non-zero, saying why, if anything fails.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
. tools/armlib.sh
. tools/staticlib.sh

[ $# = 0 ] || arm_die "no arguments (usage: $0)"
jobs=$(nproc 2>/dev/null || echo 2)

arm_say "tools on this machine"
arm_tools armel -- unzip gcc-arm-none-eabi gcc-arm-none-eabi-source googletest gdb-multiarch \
  dpkg-dev qemu-system-arm linux-source-6.1 bc bison flex libssl-dev libelf-dev cpio kmod file

arm_say "the ARM libraries"
arm_make_sysroot armel

arm_say "the handheld's own program: its sources"
static_fetch
static_fetch_stdcxx

arm_say "the objects, the program and its libraries, the game's tests for it, the package"
arm_configure handheld "$top/build-arm/handheld"
cmake --build --preset handheld -j "$jobs" || arm_die "build failed"

arm_say "the ARM kernel and busybox of the real-kernel test (built once, then kept)"
tools/kernel.sh || arm_die "the kernel of the real-kernel test"

arm_say "the tests of the objects, the program, the package, and the game's own on ARMv4T"
ctest --preset handheld || arm_die "see above"

arm_say "build-handheld/"
(cd build-handheld && ls -l main.o main-apcs.o blobmaze blobmaze-handheld.zip)
unzip -l build-handheld/blobmaze-handheld.zip
echo "handheld: all good"
