// The game's random draws, the same wherever it plays.

#include "records/draws.h"

namespace records {

// The new word is the sum of those 31 and 3 words back (modulo 2^32).
int32_t Draws::step() {
  int32_t word = (int32_t)((uint32_t)r_[(at_ + words - 31) % words] +
                           (uint32_t)r_[(at_ + words - 3) % words]);
  r_[at_] = word;
  at_ = (at_ + 1) % words;
  return word;
}

void Draws::seed(uint32_t seed) {
  // The first 31 words from the seed by 16807 x mod 2^31 - 1, in 32 bits
  // without overflow (Schrage's way), from the seed read as signed.
  int32_t word = seed != 0 ? (int32_t)seed : 1;
  r_[0] = word;
  for (int i = 1; i < 31; i++) {
    int32_t hi = word / 127773, lo = word % 127773;
    word = 16807 * lo - 2836 * hi;
    if (word < 0) word += 2147483647;
    r_[i] = word;
  }
  for (int i = 31; i < words; i++) r_[i] = r_[i - 31];
  at_ = 0;
  // The first 310 words are thrown away.
  for (int i = 0; i < 310; i++) step();
}

int Draws::next() { return (int)((uint32_t)step() >> 1); }

int ScriptedDraws::next() {
  if (given_.empty()) return draws_.next();
  int d = given_.front();
  given_.pop_front();
  return d;
}

}  // namespace records
