// One pixel of a picture of any depth, as its bytes hold it: the
// desktop's copy of the last picture and the board over the picture read
// and write them so.
#pragma once

#include <SDL.h>

namespace records {

// The pixel at at, of bytes bytes (1 to 4).
inline Uint32 readpixel(const Uint8 *at, int bytes) {
  switch (bytes) {
    case 1:
      return *at;
    case 2:
      return *(const Uint16 *)at;
    case 3:
      return SDL_BYTEORDER == SDL_BIG_ENDIAN ? (Uint32)(at[0] << 16 | at[1] << 8 | at[2])
                                             : (Uint32)(at[0] | at[1] << 8 | at[2] << 16);
    default:
      return *(const Uint32 *)at;
  }
}

inline void writepixel(Uint8 *at, int bytes, Uint32 pixel) {
  switch (bytes) {
    case 1:
      *at = (Uint8)pixel;
      break;
    case 2:
      *(Uint16 *)at = (Uint16)pixel;
      break;
    case 3:
      if (SDL_BYTEORDER == SDL_BIG_ENDIAN) {
        at[0] = (Uint8)(pixel >> 16), at[1] = (Uint8)(pixel >> 8), at[2] = (Uint8)pixel;
      } else {
        at[0] = (Uint8)pixel, at[1] = (Uint8)(pixel >> 8), at[2] = (Uint8)(pixel >> 16);
      }
      break;
    default:
      *(Uint32 *)at = pixel;
      break;
  }
}

}  // namespace records
