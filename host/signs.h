// The host's own signs over the game's picture: the sound switch's new
// state for a moment after each tap, and "Paused"; and the handheld's
// volume, for a moment after each press of its volume buttons.
//
// They are drawn in the picture's pixels, each blown up with the picture,
// so that they sit on its grid; plain geometry here, no calls into SDL.
#pragma once

#include <string>
#include <vector>

namespace host {

// A rectangle in the picture's pixels.
struct Box {
  int x, y, w, h;
};

// A dark panel with letters on it.
struct Sign {
  Box panel;
  std::vector<Box> ink;
};

// The letters' own size: 5 x 7 pixels, 6 apart, at size 1.
const int glyph_w = 5, glyph_h = 7, glyph_advance = 6;

// Whether every character of the text has a glyph.
bool printable(const std::string &text);

// The width of the text at the given size.
int textwidth(const std::string &text, int size);

// Appends the ink of the text, its top left corner at (x, y), each of the
// font's pixels size x size: one box for each run of pixels in a row.
void lettering(const std::string &text, int x, int y, int size, std::vector<Box> *ink);

// The texts of the signs.
const char sound_on_text[] = "Sound on";
const char sound_off_text[] = "Sound off";
const char paused_text[] = "Paused";
const char volume_text[] = "Volume";

// The sound switch's state, in the top right corner, clear of the score
// (top left) and the lives (bottom right).
Sign soundsign(bool on, int picture_w);

// The volume's level (0 to 100) where the sound switch shows, as wide
// for every level.
Sign volumesign(int level, int picture_w);

// "Paused", twice the size, in the middle.
Sign pausesign(int picture_w, int picture_h);

}  // namespace host
