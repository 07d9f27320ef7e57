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
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <unistd.h>

#include "keeping.h"
#include "overlay.h"
#include "pace.h"
#include "screen.h"
#include "taps.h"
#include "volume.h"

/* Names a call taken over (the build reads these lines for --wrap). */
#define WRAP(call) extern int handheld_wraps_##call

/* The frame's pace to the millisecond on a kernel of 100 ticks a second
   (pace.c); and the volume's sign off the picture as the frame's wait
   ends, before the game draws the next frame over it.  When
   BLOBMAZE_FRAME_TIMES names a file, the time each wait ends, which is
   when a frame begins, is written there (microseconds of the clock, one
   a line), to measure the frames' pace on a kernel from outside. */
WRAP(SDL_Delay);
void __wrap_SDL_Delay(Uint32 ms);

/* The game draws into memory of the program's own, which reaches the
   screen whole at each SDL_Flip, in the middle of the screen as the
   handheld shows it (screen.c). */
WRAP(SDL_SetVideoMode);
SDL_Surface *__real_SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags);
SDL_Surface *__wrap_SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags);

/* The volume's level over the picture for a moment after a volume
   button; the best scores told of the game's pictures; the picture to
   the screen. */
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
   game's left open for the menu, and every file on the card.  Started by
   its launcher (blobmaze.gpe), which names the menu it starts when the
   program ends in BLOBMAZE_MENU, the program ends there instead: the
   launcher, waiting on the card with the game's log as the game's
   output, then goes to the menu's folder and becomes the menu, so that
   nothing holds the card, the menu's messages do not go into the game's
   log, and one menu starts, also where the menu is a script that starts
   the real one in the background and ends. */
WRAP(execl);
int __real_execl(const char *path, const char *arg, ...);
int __wrap_execl(const char *path, const char *arg, ...);

/* The file of the frames' times: -1 none, -2 not looked for yet. */
static int frame_times = -2;

static void note_time(void) {
  char line[24];
  struct timeval tv;
  int n;
  if (frame_times == -2) {
    const char *path = getenv("BLOBMAZE_FRAME_TIMES");
    frame_times = path && *path ? open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644) : -1;
    if (frame_times >= 0) fcntl(frame_times, F_SETFD, FD_CLOEXEC);
  }
  if (frame_times < 0) return;
  gettimeofday(&tv, NULL);
  n = snprintf(line, sizeof line, "%ld%06ld\n", (long)tv.tv_sec, (long)tv.tv_usec);
  if (write(frame_times, line, (size_t)n) != n) frame_times = -1;
}

/* The device tells only what is held when it is read, and the game reads
   it once a frame: a tap begun and ended between two frames would never
   be seen.  So the frame's wait reads it too, every LOOK_MS, and SDL
   keeps what it found for the game's next drain. */
#define LOOK_MS 20

static void look(void) { SDL_PumpEvents(); }

void __wrap_SDL_Delay(Uint32 ms) {
  handheld_delay(ms, look, LOOK_MS);
  note_time();
  handheld_sign_unpaint();
}

SDL_Surface *__wrap_SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags) {
  return handheld_screen_open(__real_SDL_SetVideoMode(width, height, bpp, flags));
}

static int shown_level = -1;

int __wrap_SDL_Flip(SDL_Surface *screen) {
  int level = handheld_volume_shown(SDL_GetTicks());
  handheld_shell_flip();
  handheld_sign_unpaint();
  if (level >= 0) handheld_sign_paint(screen, level);
  shown_level = level;
  (void)screen; /* the game's own surface, handheld_screen_picture() */
  return handheld_screen_show(__real_SDL_Flip);
}

/* While the game waits, what the layer shows over its picture changes by
   itself: the board drawn (again), the volume's level come or gone. */
void handheld_refresh(int board_due) {
  SDL_Surface *screen = handheld_screen_picture();
  int level = handheld_volume_shown(SDL_GetTicks());
  int changed = 0;
  if (!screen) return;
  if (board_due || level != shown_level) {
    /* The sign lies over the board: off first, on last. */
    handheld_sign_unpaint();
    shown_level = -1;
    changed = 1;
  }
  if (board_due) handheld_keeping_draw(screen);
  if (level >= 0 && level != shown_level) handheld_sign_paint(screen, level);
  shown_level = level;
  if (changed) handheld_screen_show(__real_SDL_Flip);
}

/* A button in a wait: the game may draw next, on its picture as it left
   it. */
void handheld_uncover(void) {
  SDL_Surface *screen = handheld_screen_picture();
  int had_sign = handheld_sign_painted();
  if (!screen) return;
  handheld_sign_unpaint();
  shown_level = -1;
  if (handheld_keeping_restore(screen) || had_sign) handheld_screen_show(__real_SDL_Flip);
}

int __wrap_SDL_PollEvent(SDL_Event *event) {
  /* A tap's press and release in two drains (taps.c); the rest is the
     shell's, as everywhere the game plays (keeping.cpp). */
  return handheld_shell_polled(event, handheld_taps_poll(event, __real_SDL_PollEvent));
}

/* ---------------------------------------------------------------------
   The hand-over. */
#define MAX_ARGS 16
#define MAX_FDS 1024

int __wrap_execl(const char *path, const char *arg, ...) {
  const char *args[MAX_ARGS] = {NULL};
  va_list list;
  int n = 0, fd;
  args[n++] = arg;
  va_start(list, arg);
  while (n < MAX_ARGS && args[n - 1]) args[n++] = va_arg(list, const char *);
  va_end(list);
  args[MAX_ARGS - 1] = NULL;
  /* A game quit in play enters the table of best scores. */
  handheld_keeping_ends();
  /* SDL puts back the console's keyboard and text modes, the
     framebuffer's settings and palette, and closes its devices (the
     game calls SDL_Quit itself only on the way out of main). */
  if (handheld_shell_waiting()) handheld_uncover();
  SDL_Quit();
  /* The launcher sends the game's messages to a file: stdio keeps them
     until now, and an exec would lose them. */
  fflush(stdout);
  fflush(stderr);
  /* Whatever is still open stays the game's. */
  for (fd = 3; fd < MAX_FDS; fd++) fcntl(fd, F_SETFD, FD_CLOEXEC);
  /* A card pulled at the menu holds every file. */
  sync();
  {
    const char *menu = getenv("BLOBMAZE_MENU");
    if (menu && path && strcmp(menu, path) == 0) _exit(0);
  }
  return __real_execl(path, args[0], args[1], args[2], args[3], args[4], args[5], args[6],
                      args[7], args[8], args[9], args[10], args[11], args[12], args[13],
                      args[14], args[15]);
}
