// Whole games, played from main() with scripted buttons.

#include <gtest/gtest.h>

#include "game.h"
#include "harness.h"
