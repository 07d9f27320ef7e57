/* SDL's semaphores on the handheld: a count under a swp lock, waited on
   by giving the processor to the holder (threads.h).  SDL's generic
   mutexes and condition variables are built on these. */
#include "SDL_config.h"
#include "SDL_thread.h"
#include "SDL_timer.h"
#include "threads.h"

struct SDL_semaphore {
  struct handheld_lock lock;
  Uint32 count;
};

SDL_sem *SDL_CreateSemaphore(Uint32 initial_value) {
  SDL_sem *sem = (SDL_sem *)SDL_calloc(1, sizeof *sem);
  if (!sem) {
    SDL_OutOfMemory();
    return NULL;
  }
  sem->count = initial_value;
  return sem;
}

void SDL_DestroySemaphore(SDL_sem *sem) { SDL_free(sem); }

int SDL_SemTryWait(SDL_sem *sem) {
  int taken = 0;
  if (!sem) {
    SDL_SetError("Passed a NULL semaphore");
    return -1;
  }
  handheld_lock(&sem->lock);
  if (sem->count > 0) {
    sem->count--;
    taken = 1;
  }
  handheld_unlock(&sem->lock);
  return taken ? 0 : SDL_MUTEX_TIMEDOUT;
}

int SDL_SemWaitTimeout(SDL_sem *sem, Uint32 timeout) {
  Uint32 start = SDL_GetTicks();
  int result, tries = 0;
  while ((result = SDL_SemTryWait(sem)) == SDL_MUTEX_TIMEDOUT) {
    if (timeout != SDL_MUTEX_MAXWAIT && SDL_GetTicks() - start >= timeout) break;
    handheld_yield(tries++);
  }
  return result;
}

int SDL_SemWait(SDL_sem *sem) { return SDL_SemWaitTimeout(sem, SDL_MUTEX_MAXWAIT); }

Uint32 SDL_SemValue(SDL_sem *sem) { return sem ? sem->count : 0; }

int SDL_SemPost(SDL_sem *sem) {
  if (!sem) {
    SDL_SetError("Passed a NULL semaphore");
    return -1;
  }
  handheld_lock(&sem->lock);
  sem->count++;
  handheld_unlock(&sem->lock);
  return 0;
}
