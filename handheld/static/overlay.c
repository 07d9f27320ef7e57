/* The volume's sign over the game's picture (overlay.h). */
#include "overlay.h"

#include <string.h>

#include "sign.h"

/* The volume's sign: "Volume" and the level on a dark panel in the top
   right corner, as the desktop shows its sound switch there, clear of
   the score and the lives (host/signs.cpp, through sign.cpp).  It is
   painted over the picture as it is shown, and what it covered put back
   before the next picture and when its time is up: where the picture
   still holds the sign's own pixels (the game may have drawn over it
   since). */
#define SIGN_W 80
#define SIGN_H 16
#define MAX_BYTES 4
#define MAX_INK 256

static SDL_Surface *signed_on;                     /* the surface it is on, or NULL */
static SDL_Rect sign_at;                           /* where */
static Uint8 under[SIGN_W * SIGN_H * MAX_BYTES];   /* what it covered */
static Uint8 painted[SIGN_W * SIGN_H * MAX_BYTES]; /* its own pixels */

static Uint8 *pixel(SDL_Surface *s, int x, int y) {
  return (Uint8 *)s->pixels + y * s->pitch + x * s->format->BytesPerPixel;
}

/* Copies the sign's area out of the picture. */
static void keep(SDL_Surface *s, Uint8 *copy) {
  int bytes = s->format->BytesPerPixel, row;
  for (row = 0; row < sign_at.h; row++)
    memcpy(copy + row * sign_at.w * bytes, pixel(s, sign_at.x, sign_at.y + row),
           (size_t)(sign_at.w * bytes));
}

void handheld_sign_unpaint(void) {
  SDL_Surface *s = signed_on;
  int bytes, x, y;
  if (!s) return;
  signed_on = NULL;
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) < 0) return;
  bytes = s->format->BytesPerPixel;
  for (y = 0; y < sign_at.h; y++)
    for (x = 0; x < sign_at.w; x++) {
      size_t at = (size_t)((y * sign_at.w + x) * bytes);
      Uint8 *p = pixel(s, sign_at.x + x, sign_at.y + y);
      if (memcmp(p, painted + at, (size_t)bytes) == 0)
        memcpy(p, under + at, (size_t)bytes);
    }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
}

void handheld_sign_paint(SDL_Surface *s, int level) {
  SDL_Rect ink[MAX_INK];
  Uint32 lit;
  int i, n = handheld_volume_sign(level, s->w, &sign_at, ink, MAX_INK);
  if (s->format->BytesPerPixel > MAX_BYTES || sign_at.w > SIGN_W || sign_at.h > SIGN_H ||
      sign_at.x < 0 || sign_at.x + sign_at.w > s->w || sign_at.y + sign_at.h > s->h)
    return;
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) < 0) return;
  keep(s, under);
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  SDL_FillRect(s, &sign_at, SDL_MapRGB(s->format, 0, 0, 0));
  lit = SDL_MapRGB(s->format, 255, 255, 255);
  for (i = 0; i < n; i++) SDL_FillRect(s, &ink[i], lit);
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) < 0) return;
  keep(s, painted);
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  signed_on = s;
}

int handheld_sign_painted(void) { return signed_on != NULL; }
