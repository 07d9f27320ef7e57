// The game's clock in a timedemo: its pace skipped, the time it asks to
// wait counted instead, so that it plays every frame as fast as it can and
// the same way as at its own pace.  Otherwise SDL's own.
//
// An object of its own, so that a test of the layer can take over the same
// calls itself.

#include "shell/clock.h"

#include "host/host.h"
#include "host/keeping.h"

namespace {

bool fast;
shell::Clock gameclock;

}  // namespace

namespace host {

void fastclock() {
  fast = true;
  gameclock.start(__real_SDL_GetTicks());
}

}  // namespace host

extern "C" {

void __wrap_SDL_Delay(Uint32 ms) {
  if (!fast) return __real_SDL_Delay(ms);
  // As far as the clock runs, the replay goes.
  if (!gameclock.wait(ms)) host::keeper().stopreplay();
}

Uint32 __wrap_SDL_GetTicks(void) {
  return fast ? gameclock.now() : __real_SDL_GetTicks();
}

}  // extern "C"
