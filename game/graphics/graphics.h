// Pictures, letters and the isometric view of the maze.
#pragma once

#include <SDL.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "state.h"

// The largest picture the game takes, many times its own largest.
enum { picture_most_side = 4096 };
const uint32_t picture_most_pixels = 2048 * 2048;
// The most bytes of chunks a picture may carry beyond what the loader
// needs (text, colour profiles, ...).  The game's own carry none; packed
// text unpacks to at most about a thousand times its size.
const uint32_t png_most_extras = 64 * 1024;

extern "C" {
SDL_Surface *loadimage(const char *name);
void imageplot(SDL_Surface *image, int x, int y);
void stringplot(const char *text, int x, int y);

// Why the image loader must not be given the picture open at file: NULL
// when its header says a PNG picture of no more than picture_most_side on
// a side and picture_most_pixels in all, and every chunk up to the end
// chunk lies inside the file, those the loader does not need
// png_most_extras bytes in all; else the reason, written into why.
const char *pngrefusal(FILE *file, char *why, size_t size);

// Loads every picture and cuts the letters strip into glyphs.
void graphicssetup(void);
// Fills secx and secy.
void projectionsetup(void);
// The still background, then the maze with the player and the ghosts.
void drawmaze(void);
// The score and the lives.
void drawhud(void);
}
