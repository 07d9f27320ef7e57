// The window's icon.

#include "host/icon.h"

#include <SDL.h>
#include <SDL_image.h>
#include <stdio.h>

#include "game.h"
#include "graphics/graphics.h"
#include "records/textfile.h"

namespace host {

namespace {

const char icon_path[] = "gfx/dude.png";

// The sprite, read only after the same looks as the game's own pictures
// get: a FIFO there would hold the window's opening for ever, and a
// picture of 16000 pixels on a side take seconds and most of a gigabyte.
// Looked at and read through the one file opened, never by its name
// again: a file put in its place meanwhile is never read.  Nothing is
// said of a picture refused: the game says it when it loads the same one.
SDL_Surface *loadicon() {
  FILE *file = records::readregular(icon_path);
  if (file == NULL) return NULL;
  char why[200];
  if (pngrefusal(file, why, sizeof why) != NULL || fseek(file, 0, SEEK_SET) != 0) {
    fclose(file);
    return NULL;
  }
  return IMG_Load_RW(SDL_RWFromFP(file, 1), 1);
}

}  // namespace

void seticon() {
  // Kept for the whole run: SDL may read it again when the window is
  // opened anew.
  static SDL_Surface *icon;
  if (icon == NULL) icon = loadicon();
  if (icon == NULL) return;
  // Pure black is the see-through colour, as in the game.
  SDL_SetColorKey(icon, SDL_SRCCOLORKEY, SDL_MapRGB(icon->format, 0, 0, 0));
  SDL_WM_SetIcon(icon, NULL);
}

}  // namespace host
