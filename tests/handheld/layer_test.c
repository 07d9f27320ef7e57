/* The handheld program's own layer, on qemu's ARMv4T model: the button
   device's words as the game's buttons, the volume's steps and their
   repeat, its sign over the game's picture, taps given to the game in
   two drains, waits on the frame's pace, and the game's picture put in
   the middle of a screen that held something else.  Prints each failure; exits 1
   on any. */
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>

#include "controls.h"
#include "overlay.h"
#include "pace.h"
#include "screen.h"
#include "sign.h"
#include "taps.h"
#include "volume.h"

static int failures;

#define CHECK(cond, ...)            \
  do {                              \
    if (!(cond)) {                  \
      printf("FAIL: " __VA_ARGS__); \
      printf("\n");                 \
      failures++;                   \
    }                               \
  } while (0)

/* The bits above 18 that the first model's driver leaves set. */
#define STRAY 0xfff80000UL

static void buttons(void) {
  static const struct {
    const char *what;
    unsigned long word;
    int held[8]; /* the buttons held, ending at -1 */
  } cases[] = {
      {"nothing", 0, {-1}},
      {"nothing, with the stray bits", STRAY, {-1}},
      {"every bit set", 0xffffffffUL, {-1}},
      {"up", 1UL << 0, {0, -1}},
      {"up-left is its own direction", 1UL << 1, {1, -1}},
      {"right and down, with the stray bits", STRAY | 1UL << 6 | 1UL << 4, {4, 6, -1}},
      {"start", 1UL << 8, {8, -1}},
      {"select", STRAY | 1UL << 9, {9, -1}},
      {"bit 15, Y, is button 14", 1UL << 15, {14, -1}},
      {"bit 14, X, is button 15 and the sound switch", 1UL << 14, {15, 113, -1}},
      {"volume up", STRAY | 1UL << 16, {16, -1}},
      {"volume down", 1UL << 17, {17, -1}},
      {"the stick's push", 1UL << 18, {18, -1}},
      {"a stray bit alone", 1UL << 19, {-1}},
      {"bit 22, once read for volume, is none", 1UL << 22, {-1}},
      {"bit 27, once read for the push, is none", 1UL << 27, {-1}},
  };
  size_t i;
  int button, k;
  for (i = 0; i < sizeof cases / sizeof cases[0]; i++) {
    int want[128] = {0};
    int all = cases[i].word == 0xffffffffUL;
    for (k = 0; cases[i].held[k] >= 0; k++) want[cases[i].held[k]] = 1;
    for (button = -1; button < 128; button++) {
      int expected = button < 0 ? 0
                     : all      ? button < HANDHELD_DEVICE_BUTTONS || button == 113
                                : want[button];
      CHECK(handheld_button_held(cases[i].word, button) == expected,
            "buttons, %s (0x%08lx): button %d %s", cases[i].what, cases[i].word, button,
            expected ? "not held" : "held");
    }
  }
}

static void volume_steps(void) {
  static const struct {
    int level, direction, next;
  } cases[] = {
      {0, 1, 10},    {50, 1, 60},   {55, 1, 60},  {95, 1, 100}, {100, 1, 100},
      {100, -1, 90}, {60, -1, 50},  {55, -1, 50}, {5, -1, 0},   {0, -1, 0},
      {-3, 1, 10},   {130, -1, 90}, {37, 0, 37},
  };
  size_t i;
  for (i = 0; i < sizeof cases / sizeof cases[0]; i++) {
    int next = handheld_volume_next(cases[i].level, cases[i].direction);
    CHECK(next == cases[i].next, "volume from %d by %d: %d, not %d", cases[i].level,
          cases[i].direction, next, cases[i].next);
  }
}

