// The window's icon.

#include "host/icon.h"

#include <SDL.h>
#include <SDL_image.h>

namespace host {

void seticon() {
  // Kept for the whole run: SDL may read it again when the window is
  // opened anew.
  static SDL_Surface *icon;
  if (icon == NULL) icon = IMG_Load("gfx/dude.png");
  if (icon == NULL) return;
  // Pure black is the see-through colour, as in the game.
  SDL_SetColorKey(icon, SDL_SRCCOLORKEY, SDL_MapRGB(icon->format, 0, 0, 0));
  SDL_WM_SetIcon(icon, NULL);
}

}  // namespace host
