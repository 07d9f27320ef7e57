// The eight ghosts: placement, the collision and respawn pass, movement.
#pragma once

#include <stdint.h>

#include "state.h"

enum { ghost_count = 8 };

extern "C" {
void ghostplace(int l);
void ghostpass(void);
void ghostmove(void);
}
