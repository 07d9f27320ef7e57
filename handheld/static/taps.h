/* Taps: a press and its release in two drains of the game (taps.c). */
#pragma once

#include <SDL.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The game's SDL_PollEvent, through poll (SDL's own): a drain that has
   given a button's press ends before that button's release, which the
   next drain gives first.  A drain ends when this returns 0 to a call
   with an event to fill; a call without one only looks. */
int handheld_taps_poll(SDL_Event *event, int (*poll)(SDL_Event *));

#ifdef __cplusplus
}
#endif
