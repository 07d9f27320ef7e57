// The game's state: every variable, listed once.
//
// The game keeps its state in file-scope variables with C linkage, read and
// written in place by whichever part of the game needs them.  Each entry
// below is
//
//   X(type, name, shape, start, kind)
//
// shape being empty for a single value or the array's dimensions, start
// its value at program load, and kind what it holds:
//
//   number   numbers of the game (flags, counters, the player, the ghosts)
//   grid     a 21 x 21 table of the maze (entries with an index 0 unused)
//   picture  a surface the game loads and keeps
//   screen   the display surface, which SDL owns
//   chunk    a sound the mixer loads and keeps
//
// The lists make the declarations here and the definitions in state.cpp;
// the tests make their reset and their snapshot of a frame from them, and
// the object check the names and sizes it expects of main.o.
#pragma once

#include <stddef.h>
#include <stdint.h>

// The camera's offsets at every level start and after every lost life: they
// put the player's start cell on its spot in the middle of the screen.
enum { camera_start_x = -80, camera_start_y = 150 };

// The shell: the game flow, the frame's clock and the buttons.
#define SHELL_STATE(X)              \
  X(int32_t, lives, , 0, number)    \
  X(int32_t, ded, , 0, number)      \
  X(uint32_t, sec, , 0, number)     \
  X(int32_t, quit, , 0, number)     \
  X(int32_t, spacebar, , 0, number) \
  X(int32_t, o_down, , 0, number)   \
  X(int32_t, e_down, , 0, number)   \
  X(int32_t, k_down, , 0, number)   \
  X(int32_t, d_down, , 0, number)   \
  X(int32_t, q_down, , 0, number)   \
  X(SDL_Surface *, screen, , NULL, screen)

// The maze: the two grids, what is left to eat, the player and the score.
#define MAZE_STATE(X)                            \
  X(                                             \
      unsigned char, square, [21][21], {}, grid) \
  X(                                             \
      int32_t, squaren, [21][21], {}, grid)      \
  X(int32_t, blobs, , 0, number)                 \
  X(int32_t, level, , 2, number)                 \
  X(int32_t, dudex, , 0, number)                 \
  X(int32_t, dudey, , 0, number)                 \
  X(int32_t, score, , 0, number)                 \
  X(int32_t, powerpill, , 0, number)

// The ghosts: entries 1..8 are ghosts 1..8, entry 0 is unused.
#define GHOSTS_STATE(X)                 \
  X(                                    \
      int32_t, ghost, [9], {}, number)  \
  X(                                    \
      int32_t, ghostx, [9], {}, number) \
  X(                                    \
      int32_t, ghosty, [9], {}, number) \
  X(                                    \
      int32_t, ghostd, [9], {}, number) \
  X(int32_t, gcount, , 0, number)

// Pictures, letters and the isometric view.
#define GRAPHICS_STATE(X)                         \
  X(SDL_Surface *, bletters, , NULL, picture)     \
  X(SDL_Surface *, dude, , NULL, picture)         \
  X(SDL_Surface *, ighost, , NULL, picture)       \
  X(SDL_Surface *, idghost, , NULL, picture)      \
  X(                                              \
      SDL_Surface *, tiles, [5], {}, picture)     \
  X(                                              \
      SDL_Surface *, letters, [200], {}, picture) \
  X(int32_t, offx, , camera_start_x, number)      \
  X(int32_t, offy, , camera_start_y, number)      \
  X(                                              \
      int32_t, secx, [21][21], {}, grid)          \
  X(                                              \
      int32_t, secy, [21][21], {}, grid)

// The sound switch and the three effects; audio_open is 1 while the mixer
// holds an open device.
#define SOUND_STATE(X)                           \
  X(int32_t, sound_on, , 1, number)              \
  X(Mix_Chunk *, eatblob_sound, , NULL, chunk)   \
  X(Mix_Chunk *, powerpill_sound, , NULL, chunk) \
  X(Mix_Chunk *, snuffedit_sound, , NULL, chunk) \
  X(int32_t, audio_open, , 0, number)

#define GAME_STATE(X) \
  SHELL_STATE(X) MAZE_STATE(X) GHOSTS_STATE(X) GRAPHICS_STATE(X) SOUND_STATE(X)

// What the lists make.
#define STATE_DECLARE(type, name, shape, start, kind) extern type name shape;
#define STATE_DEFINE(type, name, shape, start, kind) type name shape = start;

typedef struct SDL_Surface SDL_Surface;
typedef struct Mix_Chunk Mix_Chunk;

extern "C" {
GAME_STATE(STATE_DECLARE)
}
