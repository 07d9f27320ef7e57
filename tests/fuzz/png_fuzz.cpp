// A libFuzzer target: the fuzzed bytes are a picture file, given to the
// look the game takes at a PNG file's header before the image loader sees
// it.  What the look lets through is then loaded by the real loader, as the
// game would: it must come out no larger than its header said, without
// harm.

#include <SDL.h>
#include <SDL_image.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "graphics/graphics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t length) {
  if (length == 0) return 0;
  FILE *file = fmemopen((void *)bytes, length, "rb");
  if (file == NULL) return 0;
  char why[200];
  const char *refusal = pngrefusal(file, why, sizeof why);
  fclose(file);
  if (refusal != NULL) return 0;
  SDL_Surface *picture = IMG_Load_RW(SDL_RWFromConstMem(bytes, (int)length), 1);
  if (picture == NULL) return 0;
  if (picture->w > picture_most_side || picture->h > picture_most_side ||
      (uint32_t)(picture->w * picture->h) > picture_most_pixels) {
    fprintf(stderr, "a picture of %d x %d got through\n", picture->w, picture->h);
    abort();
  }
  SDL_FreeSurface(picture);
  return 0;
}
