// The window's icon.

#include "host/icon.h"

#include <SDL.h>
#include <SDL_image.h>
#include <stdio.h>

#include "game.h"
#include "graphics/graphics.h"

namespace host {

namespace {

const char icon_path[] = "gfx/dude.png";

// The sprite, read only after the same looks as the game's own pictures
// get: a FIFO there would hold the window's opening for ever, and a
// picture of 16000 pixels on a side take seconds and most of a gigabyte.
// Nothing is said of a picture refused: the game says it when it loads the
// same one.
SDL_Surface *loadicon() {
  if (regularfile(icon_path) != 0) return NULL;
  FILE *file = fopen(icon_path, "rb");
  if (file == NULL) return NULL;
  char why[200];
  const char *refusal = pngrefusal(file, why, sizeof why);
  fclose(file);
  return refusal == NULL ? IMG_Load(icon_path) : NULL;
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
