#!/bin/bash
# Checks that each file is 32-bit ARM code for the float ABI of TRIPLET:
# soft float for arm-linux-gnueabi (the handheld's), hard float for
# arm-linux-gnueabihf.  The float ABI is in each file's ARM attributes (the
# ELF header names it for linked programs only).
#
#   arm_abi.sh TRIPLET FILE...
set -u
triplet=$1
shift
case $triplet in
  arm-linux-gnueabi) want=soft-float ;;
  arm-linux-gnueabihf) want=hard-float ;;
  *) echo "unknown triplet $triplet" >&2 && exit 2 ;;
esac
status=0
for f in "$@"; do
  machine=$("$triplet-readelf" -h "$f" | awk -F: '/Machine:/ { gsub(/^ +/, "", $2); print $2 }')
  attributes=$("$triplet-readelf" -A "$f")
  cpu=$(awk -F': ' '/Tag_CPU_arch:/ { print $2 }' <<<"$attributes")
  if grep -q 'Tag_ABI_VFP_args: VFP registers' <<<"$attributes"; then abi=hard-float; else abi=soft-float; fi
  echo "$(basename "$f"): $machine, $cpu, $abi"
  [ "$machine" = ARM ] || { echo "FAIL: $f is not ARM code" && status=1; }
  [ "$abi" = "$want" ] || { echo "FAIL: $f is $abi, not $want" && status=1; }
done
exit $status
