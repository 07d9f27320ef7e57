// Blowing the game's picture up for the window.

#include "host/scale.h"

#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <vector>

namespace {

TEST(Scale, Setting) {
  struct Case {
    const char *text;
    int factor;
  } cases[] = {
      {"1", 1}, {"3", 3},  {"8", 8}, {"0", 0},   {"9", 0},     {"-2", 0},
      {"", 0},  {"2x", 0}, {"x", 0}, {"3.5", 0}, {nullptr, 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(host::parsescale(c.text), c.factor) << (c.text ? c.text : "(unset)");
}

// A small picture whose every byte differs, with padding at each row's end
// on both sides, so that a pixel read from or written to the wrong place
// shows.
TEST(Scale, EveryPixelBecomesABlock) {
  const int w = 5, h = 3;
  const uint8_t padding = 0xEE;
  for (int bytes : {1, 2, 3, 4}) {
    for (int factor : {1, 2, 3, 8}) {
      int src_pitch = w * bytes + 3;
      std::vector<uint8_t> src(src_pitch * h, padding);
      for (int y = 0; y < h; y++)
        for (int x = 0; x < w * bytes; x++)
          src[y * src_pitch + x] = (uint8_t)(y * 50 + x);

      int dst_pitch = w * factor * bytes + 5;
      std::vector<uint8_t> dst(dst_pitch * h * factor + 7, padding);
      host::scalepixels(src.data(), src_pitch, w, h, bytes, dst.data(), dst_pitch,
                        factor);

      int wrong = 0;
      for (int y = 0; y < h * factor; y++) {
        for (int x = 0; x < w * factor; x++) {
          const uint8_t *want = &src[(y / factor) * src_pitch + (x / factor) * bytes];
          const uint8_t *got = &dst[y * dst_pitch + x * bytes];
          if (memcmp(want, got, bytes) != 0) wrong++;
        }
        for (int x = w * factor * bytes; x < dst_pitch; x++)
          if (dst[y * dst_pitch + x] != padding) wrong++;
      }
      for (size_t i = (size_t)dst_pitch * h * factor; i < dst.size(); i++)
        if (dst[i] != padding) wrong++;
      EXPECT_EQ(wrong, 0) << bytes << " bytes a pixel, " << factor << " times";
    }
  }
}

}  // namespace
