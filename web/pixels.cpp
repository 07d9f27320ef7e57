// Pixels of the browser's canvases, made to behave as the handheld's.

#include "web/pixels.h"

namespace web {

namespace {

struct ChannelBits {
  int depth;
  uint32_t kept;  // the bits of each byte that the depth keeps, red lowest
};

const ChannelBits channel_bits[] = {
    {16, 0x00F8FCF8u},  // 5-6-5
    {15, 0x00F8F8F8u},  // 5-5-5
};

uint32_t keptbits(int depth) {
  for (const ChannelBits &c : channel_bits)
    if (c.depth == depth) return c.kept;
  return colour_mask;
}

}  // namespace

uint32_t reduce(uint32_t pixel, int depth) {
  return pixel & (keptbits(depth) | alpha_mask);
}

void reducepixels(uint32_t *pixels, size_t n, int depth) {
  uint32_t kept = keptbits(depth) | alpha_mask;
  for (size_t i = 0; i < n; i++) pixels[i] &= kept;
}

void displaycopy(const uint32_t *src, uint32_t *dst, size_t n, int depth, bool keyed,
                 uint32_t key) {
  uint32_t kept = keptbits(depth);
  for (size_t i = 0; i < n; i++) dst[i] = src[i] & kept;
  keypixels(dst, n, keyed, key & kept);
}

void keypixels(uint32_t *pixels, size_t n, bool keyed, uint32_t key) {
  key &= colour_mask;
  for (size_t i = 0; i < n; i++) {
    uint32_t colour = pixels[i] & colour_mask;
    pixels[i] = keyed && colour == key ? colour : colour | alpha_mask;
  }
}

}  // namespace web
