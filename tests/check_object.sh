#!/bin/bash
# Checks that main.o is plain C to its linker: every symbol it needs comes
# from SDL, SDL_image, SDL_mixer or the C library, none from the C++
# runtime, and the game's own names are there with C linkage.
# Usage: check_object.sh main.o
set -u
object=$1
failed=0
fail() { echo "FAIL: $*"; failed=1; }

libdir() { ldconfig -p | awk -v lib="$1" '$1 == lib { print $NF; exit }'; }
provided=$(
  for lib in libSDL-1.2.so.0 libSDL_image-1.2.so.0 libSDL_mixer-1.2.so.0 libc.so.6; do
    path=$(libdir "$lib")
    [ -n "$path" ] || { echo "missing $lib" >&2; continue; }
    nm -D --defined-only "$path" | awk '{ sub(/@.*/, "", $3); print $3 }'
  done
  nm --defined-only "$(gcc -print-file-name=libc_nonshared.a)" 2>/dev/null | awk 'NF == 3 { print $3 }'
  # The compiler's own helpers, which every C link brings: on 32-bit ARM
  # integer division is a call (__aeabi_idivmod and kin).
  nm --defined-only "$(gcc -print-libgcc-file-name)" 2>/dev/null | awk 'NF == 3 { print $3 }'
  echo _GLOBAL_OFFSET_TABLE_
)

for symbol in $(nm -u "$object" | awk '{ print $2 }'); do
  case $symbol in
    _Z* | __cxa* | __gxx*) fail "needs the C++ runtime: $symbol" ;;
  esac
  grep -qxF "$symbol" <<<"$provided" || fail "not from SDL or the C library: $symbol"
done

# The game keeps to what SDL allocates for it.
for symbol in malloc calloc realloc free strdup; do
  nm -u "$object" | awk '{ print $2 }' | grep -qxF "$symbol" && fail "allocates: $symbol"
done

# The game's state and its named routines, by their plain names.
defined=$(nm --defined-only "$object" | awk '$2 ~ /^[TDBRC]$/ { print $3 }')
for name in square squaren blobs level dudex dudey score powerpill offx offy secx secy \
  ghost ghostx ghosty ghostd gcount lives ded sec quit spacebar o_down e_down k_down \
  d_down q_down sound_on eatblob_sound powerpill_sound snuffedit_sound screen bletters \
  dude ighost idghost tiles letters GetLevel randoon loadimage imageplot stringplot main; do
  grep -qxF "$name" <<<"$defined" || fail "not defined with C linkage: $name"
done

# Sizes that the game's data layout depends on.
size() { nm -S --defined-only "$object" | awk -v n="$1" '$4 == n { print $2 }' | while read -r hex; do echo $((16#$hex)); done; }
for pair in square:441 squaren:1764 secx:1764 secy:1764 ghost:36 ghostx:36 ghosty:36 \
  ghostd:36 blobs:4 level:4 sec:4 score:4 offx:4 sound_on:4; do
  name=${pair%%:*} want=${pair##*:}
  got=$(size "$name")
  [ "$got" = "$want" ] || fail "$name is $got bytes, not $want"
done

# A plain C linker takes it with the three libraries and nothing else.
out=$(mktemp)
if ! cc -o "$out" "$object" $(pkg-config --libs sdl SDL_image SDL_mixer) -Wl,--no-undefined; then
  fail "a C link of $object failed"
fi
rm -f "$out"

[ $failed = 0 ] && echo "main.o: plain C to the linker, all names present"
exit $failed
