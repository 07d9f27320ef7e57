// Level files and the maze grids.

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "game.h"
#include "ghosts/ghosts.h"
#include "graphics/graphics.h"
#include "maze/maze.h"

namespace {

const int level_files = 4;
const int level_bytes = maze_size * maze_size;

// The level being read; open only inside GetLevel.
FILE *file_ptr;

// Without its maze the game cannot go on, whether the file would not open
// or would not read.
void levelfailure(const char *path, int trouble) {
  fprintf(stderr, "Couldn't open level file %s: %s\n", path, filetrouble(trouble));
  exit(1);
}

bool onring(int x, int y) { return x == 1 || x == maze_size || y == 1 || y == maze_size; }

// The level is loaded whatever it holds; these say what is wrong with it,
// one line for each rule it breaks, naming the first cell that breaks it.
// Cells past the end of a short file are the length's fault alone.
void checklevel(const char *path, int got, bool longer) {
  if (got < level_bytes) {
    fprintf(stderr,
            "warning: %s: %d bytes, not %d: cell (%d, %d) and every cell after it are "
            "missing\n",
            path, got, level_bytes, got % maze_size + 1, got / maze_size + 1);
  } else if (longer) {
    fprintf(stderr,
            "warning: %s: more than %d bytes: all after cell (%d, %d) is ignored\n", path,
            level_bytes, maze_size, maze_size);
  }

  bool badcode = false, openring = false;
  for (int o = 0; o < got; o++) {
    int x = o % maze_size + 1, y = o / maze_size + 1;
    unsigned char code = square[x][y];
    if (!badcode && (code < cell_blob || code > cell_tile)) {
      badcode = true;
      if (code > ' ' && code < 127)
        fprintf(stderr,
                "warning: %s: cell (%d, %d) is '%c', not a cell code '1' to '5'\n", path,
                x, y, code);
      else
        fprintf(stderr,
                "warning: %s: cell (%d, %d) is byte %d, not a cell code '1' to '5'\n",
                path, x, y, code);
    }
    if (!openring && onring(x, y) && code != cell_wall) {
      openring = true;
      fprintf(stderr, "warning: %s: the outer wall is open at cell (%d, %d)\n", path, x,
              y);
    }
  }

  if (blobs == 0)
    fprintf(stderr,
            "warning: %s: no blob or power pill to eat: the level ends after its first "
            "frame\n",
            path);
}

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
  int trouble = regularfile(path);
  if (trouble != 0) levelfailure(path, trouble);
  file_ptr = fopen(path, "r");
  if (file_ptr == NULL) levelfailure(path, errno);

  // Every byte is a cell, row by row; whatever lies past the 400th byte is
  // never used, and a file that ends early fills the rest with 255.  A file
  // that cannot be read (a directory, a failing disk) is no maze at all.
  blobs = 0;
  int got = 0;
  for (int y = 1; y <= maze_size; y++) {
    for (int x = 1; x <= maze_size; x++) {
      int byte = fgetc(file_ptr);
      if (byte == EOF && ferror(file_ptr)) levelfailure(path, errno);
      if (byte != EOF && got == maze_size * (y - 1) + x - 1) got++;
      unsigned char code = (unsigned char)byte;
      if (code == cell_blob || code == cell_pill) blobs++;
      square[x][y] = code;
      squaren[x][y] = code;
    }
  }
  bool longer = got == level_bytes && fgetc(file_ptr) != EOF;
  fclose(file_ptr);
  file_ptr = NULL;
  checklevel(path, got, longer);

  offx = camera_start_x;
  offy = camera_start_y;
  powerpill = pill_start;
}

}  // extern "C"
