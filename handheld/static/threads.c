// Threads over clone(), and locks with swp (see threads.h).
#include "threads.h"

#include <errno.h>
#include <stdlib.h>
#include <sys/lock.h>
#include <time.h>

#include "linux.h"

// clone(): the new thread shares memory, working folder, files and signal
// handlers, as 2.4's own threads library (LinuxThreads) made its threads:
// a process of its own to the kernel, in no thread group.  On 2.4 a
// thread group is of no use to a program: a signal sent to any of its
// threads goes to the group's leader (kernel/signal.c, kill_proc_info)
// and a fatal one ends only the thread that takes it.  Made so, the
// program's threads live and die alike on 2.4 and on a newer kernel.  No
// signal at its end (the exit signal, the low byte, is 0): the thread
// that waits for it collects it (wait4 with __WCLONE) as LinuxThreads'
// manager did.
#define CLONE_VM 0x100
#define CLONE_FS 0x200
#define CLONE_FILES 0x400
#define CLONE_SIGHAND 0x800
#define THREAD_FLAGS (CLONE_VM | CLONE_FS | CLONE_FILES | CLONE_SIGHAND)
// qemu's user-mode emulation (the tests' and the benchmark's) makes
// threads that share memory only in a thread group, with CLONE_SYSVSEM
// too, and refuses any other (EINVAL): there, and there only, threads are
// made so.
#define CLONE_THREAD 0x10000
#define CLONE_SYSVSEM 0x40000
#define GROUP_FLAGS (THREAD_FLAGS | CLONE_THREAD | CLONE_SYSVSEM)
#define WCLONE 0x80000000
// A thread dies with the program's first thread, which is its parent to
// the kernel: prctl(PR_SET_PDEATHSIG, SIGKILL), which 2.4 has too.  So
// when that thread dies of a signal, or abort()s, or its exit ends it
// alone, the sound thread does not live on with /dev/dsp open, which
// takes one writer at a time: the menu would have no sound.
#define PR_SET_PDEATHSIG 1
#define SIGKILL 9

// SDL starts one thread for the sound; a few more are room to spare.
#define MAX_THREADS 4
#define STACK_SIZE (64 * 1024)

struct thread {
  volatile int done;  // set by the thread as it ends (kernel.S)
  void (*run)(void *);
  void *arg;
  char *stack;  // NULL: the slot is free
  int id;       // the kernel's
  int parent;   // the process id of the thread that started it; 0: in
                // the same thread group
};
static struct thread threads[MAX_THREADS + 1];  // [0] is the first thread

int handheld_thread(void) {
  char here;
  int i;
  for (i = 1; i <= MAX_THREADS; i++) {
    const char *stack = threads[i].stack;
    if (stack && &here >= stack && &here < stack + STACK_SIZE) return i;
  }
  return 0;
}

static void thread_main(void *slot) {
  struct thread *t = slot;
  if (t->parent) {
    sys_prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0);
    // Its parent died before it asked: it ends too.
    if (sys_getppid() != t->parent) return;
  }
  t->run(t->arg);
}

int handheld_thread_start(void (*run)(void *), void *arg) {
  static struct handheld_lock slots;
  int i, id;
  handheld_lock(&slots);
  for (i = 1; i <= MAX_THREADS && threads[i].stack; i++) {
  }
  if (i > MAX_THREADS) {
    handheld_unlock(&slots);
    errno = EAGAIN;
    return -1;
  }
  threads[i].stack = malloc(STACK_SIZE);
  handheld_unlock(&slots);
  if (!threads[i].stack) {
    errno = ENOMEM;
    return -1;
  }
  threads[i].done = 0;
  threads[i].run = run;
  threads[i].arg = arg;
  threads[i].parent = sys_getpid();
  // kernel.S's sys_clone sets done, the first word of the slot, last.
  id = sys_clone(THREAD_FLAGS, threads[i].stack + STACK_SIZE, thread_main, &threads[i]);
  if (id == -EINVAL) {
    threads[i].parent = 0;
    id = sys_clone(GROUP_FLAGS, threads[i].stack + STACK_SIZE, thread_main, &threads[i]);
  }
  threads[i].id = id;
  if (id < 0) {
    free(threads[i].stack);
    threads[i].stack = NULL;
    errno = -id;
    return -1;
  }
  return i;
}

