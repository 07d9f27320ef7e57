// The game's small picture, blown up for a desktop window.
#pragma once

#include <stddef.h>

namespace host {

// The window opens this many times the picture's size, or smaller where
// the screen is smaller; larger only when asked.
const int default_scale = 3;
const int largest_scale = 8;

// The window's scale from its setting: a whole number from 1 to
// largest_scale (as parsenumber reads it), or 0 when the text is no such
// number.
int parsescale(const char *text);

// A window's or a screen's size in pixels.
struct Size {
  int w, h;
};

// No window or screen is made wider or higher than this, whatever the
// screen says: SDL 1.2's rectangles are 16-bit, and the window's pixels
// are held more than once over.
const int largest_side = 8192;

// The largest window the picture is shown in, however the player resizes
// it, and the size of the full screen: the screen's where it is known, else
// the window of largest_scale.
Size largestwindow(int screen_w, int screen_h, int picture_w, int picture_h);

// The scale the window opens with: the one asked for (0 for none: the
// default), cut down to the largest whole factor whose window fits a
// screen of screen_w x screen_h (0 x 0 when its size is not known), and
// never below 1.
int windowscale(int asked, int screen_w, int screen_h, int picture_w, int picture_h);

// Where a picture goes in a window or on a screen: blown up by the largest
// whole factor that fits, at least 1, and centred.  x and y are the
// window's pixel of the picture's top left corner; they are negative when
// even factor 1 does not fit, and the picture is cut at the window's edges.
struct Layout {
  int factor, x, y;
};
Layout fit(int window_w, int window_h, int picture_w, int picture_h);

// Copies a w x h picture of bytes_per_pixel-byte pixels from src into dst
// factor times as wide and high, each pixel becoming a factor x factor
// block.  Pitches are the bytes from one row to the next.
void scalepixels(const void *src, int src_pitch, int w, int h, int bytes_per_pixel,
                 void *dst, int dst_pitch, int factor);

}  // namespace host
