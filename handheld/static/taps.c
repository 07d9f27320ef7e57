/* Taps.  The game looks at what is held after each drain of its events,
   so a press and its release read in one drain leave it none the wiser:
   the dude does not step.  A drain that has given a button's press
   therefore ends before that button's release, which the next drain
   gives first, then the rest that SDL kept behind it.  Held buttons come
   as they always did. */
#include "taps.h"

#include <string.h>

static Uint8 pressed_in_drain[256];
static SDL_Event held_back;
static int holding;

static int next_event(SDL_Event *event, int (*poll)(SDL_Event *)) {
  if (holding) {
    if (event) {
      *event = held_back;
      holding = 0;
    }
    return 1;
  }
  if (!event) return poll(NULL);
  if (!poll(event)) return 0;
  if (event->type == SDL_JOYBUTTONUP && pressed_in_drain[event->jbutton.button]) {
    held_back = *event;
    holding = 1;
    return 0;
  }
  return 1;
}

int handheld_taps_poll(SDL_Event *event, int (*poll)(SDL_Event *)) {
  int got = next_event(event, poll);
  if (!event) return got;
  if (!got)
    memset(pressed_in_drain, 0, sizeof pressed_in_drain);
  else if (event->type == SDL_JOYBUTTONDOWN)
    pressed_in_drain[event->jbutton.button] = 1;
  return got;
}
