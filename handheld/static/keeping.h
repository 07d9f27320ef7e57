// The best scores on the card and the shell around the game
// (keeping.cpp), for wraps.c.
#pragma once

#include <SDL.h>

#ifdef __cplusplus
extern "C" {
#endif

// The table's file in the game's folder: the working folder as the game
// starts (the launcher's), before the game changes it for the menu.
void handheld_keeping_start(void);
// The shell's part of the game's poll (shell/shell.h), once the taps have
// given the game an event (got) or none: the keeper told, the wait for a
// button begun, and a rest.
int handheld_shell_polled(SDL_Event *event, int got);
// The shell's part of the game's flip: a new picture, the wait over.
void handheld_shell_flip(void);
// Whether the game waits for a button after its last picture.
int handheld_shell_waiting(void);
// Whether the board is to show in this wait and is not drawn.
int handheld_keeping_due(void);
// Draws the board over the screen, when it is due.
void handheld_keeping_draw(SDL_Surface *screen);
// Puts back what the board covered; whether it was drawn.
int handheld_keeping_restore(SDL_Surface *screen);
// The game ends (to the menu, or out of main): a game quit in play
// enters the table.
void handheld_keeping_ends(void);

// wraps.c's, for the shell's steps: what shows over the picture while
// the game waits, drawn (again) with the board when board_due; and the
// picture as the game left it, before it draws on it.
void handheld_refresh(int board_due);
void handheld_uncover(void);

#ifdef __cplusplus
}
#endif
