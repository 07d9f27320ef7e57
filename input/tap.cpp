// The sound key, handed to the game one tap at a time.

#include "input/tap.h"

namespace input {

Tap::Step Tap::next() {
  if (held_ && !fresh_) {
    held_ = false;
    return release;
  }
  if (!held_ && waiting_ > 0) {
    waiting_--;
    held_ = true;
    fresh_ = true;
    return press;
  }
  return none;
}

}  // namespace input
