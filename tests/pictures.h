// The screen's pictures in the tests: 256 x 128 RGB565 pixels, row by row,
// kept in PNG files (read and written with libpng) and compared pixel for
// pixel with the reference pictures in tests/reference.
#pragma once

#include <gtest/gtest.h>
#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

namespace pictures {

const int width = 256, height = 128;
using Pixels = std::vector<uint16_t>;

// Writes 8-bit RGB, each channel widened by repeating its top bits, which
// load() undoes exactly.
bool save(const Pixels &pixels, const std::string &path);

// A PNG file's bytes, of a w x h picture whose pixels paint gives as
// 0xRRGGBB: the game takes nothing but PNG pictures.
std::string encode(int w, int h, const std::function<uint32_t(int x, int y)> &paint);

// Reads a PNG of the screen's size in whatever form it holds the pixels
// (palette, grey, 16 bits, alpha, interlaced), down to RGB565.  Says why
// not in *error.
bool load(const std::string &path, Pixels &pixels, std::string *error = nullptr);

// Which pixels a blend drew last (1), beside a picture; empty for none.
using Blends = std::vector<uint8_t>;

// How many RGB565 steps a channel of a pixel that a blend drew may be off
// the reference's, for a blitter ("classic", "sdl12-compat", "canvas"), as
// tests/reference/tolerance.txt has it.  Every other pixel is exact.
struct Steps {
  int lowest = 0, highest = 0;
};
Steps tolerance(const std::string &blitter);

// Whether a pixel drawn stands for the reference's.
bool allowed(uint16_t reference, uint16_t pixel, bool blended, const Steps &steps);
// Whether the SDL running is sdl12-compat.
bool sdl12compat();

// How many pixels of drawn the reference does not allow (a size that
// differs counts every pixel beyond the shorter).
int differing(const Pixels &reference, const Pixels &drawn, const Blends &blended = {});

// The path of the reference picture of that name.
std::string reference(const std::string &name);
// The path of the picture beside a reference that marks where blends drew
// (NAME.blends.png: white there, black elsewhere).
std::string blendsof(const std::string &reference);

// Compares a picture drawn with the PNG file at reference, and, when it
// comes with the pixels a blend drew, those with the ones marked beside
// the reference.  When they differ, the picture drawn is written into dir
// (the test's own folder) under the reference's file name, and the message
// says where.  With BLOBMAZE_UPDATE_REFERENCE set, the reference (and its
// blends) is rewritten instead.
::testing::AssertionResult matches(const Pixels &drawn, const std::string &reference,
                                   const std::string &dir, const Blends &blended = {});

}  // namespace pictures
