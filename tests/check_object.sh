#!/bin/bash
# Checks that main.o is plain C to its linker: everything it needs from
# outside is on the list in object_imports.txt (SDL, SDL_image, SDL_mixer,
# long-standing C library functions, the ABI's division helpers), nothing
# comes from the C++ runtime, it allocates nothing, the game's own names
# are there with C linkage, and "cc main.o -lSDL_image -lSDL_mixer -lSDL"
# links it.
#
#   check_object.sh main.o
#       an object for this machine, with its tools and libraries;
#   check_object.sh --cross TRIPLET SYSROOT [--handheld | --legacy-abi] main.o
#       an object for another machine, with TRIPLET-nm and friends and the
#       libraries in SYSROOT.  --handheld holds it to what the handheld
#       runs as well: no instruction beyond ARMv4T, ARM state, soft float,
#       EABI, no position-independent code.  --legacy-abi is the same for
#       the legacy ARM ABI (apcs-gnu), which no library here can link.
set -u
here=$(dirname "$0")
triplet="" sysroot="" target=""
while [ $# -gt 1 ]; do
  case $1 in
    --cross) triplet=$2 sysroot=$3 && shift 3 ;;
    --handheld) target=eabi && shift ;;
    --legacy-abi) target=legacy && shift ;;
    *) break ;;
  esac
done
if [ $# != 1 ] || { [ -n "$target" ] && [ -z "$triplet" ]; }; then
  echo "usage: $0 [--cross TRIPLET SYSROOT [--handheld | --legacy-abi]] OBJECT" >&2
  exit 2
fi
object=$1
name=$(basename "$object")
tool() { echo "${triplet:+$triplet-}$1"; }

failed=0 faults=0
fail() {
  echo "FAIL: $*"
  failed=1 faults=$((faults + 1))
}
say() { echo "$name: $*"; }

[ -s "$object" ] || { fail "no object at $object"; exit 1; }

# ---------------------------------------------------------------------------
# What it imports.

library() {
  if [ -z "$sysroot" ]; then
    ldconfig -p | awk -v lib="$1" '$1 == lib { print $NF; exit }'
  else
    find "$sysroot/lib" "$sysroot/usr/lib" -name "$1" 2>/dev/null | head -1
  fi
}

# The list: names, and prefixes with the library that exports them.
declare -A allowed exported
declare -a prefixes
while read -r entry lib; do
  if [ -z "$lib" ]; then
    allowed[$entry]=1
  else
    prefixes+=("${entry%\*}" "$lib")
    path=$(library "$lib")
    [ -n "$path" ] || fail "cannot find $lib to check the names taken from it"
    while read -r symbol; do exported[$lib:$symbol]=1; done < <(
      [ -n "$path" ] && "$(tool nm)" -D --defined-only "$path" | awk '{ sub(/@.*/, "", $3); print $3 }')
  fi
done < <(sed 's/#.*//' "$here/object_imports.txt" | awk 'NF')

libraries=0 clib=0 helpers=""
for symbol in $("$(tool nm)" -u "$object" | awk '{ print $2 }'); do
  case $symbol in
    _Z* | __cxa* | __gxx*) fail "needs the C++ runtime: $symbol" && continue ;;
    malloc | calloc | realloc | free | strdup) fail "allocates: $symbol" && continue ;;
    __*_chk) fail "fortified (build with -U_FORTIFY_SOURCE): $symbol" && continue ;;
    __stack_chk_*) fail "stack protector (build with -fno-stack-protector): $symbol" && continue ;;
    # The linker's own, for position-independent code: fine on a desktop,
    # not what the handheld's toolchain links.
    _GLOBAL_OFFSET_TABLE_)
      [ -z "$target" ] || fail "position-independent code: $symbol"
      continue
      ;;
  esac
  if [ -n "${allowed[$symbol]-}" ]; then
    case $symbol in
      __aeabi_* | __*si3 | __*di3) helpers="$helpers $symbol" ;;
      *) clib=$((clib + 1)) ;;
    esac
    continue
  fi
  listed=0
  for ((i = 0; i < ${#prefixes[@]}; i += 2)); do
    prefix=${prefixes[i]} lib=${prefixes[i + 1]}
    [ "${symbol#"$prefix"}" != "$symbol" ] || continue
    listed=1
    if [ -n "${exported[$lib:$symbol]-}" ]; then
      libraries=$((libraries + 1))
    else
      fail "$symbol is not exported by $lib"
    fi
    break
  done
  [ $listed = 1 ] ||
    fail "not on the list of what main.o may need (tests/object_imports.txt): $symbol"
done
say "needs $libraries names from SDL, SDL_image and SDL_mixer, $clib from the C library," \
  "division helpers:${helpers:- none}"

# ---------------------------------------------------------------------------
# The game's state and its named routines, by their plain names, and every
# state variable the size its type and shape make: the list in state.h,
# read through the preprocessor.
declare -A size
while read -r _ bytes kind symbol; do
  [[ $kind == [TDBRC] ]] && size[$symbol]=$((16#$bytes))
done < <("$(tool nm)" -S --defined-only "$object" | awk 'NF == 4')
for symbol in GetLevel randoon loadimage imageplot stringplot main; do
  [ -n "${size[$symbol]-}" ] || fail "not defined with C linkage: $symbol"
done
case $("$(tool readelf)" -h "$object" | awk '/Class:/ { print $2 }') in
  ELF32) pointer=4 ;;
  *) pointer=8 ;;
esac
state=$(printf '#include "state.h"\n#define LINE(type, name, shape, start, kind) @@ name | type | shape\nGAME_STATE(LINE)\n' |
  cpp -P -x c++ -I "$here/../game" - | tr '@' '\n' | sed -n 's/^@* *//p' | grep '|')
variables=0
while IFS='|' read -r symbol type shape; do
  symbol=${symbol// /} type=${type// /} shape=${shape// /}
  case $type in
    *\*) want=$pointer ;;
    unsignedchar) want=1 ;;
    int32_t | uint32_t) want=4 ;;
    *) fail "state.h: no size known for the type of $symbol: $type" && continue ;;
  esac
  for n in $(tr '[]' '  ' <<<"$shape"); do want=$((want * n)); done
  variables=$((variables + 1))
  if [ -z "${size[$symbol]-}" ]; then
    fail "not defined with C linkage: $symbol"
  elif [ "${size[$symbol]}" != "$want" ]; then
    fail "$symbol is ${size[$symbol]} bytes, not the $want its type and shape make"
  fi
