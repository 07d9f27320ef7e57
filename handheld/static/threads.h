// Threads for the handheld's program: a 2.4 kernel has no futex, so the
// program's threads share memory through clone() and lock with ARMv4T's
// swp.  Each is a process of its own to the kernel, as 2.4's threads
// library made them, and dies with the program's first thread.  SDL's audio runs on one;
// newlib's own locks (allocation, files) use the same lock.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// A lock that one thread may take again while it holds it.
struct handheld_lock {
  volatile int word;  // 0 free, 1 taken: swapped in with swp
  int owner;          // the holding thread's number
  int depth;          // how often the owner holds it
};

void handheld_lock(struct handheld_lock *lock);
int handheld_trylock(struct handheld_lock *lock);
void handheld_unlock(struct handheld_lock *lock);

// The calling thread's number: 0 for the program's first thread.
int handheld_thread(void);

// Starts run(arg) on a thread of its own; returns its number, or -1.
int handheld_thread_start(void (*run)(void *), void *arg);
// Waits until that thread has ended, and frees its stack.
void handheld_thread_wait(int thread);

// Gives the processor to another thread for a moment, on the given try
// of a wait (from 0): the first HANDHELD_YIELDS tries give it up at once,
// the rest sleep a little.
#define HANDHELD_YIELDS 200
void handheld_yield(int tries);

#ifdef __cplusplus
}
#endif
