#!/bin/bash
# What a frame of play costs the handheld's own program, in ARM
# instructions: a benchmark, not a test (it takes a few minutes).
#
# It builds the "handheld" preset's program as tools/handheld.sh does
# (build-arm/handheld/), and qemu's plugin tools/plugins/frameinsns.c
# against qemu's own header (from Debian's source of qemu); then plays one
# fixed game with the program on qemu's ARMv4T model (qemu-arm -cpu
# ti925t), with SDL's dummy video and sound drivers, the clock standing
# still at one moment (libfaketime) until the game has seeded its random
# generator from it, so that it seeds it alike every time, and running
# from then on, and the buttons a fixed walk, frame by frame,
# through the stand-in for the button device; and prints the median, the
# 95th percentile and the worst instructions of a frame of play: all of
# them, and split into the drawing (SDL's video code), the game's code
# (main.o), the rest of the main thread (the C library, SDL's events, ...)
# and the sound thread; then which functions take most (the blits among
# them), and, last,
#
#   median M, p95 P, worst W instructions per play frame
#
# A frame of play runs from one SDL_Flip of play to the next; the first
# after the start screen or a lost life from the game's framesteps on.
#
# Usage, as root on Debian 12: tools/armbench.sh [FRAMES]
# (FRAMES: how many frames of play, 900 unless given; 12.5 a second.)
# Everything it makes is in build-arm/bench/; the game's messages and the
# per-function profile stay there (game.log, profile.txt, frames.txt).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
. tools/armlib.sh
. tools/staticlib.sh

frames=${1:-900}
if ! [[ $frames =~ ^[0-9]+$ ]] || [ "$frames" -lt 50 ]; then
  arm_die "FRAMES must be a number of frames of play, 50 or more (usage: $0 [FRAMES])"
fi
# The clock stands still at this moment for the program's first
# $still_calls readings of it, and is the machine's own from then on: the
# game seeds its random generator from it as it starts (after six
# readings, qemu-arm -strace shows), and its frames' waits read it
# until it reaches their end, so a clock that stood still for good would
# hold the first frame of play for ever.  Each of the waits' readings is
# one of those calls: the clock starts at the latest in the first frame of
# play, a fraction of a second after the start screen.
clock="2023-11-14 22:13:20"
still_calls=500
bench=$top/build-arm/bench

arm_say "tools on this machine"
# qemu-user's qemu-arm loads plugins; qemu-user-static's cannot.
arm_tools armel -- unzip gcc-arm-none-eabi gcc-arm-none-eabi-source googletest dpkg-dev \
  qemu-user libfaketime gcc
qemu=$(command -v qemu-arm) || arm_die "no qemu-arm (Debian: qemu-user)"
faketime=/usr/lib/$(gcc -print-multiarch)/faketime/libfaketimeMT.so.1
[ -e "$faketime" ] || arm_die "no $faketime (Debian: libfaketime)"

arm_say "the handheld's own program"
arm_make_sysroot armel
static_fetch
static_fetch_stdcxx
arm_configure handheld "$top/build-arm/handheld"
cmake --build --preset handheld -j "$(nproc 2>/dev/null || echo 2)" >"$top/build-arm/handheld/bench-build.log" 2>&1 ||
  { tail -n 30 "$top/build-arm/handheld/bench-build.log"; arm_die "build failed"; }
program=$top/build-arm/handheld/handheld/static/blobmaze
game_object=$top/build-handheld/main.o
sdl_objects=$top/build-arm/handheld/handheld/static/CMakeFiles/SDL.dir
for made in "$program" "$game_object" "$sdl_objects"; do
  [ -e "$made" ] || arm_die "the build left no $made"
done

arm_say "the plugin"
mkdir -p "$bench/qemu"
if [ ! -e "$bench/qemu-plugin.h" ]; then
  # The header of the qemu that runs it: plugins are built against their
  # qemu's own.
  (cd "$bench/qemu" && static_apt apt-get source --download-only -q qemu) \
    >"$bench/qemu-source.log" 2>&1 ||
    { tail -n 20 "$bench/qemu-source.log"; arm_die "apt-get source qemu failed"; }
  tarball=$(compgen -G "$bench/qemu/qemu_*.orig.tar.*" | head -1) ||
    arm_die "no qemu source tarball in $bench/qemu"
  tar xf "$tarball" -O --wildcards '*/include/qemu/qemu-plugin.h' >"$bench/qemu-plugin.h.new" ||
    arm_die "no qemu-plugin.h in $tarball"
  [ -s "$bench/qemu-plugin.h.new" ] || arm_die "no qemu-plugin.h in $tarball"
  mv "$bench/qemu-plugin.h.new" "$bench/qemu-plugin.h"
  rm -f "$bench"/qemu/qemu_*
fi
cc -shared -fPIC -O2 -Wall -Wextra -I"$bench" -o "$bench/frameinsns.so" \
  tools/plugins/frameinsns.c || arm_die "the plugin does not build"

arm_say "the game to play"
# Each function of the program with its group: 0 the game's code, 1 SDL's
# video code (drawing), 2 the rest.
nm_defined() { arm-none-eabi-nm --defined-only "$@" 2>/dev/null | awk 'NF == 3 && $2 ~ /^[tTwW]$/ {print $3}'; }
nm_defined "$game_object" | sort -u >"$bench/game.names"
find "$sdl_objects" -path '*/video/*' \( -name '*.obj' -o -name '*.o' \) -print0 | xargs -0 -r arm-none-eabi-nm \
  --defined-only 2>/dev/null | awk 'NF == 3 && $2 ~ /^[tTwW]$/ {print $3}' | sort -u \
  >"$bench/drawing.names"
