/* What the handheld's program does around the game's own calls: the game
   object is joined with this file by "ld -r" with --wrap for each call
   named on a WRAP line below (CMakeLists.txt), so that these reach the
   game's calls alone, never SDL's or the C library's own.  The game's
   calls reach the libraries as the game makes them, with the same
   arguments, in the same order. */
#include <SDL.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "keeping.h"
#include "pace.h"
#include "volume.h"

/* Names a call taken over (the build reads these lines for --wrap). */
#define WRAP(call) extern int handheld_wraps_##call

/* The frame's pace to the millisecond on a kernel of 100 ticks a second
   (pace.c). */
WRAP(SDL_Delay);
void __wrap_SDL_Delay(Uint32 ms);

/* The volume's level over the picture for a moment after a volume
   button; the best scores told of the game's pictures. */
WRAP(SDL_Flip);
int __real_SDL_Flip(SDL_Surface *screen);
int __wrap_SDL_Flip(SDL_Surface *screen);

/* A poll that finds nothing twice with no new picture between: the game
   only waits for a button, and the machine rests a little before it
   looks again.  The board of best scores shows over the start and
   game-over screens while the game waits there, and the volume's level
   comes and goes. */
WRAP(SDL_PollEvent);
int __real_SDL_PollEvent(SDL_Event *event);
int __wrap_SDL_PollEvent(SDL_Event *event);

/* The hand-over to the menu: the game's messages written out, the
   console and the framebuffer as SDL found them, no device of the
   game's left open for the menu, and every file on the card. */
WRAP(execl);
int __real_execl(const char *path, const char *arg, ...);
int __wrap_execl(const char *path, const char *arg, ...);

void __wrap_SDL_Delay(Uint32 ms) { handheld_delay(ms); }

/* ---------------------------------------------------------------------
   The volume's sign: a dark panel in the top right corner (where the
   desktop shows its sound switch, clear of the score and the lives) with
   a bar of ten cells, one lit for every tenth of the level.  It is
   painted over the picture as it is shown, and what it covered put back
   before the next picture and when its time is up: where the picture
   still holds the sign's own pixels (the game may have drawn over it
   since). */
#define CELLS 10
#define CELL_W 5
#define CELL_H 6
#define PAD 2
#define SIGN_W (PAD * 2 + CELLS * (CELL_W + 1) - 1)
#define SIGN_H (PAD * 2 + CELL_H)
#define MAX_BYTES 4

static SDL_Surface *signed_on;                     /* the surface it is on, or NULL */
static SDL_Rect sign_at;                           /* where */
static Uint8 under[SIGN_W * SIGN_H * MAX_BYTES];   /* what it covered */
static Uint8 painted[SIGN_W * SIGN_H * MAX_BYTES]; /* its own pixels */

static Uint8 *pixel(SDL_Surface *s, int x, int y) {
  return (Uint8 *)s->pixels + y * s->pitch + x * s->format->BytesPerPixel;
}

/* Copies the sign's area out of the picture (out != 0) or into it. */
static void area(SDL_Surface *s, Uint8 *copy, int out) {
  int bytes = s->format->BytesPerPixel, row;
  for (row = 0; row < sign_at.h; row++) {
    Uint8 *p = pixel(s, sign_at.x, sign_at.y + row), *c = copy + row * sign_at.w * bytes;
    if (out)
      memcpy(c, p, (size_t)(sign_at.w * bytes));
    else
      memcpy(p, c, (size_t)(sign_at.w * bytes));
  }
}

static void unpaint(void) {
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

static void paint(SDL_Surface *s, int level) {
  Uint32 panel, lit, dim;
  SDL_Rect cell;
  int i;
  if (s->format->BytesPerPixel > MAX_BYTES || s->w < SIGN_W + 2 || s->h < SIGN_H + 2)
    return;
  sign_at.x = (Sint16)(s->w - SIGN_W - 2);
  sign_at.y = 2;
  sign_at.w = SIGN_W;
  sign_at.h = SIGN_H;
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) < 0) return;
  area(s, under, 1);
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  panel = SDL_MapRGB(s->format, 0, 0, 0);
  lit = SDL_MapRGB(s->format, 255, 255, 255);
  dim = SDL_MapRGB(s->format, 64, 64, 64);
  SDL_FillRect(s, &sign_at, panel);
  for (i = 0; i < CELLS; i++) {
    cell.x = (Sint16)(sign_at.x + PAD + i * (CELL_W + 1));
    cell.y = (Sint16)(sign_at.y + PAD);
    cell.w = CELL_W;
    cell.h = CELL_H;
    SDL_FillRect(s, &cell, i < (level + 5) / CELLS ? lit : dim);
  }
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) < 0) return;
  area(s, painted, 1);
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  signed_on = s;
}

