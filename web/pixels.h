// Pixels of the browser's canvases, made to behave as the handheld's.
//
// The browser keeps every surface as 8-bit red, green, blue and alpha, one
// 32-bit word a pixel with red in the lowest byte.  The handheld's screen
// holds 16 bits a pixel, and its colour key makes black see-through.  Plain
// bookkeeping with no calls into SDL or the browser, so that it can be tried
// out anywhere.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace web {

const uint32_t alpha_mask = 0xFF000000u;
const uint32_t colour_mask = 0x00FFFFFFu;

// The colour a screen of this depth shows for pixel: each channel cut to
// the bits the depth keeps (5, 6 and 5 at 16 bits; 5, 5 and 5 at 15),
// read back as SDL reads a 16-bit pixel, the kept bits at the top of the
// byte.  Other depths keep every colour.  Alpha is left as it is.
uint32_t reduce(uint32_t pixel, int depth);

// reduce() over n pixels in place.
void reducepixels(uint32_t *pixels, size_t n, int depth);

// A copy in the display format: colours reduced to the screen's depth,
// every pixel opaque, since the display format has no alpha.  With keyed
// set, the pixels whose reduced colour is the reduced key's are
// see-through: SDL looks for the key among the converted colours.
void displaycopy(const uint32_t *src, uint32_t *dst, size_t n, int depth, bool keyed,
                 uint32_t key);

// With keyed set, the pixels whose colour is key's become see-through and
// every other pixel opaque; without it, every pixel becomes opaque.  The
// key's alpha does not matter.
void keypixels(uint32_t *pixels, size_t n, bool keyed, uint32_t key);

}  // namespace web
