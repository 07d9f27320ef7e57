#!/bin/sh
# Plays blobmaze from wherever this is started: the game finds its levels,
# pictures and sounds from the repository's top folder.
#
#   tools/play.sh [-n]        -n: no sound
#
# BLOBMAZE_SCALE=1..8 sets the window's size (3: 768 x 384),
# BLOBMAZE_FULLSCREEN=1 fills the screen instead.
cd "$(dirname "$0")/.." || exit 1
if [ ! -x build/blobmaze ]; then
  echo "blobmaze: build it first: cmake -S . -B build && cmake --build build" >&2
  exit 1
fi
exec ./build/blobmaze "$@"
