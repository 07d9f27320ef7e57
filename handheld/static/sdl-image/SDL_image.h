/* What the handheld's program has of SDL_image 1.2: IMG_Load for PNG
   files (image.c), with SDL_image's own declarations. */
#ifndef HANDHELD_SDL_IMAGE_H
#define HANDHELD_SDL_IMAGE_H
#include "SDL.h"

#ifdef __cplusplus
extern "C" {
#endif

SDL_Surface *IMG_Load_RW(SDL_RWops *src, int freesrc);
SDL_Surface *IMG_Load(const char *file);
#define IMG_GetError SDL_GetError

#ifdef __cplusplus
}
#endif
#endif
