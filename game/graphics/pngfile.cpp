// A look at a picture before the image loader is given the file.
//
// The loader believes the size a PNG file states, and a file of a few
// hundred kilobytes can state 16000 x 20000 pixels: more than a gigabyte,
// and half a minute of decoding, before the game has drawn anything.  A
// side longer than SDL's 16-bit rectangles reach would not even be drawn.
// The game's pictures are a few dozen pixels on a side (the letters strip
// is 16 x 1820), so anything much larger is refused from its header.
//
// The loader believes the length each chunk states too, and a chunk of
// text that says it is 2 GB long has it allocate 2 GB for a file of 44
// bytes.  So every chunk is walked to the end chunk: each must lie inside
// the file, and the chunks the game's pictures never need (text, colour
// profiles, palettes of suggestions, anything unknown) are held to a few
// kilobytes in all, which bounds what their unpacking can take too.

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "graphics/graphics.h"

namespace {

const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
const uint32_t header_length = 13;
// No chunk may state more than this (the format's own limit).
const uint32_t chunk_most = 0x7FFFFFFF;
// Every chunk past the length, name and check sum.
const uint32_t chunk_frame = 12;

uint32_t be32(const unsigned char *p) {
  return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

// A chunk whose name starts with a lower-case letter may be left out
// without changing the picture: the loader needs none of them.
bool ancillary(const unsigned char *name) { return (name[0] & 0x20) != 0; }

// The file's length, the file left where it was; -1 when it cannot be
// told.
long filelength(FILE *file) {
  long at = ftell(file);
  if (at < 0 || fseek(file, 0, SEEK_END) != 0) return -1;
  long length = ftell(file);
  if (fseek(file, at, SEEK_SET) != 0) return -1;
  return length;
}

// Walks the chunks after the header, from offset at of a file of length
// bytes, up to the end chunk.
const char *chunkrefusal(FILE *file, long at, long length, char *why, size_t size) {
  uint32_t extras = 0;
  for (;;) {
    unsigned char head[8];
    if (fseek(file, at, SEEK_SET) != 0 ||
        fread(head, 1, sizeof head, file) != sizeof head) {
      snprintf(why, size, "a PNG picture cut short before its end chunk");
      return why;
    }
    uint32_t stated = be32(head);
    char name[5];
    for (int i = 0; i < 4; i++) {
      unsigned char c = head[4 + i];
      name[i] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? (char)c : '?';
    }
    name[4] = '\0';
    if (stated > chunk_most || (uint64_t)stated + chunk_frame > (uint64_t)(length - at)) {
      snprintf(why, size,
               "a PNG picture whose chunk \"%s\" states %lu bytes, past the file's end",
               name, (unsigned long)stated);
      return why;
    }
    if (ancillary(head + 4)) {
      extras += stated;
      if (extras > png_most_extras) {
        snprintf(why, size,
                 "a PNG picture with more than %lu bytes of chunks it does not need "
                 "(chunk \"%s\")",
                 (unsigned long)png_most_extras, name);
        return why;
      }
    }
    if (memcmp(head + 4, "IEND", 4) == 0) return NULL;
    at += (long)(stated + chunk_frame);
  }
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
  long length = filelength(file);
  if (length < 0) {
    snprintf(why, size, "a PNG picture whose length cannot be told");
    return why;
  }
  return chunkrefusal(file, (long)(sizeof signature + chunk_frame + header_length),
                      length, why, size);
}
