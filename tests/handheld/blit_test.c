/* The handheld's SDL draws colour-keyed 16-bit pictures from runs of the
   pixels that are not the key (SDL_blit_keyruns.c): those blits must put
   down exactly the pixels of SDL's own, pixel by pixel, blits
   (Blit2to2Key, and BlitNtoNSurfaceAlphaKey with per-surface alpha).

   Every case blits one picture twice, onto two copies of one screen:
   once as the game's blits go (SDL_UpperBlit), once through SDL's own
   software blit (SDL_SoftBlit, which runs SDL's pixel-by-pixel blit) with
   the same clipping, and the two screens must match, every pixel.  The
   cases: pictures 1 to 9 pixels wide, and 17 and 33 for the longer
   loops, starting on a word or half a word
   into one, rows that change alignment from one to the next; rows all
   key, none key, alternating and at random; every clipped side; alpha
   none, 0, 128, 150, 200 and 255; black and another colour as the key.
   Then the same after the picture's pixels or key change through SDL.

   Run on qemu's ARMv4T model by the handheld preset's ctest. */
#include <stdio.h>
#include <string.h>

#include "SDL.h"
#include "SDL_blit.h"
#include "SDL_pixels_c.h"

#define SCREEN_W 40
#define SCREEN_H 12

static int failures, cases;
static Uint32 seed = 12345;

static Uint32 next(void) {
  seed = seed * 1103515245u + 12345u;
  return seed >> 8;
}

static SDL_Surface *screen565(void) {
  return SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_W, SCREEN_H, 16, 0xF800, 0x07E0,
                              0x001F, 0);
}

/* Rows of the picture: how its pixels are made. */
enum rows { AT_RANDOM, ALL_KEY, NO_KEY, ALTERNATE, KEY_AT_ENDS };
static const char *row_names[] = {"at random", "all key", "no key", "alternating",
                                  "key at both ends"};

static Uint16 pixelfor(enum rows rows, int x, int w, Uint16 key) {
  Uint16 p = (Uint16)next();
  if (p == key) p ^= 0x0821;
  switch (rows) {
    case AT_RANDOM:
      return next() % 3 == 0 ? key : p;
    case ALL_KEY:
      return key;
    case NO_KEY:
      return p;
    case ALTERNATE:
      return x % 2 ? key : p;
    case KEY_AT_ENDS:
      return x == 0 || x == w - 1 ? key : p;
  }
  return p;
}

/* A w x h picture in RGB565 whose pixels lie in buffer, half a word into
   it when odd is set, each row pitch bytes on. */
static SDL_Surface *picture(Uint16 *buffer, int w, int h, int odd, int pitch,
                            enum rows rows, Uint16 key) {
  Uint8 *base = (Uint8 *)buffer + (odd ? 2 : 0);
  int x, y;
  SDL_Surface *s;
  for (y = 0; y < h; y++)
    for (x = 0; x < w; x++) ((Uint16 *)(base + y * pitch))[x] = pixelfor(rows, x, w, key);
  s = SDL_CreateRGBSurfaceFrom(base, w, h, 16, pitch, 0xF800, 0x07E0, 0x001F, 0);
  SDL_SetColorKey(s, SDL_SRCCOLORKEY, key);
  return s;
}

static void paint(SDL_Surface *a, SDL_Surface *b) {
  int x, y;
  for (y = 0; y < SCREEN_H; y++)
    for (x = 0; x < SCREEN_W; x++) {
      Uint16 p = (Uint16)next();
      ((Uint16 *)((Uint8 *)a->pixels + y * a->pitch))[x] = p;
      ((Uint16 *)((Uint8 *)b->pixels + y * b->pitch))[x] = p;
    }
}

/* The picture onto one screen as SDL_UpperBlit draws it, and onto the
   other through SDL's own software blit with the same rectangles; true
   when the two match. */
