// The game's small picture, blown up for a desktop window.
#pragma once

#include <stddef.h>

namespace host {

const int default_scale = 3;
const int largest_scale = 8;

// The window's scale from its setting: a whole number from 1 to
// largest_scale, or 0 when the text is no such number.
int parsescale(const char *text);

// Copies a w x h picture of bytes_per_pixel-byte pixels from src into dst
// factor times as wide and high, each pixel becoming a factor x factor
// block.  Pitches are the bytes from one row to the next.
void scalepixels(const void *src, int src_pitch, int w, int h, int bytes_per_pixel,
                 void *dst, int dst_pitch, int factor);

}  // namespace host
