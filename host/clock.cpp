// The game's clock in a timedemo: its pace skipped, the time it asks to
// wait counted instead, so that it plays every frame as fast as it can and
// the same way as at its own pace.  Otherwise SDL's own.
//
// An object of its own, so that a test of the layer can take over the same
// calls itself.

#include "host/host.h"
#include "host/keeping.h"

namespace {

bool fast;
Uint32 now, began;
// How far the stand-in clock runs: some 18 days of play, past any game a
// recording holds (records::drain_most drains), and short of 2^31 ms, past
// which comparisons of SDL's ticks turn round.  There the replay stops.
const Uint32 clock_most = 0x60000000;

}  // namespace

namespace host {

void fastclock() {
  fast = true;
  began = now = __real_SDL_GetTicks();
}

}  // namespace host

extern "C" {

void __wrap_SDL_Delay(Uint32 ms) {
  if (!fast) return __real_SDL_Delay(ms);
  now += ms;
  if (now - began > clock_most) host::keeper().stopreplay();
}

Uint32 __wrap_SDL_GetTicks(void) { return fast ? now : __real_SDL_GetTicks(); }

}  // extern "C"
