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

#include <deque>
#include <vector>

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

// The draws a test or a recording gives outright, first, then the
// generator's: where a test scripts the game's draws (the tests' host),
// and where a layer is given them (a recording's header, the page's test
// build).
class ScriptedDraws {
 public:
  // Draws to give before the generator's, after any given before.
  void give(const std::vector<int> &draws) {
    given_.insert(given_.end(), draws.begin(), draws.end());
  }
  // The given draws not yet drawn are dropped.
  void forget() { given_.clear(); }
  // Whether the next draw is a given one.
  bool scripted() const { return !given_.empty(); }

  // rand() and srand().
  int next();
  void seed(uint32_t seed) { draws_.seed(seed); }

 private:
  std::deque<int> given_;
  Draws draws_;
};

}  // namespace records
