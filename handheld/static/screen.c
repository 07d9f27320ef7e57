/* The game's picture on the handheld's screen.

   The handheld's framebuffer has one page of memory, mapped uncached, and
   it is the screen the player sees: a frame drawn there (the floor first,
   then the maze and the sprites) shows half-drawn.  So the game draws
   into memory of the program's own, and SDL_Flip copies each finished
   frame to the screen, row by row from the top: a look at the screen
   during the copy sees the rows of two finished frames, never a frame in
   the making.

   And where: SDL's framebuffer driver picks the smallest of its modes that
   holds the picture (320 x 200 for the game's 256 x 128 on the handheld),
   centres the picture in that mode and clears only that; but the
   handheld's driver (mmsp2fb.c) keeps such a mode, with a line length of
   its own, while its controller shows 320 x 240 at 640 bytes a line from
   the start of the memory all the same.  The picture would sit 20 rows
   high, and the rows under the mode would keep what was there.  So on the
   framebuffer the copy goes to the middle of the screen as the controller
   shows it, into the framebuffer's memory mapped here, and the whole
   screen is cleared when the mode is set.

   (SDL 1.2.15, asked for two pages and given one, itself gives the game
   a picture in memory of its own and copies it at SDL_Flip, into its
   mode: at (32, 36) of the screen.  That picture is left alone here.) */
#include "screen.h"

#include <fcntl.h>
#include <linux/fb.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

struct handheld_place handheld_screen_clear(Uint8 *screen, int w, int h, int pitch,
                                            int pw, int ph) {
  struct handheld_place place = {NULL, pitch};
  int y;
  for (y = 0; y < h; y++) memset(screen + (size_t)y * pitch, 0, (size_t)w * 2);
  if (pw <= w && ph <= h)
    place.to = screen + (size_t)((h - ph) / 2) * pitch + (w - pw) / 2 * 2;
  return place;
}

/* 32 bytes: the compiler copies one with a load and a store of eight
   registers (ldm, stm).  The C library's memcpy, built for size, goes
   byte by byte: five instructions a byte, 330,000 a frame. */
struct block {
  Uint32 words[8];
};

static void copy_row(Uint8 *to, const Uint8 *from, size_t bytes) {
  if (((uintptr_t)to | (uintptr_t)from) % 4 == 0) {
    struct block *bto = (struct block *)(void *)to;
    const struct block *bfrom = (const struct block *)(const void *)from;
    size_t blocks = bytes / sizeof(struct block);
    while (blocks--) *bto++ = *bfrom++;
    to = (Uint8 *)bto;
    from = (const Uint8 *)bfrom;
    bytes %= sizeof(struct block);
  }
  while (bytes--) *to++ = *from++;
}

void handheld_screen_copy(const SDL_Surface *picture, struct handheld_place place) {
  const Uint8 *from = picture->pixels;
  Uint8 *to = place.to;
  size_t row = (size_t)picture->w * 2;
  int y;
  if (!to) return;
  for (y = 0; y < picture->h; y++, from += picture->pitch, to += place.pitch)
    copy_row(to, from, row);
}

static SDL_Surface *shown;   /* the screen as SDL_SetVideoMode gave it */
static SDL_Surface *picture; /* the game's own; NULL: it draws on shown */
static struct handheld_place place;
static Uint8 *mapped; /* the framebuffer's memory, mapped here */
static size_t mapped_length;

/* The handheld's framebuffer, mapped here, when SDL's screen is on it:
   one page at least as large as the controller shows.  (What SDL gives
   the game there is no help: asked for two pages and given one, SDL hands
   out a picture in memory of its own that SDL_Flip copies into the mode
   it chose, at (32, 36) of the screen for the game.) */
static Uint8 *framebuffer(SDL_Surface *screen) {
  char name[16];
  const char *device = getenv("SDL_FBDEV");
  struct fb_fix_screeninfo fix;
  unsigned long skip;
  void *memory = MAP_FAILED;
  int fd;
  if (!SDL_VideoDriverName(name, sizeof name) || strcmp(name, "fbcon") != 0) return NULL;
  if (screen->format->BytesPerPixel != 2) return NULL;
  fd = open(device && *device ? device : "/dev/fb0", O_RDWR);
  if (fd < 0) return NULL;
  if (ioctl(fd, FBIOGET_FSCREENINFO, &fix) == 0 &&
      fix.smem_len >= HANDHELD_SCREEN_PITCH * HANDHELD_SCREEN_H) {
    /* The memory may start inside a page. */
    skip = fix.smem_start & 4095UL;
    mapped_length = fix.smem_len + skip;
    memory = mmap(NULL, mapped_length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  }
  close(fd);
  if (memory == MAP_FAILED) return NULL;
  mapped = memory;
  return mapped + skip;
}

SDL_Surface *handheld_screen_open(SDL_Surface *screen) {
  SDL_PixelFormat *f;
  Uint8 *memory;
  shown = screen;
  if (picture) SDL_FreeSurface(picture);
  picture = NULL;
  if (mapped) munmap(mapped, mapped_length);
  mapped = NULL;
  if (!screen) return NULL;
  f = screen->format;
  picture = SDL_CreateRGBSurface(SDL_SWSURFACE, screen->w, screen->h, f->BitsPerPixel,
                                 f->Rmask, f->Gmask, f->Bmask, f->Amask);
  if (!picture || picture->format->BytesPerPixel != 2) {
    if (picture) SDL_FreeSurface(picture);
    picture = NULL;
    return screen;
  }
  SDL_FillRect(picture, NULL, 0);
  memory = framebuffer(screen);
  if (memory)
    place = handheld_screen_clear(memory, HANDHELD_SCREEN_W, HANDHELD_SCREEN_H,
                                  HANDHELD_SCREEN_PITCH, picture->w, picture->h);
  return picture;
}

SDL_Surface *handheld_screen_picture(void) { return picture ? picture : shown; }

int handheld_screen_show(int (*flip)(SDL_Surface *)) {
  if (!shown) return -1;
  if (!picture) return flip(shown);
  if (mapped) {
    /* SDL's own flip would copy its picture, never drawn on, over the
       screen. */
    handheld_screen_copy(picture, place);
    return 0;
  }
  /* Elsewhere (SDL's dummy screen in the tests and the benchmark): SDL's
     own screen, the picture in its middle. */
  if (SDL_LockSurface(shown) == 0) {
    place.to = shown->pixels;
    place.pitch = shown->pitch;
    handheld_screen_copy(picture, place);
    SDL_UnlockSurface(shown);
  }
  return flip(shown);
}
