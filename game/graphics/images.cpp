// Pictures, the glyph atlas and text, in game coordinates: x is the screen
// column, y counts upward from a baseline 480 rows below the top of the
// screen, and a position is the bottom-left corner of what is drawn.

#include <SDL_image.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "game.h"
#include "graphics/graphics.h"

namespace {

const int baseline = 480;

// The letters strip holds one 16 x 20 cell per character, from the space
// down to 'z'.
const int glyph_first = ' ';
const int glyph_last = 'z';
const int glyph_w = 16;
const int glyph_h = 20;
const int glyph_advance = 14;
const char letters_name[] = "letters";

const Uint8 glyph_alpha = 200;
const Uint8 ghost_alpha = 150;

void keyblack(SDL_Surface *surface) {
  SDL_SetColorKey(surface, SDL_SRCCOLORKEY, SDL_MapRGB(surface->format, 0, 0, 0));
}

// Nothing can be drawn without its picture: the game ends here.
void cantload(const char *path) {
  fprintf(stderr, "Could not load %s", path);
  exit(1);
}

// Nothing can be drawn from a picture that is no file, cannot be read or
// would not fit in memory: the game says why, and ends.
void checkpicture(const char *path) {
  char why[200];
  const char *refusal = NULL;
  int trouble = regularfile(path);
  FILE *file = trouble == 0 ? fopen(path, "rb") : NULL;
  if (trouble != 0) {
    refusal = filetrouble(trouble);
  } else if (file == NULL) {
    refusal = strerror(errno);
  } else {
    refusal = pngrefusal(file, why, sizeof why);
    fclose(file);
  }
  if (refusal == NULL) return;
  fprintf(stderr, "warning: %s: %s\n", path, refusal);
  cantload(path);
}

// Where the picture of a name is; a result as long as the buffer or longer
// means the path did not fit.
int imagepath(char *path, size_t size, const char *name) {
  return snprintf(path, size, "./gfx/%s.png", name);
}

// A strip too short for every glyph leaves the last ones blank or cut off.
// The game draws what there is, and says once which glyphs it lacks.
void checkstrip(const char *name) {
  int first_missing = glyph_first + bletters->h / glyph_h;
  if (first_missing > glyph_last) return;
  char path[256];
  imagepath(path, sizeof path, name);
  int rows = (glyph_last - glyph_first + 1) * glyph_h;
  if (first_missing == glyph_last)
    fprintf(stderr,
            "warning: %s is %d rows high, not %d: the glyph for '%c' is missing or cut "
            "short\n",
            path, bletters->h, rows, glyph_last);
  else
    fprintf(stderr,
            "warning: %s is %d rows high, not %d: the glyphs for '%c' to '%c' are "
            "missing or cut short\n",
            path, bletters->h, rows, first_missing, glyph_last);
}

void blitat(SDL_Surface *image, int x, int y) {
  SDL_Rect at;
  at.x = (Sint16)x;
  at.y = (Sint16)(baseline - y - image->h);
  at.w = at.h = 0;
  SDL_UpperBlit(image, NULL, screen, &at);
}

void buildglyphs() {
  SDL_Rect cell = {0, 0, glyph_w, glyph_h};
  for (int c = glyph_first; c <= glyph_last; c++) {
    SDL_Surface *blank =
        SDL_CreateRGBSurface(0, glyph_w, glyph_h, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
    SDL_Surface *glyph = blank ? SDL_DisplayFormat(blank) : NULL;
    SDL_FreeSurface(blank);
    if (glyph == NULL) {
      fprintf(stderr, "Could not make the letter %c: %s\n", c, SDL_GetError());
      exit(1);
    }
    letters[c] = glyph;
    // Black is the strip's colour key and the glyph is black already, so
    // the glyph comes out a copy of its cell.
    SDL_Rect at = {0, 0, 0, 0};
    SDL_UpperBlit(bletters, &cell, glyph, &at);
    keyblack(glyph);
    SDL_SetAlpha(glyph, SDL_SRCALPHA, glyph_alpha);
    cell.y += glyph_h;
  }
}

}  // namespace

extern "C" {

SDL_Surface *loadimage(const char *name) {
  char path[256];
  int length = imagepath(path, sizeof path, name);
  // A name too long for the path is a picture we cannot have.
  if (length < 0 || (size_t)length >= sizeof path) cantload(path);
  checkpicture(path);

  SDL_Surface *loaded = IMG_Load(path);
  if (loaded == NULL) cantload(path);
  keyblack(loaded);
  SDL_Surface *image = SDL_DisplayFormat(loaded);
  SDL_FreeSurface(loaded);
  if (image == NULL) cantload(path);
  return image;
}

void imageplot(SDL_Surface *image, int x, int y) { blitat(image, x, y); }

void stringplot(const char *text, int x, int y) {
  size_t n = strlen(text);
  for (size_t i = 0; i < n; i++) {
    unsigned char c = (unsigned char)text[i];
    // A character without a glyph leaves its place empty.
    if (c >= sizeof letters / sizeof letters[0] || letters[c] == NULL) continue;
    blitat(letters[c], x + glyph_advance * (int)i, y);
  }
}

void graphicssetup(void) {
  bletters = loadimage(letters_name);
  checkstrip(letters_name);
  dude = loadimage("dude");
  ighost = loadimage("ghost");
  idghost = loadimage("dghost");
  for (int code = '1'; code <= '5'; code++) {
    char name[2];
    snprintf(name, sizeof name, "%c", code);
    tiles[code - '1'] = loadimage(name);
  }
  buildglyphs();
  SDL_SetAlpha(ighost, SDL_SRCALPHA, ghost_alpha);
  SDL_SetAlpha(idghost, SDL_SRCALPHA, ghost_alpha);
}

}  // extern "C"
