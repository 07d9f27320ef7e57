// The window's icon.
#pragma once

namespace host {

// Gives the window the dude, the game's own sprite, as its icon, as the
// desktop's menu shows him.  Needs the game's data folder as the working
// folder, and comes before the window opens; without the sprite the
// window has SDL's icon.
void seticon();

}  // namespace host
