// The game's state, defined from its list in state.h.

#include "state.h"

#include <SDL.h>
#include <SDL_mixer.h>

extern "C" {
GAME_STATE(STATE_DEFINE)
}