static void volume_repeat(void) {
  /* One look at the buttons after another: the time, what is held, and
     the step that must come. */
  static const struct {
    unsigned long ms;
    int up, down, step;
  } looks[] = {
      {1000, 0, 0, 0},  {1080, 1, 0, 1},  {1160, 1, 0, 0},  {1579, 1, 0, 0},
      {1580, 1, 0, 1},  {1700, 1, 0, 0},  {1780, 1, 0, 1},  {1980, 1, 0, 1},
      {2000, 0, 0, 0},  {2080, 0, 1, -1}, {2160, 1, 1, 0},  {2240, 0, 1, -1},
      {2320, 0, 1, 0},  {2740, 0, 1, -1}, {5000, 0, 1, -1}, {5080, 0, 1, 0},
      {5200, 0, 1, -1}, {5280, 0, 0, 0},  {5360, 0, 0, 0},
  };
  struct handheld_volume_keys keys = {0, 0};
  size_t i;
  for (i = 0; i < sizeof looks / sizeof looks[0]; i++) {
    int step = handheld_volume_repeat(&keys, looks[i].up, looks[i].down, looks[i].ms);
    CHECK(step == looks[i].step, "volume repeat at %lu ms (up %d, down %d): %d, not %d",
          looks[i].ms, looks[i].up, looks[i].down, step, looks[i].step);
  }
}

/* A picture of the game's size, each pixel a colour of its own that is
   neither the sign's black nor its white. */
static Uint16 picture_pixel(int x, int y) {
  return (Uint16)(0x0841 + (x * 31 + y * 17) % 0x7000);
}

static Uint16 *at(SDL_Surface *s, int x, int y) {
  return (Uint16 *)((Uint8 *)s->pixels + y * s->pitch) + x;
}

static int inside(const SDL_Rect *r, int x, int y) {
  return x >= r->x && x < r->x + r->w && y >= r->y && y < r->y + r->h;
}

/* The sign over the picture, and the picture as it was where the game
   has not drawn since, as it drew elsewhere. */
static void sign_over_picture(void) {
  SDL_Surface *s =
      SDL_CreateRGBSurface(SDL_SWSURFACE, 256, 128, 16, 0xF800, 0x07E0, 0x001F, 0);
  SDL_Rect panel, ink[256];
  int x, y, black = 0, white = 0, wrong = 0, drawn_row;
  if (!s) {
    CHECK(0, "no surface: %s", SDL_GetError());
    return;
  }
  for (y = 0; y < s->h; y++)
    for (x = 0; x < s->w; x++) *at(s, x, y) = picture_pixel(x, y);
  handheld_volume_sign(70, s->w, &panel, ink, 256);
  CHECK(panel.x + panel.w <= s->w && panel.y >= 0 && panel.w > 0 && panel.h > 0,
        "the sign's panel is off the picture: %d,%d %dx%d", panel.x, panel.y, panel.w,
        panel.h);

  handheld_sign_paint(s, 70);
  CHECK(handheld_sign_painted(), "no sign painted");
  for (y = 0; y < s->h; y++)
    for (x = 0; x < s->w; x++) {
      Uint16 p = *at(s, x, y);
      if (!inside(&panel, x, y))
        wrong += p != picture_pixel(x, y);
      else if (p == 0x0000)
        black++;
      else if (p == 0xFFFF)
        white++;
      else
        wrong++;
    }
  CHECK(wrong == 0, "%d pixels neither the picture's nor the sign's", wrong);
  CHECK(black > 0 && white > 0, "the sign has %d black and %d white pixels", black,
        white);

  /* The game draws a row across the sign before it goes. */
  drawn_row = panel.y + 3;
  for (x = 0; x < s->w; x++) *at(s, x, drawn_row) = 0x1234;
  handheld_sign_unpaint();
  CHECK(!handheld_sign_painted(), "the sign is still painted");
  handheld_sign_unpaint(); /* none: nothing changes */
  wrong = 0;
  for (y = 0; y < s->h; y++)
    for (x = 0; x < s->w; x++)
      wrong += *at(s, x, y) != (y == drawn_row ? 0x1234 : picture_pixel(x, y));
  CHECK(wrong == 0, "%d pixels not put back as the game left them", wrong);
  SDL_FreeSurface(s);
}

