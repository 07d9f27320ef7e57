// A stand-in for the game's clock (SDL_GetTicks and SDL_Delay), for a
// place where the game's time is not the machine's: a test, a replay
// played as fast as it goes (a timedemo), a fuzzed game.  A wait takes no
// time; it moves the clock on by what it asked for, so the game plays the
// same frames as at its own pace.  A test may also set what the clock
// reads next.
#pragma once

#include <SDL.h>

namespace shell {

class Clock {
 public:
  // How far the clock runs from its start: some 18 days of play, past any
  // game a recording holds (records::drain_most drains), and short of
  // 2^31 ms, past which comparisons of SDL's ticks turn round.
  static const Uint32 most = 0x60000000;

  explicit Clock(Uint32 start = 0) : now_(start), began_(start) {}

  // The clock starts again, reading start.
  void start(Uint32 start) { now_ = began_ = start; }
  // SDL_GetTicks.
  Uint32 now() const { return now_; }
  // What the clock reads from now on, as a test scripts it.
  void set(Uint32 now) { now_ = now; }
  // SDL_Delay(ms), in no time.  False once the clock has run further than
  // most since it started: there a replay stops.
  bool wait(Uint32 ms) {
    now_ += ms;
    return now_ - began_ <= most;
  }

 private:
  Uint32 now_, began_;
};

}  // namespace shell