void handheld_thread_wait(int i) {
  if (i < 1 || i > MAX_THREADS || !threads[i].stack) return;
  int tries = 0;
  while (!threads[i].done) handheld_yield(tries++);
  // Done is its last touch of memory; the kernel's own end of it follows
  // at once.
  while (sys_wait4(threads[i].id, NULL, WCLONE, NULL) == -4) {  // EINTR
  }
  free(threads[i].stack);
  threads[i].stack = NULL;
}

void handheld_yield(int tries) {
  // The handheld has one processor and a kernel of 100 ticks a second,
  // whose shortest sleep is 10 to 20 ms: a lock is held for far less, and
  // giving the processor to its holder is what lets it go.  Only a wait
  // that goes on (a thread of lower priority, or one on qemu's host thread
  // far away) sleeps between its tries.
  if (tries < HANDHELD_YIELDS) {
    sys_sched_yield();
  } else {
    struct timespec pause = {0, 1000000};
    sys_nanosleep(&pause, NULL);
  }
}

// swp: ARMv4T's one atomic instruction.
static int swap(volatile int *word, int value) {
  int old;
  __asm__ __volatile__("swp %0, %2, [%1]"
                       : "=&r"(old)
                       : "r"(word), "r"(value)
                       : "memory");
  return old;
}

int handheld_trylock(struct handheld_lock *lock) {
  int self = handheld_thread();
  if (lock->word && lock->owner == self) {
    lock->depth++;
    return 1;
  }
  if (swap(&lock->word, 1) != 0) return 0;
  lock->owner = self;
  lock->depth = 1;
  return 1;
}

void handheld_lock(struct handheld_lock *lock) {
  int tries = 0;
  while (!handheld_trylock(lock)) handheld_yield(tries++);
}

void handheld_unlock(struct handheld_lock *lock) {
  if (--lock->depth > 0) return;
  lock->owner = -1;
  swap(&lock->word, 0);
}

// newlib's locks (allocation, the file table, each file): the same.
struct __lock {
  struct handheld_lock lock;
};
struct __lock __lock___sinit_recursive_mutex, __lock___sfp_recursive_mutex,
    __lock___atexit_recursive_mutex, __lock___at_quick_exit_mutex,
    __lock___malloc_recursive_mutex, __lock___env_recursive_mutex, __lock___tz_mutex,
    __lock___dd_hash_mutex, __lock___arc4random_mutex;

void __retarget_lock_init(_LOCK_T *lock) { *lock = calloc(1, sizeof(struct __lock)); }
void __retarget_lock_init_recursive(_LOCK_T *lock) { __retarget_lock_init(lock); }
void __retarget_lock_close(_LOCK_T lock) { free(lock); }
void __retarget_lock_close_recursive(_LOCK_T lock) { free(lock); }
void __retarget_lock_acquire(_LOCK_T lock) {
  if (lock) handheld_lock(&lock->lock);
}
void __retarget_lock_acquire_recursive(_LOCK_T lock) { __retarget_lock_acquire(lock); }
int __retarget_lock_try_acquire(_LOCK_T lock) {
  return lock ? handheld_trylock(&lock->lock) : 1;
}
int __retarget_lock_try_acquire_recursive(_LOCK_T lock) {
  return __retarget_lock_try_acquire(lock);
}
void __retarget_lock_release(_LOCK_T lock) {
  if (lock) handheld_unlock(&lock->lock);
}
void __retarget_lock_release_recursive(_LOCK_T lock) { __retarget_lock_release(lock); }