static void sleeps(void) {
  static const struct {
    long left, late, ask;
  } asks[] = {
      {80000, 20000, 59500}, {80000, 100, 79400}, {20000, 20000, 0},
      {15000, 20000, 0},     {1000, 0, 500},      {0, 0, 0},
  };
  static const struct {
    long lately, late, next;
  } lateness[] = {
      {20000, 25000, 25000},
      {20000, 100, 19750},
      {300, 100, 100},
      {20000, -50, 19750},
      {20000, 199999, 199999},
      /* The clock set forward half an hour during the sleep. */
      {20000, 1800000000L, 20000},
      {300, 200001, 300},
  };
  size_t i;
  for (i = 0; i < sizeof asks / sizeof asks[0]; i++) {
    long ask = handheld_sleep_for(asks[i].left, asks[i].late);
    CHECK(ask == asks[i].ask, "sleep with %ld us left, %ld late: %ld, not %ld",
          asks[i].left, asks[i].late, ask, asks[i].ask);
  }
  for (i = 0; i < sizeof lateness / sizeof lateness[0]; i++) {
    long next = handheld_lateness(lateness[i].lately, lateness[i].late);
    CHECK(next == lateness[i].next, "lateness %ld after %ld: %ld, not %ld",
          lateness[i].lately, lateness[i].late, next, lateness[i].next);
  }
}

static long long now_us(void) {
  struct timeval tv;
  gettimeofday(&tv, NULL);
  return (long long)tv.tv_sec * 1000000 + tv.tv_usec;
}

static int by_value(const void *a, const void *b) {
  long x = *(const long *)a, y = *(const long *)b;
  return x < y ? -1 : x > y;
}

/* Waits of 80 ms as the game's frames make them: none shorter.  How
   close after they end is the kernel's and the machine's (on a shared
   machine under qemu, the process waits its turn): it is printed, and
   measured on a kernel of 100 ticks a second by the real kernel's test. */
static void frame_waits(void) {
  enum { N = 25 };
  long took[N];
  int i;
  for (i = 0; i < N; i++) {
    long long start = now_us();
    handheld_delay(80, NULL, 0);
    took[i] = (long)(now_us() - start);
    CHECK(took[i] >= 80000, "a wait of 80 ms took %ld us", took[i]);
  }
  qsort(took, N, sizeof took[0], by_value);
  printf("waits of 80 ms: %ld to %ld us, %ld in the middle\n", took[0], took[N - 1],
         took[N / 2]);
}

/* What SDL has queued for the taps' rule: presses (+B) and releases (-B). */
static const int *queued;
static int scripted_poll(SDL_Event *event) {
  if (*queued == 0) return 0;
  if (event) {
    memset(event, 0, sizeof *event);
    event->type = *queued > 0 ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    event->jbutton.button = (Uint8)(abs(*queued) - 1);
    queued++;
  }
  return 1;
}

static void taps(void) {
  /* Buttons as +B / -B, offset by one so that button 0 is +1 / -1; the
     queue ends at 0, each drain the game reads ends at 0. */
  static const struct {
    const char *what;
    int queue[8];
    int drains[12];
  } cases[] = {
      {"a tap of right", {+7, -7, 0}, {+7, 0, -7, 0, 0}},
      {"a held button", {+7, 0}, {+7, 0, 0}},
      {"a tap, then another button pressed", {+7, -7, +5, 0}, {+7, 0, -7, +5, 0, 0}},
      {"two buttons tapped together", {+7, +5, -7, -5, 0}, {+7, +5, 0, -7, -5, 0, 0}},
      {"a release of a button pressed before", {-7, +5, 0}, {-7, +5, 0, 0}},
      {"a tap of the sound switch and Y",
       {+16, +114, -16, -114, 0},
       {+16, +114, 0, -16, -114, 0, 0}},
      {"button 0 tapped twice", {+1, -1, +1, -1, 0}, {+1, 0, -1, +1, 0, -1, 0, 0}},
  };
  size_t i;
  for (i = 0; i < sizeof cases / sizeof cases[0]; i++) {
    const int *want = cases[i].drains;
    int k, drain = 0, wrong = 0;
    SDL_Event e;
    queued = cases[i].queue;
    /* Until an empty drain after the last. */
    for (k = 0; !wrong && !(k > 1 && want[k - 1] == 0 && want[k - 2] == 0); k++) {
      int got = handheld_taps_poll(&e, scripted_poll);
      int as = got ? (e.type == SDL_JOYBUTTONDOWN ? 1 : -1) * (e.jbutton.button + 1) : 0;
      wrong = as != want[k];
      if (!got) drain++;
    }
    CHECK(!wrong, "taps: %s: drain %d is not as expected", cases[i].what, drain);
  }
  /* A look without an event to fill sees a release held back. */
  {
    static const int queue[] = {+7, -7, 0};
    SDL_Event e;
    queued = queue;
    handheld_taps_poll(&e, scripted_poll);
    CHECK(handheld_taps_poll(&e, scripted_poll) == 0,
          "taps: the drain with the press went on");
    CHECK(handheld_taps_poll(NULL, scripted_poll) == 1,
          "taps: a look missed the release held back");
    CHECK(handheld_taps_poll(&e, scripted_poll) == 1 && e.type == SDL_JOYBUTTONUP,
          "taps: the next drain did not begin with the release");
    CHECK(handheld_taps_poll(&e, scripted_poll) == 0,
          "taps: more than the queue was given");
  }
}