static int blitboth(SDL_Surface *pic, SDL_Rect *from, int dx, int dy, SDL_Surface *tuned,
                    SDL_Surface *own, const char *what) {
  SDL_Rect at = {(Sint16)dx, (Sint16)dy, 0, 0}, fromcopy, clipped_at, clipped_from;
  int x, y, same = 1, drawn;
  cases++;
  if (from) fromcopy = *from;
  drawn = SDL_UpperBlit(pic, from ? &fromcopy : NULL, tuned, &at);
  if (drawn < 0) {
    printf("FAIL: %s: SDL_UpperBlit: %s\n", what, SDL_GetError());
    failures++;
    return 0;
  }
  if (at.w && at.h && pic->map->sw_blit != SDL_KeyRunsBlit) {
    printf("FAIL: %s: not drawn from runs\n", what);
    failures++;
    return 0;
  }
  /* The rectangles SDL_UpperBlit ended with: where it drew, and the same
     part of the picture. */
  clipped_at = at;
  clipped_from.x = (Sint16)((from ? from->x : 0) + (at.x - dx));
  clipped_from.y = (Sint16)((from ? from->y : 0) + (at.y - dy));
  clipped_from.w = at.w;
  clipped_from.h = at.h;
  if (at.w && at.h) {
    if (SDL_MapSurface(pic, own) < 0) {
      printf("FAIL: %s: SDL_MapSurface: %s\n", what, SDL_GetError());
      failures++;
      return 0;
    }
    SDL_SoftBlit(pic, &clipped_from, own, &clipped_at);
  }
  for (y = 0; y < SCREEN_H && same; y++)
    for (x = 0; x < SCREEN_W; x++) {
      Uint16 t = ((Uint16 *)((Uint8 *)tuned->pixels + y * tuned->pitch))[x];
      Uint16 o = ((Uint16 *)((Uint8 *)own->pixels + y * own->pitch))[x];
      if (t != o) {
        printf("FAIL: %s: pixel (%d, %d) is 0x%04x, SDL's own blit gives 0x%04x\n", what,
               x, y, t, o);
        failures++;
        same = 0;
        break;
      }
    }
  return same;
}

/* Where the picture goes: on the screen, or past each of its sides. */
struct place {
  const char *name;
  int dx, dy; /* from the left and top; past the right and bottom edges
                 when given as SCREEN_W, SCREEN_H less a bit */
};

static void plain_and_clipped(void) {
  static const int widths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 17, 33};
  static const int heights[] = {1, 3};
  static const Uint16 keys[] = {0x0000, 0xF81F};
  static const struct {
    const char *name;
    int flag, value;
  } alphas[] = {{"no alpha", 0, 255},
                {"alpha 0", SDL_SRCALPHA, 0},
                {"alpha 128", SDL_SRCALPHA, 128},
                {"alpha 150", SDL_SRCALPHA, 150},
                {"alpha 200", SDL_SRCALPHA, 200},
                {"alpha 255", SDL_SRCALPHA, 255}};
  static const struct place places[] = {{"inside, even column", 4, 2},
                                        {"inside, odd column", 5, 3},
                                        {"clipped left", -2, 2},
                                        {"clipped left, odd", -1, 2},
                                        {"clipped right", SCREEN_W - 2, 2},
                                        {"clipped right, odd", SCREEN_W - 3, 2},
                                        {"clipped top", 6, -1},
                                        {"clipped bottom", 7, SCREEN_H - 1},
                                        {"clipped on all sides", -1, -1}};
  static Uint16 buffer[(33 + 2) * 3 + 8];
  SDL_Surface *tuned = screen565(), *own = screen565();
  size_t wi, hi, ki, ai, pi;
  int odd, oddpitch, rows, sx;
  char what[300];

  for (wi = 0; wi < sizeof widths / sizeof *widths; wi++)
    for (hi = 0; hi < sizeof heights / sizeof *heights; hi++)
      for (odd = 0; odd < 2; odd++)
        for (oddpitch = 0; oddpitch < 2; oddpitch++)
          for (rows = AT_RANDOM; rows <= KEY_AT_ENDS; rows++)
            for (ki = 0; ki < sizeof keys / sizeof *keys; ki++) {
              int w = widths[wi], h = heights[hi];
              /* A pitch of an odd number of halfwords starts every other
                 row half a word off. */
              int pitch = 2 * w + (oddpitch ? 2 : 4) - (2 * w) % 4;
              SDL_Surface *pic;
              if (oddpitch && pitch % 4 == 0) pitch += 2;
              pic = picture(buffer, w, h, odd, pitch, (enum rows)rows, keys[ki]);
              for (ai = 0; ai < sizeof alphas / sizeof *alphas; ai++) {
                SDL_SetAlpha(pic, alphas[ai].flag, (Uint8)alphas[ai].value);
                for (pi = 0; pi < sizeof places / sizeof *places; pi++)
                  for (sx = 0; sx < 2 && sx < w; sx++) {
                    /* The whole picture, and the part from column 1 on. */
                    SDL_Rect part = {(Sint16)sx, 0, (Uint16)(w - sx), (Uint16)h};
                    snprintf(what, sizeof what,
                             "%dx%d picture %s, pitch %d, rows %s, key 0x%04x, %s, %s, "
                             "from column %d",
                             w, h, odd ? "half a word in" : "on a word", pitch,
                             row_names[rows], keys[ki], alphas[ai].name, places[pi].name,
                             sx);
                    paint(tuned, own);
                    blitboth(pic, sx ? &part : NULL, places[pi].dx, places[pi].dy, tuned,
                             own, what);
                  }
              }
              SDL_FreeSurface(pic);
            }
  SDL_FreeSurface(tuned);
  SDL_FreeSurface(own);
}

