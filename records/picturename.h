// A short name for a picture of the game, the same for the same pixels:
// a test compares a game with its replay by the names of their last
// pictures.  FNV-1a over the rows of the picture, each w x bytes-per-pixel
// long, top to bottom.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

namespace records {

std::string picturename(const void *pixels, int pitch, int row_bytes, int rows);

}  // namespace records
