// Waiting on a kernel of 100 ticks a second (pace.c).
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Returns after ms milliseconds, never before, and as close after as the
// machine allows.  With look, the wait calls look as it begins and then
// every look_ms or so until it ends (the buttons read during a frame's
// wait); without, look_ms does not matter.
void handheld_delay(unsigned ms, void (*look)(void), unsigned look_ms);

// Sleeps about ms milliseconds, to rest: on a kernel of 100 ticks a
// second, 10 to 20 ms more.
void handheld_rest(unsigned ms);

// The sleep to ask the kernel for, in microseconds (0: none), to wake no
// later than left microseconds from now, given how late its sleeps have
// woken lately.
long handheld_sleep_for(long left_us, long late_us);

// How late the sleeps have woken lately, after one that woke late_us
// after the time asked: the latest of them, forgotten a little at a time;
// one that woke a fifth of a second late or more was the clock set
// forward, and is left out.
long handheld_lateness(long lately_us, long late_us);

#ifdef __cplusplus
}
#endif