/* What a change to the picture through SDL does to its runs. */
static void change_lock_write(SDL_Surface *pic) {
  SDL_LockSurface(pic);
  ((Uint16 *)pic->pixels)[0] ^= 0xFFFF; /* a key pixel drawn, or one drawn keyed */
  ((Uint16 *)pic->pixels)[3] = (Uint16)pic->format->colorkey;
  SDL_UnlockSurface(pic);
}
static void change_fill(SDL_Surface *pic) {
  SDL_Rect r = {1, 0, 2, 2};
  SDL_FillRect(pic, &r, pic->format->colorkey);
}
static void change_blit_onto(SDL_Surface *pic) {
  SDL_Surface *patch =
      SDL_CreateRGBSurface(SDL_SWSURFACE, 3, 2, 16, 0xF800, 0x07E0, 0x001F, 0);
  SDL_Rect at = {4, 1, 0, 0};
  SDL_FillRect(patch, NULL, 0x1234);
  SDL_UpperBlit(patch, NULL, pic, &at);
  SDL_FreeSurface(patch);
}
static void change_key(SDL_Surface *pic) {
  SDL_SetColorKey(pic, SDL_SRCCOLORKEY, ((Uint16 *)pic->pixels)[5]);
}
static void change_alpha(SDL_Surface *pic) { SDL_SetAlpha(pic, SDL_SRCALPHA, 77); }

static void changes(void) {
  static const struct {
    const char *name;
    void (*change)(SDL_Surface *);
  } table[] = {{"pixels written while locked", change_lock_write},
               {"a rectangle filled with the key", change_fill},
               {"another picture blitted onto it", change_blit_onto},
               {"another colour key", change_key},
               {"alpha set", change_alpha}};
  static Uint16 buffer[8 * 4];
  SDL_Surface *tuned = screen565(), *own = screen565();
  size_t i;
  char what[200];
  for (i = 0; i < sizeof table / sizeof *table; i++) {
    SDL_Surface *pic = picture(buffer, 8, 4, 0, 16, AT_RANDOM, 0);
    paint(tuned, own);
    snprintf(what, sizeof what, "before: %s", table[i].name);
    blitboth(pic, NULL, 3, 2, tuned, own, what);
    table[i].change(pic);
    paint(tuned, own);
    snprintf(what, sizeof what, "after: %s", table[i].name);
    blitboth(pic, NULL, 3, 2, tuned, own, what);
    SDL_FreeSurface(pic);
  }
  SDL_FreeSurface(tuned);
  SDL_FreeSurface(own);
}

int main(int argc, char **argv) {
  (void)argc;
  (void)argv;
  if (SDL_Init(0) < 0) {
    printf("FAIL: SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  plain_and_clipped();
  changes();
  SDL_Quit();
  printf("%d blits, %d of them unlike SDL's own\n", cases, failures);
  return failures ? 1 : 0;
}
