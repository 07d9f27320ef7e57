// The host's signs over the picture.

#include "host/signs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace {

// The right and bottom edges are exclusive and may touch: a box with x + w of 256 still lies
// inside a picture 256 wide.
bool inside(const host::Box &b, const host::Box &in) {
  return b.x >= in.x && b.y >= in.y && b.x + b.w <= in.x + in.w &&
         b.y + b.h <= in.y + in.h;
}

// The letters' pixels, as a picture of '#' and '.'.
std::vector<std::string> picture(const std::vector<host::Box> &ink, int w, int h) {
  // Rows come first, so pixel (x, y) is rows[y][x]. The at() calls throw for ink outside w by h,
  // which fails the test instead of writing past a string.
  std::vector<std::string> rows(h, std::string(w, '.'));
  for (const host::Box &b : ink)
    for (int y = b.y; y < b.y + b.h; y++)
      for (int x = b.x; x < b.x + b.w; x++) rows.at(y).at(x) = '#';
  return rows;
}

TEST(Signs, LettersAreDrawnPixelForPixel) {
  std::vector<host::Box> ink;
  host::lettering("Pa", 0, 0, 1, &ink);
  // Eleven columns are five for the P, one blank and five for the a, with no gap after the last
  // letter.
  EXPECT_EQ(picture(ink, 11, 7), (std::vector<std::string>{
                                     "####.......",
                                     "#...#......",
                                     "#...#..###.",
                                     "####......#",
                                     "#......####",
                                     "#.....#...#",
                                     "#......####",
                                 }));
  // Twice the size: every pixel a 2 x 2 square, at the given corner.
  ink.clear();
  host::lettering("P", 1, 2, 2, &ink);
  std::vector<std::string> big = picture(ink, 11, 16);
  // Letter row r fills picture rows 2 + 2r and 3 + 2r, so row 4 is the P's second row and row 15
  // the lower half of its seventh.
  EXPECT_EQ(big[2], ".########..");
  EXPECT_EQ(big[4], ".##......##");
  EXPECT_EQ(big[15], ".##........");
  EXPECT_EQ(host::textwidth("Pa", 1), 11);
  EXPECT_EQ(host::textwidth("Pa", 2), 22);
}

TEST(Signs, AreReadableAndStayOnThePicture) {
  const host::Box picture = {0, 0, 256, 128};
  struct Case {
    const char *text;
    host::Sign sign;
  } cases[] = {
      {host::sound_on_text, host::soundsign(true, 256)},
      {host::sound_off_text, host::soundsign(false, 256)},
      {host::paused_text, host::pausesign(256, 128)},
      {"Volume 0", host::volumesign(0, 256)},
      {"Volume 100", host::volumesign(100, 256)},
  };
  for (const Case &c : cases) {
    EXPECT_TRUE(host::printable(c.text)) << c.text;
    EXPECT_TRUE(inside(c.sign.panel, picture)) << c.text;
    // Without this, a sign with no ink would pass the loop below unchecked.
    EXPECT_FALSE(c.sign.ink.empty()) << c.text;
    for (const host::Box &b : c.sign.ink) EXPECT_TRUE(inside(b, c.sign.panel)) << c.text;
  }
  // The sound sign keeps its place and size whichever the state.
  host::Box on = cases[0].sign.panel, off = cases[1].sign.panel;
  // The indexes here and below follow the order of the table above.
  EXPECT_EQ(on.x, off.x);
  EXPECT_EQ(on.w, off.w);
  // Two pixels stay free at the right edge of the 256.
  EXPECT_EQ(on.x + on.w, 254);
  // So does the volume's, whatever the level.
  host::Box quiet = cases[3].sign.panel, loud = cases[4].sign.panel;
  EXPECT_EQ(quiet.x, loud.x);
  EXPECT_EQ(quiet.w, loud.w);
  EXPECT_EQ(loud.x + loud.w, 254);
  // "Paused" in the middle.
  host::Box paused = cases[2].sign.panel;
  // Doubling avoids halves. An odd width cannot be centred exactly: 51 wide at x 102 gives 255,
  // one off, which is allowed.
  EXPECT_LE(abs(paused.x * 2 + paused.w - 256), 1);
  EXPECT_LE(abs(paused.y * 2 + paused.h - 128), 1);
  // The table's volume texts hold only the digits 0 and 1, so this covers the rest.
  EXPECT_TRUE(host::printable("Volume 0123456789"));
  EXPECT_FALSE(host::printable("Pause?"));
}

}  // namespace
