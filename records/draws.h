// The game's random draws, the same wherever it plays.
//
// The game takes every random choice from the C library's rand(), seeded
// once at start-up.  A recorded game replays only if the same seed gives
// the same draws, and C libraries differ: the web page's draws other
// numbers than the desktop's glibc from the same seed.  So the layers give
// the game this generator in place of the C library's: glibc's own
// algorithm (an additive feedback generator over 31 words, seeded by a
// multiplicative one), so that on the desktop nothing changes at all.
#pragma once

#include <stdint.h>

namespace records {

class Draws {
 public:
  // As the C library's generator is before the game seeds it: seeded
  // with 1.
  Draws() { seed(1); }

  // srand(seed).
  void seed(uint32_t seed);

  // rand(): 0 to 2147483647.
  int next();

 private:
  static const int words = 34;
  int32_t r_[words];
  int at_ = 0;
  int32_t step();
};

}  // namespace records