for names in game drawing; do
  [ -s "$bench/$names.names" ] || arm_die "no symbols in the objects ($names)"
done
arm-none-eabi-nm -S --defined-only "$program" | awk -v game="$bench/game.names" \
  -v drawing="$bench/drawing.names" '
  BEGIN {
    while ((getline name < game) > 0) group[name] = 0
    while ((getline name < drawing) > 0) if (!(name in group)) group[name] = 1
  }
  NF == 4 && $3 ~ /^[tTwW]$/ { print $1, $2, ($4 in group ? group[$4] : 2), $4 }' \
  >"$bench/symbols.txt"
address() {
  awk -v name="$1" '$4 == name {print $1; found = 1; exit} END {exit !found}' \
    "$bench/symbols.txt" || arm_die "no $1 in $program"
}
flip=$(address SDL_Flip)
play=$(address framesteps)
drain=$(address eventdrain)

# The walk: a few frames at a time in one direction, drawn from a fixed
# generator, then the quit button (select) for the rest.
walk=$bench/walk.txt
directions=(1 4 10 40) # up, left, down, right as bits of the device
: >"$walk"
state=20261218
frame=0
while [ "$frame" -lt "$frames" ]; do
  state=$(((state * 1103515245 + 12345) % 2147483648))
  echo "$frame ${directions[state / 65536 % 4]}" >>"$walk"
  frame=$((frame + 3 + state / 1024 % 8))
done
echo "$frames 200" >>"$walk"

work=$(mktemp -d "${TMPDIR:-/tmp}/blobmaze-bench.XXXXXX")
arm_on_exit "rm -rf '$work'"
for data in levels gfx sounds; do ln -s "$top/$data" "$work/$data"; done
rm -f "$bench/frames.txt" "$bench/profile.txt"

arm_say "playing $frames frames of play on qemu's ARMv4T model (about $((frames / 12 + 30)) s)"
(cd "$work" && exec env -i PATH=/usr/bin:/bin SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  BLOBMAZE_BUTTON_DEVICE="$work/buttons" LD_PRELOAD="$faketime" FAKETIME="$clock" \
  FAKETIME_STOP_AFTER_NUMCALLS=$still_calls "$qemu" -cpu ti925t \
  -plugin "$bench/frameinsns.so,flip=0x$flip,play=0x$play,drain=0x$drain,out=$bench/frames.txt,syms=$bench/symbols.txt,profile=$bench/profile.txt,buttons=$work/buttons,walk=$walk" \
  "$program") >"$bench/game.log" 2>&1 &
game=$!
arm_on_exit "kill $game 2>/dev/null"
status=0
wait "$game" || status=$?
[ "$status" = 0 ] || { tail -n 20 "$bench/game.log"; arm_die "the game ended with status $status"; }
[ -s "$bench/frames.txt" ] || arm_die "the plugin counted nothing"

commit=$(git -C "$top" rev-parse --short HEAD 2>/dev/null || echo unknown)
git -C "$top" diff --quiet HEAD 2>/dev/null || commit="$commit+changes"
python3 - "$bench/frames.txt" "$bench/profile.txt" "$frames" "$clock" "$commit" <<'EOF'
import math
import sys

frames_file, profile_file, wanted, clock, commit = sys.argv[1:6]
rows = [list(map(int, line.split())) for line in open(frames_file)
        if not line.startswith("total")]
if len(rows) < int(wanted):
    sys.exit("only %d frames of play of %s: the walk ended the game early?" % (len(rows), wanted))


def stats(values):
    s = sorted(values)
    rank = lambda p: s[max(0, math.ceil(p * len(s)) - 1)]
    return rank(0.5), rank(0.95), s[-1]


# ALL MAIN OTHER G0..G7: G0 the game, G1 drawing, G2 the rest, G7 no function.
columns = [("all, sound included", lambda r: r[0]),
           ("drawing (SDL's video code)", lambda r: r[4]),
           ("the game's code (main.o)", lambda r: r[3]),
           ("the rest of the main thread", lambda r: r[5] + r[10]),
           ("the sound thread", lambda r: r[2])]
print("\n%d frames of play, the seed from the clock at %s, commit %s" % (len(rows), clock, commit))
print("%-32s %10s %10s %10s" % ("instructions per frame of play", "median", "p95", "worst"))
for name, pick in columns:
    print("%-32s %10d %10d %10d" % ((name,) + stats([pick(r) for r in rows])))
worst = max(range(len(rows)), key=lambda i: rows[i][0])
r = rows[worst]
print("the worst, frame %d of play: drawing %d, the game %d, the rest %d, sound %d"
      % (worst, r[4], r[3], r[5] + r[10], r[2]))

total = sum(r[0] for r in rows)
functions = []
for line in open(profile_file):
    main, other, name = line.split()
    functions.append((int(main) + int(other), name))
functions.sort(reverse=True)
print("\nwhere a frame's instructions go (all %d frames, sound included)" % len(rows))
for count, name in functions[:12]:
    print("  %5.1f%%  %9d a frame  %s" % (100.0 * count / total, count // len(rows), name))

print()
m, p, w = stats([r[0] for r in rows])
print("median %d, p95 %d, worst %d instructions per play frame" % (m, p, w))
EOF
