// The game on a desktop: a window in place of the handheld's screen, the
// keyboard and a pad in place of its buttons.

#include "host/host.h"

#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>

#include <deque>
#include <string>
#include <vector>

#include "host/icon.h"
#include "host/keymap.h"
#include "host/scale.h"

namespace {

const char title[] = "blobmaze";

// How long a poll that finds nothing sleeps while the game waits for a
// button, as it does on the start screen.
const Uint32 wait_ms = 10;

// The real window, and the surface of the handheld's size that the game
// draws on instead.
SDL_Surface *window;
SDL_Surface *shadow;
int scale = host::default_scale;

host::Translator &translator() {
  static host::Translator t;
  return t;
}
std::deque<SDL_Event> pending;
bool flipped;

bool unset(const char *name) {
  const char *value = getenv(name);
  return value == nullptr || *value == '\0';
}

bool setting(const char *name) {
  const char *value = getenv(name);
  return value != nullptr && *value != '\0' && *value != '0';
}

void readpadmap() {
  std::vector<std::string> complaints;
  host::PadMap map = host::padmapfrom(getenv, &complaints);
  for (const std::string &c : complaints) fprintf(stderr, "blobmaze: %s\n", c.c_str());
  translator() = host::Translator(map);
}

int windowscale() {
  const char *text = getenv("BLOBMAZE_SCALE");
  if (text == nullptr || *text == '\0') return host::default_scale;
  int factor = host::parsescale(text);
  if (factor == 0) {
    fprintf(stderr,
            "blobmaze: BLOBMAZE_SCALE=%s is not a whole number from 1 to %d; using %d\n",
            text, host::largest_scale, host::default_scale);
    return host::default_scale;
  }
  return factor;
}

// With a display named and no video driver asked for, SDL that cannot open
// the display goes on to whatever else it has: SDL 1.2 draws the game as
// letters in the terminal, SDL 2 under sdl12-compat on a screen nobody sees.
// Ask for the X display alone then, and say so when it does not open.
int initondisplay(Uint32 flags) {
  if (!(flags & SDL_INIT_VIDEO) || !unset("SDL_VIDEODRIVER"))
    return __real_SDL_Init(flags);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  int result = __real_SDL_Init(flags);
  unsetenv("SDL_VIDEODRIVER");
  if (result < 0 && !SDL_WasInit(SDL_INIT_VIDEO)) {
    fprintf(stderr,
            "blobmaze: cannot open the display %s (is its X server running? "
            "SDL_VIDEODRIVER=dummy runs headless)\n",
            getenv("DISPLAY"));
    SDL_SetError("cannot open the display");
  }
  return result;
}

}  // namespace

extern "C" {

int __wrap_SDL_Init(Uint32 flags) {
  // Without an X display SDL would draw the game as letters in the
  // terminal; say what is missing instead, and let the game report the
  // failure as it does any other.
  if ((flags & SDL_INIT_VIDEO) && unset("DISPLAY") && unset("SDL_VIDEODRIVER")) {
    fprintf(stderr,
            "blobmaze: no display found (set DISPLAY, or SDL_VIDEODRIVER=dummy to run "
            "headless)\n");
    SDL_SetError("no display");
    return -1;
  }
  readpadmap();
  return initondisplay(flags);
}

// The game asks for the handheld's screen; it gets a surface of that size
// and depth, and the player a window some times bigger.
SDL_Surface *__wrap_SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags) {
  (void)flags;  // the handheld's: hardware, full screen, double buffered
  scale = windowscale();
  Uint32 window_flags = SDL_SWSURFACE;
  if (setting("BLOBMAZE_FULLSCREEN")) window_flags |= SDL_FULLSCREEN;

  host::seticon();
  SDL_WM_SetCaption(title, title);
  SDL_Surface *opened =
      __real_SDL_SetVideoMode(width * scale, height * scale, bpp, window_flags);
  if (opened == NULL && (window_flags & SDL_FULLSCREEN))
    opened = __real_SDL_SetVideoMode(width * scale, height * scale, bpp, SDL_SWSURFACE);
  if (opened == NULL) return NULL;

  // The same pixel format as the window, so that pictures the game
  // converts for the screen suit the surface it draws on.
  const SDL_PixelFormat *f = opened->format;
  SDL_Surface *made = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, f->BitsPerPixel,
                                           f->Rmask, f->Gmask, f->Bmask, f->Amask);
  if (made == NULL) return NULL;
  if (f->palette) SDL_SetColors(made, f->palette->colors, 0, f->palette->ncolors);
  if (shadow) SDL_FreeSurface(shadow);
  shadow = made;
  window = opened;
  // One press per press: keys held down are not repeated.
  SDL_EnableKeyRepeat(0, 0);
  return shadow;
}

int __wrap_SDL_Flip(SDL_Surface *surface) {
  flipped = true;
  if (surface == NULL || surface != shadow || window == NULL)
    return __real_SDL_Flip(surface);

  if (SDL_MUSTLOCK(window) && SDL_LockSurface(window) < 0) return -1;
  if (SDL_MUSTLOCK(shadow) && SDL_LockSurface(shadow) < 0) {
    if (SDL_MUSTLOCK(window)) SDL_UnlockSurface(window);
    return -1;
  }
  host::scalepixels(shadow->pixels, shadow->pitch, shadow->w, shadow->h,
                    shadow->format->BytesPerPixel, window->pixels, window->pitch, scale);
  if (SDL_MUSTLOCK(shadow)) SDL_UnlockSurface(shadow);
  if (SDL_MUSTLOCK(window)) SDL_UnlockSurface(window);
  return __real_SDL_Flip(window);
}

int __wrap_SDL_PollEvent(SDL_Event *event) {
  std::vector<SDL_Event> translated;
  SDL_Event in;
  while (pending.empty() && __real_SDL_PollEvent(&in)) {
    translator().translate(in, &translated);
    pending.insert(pending.end(), translated.begin(), translated.end());
    translated.clear();
  }
  if (!pending.empty()) {
    if (event != NULL) {
      *event = pending.front();
      pending.pop_front();
    }
    return 1;
  }
  // Nothing to read.  Without a new picture since the last time that was
  // so, the game is only waiting for a button: let the machine rest.
  if (!flipped) SDL_Delay(wait_ms);
  flipped = false;
  return 0;
}

// The game opens joystick 0, the handheld's buttons.  Here that is the
// first pad plugged in, passing over motion sensors that show up as
// joysticks; its events are translated, never passed on as they are.
SDL_Joystick *__wrap_SDL_JoystickOpen(int index) {
  (void)index;
  int count = SDL_NumJoysticks();
  for (int i = 0; i < count; i++) {
    if (!host::padlike(SDL_JoystickName(i))) continue;
    SDL_Joystick *pad = __real_SDL_JoystickOpen(i);
    if (pad == NULL) continue;
    translator().usepad(i);
    return pad;
  }
  return NULL;
}

}  // extern "C"
