// The game's small picture, blown up for a desktop window.

#include "host/scale.h"

#include <stdint.h>
#include <string.h>

#include <algorithm>

#include "input/settings.h"

namespace host {

namespace {

// memcpy of a fixed size compiles to plain loads and stores, and leaves
// the rows free to start anywhere.
template <typename Pixel>
void widenrow(const uint8_t *src, int w, uint8_t *dst, int factor) {
  for (int x = 0; x < w; x++, src += sizeof(Pixel)) {
    // Going through a local copy means src need not be aligned for Pixel.
    Pixel p;
    memcpy(&p, src, sizeof p);
    for (int i = 0; i < factor; i++, dst += sizeof p) memcpy(dst, &p, sizeof p);
  }
}

void widenanyrow(const uint8_t *src, int w, int bytes, uint8_t *dst, int factor) {
  for (int x = 0; x < w; x++, src += bytes)
    for (int i = 0; i < factor; i++, dst += bytes) memcpy(dst, src, bytes);
}

}  // namespace

int parsescale(const char *text) {
  int factor;
  return input::parsenumber(text, 1, largest_scale, &factor) ? factor : 0;
}

int windowscale(int asked, int screen_w, int screen_h, int picture_w, int picture_h) {
  int factor = asked > 0 ? asked : default_scale;
  if (screen_w > 0 && screen_h > 0) {
    // Whole division gives the factor for each side, and the tighter side decides: a 256 x 128
    // picture on a 1000 x 600 screen gives min(3, 4) = 3.
    int fits = std::min(screen_w / picture_w, screen_h / picture_h);
    factor = std::min(factor, fits);
  }
  // A screen smaller than the picture makes fits 0, which would leave no window at all.
  return std::max(factor, 1);
}

Size largestwindow(int screen_w, int screen_h, int picture_w, int picture_h) {
  Size largest = {picture_w * largest_scale, picture_h * largest_scale};
  if (screen_w > 0 && screen_h > 0) largest = {screen_w, screen_h};
  return {std::min(largest.w, largest_side), std::min(largest.h, largest_side)};
}

Layout fit(int window_w, int window_h, int picture_w, int picture_h) {
  // An 800 x 600 window and a 256 x 128 picture give factor 3, x = (800 - 768) / 2 = 16 and y =
  // (600 - 384) / 2 = 108. A window 200 wide gives factor 1 and x = -28.
  int factor = std::max(std::min(window_w / picture_w, window_h / picture_h), 1);
  return {factor, (window_w - picture_w * factor) / 2,
          (window_h - picture_h * factor) / 2};
}

void scalepixels(const void *src, int src_pitch, int w, int h, int bytes_per_pixel,
                 void *dst, int dst_pitch, int factor) {
  const uint8_t *from = static_cast<const uint8_t *>(src);
  uint8_t *to = static_cast<uint8_t *>(dst);
  // Only the picture's own bytes are copied down, not dst_pitch, so what lies between the rows'
  // ends and the pitch stays as it was.
  size_t row_bytes = (size_t)w * factor * bytes_per_pixel;
  for (int y = 0; y < h; y++, from += src_pitch) {
    // Widen the row once, then copy it down for the rest of the block.
    uint8_t *first = to;
    switch (bytes_per_pixel) {
      case 1:
        widenrow<uint8_t>(from, w, first, factor);
        break;
      case 2:
        widenrow<uint16_t>(from, w, first, factor);
        break;
      case 4:
        widenrow<uint32_t>(from, w, first, factor);
        break;
      default:
        widenanyrow(from, w, bytes_per_pixel, first, factor);
    }
    // The widened row is the block's first, so factor - 1 copies follow, none at factor 1.
    // Afterwards to stands at the next block.
    to += dst_pitch;
    for (int i = 1; i < factor; i++, to += dst_pitch) memcpy(to, first, row_bytes);
  }
}

}  // namespace host
