// Level files and the maze grids.

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "game.h"
#include "ghosts/ghosts.h"
#include "graphics/graphics.h"
#include "maze/maze.h"

extern "C" {
unsigned char square[21][21];
int32_t squaren[21][21];
int32_t blobs, level = 2;
}

namespace {

const int level_files = 4;

// The level being read; open only inside GetLevel.
FILE *file_ptr;

}  // namespace

extern "C" {

int32_t cellcode(int x, int y) {
  if (x < 1 || x > maze_size || y < 1 || y > maze_size) return cell_wall;
  return squaren[x][y];
}

void GetLevel(void) {
  for (int l = 1; l <= ghost_count; l++) ghostplace(l);
  dudex = start_x;
  dudey = start_y;

  level = randoon(level_files);
  char path[] = "./levels/level0";
  path[sizeof path - 2] = (char)('0' + level);
  file_ptr = fopen(path, "r");
  if (file_ptr == NULL) {
    fprintf(stderr, "Couldn't open level file %s: %s\n", path, strerror(errno));
    exit(1);
  }

  // Every byte is a cell, row by row; whatever lies past the 400th byte is
  // never read, and a file that ends early fills the rest with 255.
  blobs = 0;
  for (int y = 1; y <= maze_size; y++) {
    for (int x = 1; x <= maze_size; x++) {
      unsigned char code = (unsigned char)fgetc(file_ptr);
      if (code == cell_blob || code == cell_pill) blobs++;
      square[x][y] = code;
      squaren[x][y] = code;
    }
  }
  fclose(file_ptr);
  file_ptr = NULL;

  offx = -80;
  offy = 150;
  powerpill = pill_start;
}

}  // extern "C"
