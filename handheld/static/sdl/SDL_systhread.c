/* SDL's threads on the handheld's kernel, over threads.c: clone() and
   swp, no futex (a 2.4 kernel has none). */
#include "../../thread/SDL_systhread.h"

#include <signal.h>

#include "../../thread/SDL_thread_c.h"
#include "SDL_config.h"
#include "SDL_thread.h"
#include "threads.h"

int SDL_SYS_CreateThread(SDL_Thread *thread, void *args) {
  thread->handle = handheld_thread_start(SDL_RunThread, args);
  if (thread->handle < 0) {
    SDL_SetError("Not enough resources to create thread");
    return -1;
  }
  return 0;
}

/* The program's signals (SIGTERM and the rest) are the first thread's
   to answer, as with SDL's POSIX threads. */
void SDL_SYS_SetupThread(void) {
  sigset_t all;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, NULL);
}

/* Never 0: SDL's generic mutexes take an owner of 0 for none, and would
   let the first thread through a mutex that another thread holds. */
Uint32 SDL_ThreadID(void) { return (Uint32)handheld_thread() + 1; }

void SDL_SYS_WaitThread(SDL_Thread *thread) { handheld_thread_wait(thread->handle); }

/* SDL 1.2 kills only threads it has lost track of; nothing here does. */
void SDL_SYS_KillThread(SDL_Thread *thread) { (void)thread; }
