// The eight ghosts.

#include "ghosts/ghosts.h"

#include "game.h"
#include "maze/maze.h"
#include "sound/sound.h"

namespace {

const int32_t ghost_points = 50;
const int respawn_odds = 32;  // an eaten ghost comes back on a draw of 3
const int respawn_draw = 3;

// Ghosts walk on blobs and on eaten cells only.
bool ghostopen(int x, int y) { return cellcode(x, y) <= cell_blob; }

struct Direction {
  int dx, dy;
  // The new cell's neighbours across the way of travel.
  int side1x, side1y, side2x, side2y;
};

// Directions 1..4; entry 0 is unused.
const Direction directions[5] = {
    {0, 0, 0, 0, 0, 0},   {1, 0, 0, -1, 0, 1},  // 1: x + 1
    {0, 1, 1, 0, -1, 0},                        // 2: y + 1
    {-1, 0, 0, -1, 0, 1},                       // 3: x - 1
    {0, -1, 1, 0, -1, 0},                       // 4: along the second index, downwards
};

void moveghost(int l) {
  int d = ghostd[l];
  if (d < 1 || d > 4) return;
  const Direction &dir = directions[d];
  int x = ghostx[l] + dir.dx, y = ghosty[l] + dir.dy;
  if (!ghostopen(x, y)) {
    ghostd[l] = randoon(4);
    return;
  }
  ghostx[l] = x;
  ghosty[l] = y;
  // A side opening, or the way out of a corridor, is a chance to turn.
  if (ghostopen(x + dir.side1x, y + dir.side1y) ||
      ghostopen(x + dir.side2x, y + dir.side2y))
    ghostd[l] = randoon(4);
}

}  // namespace

extern "C" {

void ghostplace(int l) {
  ghost[l] = 1;
  ghostx[l] = randoon(18) + 1;
  ghosty[l] = randoon(18) + 1;
  ghostd[l] = randoon(4);
}

void ghostpass(void) {
  for (int l = 1; l <= ghost_count; l++) {
    bool met = ghostx[l] == dudex && ghosty[l] == dudey && ghost[l] == 1;
    if (met && powerpill == 0) {
      ded = 1;
      catcheffect();
      continue;
    }
    if (met && powerpill > 0) {
      ghost[l] = 0;
      score += ghost_points;
    }
    if (ghost[l] == 0) {
      // Every eaten ghost draws, also while the timer keeps it from coming
      // back.
      int draw = randoon(respawn_odds);
      if (draw == respawn_draw && powerpill == 0) ghostplace(l);
    }
  }
}

void ghostmove(void) {
  // Eaten ghosts walk too, unseen.
  for (int l = 1; l <= ghost_count; l++) moveghost(l);
}

}  // extern "C"
