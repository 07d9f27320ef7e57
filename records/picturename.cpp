// A short name for a picture of the game.

#include "records/picturename.h"

#include <stdio.h>

namespace records {

std::string picturename(const void *pixels, int pitch, int row_bytes, int rows) {
  uint64_t hash = 14695981039346656037ull;
  for (int y = 0; y < rows; y++) {
    const uint8_t *p = (const uint8_t *)pixels + (ptrdiff_t)y * pitch;
    for (int x = 0; x < row_bytes; x++) hash = (hash ^ p[x]) * 1099511628211ull;
  }
  char text[24];
  snprintf(text, sizeof text, "%016llx", (unsigned long long)hash);
  return text;
}

}  // namespace records
