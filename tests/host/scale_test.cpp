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
      {"1", 1},     {"3", 3},  {"8", 8},   {"0", 0},          {"9", 0},
      {"-2", 0},    {"", 0},   {"2x", 0},  {"x", 0},          {"3.5", 0},
      {nullptr, 0}, {" 3", 3}, {"3 ", 3},  {"\t4\n", 4},      {"+2", 0},
      {"02", 2},    {" ", 0},  {"3 4", 0}, {"4294967299", 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(host::parsescale(c.text), c.factor) << (c.text ? c.text : "(unset)");
}

// The window the game opens with: as asked, or the default, cut to what
// the screen takes.
TEST(Scale, WindowFitsTheScreen) {
  struct Case {
    int screen_w, screen_h, asked, factor;
  } cases[] = {
      {1280, 800, 0, 3},  {1280, 800, 8, 5},  {1280, 800, 5, 5}, {1024, 768, 0, 3},
      {1024, 768, 8, 4},  {800, 600, 4, 3},   {640, 480, 0, 2},  {1920, 1080, 6, 6},
      {3840, 2160, 0, 3}, {3840, 2160, 8, 8}, {511, 1000, 0, 1}, {256, 128, 2, 1},
      {200, 100, 0, 1},   {0, 0, 0, 3},       {0, 0, 8, 8},  // the screen's size not
                                                             // known
  };
  for (const Case &c : cases)
    EXPECT_EQ(host::windowscale(c.asked, c.screen_w, c.screen_h, 256, 128), c.factor)
        << c.screen_w << " x " << c.screen_h << ", asked " << c.asked;
}

// However the window is resized: no larger than the screen, or than the
// largest scale where the screen's size is not known, and never past
// SDL 1.2's 16-bit sizes.
TEST(Scale, LargestWindow) {
  struct Case {
    int screen_w, screen_h, w, h;
  } cases[] = {
      {1024, 768, 1024, 768},    {3840, 2160, 3840, 2160},   {0, 0, 2048, 1024},
      {200, 100, 200, 100},      {32767, 32767, 8192, 8192}, {1024, 0, 2048, 1024},
      {10000, 4000, 8192, 4000},
  };
  for (const Case &c : cases) {
    host::Size got = host::largestwindow(c.screen_w, c.screen_h, 256, 128);
    EXPECT_EQ(got.w, c.w) << c.screen_w << " x " << c.screen_h;
    EXPECT_EQ(got.h, c.h) << c.screen_w << " x " << c.screen_h;
  }
}

// The picture in a window of any size, or on a whole screen.
TEST(Scale, PictureIsScaledWholeAndCentred) {
  struct Case {
    int w, h, factor, x, y;
  } cases[] = {
      {768, 384, 3, 0, 0},     {900, 500, 3, 66, 58},   {1024, 768, 4, 0, 128},
      {1280, 800, 5, 0, 80},   {1920, 1080, 7, 64, 92}, {600, 400, 2, 44, 72},
      {511, 255, 1, 127, 63},  {256, 128, 1, 0, 0},     {256, 1000, 1, 0, 436},
      {200, 100, 1, -28, -14},  // smaller than the picture: cut at the edges
  };
  for (const Case &c : cases) {
    host::Layout at = host::fit(c.w, c.h, 256, 128);
    EXPECT_EQ(at.factor, c.factor) << c.w << " x " << c.h;
    EXPECT_EQ(at.x, c.x) << c.w << " x " << c.h;
    EXPECT_EQ(at.y, c.y) << c.w << " x " << c.h;
  }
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
