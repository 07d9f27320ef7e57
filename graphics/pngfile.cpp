// A look at a picture's header before the image loader is given the file.
//
// The loader believes the size a PNG file states, and a file of a few
// hundred kilobytes can state 16000 x 20000 pixels: more than a gigabyte,
// and half a minute of decoding, before the game has drawn anything.  A
// side longer than SDL's 16-bit rectangles reach would not even be drawn.
// The game's pictures are a few dozen pixels on a side (the letters strip
// is 16 x 1820), so anything much larger is refused from its header.

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "graphics/graphics.h"

namespace {

const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
const uint32_t header_length = 13;

uint32_t be32(const unsigned char *p) {
  return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

}  // namespace

extern "C" const char *pngrefusal(FILE *file, char *why, size_t size) {
  // The signature, then the header chunk: its length, its name, and the
  // width and height that open it.
  unsigned char head[8 + 8 + 8];
  size_t got = fread(head, 1, sizeof head, file);
  if (got < sizeof signature || memcmp(head, signature, sizeof signature) != 0) {
    snprintf(why, size, "not a PNG picture");
    return why;
  }
  if (got < sizeof head || be32(head + 8) != header_length ||
      memcmp(head + 12, "IHDR", 4) != 0) {
    snprintf(why, size, "a PNG picture without its header");
    return why;
  }
  uint32_t w = be32(head + 16), h = be32(head + 20);
  if (w == 0 || h == 0) {
    snprintf(why, size, "a PNG picture of %lu x %lu pixels, which is none",
             (unsigned long)w, (unsigned long)h);
    return why;
  }
  if (w > picture_most_side || h > picture_most_side ||
      (uint64_t)w * h > picture_most_pixels) {
    snprintf(why, size,
             "%lu x %lu pixels, larger than a picture may be (%d on a side, %lu in "
             "all)",
             (unsigned long)w, (unsigned long)h, picture_most_side,
             (unsigned long)picture_most_pixels);
    return why;
  }
  return NULL;
}
