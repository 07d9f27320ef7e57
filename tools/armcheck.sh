#!/bin/bash
# Builds blobmaze and its tests for the handheld's kind of machine, 32-bit
# ARM Linux, and plays the tests there under qemu:
#
#   1. installs Debian's ARM cross compiler and qemu's user-mode emulator
#      when they are missing;
#   2. makes a private sysroot, build-arm/ARCH/sysroot, from ARM Debian
#      packages (tools/armlib.sh says how), kept between runs;
#   3. configures build-arm/ARCH/build with tools/arm-toolchain.cmake and
#      builds main.o, the handheld program, the game's test program and the
#      desktop layer's map and layer tests for ARM;
#   4. checks the ARM main.o with tests/check_object.sh;
#   5. runs those tests under qemu from the top folder, on SDL's dummy
#      drivers; a binfmt_misc entry of this run's own lets them start the
#      ARM handheld program themselves.
#
# armel is the handheld's ABI, built for its CPU (ARMv4T, soft float, not
# position-independent) and run on qemu's ARM926, the oldest model that
# Debian's armel libraries run on; armhf is Debian's ARMv7 with hard float,
# on qemu's default model.
#
# Usage, as root on Debian 12, from anywhere:
#   tools/armcheck.sh [--clean] [armel] [armhf]
# armel is the default.  --clean throws away the ARCH's sysroot, downloads
# and build first.  It exits non-zero, saying why, if any step or any test
# fails.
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

# Runs one ARM gtest program under qemu from the top folder, on SDL's dummy
# drivers, and sets total, passed, failures and skipped from its report.
run_gtest() {
  local program=$arm_build/$1 name log xml rc disabled errors
  name=$(basename "$1")
  log=$arm_work/$name.log xml=$arm_work/$name.xml
  rm -f "$xml"
  set +e
  env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QEMU_LD_PREFIX="$arm_sysroot" \
    ${qemu_cpu:+QEMU_CPU=$qemu_cpu} \
    "$arm_qemu" -L "$arm_sysroot" "$program" --gtest_output="xml:$xml" >"$log" 2>&1
  rc=$?
  set -e
  echo "$name:"
  grep -E '^\[  FAILED  \] [A-Za-z]|^\[  (PASSED|SKIPPED|FAILED)  \] [0-9]|^\[==========\] [0-9]' "$log" |
    sort -u -k4 | sed 's/^/  /' || true
  [ -s "$xml" ] || { tail -n 30 "$log"; arm_die "$arch: $name did not finish (status $rc)"; }
  attr() { sed -n "s/.*<testsuites [^>]*\b$1=\"\([0-9]*\)\".*/\1/p" "$xml"; }
  total=$(attr tests) failures=$(attr failures) disabled=$(attr disabled) errors=$(attr errors)
  { [ -n "$total" ] && [ -n "$failures" ]; } || arm_die "$arch: cannot read the counts in $xml"
  failures=$((failures + ${errors:-0}))
  skipped=$(grep -c '<skipped' "$xml" || true)
  passed=$((total - failures - ${disabled:-0} - skipped))
  if [ "$rc" != 0 ] || [ "$failures" != 0 ]; then
    status=1
    echo "  $name fails on $arch: the whole output is in $log"
  fi
}

status=0
report=()
for arch in "${arches[@]}"; do
  triplet=$(arm_triplet "$arch")
  arm_dirs "$arch"
  arch_started=$SECONDS
  if [ $clean = 1 ]; then
    arm_say "$arch: starting clean"
    rm -rf "$arm_work"
  fi
  mkdir -p "$arm_work"

  arm_say "$arch: sysroot"
  arm_make_sysroot "$arch"
  sysroot_done=$SECONDS

  arm_say "$arch: configure and build"
  arm_configure "$arch"
  # The layers' own tests come along: they are cheap, and the key and pad
  # maps read bytes and numbers too.
  cmake --build "$arm_build" -j "$jobs" --target gameobject blobmaze-handheld blobmaze_tests \
    input_tests host_map_tests host_layer_tests ||
    arm_die "$arch: build failed"
  # The float ABI is in each file's ARM attributes (the ELF header names it
  # for linked programs only).
  for f in main.o blobmaze-handheld tests/blobmaze_tests; do
    machine=$("$triplet-readelf" -h "$arm_build/$f" | awk -F: '/Machine:/ { gsub(/^ +/, "", $2); print $2 }')
    attributes=$("$triplet-readelf" -A "$arm_build/$f")
    cpu=$(awk -F': ' '/Tag_CPU_arch:/ { print $2 }' <<<"$attributes")
    if grep -q 'Tag_ABI_VFP_args: VFP registers' <<<"$attributes"; then abi=hard-float; else abi=soft-float; fi
    echo "$f: $machine, $cpu, $abi"
    [ "$machine" = ARM ] || arm_die "$arch: $f is not an ARM object"
    case $arch in
      armhf) [ $abi = hard-float ] || arm_die "$arch: $f is not hard-float" ;;
      armel) [ $abi = soft-float ] || arm_die "$arch: $f is not soft-float" ;;
    esac
  done
  build_done=$SECONDS

  arm_say "$arch: main.o is plain C to the linker"
  check=(--cross "$triplet" "$arm_sysroot")
  [ "$arch" = armel ] && check+=(--handheld)
  if bash tests/check_object.sh "${check[@]}" "$arm_build/main.o"; then
    objcheck=passed
  else
    objcheck=FAILED
    status=1
  fi

  arm_say "$arch: the tests under qemu"
  qemu_cpu=""
  [ "$arch" = armel ] && qemu_cpu=arm926
  echo "qemu's CPU: ${qemu_cpu:-its default}"
  arm_binfmt_on ||
    echo "WARNING: binfmt_misc is not available: the tests that start the handheld program will fail"
  results=""
  for program in tests/blobmaze_tests tests/input/input_tests tests/host/host_map_tests \
    tests/host/host_layer_tests; do
    run_gtest "$program"
    results="$results; $(basename "$program") $passed passed, $failures failed, $skipped skipped (of $total)"
  done
  arm_binfmt_off
  arch_done=$SECONDS
  report+=("$arch: main.o check $objcheck$results; sysroot $((sysroot_done - arch_started)) s, build $((build_done - sysroot_done)) s, checks and tests $((arch_done - build_done)) s")
done

arm_say "summary"
echo "tools: $((tools_done - started)) s"
printf '%s\n' "${report[@]}"
echo "total: $((SECONDS - started)) s"
[ $status = 0 ] || arm_die "see above"
echo "armcheck: all good"
