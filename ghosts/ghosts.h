// The eight ghosts: placement, the collision and respawn pass, movement.
#pragma once

#include <stdint.h>

enum { ghost_count = 8 };

extern "C" {
// Entries 1..8 are ghosts 1..8; entry 0 is unused.
extern int32_t ghost[9], ghostx[9], ghosty[9], ghostd[9];
extern int32_t gcount;

void ghostplace(int l);
void ghostpass(void);
void ghostmove(void);
}