static int flipped; /* a picture shown since the last poll that found nothing */
static int waiting; /* the game waits for a button after its last picture */
static int shown_level = -1;

int __wrap_SDL_Flip(SDL_Surface *screen) {
  int level = handheld_volume_shown(SDL_GetTicks());
  handheld_keeping_start();
  handheld_keeping_shown();
  flipped = 1;
  waiting = 0;
  unpaint();
  if (level >= 0) paint(screen, level);
  shown_level = level;
  return __real_SDL_Flip(screen);
}

/* While the game waits, what the layer shows over its picture changes by
   itself: the board drawn (again), the volume's level come or gone. */
static void refresh(int board_due) {
  SDL_Surface *screen = SDL_GetVideoSurface();
  int level = handheld_volume_shown(SDL_GetTicks());
  int changed = 0;
  if (!screen) return;
  if (board_due || level != shown_level) {
    /* The sign lies over the board: off first, on last. */
    unpaint();
    shown_level = -1;
    changed = 1;
  }
  if (board_due) handheld_keeping_draw(screen);
  if (level >= 0 && level != shown_level) paint(screen, level);
  shown_level = level;
  if (changed) __real_SDL_Flip(screen);
}

/* A button in a wait: the game may draw next, on its picture as it left
   it. */
static void uncover(void) {
  SDL_Surface *screen = SDL_GetVideoSurface();
  int had_sign = signed_on != NULL;
  if (!screen) return;
  unpaint();
  shown_level = -1;
  if (handheld_keeping_restore(screen) || had_sign) __real_SDL_Flip(screen);
}

#define WAIT_MS 10

int __wrap_SDL_PollEvent(SDL_Event *event) {
  int got = __real_SDL_PollEvent(event);
  handheld_keeping_start();
  if (!event) return got;
  if (got) {
    handheld_keeping_gave(event);
    if (waiting) uncover();
    return got;
  }
  handheld_keeping_drained();
  if (!flipped) {
    if (!waiting) {
      waiting = 1;
      handheld_keeping_waits();
    }
    refresh(handheld_keeping_due());
    handheld_delay(WAIT_MS);
  }
  flipped = 0;
  return 0;
}

/* ---------------------------------------------------------------------
   The hand-over. */
#define MAX_ARGS 16
#define MAX_FDS 1024

int __wrap_execl(const char *path, const char *arg, ...) {
  const char *args[MAX_ARGS];
  va_list list;
  int n = 0, fd;
  args[n++] = arg;
  va_start(list, arg);
  while (n < MAX_ARGS && args[n - 1]) args[n++] = va_arg(list, const char *);
  va_end(list);
  args[MAX_ARGS - 1] = NULL;
  /* SDL puts back the console's keyboard and text modes, the
     framebuffer's settings and palette, and closes its devices (the
     game calls SDL_Quit itself only on the way out of main). */
  handheld_keeping_ends();
  if (waiting) uncover();
  SDL_Quit();
  /* The launcher sends the game's messages to a file: stdio keeps them
     until now, and an exec would lose them. */
  fflush(stdout);
  fflush(stderr);
  /* Whatever is still open stays the game's. */
  for (fd = 3; fd < MAX_FDS; fd++) fcntl(fd, F_SETFD, FD_CLOEXEC);
  /* A card pulled at the menu holds every file. */
  sync();
  return __real_execl(path, args[0], args[1], args[2], args[3], args[4], args[5], args[6],
                      args[7], args[8], args[9], args[10], args[11], args[12], args[13],
                      args[14], args[15]);
}
