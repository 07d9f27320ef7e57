#!/bin/bash
# Builds blobmaze and its tests for the handheld's kind of machine, 32-bit
# ARM Linux, and runs the tests there under qemu:
#
#   1. installs Debian's ARM cross compiler, qemu's user-mode emulator and
#      mmdebstrap when they are missing;
#   2. makes a private sysroot, build-arm/ARCH/sysroot, from ARM Debian
#      packages with mmdebstrap (tools/armlib.sh says how), kept between
#      runs;
#   3. configures and builds the CMake preset of the ARCH's name
#      (tools/arm-toolchain.cmake) into build-arm/ARCH/build: main.o, the
#      handheld program, the game's tests and the layers' tests for ARM;
#   4. runs its tests, ctest --preset ARCH: main.o checked with
#      tests/check_object.sh, and the test programs run through the
#      toolchain's emulator, qemu, from the top folder on SDL's dummy
#      drivers; a binfmt_misc entry of this run's own lets them start ARM
#      programs themselves.
#
# armel is the handheld's ABI, built for its CPU (ARMv4T, soft float, not
# position-independent) and run on qemu's ARM926, the oldest model that
# Debian's armel libraries run on; armhf is Debian's ARMv7 with hard float,
# on qemu's default model.
#
# Usage, as root on Debian 12, from anywhere:
#   tools/armcheck.sh [--clean] [armel] [armhf]
# armel is the default.  --clean throws away the ARCH's sysroot and build
# first.  It exits non-zero, saying why, if any step or any test fails.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
. tools/armlib.sh

clean=0
arches=()
for arg in "$@"; do
  case $arg in
    --clean) clean=1 ;;
    armhf | armel) arches+=("$arg") ;;
    *) arm_die "unknown argument '$arg' (usage: $0 [--clean] [armel] [armhf])" ;;
  esac
done
[ ${#arches[@]} -gt 0 ] || arches=(armel)
jobs=$(nproc 2>/dev/null || echo 2)
started=$SECONDS

arm_say "tools on this machine"
arm_tools "${arches[@]}"
tools_done=$SECONDS

status=0
report=()
for arch in "${arches[@]}"; do
  arm_dirs "$arch"
  arch_started=$SECONDS
  if [ $clean = 1 ]; then
    arm_say "$arch: starting clean"
    rm -rf "$arm_work"
  fi

  arm_say "$arch: sysroot"
  arm_make_sysroot "$arch"
  sysroot_done=$SECONDS

  arm_say "$arch: configure and build"
  arm_configure "$arch" "$arm_build"
  cmake --build --preset "$arch" -j "$jobs" || arm_die "$arch: build failed"
  build_done=$SECONDS

  arm_say "$arch: the tests under qemu"
  arm_binfmt_on ||
    echo "WARNING: binfmt_misc is not available: the tests that start ARM programs will fail"
  if ctest --preset "$arch" -j "$jobs"; then result=passed; else result=FAILED status=1; fi
  arm_binfmt_off
  arch_done=$SECONDS
  report+=("$arch: tests $result; sysroot $((sysroot_done - arch_started)) s, build $((build_done - sysroot_done)) s, tests $((arch_done - build_done)) s")
done

arm_say "summary"
echo "tools: $((tools_done - started)) s"
printf '%s\n' "${report[@]}"
echo "total: $((SECONDS - started)) s"
[ $status = 0 ] || arm_die "see above"
echo "armcheck: all good"
