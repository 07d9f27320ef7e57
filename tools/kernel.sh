#!/bin/bash
# The ARM kernel and the guest's shell of the handheld's real-kernel test
# (tests/handheld/real_kernel_test.py), built once per machine and kept
# outside the clone:
#
#   $BLOBMAZE_CACHE/kernel/HASH/zImage, versatile-pb.dtb, config
#       Linux from Debian's linux-source-6.1 for qemu's Versatile PB,
#       configured from "allnoconfig" with handheld/kernel/config, with the
#       handheld's stand-in devices of handheld/kernel/drivers/ built in.
#       HASH covers that configuration, those drivers, the way this
#       script builds them (recipe, below), the source package's version
#       and the cross compiler's, so a change to any of them builds a new
#       kernel.
#   $BLOBMAZE_CACHE/busybox/VERSION/busybox
#       Debian's busybox-static for armel, the guest's shell.
#
# BLOBMAZE_CACHE is ~/.cache/blobmaze unless set.
#
# Usage (bash, as root on Debian 12):
#   tools/kernel.sh           build what is missing; print the kernel's folder
#                             and busybox's path, one a line
#   tools/kernel.sh --find    print them if both are built, or exit 1
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/tools/armlib.sh"
cache=${BLOBMAZE_CACHE:-$HOME/.cache/blobmaze}
source_tar=/usr/src/linux-source-6.1.tar.xz
cross=arm-linux-gnueabi-
mode=${1:-build}
# Change this when the build below changes what it makes.
recipe="allnoconfig + handheld/kernel/config; drivers/handheld/ built in; zImage, versatile-pb.dtb"

say() { printf '== %s\n' "$*" >&2; }
die() {
  printf '%s: FAILED: %s\n' "$(basename "$0")" "$*" >&2
  exit 1
}

kernel_key() {
  {
    echo "$recipe"
    cat "$top/handheld/kernel/config"
    (cd "$top/handheld/kernel/drivers" && for f in *; do echo "== $f" && cat "$f"; done)
    dpkg-query -W -f '${Version}\n' linux-source-6.1 2>/dev/null || echo "no source package"
    "${cross}gcc" --version 2>/dev/null | head -1 || echo "no cross compiler"
  } | sha256sum | cut -c1-16
}

busybox_version() {
  apt-cache policy busybox-static 2>/dev/null | awk '/Candidate:/ { print $2 }'
}

kernel_dir=$cache/kernel/$(kernel_key)
bb_version=$(busybox_version)
case $bb_version in "" | "(none)") bb_version=unknown ;; esac
busybox=$cache/busybox/$bb_version/busybox

if [ "$mode" = --find ]; then
  [ -e "$kernel_dir/zImage" ] && [ -e "$kernel_dir/versatile-pb.dtb" ] && [ -x "$busybox" ] ||
    exit 1
  echo "$kernel_dir"
  echo "$busybox"
  exit 0
fi
[ "$mode" = build ] || die "usage: $0 [--find]"

# The guest's shell, from the armel package, unpacked and never installed.
if [ ! -x "$busybox" ]; then
  say "busybox-static:armel $bb_version"
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  arm_private_apt "$work/apt" "deb [arch=armel]" armel
  export APT_CONFIG=$work/apt/apt.conf
  apt-get update -q >"$work/update.log" 2>&1 || { cat "$work/update.log"; die "apt-get update"; }
  (cd "$work" && apt-get download -q busybox-static) >"$work/download.log" 2>&1 ||
    { cat "$work/download.log"; die "apt-get download busybox-static"; }
  unset APT_CONFIG
  dpkg-deb -x "$work"/busybox-static_*.deb "$work/unpacked"
  file "$work/unpacked/bin/busybox" | grep -q "ARM, EABI5" || die "busybox-static is not for armel"
  mkdir -p "$(dirname "$busybox")"
  cp "$work/unpacked/bin/busybox" "$busybox.new"
  mv "$busybox.new" "$busybox"
  rm -rf "$work"
  trap - EXIT
fi

if [ ! -e "$kernel_dir/zImage" ] || [ ! -e "$kernel_dir/versatile-pb.dtb" ]; then
  [ -e "$source_tar" ] || die "no $source_tar (Debian: linux-source-6.1)"
  say "the kernel, into $kernel_dir"
  started=$(date +%s)
  # The source, unpacked once for its package's version, and built
  # beside it (O=) in a folder kept for the next configuration: Kbuild
  # then rebuilds only what a change touches.
  version=$(dpkg-query -W -f '${Version}' linux-source-6.1)
  src=$cache/kernel/linux-$version
  if [ ! -e "$src/.unpacked" ]; then
    rm -rf "$src"
    mkdir -p "$src"
    tar -xJf "$source_tar" -C "$src" --strip-components=1
    echo 'obj-y += handheld/' >>"$src/drivers/Makefile"
    touch "$src/.unpacked"
  fi
  # The stand-in devices, built in.
  rm -rf "$src/drivers/handheld"
  mkdir "$src/drivers/handheld"
  cp "$top"/handheld/kernel/drivers/* "$src/drivers/handheld/"
  build=$cache/kernel/build-$version
  mkdir -p "$build"
  kmake() { make -C "$src" O="$build" ARCH=arm CROSS_COMPILE="$cross" -j "$(nproc)" "$@"; }
  KCONFIG_ALLCONFIG=$top/handheld/kernel/config kmake allnoconfig >"$build/config.log" 2>&1 ||
    { cat "$build/config.log"; die "allnoconfig failed"; }
  # Every setting asked for must have held: Kconfig quietly drops the
  # ones whose dependencies are not met.
  missing=$(grep -E '^(CONFIG_[A-Z0-9_]+=|# CONFIG_[A-Z0-9_]+ is not set)' \
    "$top/handheld/kernel/config" | while read -r line; do
      grep -qxF "$line" "$build/.config" || echo "$line"
    done)
  [ -z "$missing" ] || die "settings that did not hold: $missing"
  kmake zImage versatile-pb.dtb >"$build/build.log" 2>&1 ||
    { tail -n 40 "$build/build.log" >&2; die "the kernel build failed (kept: $build)"; }
  ! grep -E 'warning:' "$build/build.log" | grep handheld >&2 ||
    die "warnings in the stand-in drivers"
  out=$kernel_dir.new.$$
  mkdir -p "$out"
  cp "$build/arch/arm/boot/zImage" "$build/arch/arm/boot/dts/versatile-pb.dtb" "$out/"
  cp "$build/.config" "$out/config"
  echo "$(($(date +%s) - started)) s on $(nproc) cores" >"$out/build-time"
  rm -rf "$kernel_dir"
  mv "$out" "$kernel_dir"
  say "built in $(cat "$kernel_dir/build-time")"
fi
echo "$kernel_dir"
echo "$busybox"
