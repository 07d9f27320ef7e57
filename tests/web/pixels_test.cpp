// The web host's pixel rules: colours of the handheld's 16-bit screen,
// the opaque display format and the colour key.

#include "web/pixels.h"

#include <gtest/gtest.h>
#include <stdint.h>

#include <vector>

namespace {

// Red in the lowest byte, alpha in the highest, as the browser keeps them.
uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  // Each channel must lie in 0 to 255: nothing is masked, so 256 in g would spill into blue. The
  // unsigned type lets an alpha of 255 reach the top bit without signed overflow.
  return r | g << 8 | b << 16 | a << 24;
}

// At 16 bits red and blue keep five bits and green six, with the lost bits left zero: 0x8C, 0x47,
// 0x2B become 0x88, 0x44, 0x28. At 15 bits green drops to five too, so 7 gives 0, not 4. Alpha
// passes through, and depths 24, 32 and 0 change nothing.
TEST(Pixels, DepthKeepsTheTopBitsOfEachChannel) {
  struct Case {
    int depth;
    uint32_t in, out;
  } cases[] = {
      {16, rgba(255, 255, 255, 255), rgba(248, 252, 248, 255)},
      {16, rgba(7, 3, 7, 0), rgba(0, 0, 0, 0)},
      {16, rgba(0x8C, 0x47, 0x2B, 200), rgba(0x88, 0x44, 0x28, 200)},
      {15, rgba(255, 255, 255, 255), rgba(248, 248, 248, 255)},
      {15, rgba(0, 7, 0, 255), rgba(0, 0, 0, 255)},
      {32, rgba(7, 3, 7, 9), rgba(7, 3, 7, 9)},
      {24, rgba(1, 2, 3, 4), rgba(1, 2, 3, 4)},
      {0, rgba(1, 2, 3, 4), rgba(1, 2, 3, 4)},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(web::reduce(c.in, c.depth), c.out)
        << c.depth << " bits, " << std::hex << c.in;
    // The array form works in place, so it gets a copy and must agree with the single-pixel form.
    uint32_t p = c.in;
    web::reducepixels(&p, 1, c.depth);
    EXPECT_EQ(p, c.out) << c.depth << " bits, " << std::hex << c.in;
  }
}

// Both key and pixel are reduced before they are compared: the key 13, 3, 2 becomes 8, 0, 0 and
// clears the fourth pixel. Source alpha has no say in the result.
TEST(Pixels, DisplayFormatIsOpaqueAndKeysTheConvertedColours) {
  const std::vector<uint32_t> src = {
      rgba(0, 0, 0, 255),       // black
      rgba(0, 0, 0, 0),         // see-through in the file: black all the same
      rgba(6, 2, 5, 255),       // black once 16 bits hold it
      rgba(8, 0, 0, 255),       // the darkest red 16 bits hold
      rgba(200, 100, 50, 128),  // half see-through in the file
  };
  // With keyed false the key is ignored: 0 would match black, yet black stays opaque.
  struct Case {
    const char *name;
    bool keyed;
    uint32_t key;
    std::vector<uint32_t> out;
  } cases[] = {
      {"no key",
       false,
       0,
       {rgba(0, 0, 0, 255), rgba(0, 0, 0, 255), rgba(0, 0, 0, 255), rgba(8, 0, 0, 255),
        rgba(200, 100, 48, 255)}},
      {"black key",
       true,
       rgba(0, 0, 0, 255),
       {rgba(0, 0, 0, 0), rgba(0, 0, 0, 0), rgba(0, 0, 0, 0), rgba(8, 0, 0, 255),
        rgba(200, 100, 48, 255)}},
      {"a key 16 bits cannot hold",
       true,
       rgba(13, 3, 2, 0),
       {rgba(0, 0, 0, 255), rgba(0, 0, 0, 255), rgba(0, 0, 0, 255), rgba(8, 0, 0, 0),
        rgba(200, 100, 48, 255)}},
  };
  for (const Case &c : cases) {
    // The filler equals no expected colour, so a pixel left unwritten fails the comparison.
    std::vector<uint32_t> dst(src.size(), 0xDEADBEEF);
    web::displaycopy(src.data(), dst.data(), src.size(), 16, c.keyed, c.key);
    EXPECT_EQ(dst, c.out) << c.name;
  }
}

// Here colours are compared unreduced, so red 1 is not black. Alpha is left out of the match and
// then rewritten: 0 on a match, 255 otherwise, even where it was 0 before.
TEST(Pixels, ColourKey) {
  const std::vector<uint32_t> before = {rgba(0, 0, 0, 255), rgba(0, 0, 0, 0),
                                        rgba(1, 0, 0, 255), rgba(30, 40, 50, 0)};
  struct Case {
    const char *name;
    bool keyed;
    uint32_t key;
    std::vector<uint32_t> after;
  } cases[] = {
      {"black, as the key's own format gives it",
       true,
       rgba(0, 0, 0, 255),
       {rgba(0, 0, 0, 0), rgba(0, 0, 0, 0), rgba(1, 0, 0, 255), rgba(30, 40, 50, 255)}},
      {"a colour",
       true,
       rgba(30, 40, 50, 0),
       {rgba(0, 0, 0, 255), rgba(0, 0, 0, 255), rgba(1, 0, 0, 255), rgba(30, 40, 50, 0)}},
      {"no key",
       false,
       rgba(0, 0, 0, 255),
       {rgba(0, 0, 0, 255), rgba(0, 0, 0, 255), rgba(1, 0, 0, 255),
        rgba(30, 40, 50, 255)}},
  };
  for (const Case &c : cases) {
    std::vector<uint32_t> pixels = before;
    web::keypixels(pixels.data(), pixels.size(), c.keyed, c.key);
    EXPECT_EQ(pixels, c.after) << c.name;
  }
}

}  // namespace
