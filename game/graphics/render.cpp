// The isometric view: a still background of floor tiles, the maze with the
// player and the ghosts standing on it, and the score and lives.

#include <stdio.h>

#include "game.h"
#include "ghosts/ghosts.h"
#include "graphics/graphics.h"
#include "maze/maze.h"

namespace {

// Cell (a, b) stands at (304 + 16 (a - b), 466 - 8 (a + b)) before the
// camera: each step in either index is 8 rows lower on the screen.
const int origin_x = 304;
const int origin_y = 466;
const int step_x = 16;
const int step_y = 8;

SDL_Surface *cellimage(unsigned char code) {
  if (code < cell_blob || code > cell_tile) return NULL;
  return tiles[code - cell_blob];
}

void drawbackground() {
  SDL_Surface *floor = tiles[cell_floor - cell_blob];
  for (int x = -32; x <= 224; x += 32) {
    for (int y = 480; y >= 336; y -= 16) {
      imageplot(floor, x, y);
      imageplot(floor, x + 16, y + 8);
    }
  }
}

}  // namespace

extern "C" {

void projectionsetup(void) {
  for (int a = 1; a <= maze_size; a++) {
    for (int b = 1; b <= maze_size; b++) {
      secx[a][b] = origin_x + step_x * (a - b);
      secy[a][b] = origin_y - step_y * (a + b);
    }
  }
}

void drawmaze(void) {
  drawbackground();
  // Row by row of the level file, so that lower cells cover higher ones,
  // and what stands on a cell is drawn right after it.
  for (int b = 1; b <= maze_size; b++) {
    for (int a = 1; a <= maze_size; a++) {
      int x = secx[a][b] + offx, y = secy[a][b] + offy;
      SDL_Surface *image = cellimage(square[a][b]);
      if (image) imageplot(image, x, y);
      if (a == dudex && b == dudey) imageplot(dude, x, y);
      for (int l = 1; l <= ghost_count; l++) {
        if (ghostx[l] == a && ghosty[l] == b && ghost[l] == 1)
          imageplot(powerpill > 0 ? idghost : ighost, x, y);
      }
    }
  }
}

void drawhud(void) {
  char text[16];
  snprintf(text, sizeof text, "%06d", (int)score);
  stringplot(text, 8, 458);
  snprintf(text, sizeof text, "%01d", (int)lives);
  stringplot(text, 230, 358);
}

}  // extern "C"