/* A screen that held other pixels (0x5555) gets the picture in its
   middle, black everywhere else, and nothing past each line's pixels or
   past the screen is touched. */
static void picture_on_screen(void) {
  static const struct {
    const char *what;
    int w, h, pitch, pw, ph;
    int x, y; /* where the picture lands; -1: nowhere */
  } cases[] = {
      {"the game's picture on the handheld's screen", 320, 240, 640, 256, 128, 32, 56},
      {"a picture as large as the screen", 320, 240, 640, 320, 240, 0, 0},
      {"lines longer than the screen's pixels", 100, 50, 260, 41, 17, 29, 16},
      {"a picture larger than the screen", 100, 50, 200, 102, 10, -1, -1},
  };
  enum { SLACK = 64 };
  static Uint16 memory[320 * 240 + SLACK];
  size_t i;
  for (i = 0; i < sizeof cases / sizeof cases[0]; i++) {
    SDL_Surface *picture = SDL_CreateRGBSurface(SDL_SWSURFACE, cases[i].pw, cases[i].ph,
                                                16, 0xf800, 0x07e0, 0x001f, 0);
    int halfpitch = cases[i].pitch / 2, x, y, wrong = 0, past = 0;
    struct handheld_place place;
    size_t k;
    if (!picture) {
      CHECK(0, "%s: no surface", cases[i].what);
      continue;
    }
    for (y = 0; y < picture->h; y++)
      for (x = 0; x < picture->w; x++)
        ((Uint16 *)((Uint8 *)picture->pixels + y * picture->pitch))[x] =
            (Uint16)(1 + x + y * 7);
    for (k = 0; k < sizeof memory / sizeof memory[0]; k++) memory[k] = 0x5555;
    place = handheld_screen_clear((Uint8 *)memory, cases[i].w, cases[i].h, cases[i].pitch,
                                  cases[i].pw, cases[i].ph);
    handheld_screen_copy(picture, place);
    CHECK((place.to == NULL) == (cases[i].x < 0), "%s: %s", cases[i].what,
          place.to ? "placed" : "not placed");
    for (y = 0; y < cases[i].h; y++) {
      for (x = 0; x < halfpitch; x++) {
        int px = x - cases[i].x, py = y - cases[i].y;
        Uint16 want = x >= cases[i].w ? 0x5555
                      : cases[i].x >= 0 && px >= 0 && px < cases[i].pw && py >= 0 &&
                              py < cases[i].ph
                          ? (Uint16)(1 + px + py * 7)
                          : 0;
        if (memory[y * halfpitch + x] != want) wrong++;
      }
    }
    for (k = (size_t)cases[i].h * halfpitch; k < sizeof memory / sizeof memory[0]; k++)
      if (memory[k] != 0x5555) past++;
    CHECK(!wrong && !past, "%s: %d pixels wrong on the screen, %d touched past it",
          cases[i].what, wrong, past);
    SDL_FreeSurface(picture);
  }
}

int main(void) {
  buttons();
  volume_steps();
  volume_repeat();
  sign_over_picture();
  taps();
  sleeps();
  frame_waits();
  picture_on_screen();
  if (failures)
    printf("%d failed\n", failures);
  else
    printf("all passed\n");
  return failures ? 1 : 0;
}
