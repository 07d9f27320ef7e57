// The volume's sign over the game's picture (overlay.c): "Volume" and the
// level on a dark panel in the top right corner.
#pragma once

#include <SDL.h>

#ifdef __cplusplus
extern "C" {
#endif

// Paints the sign of that level over the picture, keeping what it covers.
// One sign at a time: unpaint the last first.
void handheld_sign_paint(SDL_Surface *picture, int level);
// Puts back what the sign covered, where the picture still holds the
// sign's own pixels; elsewhere the picture has been drawn on since.
void handheld_sign_unpaint(void);
// Whether a sign is painted.
int handheld_sign_painted(void);

#ifdef __cplusplus
}
#endif
