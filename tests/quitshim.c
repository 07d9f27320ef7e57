/* Loaded into a real program with LD_PRELOAD by the tests: the program's
   first look for events finds a quit request, as if the player had closed
   the window at once.  A start-up that gets through to the start screen
   then ends there with status 0.  (A SIGTERM would do the same through
   SDL, but SDL 1.2's signal handler can deadlock on its event queue.) */

#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <SDL.h>
#include <dlfcn.h>
#include <string.h>

int SDL_PollEvent(SDL_Event *event) {
  static int asked;
  static int (*real)(SDL_Event *);
  if (!asked) {
    asked = 1;
    if (event) {
      memset(event, 0, sizeof *event);
      event->type = SDL_QUIT;
    }
    return 1;
  }
  if (!real) real = (int (*)(SDL_Event *))dlsym(RTLD_NEXT, "SDL_PollEvent");
  return real(event);
}
