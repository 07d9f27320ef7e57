// The stand-in clock of the tests and the timedemo: waits move it on in no
// time, a test sets a reading, and it runs only so far from its start.

#include "shell/clock.h"

#include <gtest/gtest.h>

namespace {

TEST(Clock, WaitsMoveItOnAndReadingsSetIt) {
  shell::Clock clock(1000);
  EXPECT_EQ(clock.now(), 1000u);
  EXPECT_TRUE(clock.wait(80));
  EXPECT_EQ(clock.now(), 1080u);
  clock.set(5000);
  EXPECT_EQ(clock.now(), 5000u);
  clock.start(7);
  EXPECT_EQ(clock.now(), 7u);
}

// How far it runs is counted from its start, wherever SDL's ticks were
// then, through their turn past 2^32.
TEST(Clock, RunsSoFarFromItsStart) {
  for (Uint32 start : {0u, 1000u, 0xFFFFFF00u}) {
    shell::Clock clock(start);
    EXPECT_TRUE(clock.wait(shell::Clock::most - 1)) << start;
    EXPECT_TRUE(clock.wait(1)) << start;
    EXPECT_EQ(clock.now(), start + shell::Clock::most) << start;
    EXPECT_FALSE(clock.wait(1)) << start;
  }
}

}  // namespace
