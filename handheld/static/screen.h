// The game's picture on the handheld's screen (screen.c): the game draws
// into memory of the program's own, and each finished frame goes to the
// screen at once, in its middle, at SDL_Flip.
#pragma once

#include <SDL.h>

#ifdef __cplusplus
extern "C" {
#endif

// The handheld's screen as its controller shows it, whatever mode the
// framebuffer driver was given (mmsp2fb.c in its maker's kernel): 320 x
// 240 pixels of 16 bits from the start of the framebuffer's memory, 640
// bytes a line.
#define HANDHELD_SCREEN_W 320
#define HANDHELD_SCREEN_H 240
#define HANDHELD_SCREEN_PITCH 640

// Where a picture goes on a screen of that size: its middle.
struct handheld_place {
  Uint8 *to;  // the picture's top left pixel on the screen
  int pitch;  // the screen's bytes a line
};

// Clears a screen of w x h pixels of 16 bits, pitch bytes a line, and
// gives the place of a picture of pw x ph in its middle (or to = NULL if
// the picture is larger than the screen).
struct handheld_place handheld_screen_clear(Uint8 *screen, int w, int h, int pitch,
                                            int pw, int ph);
// Copies the picture, row by row from the top, to its place.
void handheld_screen_copy(const SDL_Surface *picture, struct handheld_place place);

// Takes over the screen SDL_SetVideoMode gave: returns the surface the
// game draws on (memory of the program's own), or the screen itself when
// there is no memory for one.
SDL_Surface *handheld_screen_open(SDL_Surface *shown);
// The game's surface (NULL before handheld_screen_open).
SDL_Surface *handheld_screen_picture(void);
// Shows the game's surface as it is now; SDL_Flip's answer.
int handheld_screen_show(int (*flip)(SDL_Surface *));

#ifdef __cplusplus
}
#endif
