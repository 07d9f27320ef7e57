// The game's state as a whole: putting it back to its values at program
// load, and the rules it keeps whatever the levels and buttons were.  Shared
// by the test host and the fuzz target.
#pragma once

#include <string>

namespace gamestate {

// Frees every picture and glyph the game loaded.
void freepictures();

// Every state variable back to its value at program load, pictures freed.
// The sound device is the caller's business.
void reset();

// The first rule the state breaks, or "" when it keeps them all: the
// player and the ghosts inside the maze, blobs counting the cells left to
// eat, the two grids agreeing, the cells outside the maze untouched, lives
// and the flags in range.
std::string brokenrule();

}  // namespace gamestate