done <<<"$state"
[ "$variables" -gt 0 ] || fail "read no state variable from state.h"
say "defines the $variables state variables of state.h at their sizes"

# ---------------------------------------------------------------------------
# The handheld's CPU: the ELF header and attributes, the relocations, and
# every instruction.
if [ -n "$target" ]; then
  before=$faults
  header=$("$(tool readelf)" -h "$object")
  attributes=$("$(tool readelf)" -A "$object")
  machine=$(awk -F: '/Machine:/ { gsub(/^ +/, "", $2); print $2 }' <<<"$header")
  [ "$machine" = ARM ] || fail "not a 32-bit ARM object: $machine"
  flags=$(awk '/Flags:/ { sub(/,$/, "", $2); print $2 }' <<<"$header")
  eabi=$(((flags >> 24) & 0xff))
  case $target in
    eabi) [ "$eabi" = 5 ] || fail "EABI version $eabi, not 5" ;;
    legacy)
      [ "$eabi" = 0 ] || fail "EABI version $eabi, not the legacy ABI (0)"
      # EF_ARM_SOFT_FLOAT: the legacy ABI says it in the header.
      [ $((flags & 0x200)) != 0 ] || fail "not soft float: ELF flags $flags"
      ;;
  esac
  if "$(tool readelf)" -SW "$object" | grep -q '\.ARM\.attributes'; then
    cpu=$(awk -F': ' '/Tag_CPU_arch:/ { print $2 }' <<<"$attributes")
    [ "$cpu" = v4T ] || fail "built for ${cpu:-an unnamed CPU}, not v4T"
    grep -qE 'Tag_ABI_VFP_args|Tag_FP_arch|Tag_Advanced_SIMD_arch' <<<"$attributes" &&
      fail "not soft float: $(grep -E 'Tag_ABI_VFP_args|Tag_FP_arch|Tag_Advanced_SIMD' <<<"$attributes" | tr -s ' ' | paste -sd,)"
  else
    # Shipped without them, for older linkers: the instruction scan below
    # speaks for the CPU, the ELF flags for the float ABI.
    cpu="v4T by its instructions (no ARM attributes)"
    # (0x400 is hard float to EABI, the VFP word order to the legacy ABI.)
    [ "$target" = legacy ] || [ $((flags & 0x400)) = 0 ] || fail "hard float: ELF flags $flags"
  fi
  got=$("$(tool readelf)" -rW "$object" | awk '$3 ~ /^R_ARM_(GOT|BASE_)/ { print $3 }' |
    sort | uniq -c | awk '{ printf " %s x%s", $2, $1 }')
  [ -z "$got" ] || fail "position-independent code, relocations:$got"

  # objdump decodes every instruction it knows, whatever the object says
  # it was built for.  Data in the code (literal pools) is .word.
  report=$("$(tool objdump)" -d "$object" | awk -f "$here/armv4t.awk")
  while IFS= read -r line; do
    case $line in
      FAIL:*) fail "${line#FAIL: }" ;;
      *) say "$line" ;;
    esac
  done <<<"$report"
  [ $faults = "$before" ] &&
    say "ARM, EABI version $eabi, soft float, CPU $cpu, not position-independent"
fi

# ---------------------------------------------------------------------------
# A plain C linker takes it with the three libraries and the C library.
if [ "$target" = legacy ]; then
  say "not linked here: no library on this machine has the legacy ABI"
else
  out=$(mktemp)
  link=(-lSDL_image -lSDL_mixer -lSDL)
  cc=(cc)
  [ -n "$triplet" ] && cc=("$(tool gcc)" "--sysroot=$sysroot")
  [ "$target" = eabi ] && cc+=(-no-pie)
  if "${cc[@]}" -o "$out" "$object" "${link[@]}" -Wl,--no-undefined; then
    say "links: ${cc[0]} $name ${link[*]}"
  else
    fail "a C link of $object failed"
  fi
  rm -f "$out"
fi

[ $failed = 0 ] && say "plain C to the linker, all names present"
exit $failed
