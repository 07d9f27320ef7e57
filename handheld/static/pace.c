// Waiting on a kernel of 100 ticks a second.  The handheld's kernel
// (HZ = 100 in its maker's configuration, as in Linux 2.4 on ARM) ends a
// sleep on a tick, one tick after the time asked at the earliest: a sleep
// of 1 ms takes 10 to 20 ms, and one of 50 ms 60 to 70 ms.  So a wait
// sleeps to short of its end by as much as sleeps have lately woken late,
// and gives the processor away (sched_yield) for what is left.  On a
// kernel whose sleeps end on time, the yields shrink to next to nothing.
#include "pace.h"

#include <sys/time.h>
#include <time.h>

#include "linux.h"

// What is left after the sleep is never less than this: the yields that
// finish the wait cost far less than being late.
#define MARGIN_US 500L
// A first guess: two ticks of 10 ms.
#define FIRST_LATENESS_US 20000L
// How fast a sleep that woke early in a run of late ones is forgotten.
#define FORGET_US 250L
// A sleep that woke later than this tells nothing of the kernel's ticks:
// the clock was set forward meanwhile (or the machine stopped).  Taken
// as lateness, it would leave every wait after it without a sleep.
#define STEP_US 200000L

long handheld_sleep_for(long left_us, long late_us) {
  long ask = left_us - late_us - MARGIN_US;
  return ask > 0 ? ask : 0;
}

long handheld_lateness(long lately_us, long late_us) {
  if (late_us > STEP_US) return lately_us;
  if (late_us < 0) late_us = 0;
  if (late_us >= lately_us) return late_us;
  lately_us -= FORGET_US;
  return lately_us > late_us ? lately_us : late_us;
}

static long long now_us(void) {
  struct timeval tv;
  gettimeofday(&tv, NULL);
  return (long long)tv.tv_sec * 1000000 + tv.tv_usec;
}

static long lately_us = FIRST_LATENESS_US;

void handheld_delay(unsigned ms, void (*look)(void), unsigned look_ms) {
  long long start = now_us(), end = start + (long long)ms * 1000, looked = start;
  long every = (long)look_ms * 1000;
  if (look) look();
  for (;;) {
    long long now = now_us();
    if (now >= end || now < start) break;
    long ask = handheld_sleep_for((long)(end - now), lately_us);
    if (ask <= 0) break;
    if (look && ask > every) ask = every;
    struct timespec t = {ask / 1000000, ask % 1000000 * 1000};
    long long asked = now + ask;
    sys_nanosleep(&t, NULL);
    looked = now_us();
    // (A clock set years forward or back does not fit a long.)
    lately_us = handheld_lateness(lately_us, looked - asked > STEP_US ? STEP_US + 1
                                             : looked < asked         ? -1
                                                              : (long)(looked - asked));
    if (!look) break;
    look();
  }
  // The clock set back (a 2.4 kernel has no other clock to read) ends
  // the wait rather than lengthen it.
  for (;;) {
    long long now = now_us();
    if (now >= end || now < start) break;
    if (look && now - looked >= every) {
      look();
      looked = now;
    }
    sys_sched_yield();
  }
}

void handheld_rest(unsigned ms) {
  struct timespec t = {ms / 1000, ms % 1000 * 1000000L};
  sys_nanosleep(&t, NULL);
}
