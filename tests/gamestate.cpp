/*
 * Puts the game's variables back to their values at program load and checks the rules they must
 * keep. The GAME_STATE list is expanded three times, for the saved start values, for freeing and
 * for copying back, so a variable added to the list is covered by all three. The checker only
 * reads the state and reports the first broken rule as text.
 */
#include "gamestate.h"

#include <SDL.h>
#include <string.h>

#include "game.h"
#include "ghosts/ghosts.h"
#include "graphics/graphics.h"
#include "maze/maze.h"
#include "sound/sound.h"

namespace gamestate {

namespace {

void freesurface(SDL_Surface *&s) {
  SDL_FreeSurface(s);
  // SDL_FreeSurface ignores NULL, so clearing the pointer makes a repeated free harmless.
  s = NULL;
}

template <size_t n>
void freesurface(SDL_Surface *(&table)[n]) {
  for (SDL_Surface *&s : table) freesurface(s);
}

// Each variable's value at program load, kept aside from the list.
#define STATE_START(type, name, shape, start, kind) const type start_##name shape = start;
GAME_STATE(STATE_START)
#undef STATE_START

}  // namespace

// The pictures are freed; what else points somewhere is SDL's or the
// mixer's to free.
#define STATE_FREE_picture(name) freesurface(name);
#define STATE_FREE_screen(name)
#define STATE_FREE_number(name)
#define STATE_FREE_grid(name)
#define STATE_FREE_chunk(name)
// The kind is pasted onto STATE_FREE_, so a new kind in the list fails to compile until it gets a
// macro here.
#define STATE_FREE(type, name, shape, start, kind) STATE_FREE_##kind(name)
#define STATE_RESET(type, name, shape, start, kind) \
  memcpy(&name, &start_##name, sizeof name);

void freepictures() { GAME_STATE(STATE_FREE) }

void reset() {
  // Must come before the copy, which overwrites the picture pointers and would leak the surfaces.
  freepictures();
  GAME_STATE(STATE_RESET)
}

namespace {

bool inside(int32_t x, int32_t y) {
  return x >= 1 && x <= maze_size && y >= 1 && y <= maze_size;
}

std::string at(int32_t x, int32_t y) {
  return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

bool flag(int32_t v) { return v == 0 || v == 1; }

}  // namespace

std::string brokenrule() {
  if (!inside(dudex, dudey)) return "the player is on " + at(dudex, dudey);
  for (int l = 1; l <= ghost_count; l++) {
    std::string which = "ghost " + std::to_string(l);
    if (!inside(ghostx[l], ghosty[l]))
      return which + " is on " + at(ghostx[l], ghosty[l]);
    if (!flag(ghost[l])) return which + " has alive flag " + std::to_string(ghost[l]);
    if (ghostd[l] < 1 || ghostd[l] > 4)
      return which + " heads in direction " + std::to_string(ghostd[l]);
  }

  int32_t left = 0;
  for (int x = 0; x <= maze_size; x++) {
    for (int y = 0; y <= maze_size; y++) {
      // Cells count from 1, so row 0 and column 0 are spare, and a nonzero value there shows a
      // stray write.
      if (!inside(x, y)) {
        if (square[x][y] != 0 || squaren[x][y] != 0)
          return "element " + at(x, y) + " outside the maze was written";
        continue;
      }
      int32_t logic = squaren[x][y];
      if (logic == cell_blob || logic == cell_pill) left++;
      // The one allowed difference between the grids: an eaten cell is drawn as floor while
      // squaren holds cell_eaten.
      bool eaten = square[x][y] == cell_floor && logic == cell_eaten;
      if (logic != square[x][y] && !eaten)
        return "cell " + at(x, y) + " shows " + std::to_string(square[x][y]) +
               " but holds " + std::to_string(logic);
    }
  }
  if (blobs != left)
    return "blobs is " + std::to_string(blobs) + " with " + std::to_string(left) +
           " cells left to eat";

  if (lives < 0 || lives > 3) return "lives is " + std::to_string(lives);
  if (!flag(ded) || !flag(quit) || !flag(sound_on)) return "a flag is neither 0 nor 1";
  if (gcount < 0 || gcount > 3) return "gcount is " + std::to_string(gcount);
  if (powerpill < 0) return "powerpill is " + std::to_string(powerpill);
  if (score < 0) return "score is " + std::to_string(score);
  if (level < 1 || level > 4) return "level is " + std::to_string(level);
  return "";
}

}  // namespace gamestate
