// Random whole games: random buttons on the shipped levels and on damaged
// ones, with a clock that starts anywhere (also just before the 32-bit tick
// count wraps) and time() reporting odd values.  After every flip the game
// must keep its rules (gamestate::brokenrule), no wait may be longer than a
// frame, and the game must end as it ends on good data.  Run under the
// sanitizers, this is also a hunt for memory errors.
//
// Each run draws fresh seeds and prints each game's before playing it;
// BLOBMAZE_RANDOM_GAME=<seed> plays that game alone again, and
// BLOBMAZE_RANDOM_SEED=<seed> the run that began with it.

#include <gtest/gtest.h>
#include <inttypes.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "game.h"
#include "gamestate.h"
#include "harness.h"

namespace {

const int games_per_kind = 40;
const size_t most_frames = 300;
const int most_drains = 20000;

std::string shipped(int n) {
  std::ifstream in(std::string(BLOBMAZE_SOURCE_DIR) + "/levels/level" + std::to_string(n),
                   std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in),
                     std::istreambuf_iterator<char>());
}

int below(std::mt19937 &rng, int n) { return (int)(rng() % (uint32_t)n); }

// A level damaged in one way.  Shipped levels are played from the source
// tree as they are.
struct Kind {
  const char *name;
  std::string (*make)(std::mt19937 &rng);
};
void PrintTo(const Kind &k, std::ostream *os) { *os << k.name; }

std::string anylevel(std::mt19937 &rng) { return shipped(below(rng, 4) + 1); }

std::string noise(std::mt19937 &rng) {
  std::string level(400, '\0');
  for (char &c : level) c = (char)below(rng, 256);
  return level;
}

std::string cutshort(std::mt19937 &rng) {
  return anylevel(rng).substr(0, below(rng, 400));
}

std::string toolong(std::mt19937 &rng) {
  std::string level = anylevel(rng);
  return level + noise(rng).substr(0, below(rng, 50) + 1);
}

std::string openwall(std::mt19937 &rng) {
  std::string level = anylevel(rng);
  for (int n = below(rng, 6) + 1; n > 0; n--) {
    int along = below(rng, 20), side = below(rng, 4);
    int x = side == 0 ? 1 : side == 1 ? 20 : along + 1;
    int y = side == 2 ? 1 : side == 3 ? 20 : along + 1;
    level[harness::cellat(x, y)] = "1345"[below(rng, 4)];
  }
  return level;
}

std::string badbytes(std::mt19937 &rng) {
  std::string level = anylevel(rng);
  for (int n = below(rng, 20) + 1; n > 0; n--)
    level[below(rng, 400)] = (char)below(rng, 256);
  return level;
}

std::string nothingtoeat(std::mt19937 &rng) {
  std::string level = anylevel(rng);
  for (char &c : level)
    if (c == '1' || c == '4') c = "235"[below(rng, 3)];
  return level;
}

std::string empty(std::mt19937 &) { return ""; }

uint32_t startseed() {
  const char *given = getenv("BLOBMAZE_RANDOM_SEED");
  if (given && *given) return (uint32_t)strtoul(given, NULL, 10);
  return std::random_device()();
}

class RandomGames : public ::testing::TestWithParam<Kind> {};

TEST_P(RandomGames, KeepTheRules) {
  const Kind &kind = GetParam();
  const char *one = getenv("BLOBMAZE_RANDOM_GAME");
  uint32_t first = one && *one ? (uint32_t)strtoul(one, NULL, 10) : startseed();
  int games = one && *one ? 1 : games_per_kind;
  printf("random games of %s from seed %" PRIu32 " (BLOBMAZE_RANDOM_SEED=%" PRIu32
         " plays them again)\n",
         kind.name, first, first);

  for (int g = 0; g < games; g++) {
    uint32_t seed = first + (uint32_t)g;
    std::mt19937 rng(seed);
    harness::Script s;
    const uint32_t clocks[] = {(uint32_t)rng(), 0xFFFFFFFFu - (uint32_t)below(rng, 3000),
                               0};
    s.clock = clocks[below(rng, 3)];
    const int32_t times[] = {0, -1, 1, INT32_MIN, INT32_MAX, (int32_t)rng()};
    s.time = times[below(rng, 6)];
    if (below(rng, 4) == 0) s.args = {"-n"};
    printf("  game %" PRIu32 ": clock %" PRIu32 ", time() %" PRId32 "%s\n", seed, s.clock,
           s.time, s.args.empty() ? "" : ", -n");
    fflush(stdout);

    std::string broken;
    s.ondrain = [&](int drain) {
      const harness::Record &r = harness::record();
      if (!broken.empty() || r.frames.size() >= most_frames || drain >= most_drains ||
          below(rng, 2000) == 0) {
        harness::press(button_quit);
        return;
      }
      if (below(rng, 3000) == 0) harness::quitevent();
      const int buttons[] = {button_up,    button_left,  button_down,
                             button_right, button_start, button_sound};
      int roll = below(rng, 16);
      if (roll < 5)
        harness::press(buttons[below(rng, 6)]);
      else if (roll < 9)
        harness::release(buttons[below(rng, 6)]);
    };
    s.onflip = [&](const harness::Frame &) {
      if (broken.empty()) broken = gamestate::brokenrule();
    };

    // The game's first draw comes before it seeds the generator: from the
    // generator's state at program start, whatever earlier games did.
    srand(1);
    harness::Record r;
    if (kind.make) {
      harness::GameDir dir(kind.make(rng));
      r = harness::run(s);
    } else {
      harness::InDir in(BLOBMAZE_SOURCE_DIR);
      r = harness::run(s);
    }

    for (uint32_t ms : r.delays)
      if (broken.empty() && ms > 80) broken = "a wait of " + std::to_string(ms) + " ms";
    if (broken.empty() && (r.exited || r.status != 0))
      broken = "the game ended with status " + std::to_string(r.status);
    if (broken.empty() && r.ran_out) broken = "the game would not quit";
    EXPECT_EQ(broken, "") << "game " << seed << " of " << kind.name
                          << "; play it again with "
                          << "BLOBMAZE_RANDOM_GAME=" << seed
                          << " blobmaze_tests --gtest_filter='*RandomGames*/" << kind.name
                          << "'";
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, RandomGames,
                         ::testing::Values(Kind{"shipped", nullptr}, Kind{"noise", noise},
                                           Kind{"short", cutshort}, Kind{"long", toolong},
                                           Kind{"open_wall", openwall},
                                           Kind{"bad_bytes", badbytes},
                                           Kind{"nothing_to_eat", nothingtoeat},
                                           Kind{"empty", empty}),
                         [](const ::testing::TestParamInfo<Kind> &info) {
                           return std::string(info.param.name);
                         });

}  // namespace
