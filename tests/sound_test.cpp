// The audio set-up, the effects and the sound switch.

#include <gtest/gtest.h>

#include "game.h"
#include "harness.h"
#include "maze/maze.h"
#include "sound/sound.h"
