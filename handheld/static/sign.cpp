// The volume's sign as the desktop draws its own (host/signs.cpp): its
// panel and its letters, for wraps.c to paint.
#include "sign.h"

#include "host/signs.h"

namespace {

SDL_Rect rect(const host::Box &b) {
  SDL_Rect r;
  r.x = (Sint16)b.x;
  r.y = (Sint16)b.y;
  r.w = (Uint16)b.w;
  r.h = (Uint16)b.h;
  return r;
}

}  // namespace

extern "C" int handheld_volume_sign(int level, int picture_w, SDL_Rect *panel,
                                    SDL_Rect *ink, int room) {
  host::Sign sign = host::volumesign(level, picture_w);
  int n = 0;
  *panel = rect(sign.panel);
  for (const host::Box &b : sign.ink)
    if (n < room) ink[n++] = rect(b);
  return n;
}
