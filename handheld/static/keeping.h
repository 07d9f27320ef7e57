// The best scores on the card (keeping.cpp), for wraps.c.
#pragma once

#include <SDL.h>

#ifdef __cplusplus
extern "C" {
#endif

// The table's file in the game's folder: the working folder as the game
// starts (the launcher's), before the game changes it for the menu.
void handheld_keeping_start(void);
// The game shows a picture.
void handheld_keeping_shown(void);
// The game has read an event; a poll that found nothing.
void handheld_keeping_gave(const SDL_Event *event);
void handheld_keeping_drained(void);
// The game begins to wait for a button: whether the board is to show,
// on the start or the game-over screen.
int handheld_keeping_waits(void);
// Whether the board is to show in this wait and is not drawn.
int handheld_keeping_due(void);
// Draws the board over the screen, when it is due.
void handheld_keeping_draw(SDL_Surface *screen);
// Puts back what the board covered; whether it was drawn.
int handheld_keeping_restore(SDL_Surface *screen);
// The game ends (to the menu, or out of main): a game quit in play
// enters the table.
void handheld_keeping_ends(void);

#ifdef __cplusplus
}
#endif
