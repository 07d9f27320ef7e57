// A test's hold on the game in the page, in the page's test build alone
// (tools/web.sh test): when the page's address asks for it
// (testpage.js), random draws and the clock come from the test's script
// and each frame waits for the test's word, so that the page plays the
// very frames of the same game elsewhere.  Without it every call goes
// straight through.

#include <SDL.h>
#include <emscripten.h>
#include <stdint.h>

#include <vector>

#include "shell/clock.h"
#include "web/keeping.h"
#include "wrap/wrap.h"

// The calls of the game taken over here, beside the web host's (wrap/wrap.h
// says how; tools/web.sh links the test build with this list too): the
// clock and its waits, each frame held for the test's word.  The random
// draws and the time go through the web host, which takes the test's
// script (web/keeping.h).
WRAP(SDL_GetTicks);
WRAP(SDL_Delay);

namespace {

// How often a held frame asks whether it may go on.
const int hold_ms = 5;

// The clock's first reading, as in the game's other tests.
shell::Clock gameclock(1000);

}  // namespace

EM_JS(int, testing, (), { return Module.blobmazeTest ? 1 : 0; });
// How many draws the script has, and each of them.
EM_JS(int, scripteddraws, (), { return Module.blobmazeTest.draws.length; });
EM_JS(int, scripteddraw, (int i), { return Module.blobmazeTest.draws[i]; });
// Whether the script gives the time, and the time it gives.
EM_JS(int, scriptedtime, (), { return typeof Module.blobmazeTest.time == "number"; });
EM_JS(double, scriptedtimevalue, (), { return Module.blobmazeTest.time; });
// Whether the test lets the next frame run.
EM_JS(int, framegranted, (), { return Module.blobmazeTest.granted(); });

namespace {

bool test() {
  static int mode = -1;
  if (mode < 0) mode = testing();
  return mode == 1;
}

// The script goes to the web host as the page starts, before the game.
struct HandOver {
  HandOver() {
    if (!test()) return;
    web::Script script;
    script.timed = scriptedtime();
    if (script.timed) script.time = (int64_t)scriptedtimevalue();
    for (int i = 0, n = scripteddraws(); i < n; i++)
      script.draws.push_back(scripteddraw(i));
    web::usescript(script);
  }
} hand_over;

}  // namespace

extern "C" {

Uint32 __wrap_SDL_GetTicks(void) {
  if (!test()) return __real_SDL_GetTicks();
  return gameclock.now();
}

// The game waits here once at the start of every frame of play.
void __wrap_SDL_Delay(Uint32 ms) {
  if (!test()) return __real_SDL_Delay(ms);
  gameclock.wait(ms);
  while (!framegranted()) emscripten_sleep(hold_ms);
}

// How many draws the game has made, for the page's test.
EMSCRIPTEN_KEEPALIVE int testdrawsmade(void) { return (int)web::drawsmade(); }

}  // extern "C"
