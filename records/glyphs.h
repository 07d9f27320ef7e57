// The game's letters as the layers draw them over its picture (the board
// of best scores, the cards): the size of each glyph the game cuts from
// its strip, how far apart it sets them, and the alpha it blends them
// with.  The game keeps its own (game/graphics/images.cpp); the game's
// tests hold them to these.
#pragma once

namespace records {

const int glyph_w = 16, glyph_h = 20;
const int glyph_advance = 14;
const int glyph_alpha = 200;

}  // namespace records
