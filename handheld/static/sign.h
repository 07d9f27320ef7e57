// The volume's sign (sign.cpp), for wraps.c.
#pragma once

#include <SDL.h>

#ifdef __cplusplus
extern "C" {
#endif

// The sign of that level over a picture so wide: its panel, and its
// letters' ink as up to room boxes in ink.  Returns how many.
int handheld_volume_sign(int level, int picture_w, SDL_Rect *panel, SDL_Rect *ink,
                         int room);

#ifdef __cplusplus
}
#endif
