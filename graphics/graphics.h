// Pictures, letters and the isometric view of the maze.
#pragma once

#include <SDL.h>
#include <stdint.h>

extern "C" {
extern SDL_Surface *bletters, *dude, *ighost, *idghost;
extern SDL_Surface *tiles[5];
extern SDL_Surface *letters[200];
extern int32_t offx, offy;
extern int32_t secx[21][21], secy[21][21];

SDL_Surface *loadimage(const char *name);
void imageplot(SDL_Surface *image, int x, int y);
void stringplot(const char *text, int x, int y);

// Loads every picture and cuts the letters strip into glyphs.
void graphicssetup(void);
// Fills secx and secy.
void projectionsetup(void);
// The still background, then the maze with the player and the ghosts.
void drawmaze(void);
// The score and the lives.
void drawhud(void);
}
