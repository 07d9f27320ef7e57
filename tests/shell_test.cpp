// The event drain, the frame pacing and the random seed.

#include <gtest/gtest.h>

#include "game.h"
#include "harness.h"
#include "sound/sound.h"

using harness::press;
using harness::release;

namespace {

struct Flags {
  int o, e, k, d, space, quit, q, sound;
};

Flags flags() {
  return {o_down, e_down, k_down, d_down, spacebar, quit, q_down, sound_on};
}

bool operator==(const Flags &a, const Flags &b) {
  return a.o == b.o && a.e == b.e && a.k == b.k && a.d == b.d && a.space == b.space &&
         a.quit == b.quit && a.q == b.q && a.sound == b.sound;
}

std::ostream &operator<<(std::ostream &os, const Flags &f) {
  return os << "o" << f.o << " e" << f.e << " k" << f.k << " d" << f.d << " space"
            << f.space << " quit" << f.quit << " q" << f.q << " sound" << f.sound;
}

// One event: a press (+n), a release (-n), or the window's quit (0 with
// quit set).
struct Event {
  int button;
  bool down;
};
const Event quit_request = {-1, true};

struct DrainCase {
  const char *name;
  std::vector<Event> events;
  Flags before;
  Flags after;
};
void PrintTo(const DrainCase &c, std::ostream *os) { *os << c.name; }

class Drain : public ::testing::TestWithParam<DrainCase> {
 protected:
  void SetUp() override {
    harness::resetgame();
    harness::begin(harness::Script());
  }
  void TearDown() override { harness::end(); }
};

TEST_P(Drain, SetsTheFlags) {
  const DrainCase &c = GetParam();
  o_down = c.before.o;
  e_down = c.before.e;
  k_down = c.before.k;
  d_down = c.before.d;
  spacebar = c.before.space;
  quit = c.before.quit;
  q_down = c.before.q;
  sound_on = c.before.sound;
  for (const Event &e : c.events) {
    if (e.button < 0)
      harness::quitevent();
    else if (e.down)
      press(e.button);
    else
      release(e.button);
  }
  eventdrain();
  EXPECT_EQ(flags(), c.after);
  EXPECT_EQ(harness::record().drains, 1) << "one drain reads every pending event";
}

const Flags none = {0, 0, 0, 0, 0, 0, 0, 1};

Flags with(Flags f, int Flags::*field, int value) {
  f.*field = value;
  return f;
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, Drain,
    ::testing::Values(
        DrainCase{"nothing", {}, none, none},
        DrainCase{"up", {{0, true}}, none, with(none, &Flags::o, 1)},
        DrainCase{"left", {{2, true}}, none, with(none, &Flags::e, 1)},
        DrainCase{"down", {{4, true}}, none, with(none, &Flags::k, 1)},
        DrainCase{"right", {{6, true}}, none, with(none, &Flags::d, 1)},
        DrainCase{"start", {{8, true}}, none, with(none, &Flags::space, 1)},
        DrainCase{"quit_button", {{9, true}}, none, with(none, &Flags::quit, 1)},
        DrainCase{"quit_request", {quit_request}, none, with(none, &Flags::quit, 1)},
        DrainCase{"release_up", {{0, false}}, with(none, &Flags::o, 1), none},
        DrainCase{"release_left", {{2, false}}, with(none, &Flags::e, 1), none},
        DrainCase{"release_down", {{4, false}}, with(none, &Flags::k, 1), none},
        DrainCase{"release_right", {{6, false}}, with(none, &Flags::d, 1), none},
        // Start and quit stay set when their buttons are let go.
        DrainCase{"release_start",
                  {{8, false}},
                  with(none, &Flags::space, 1),
                  with(none, &Flags::space, 1)},
        DrainCase{"release_quit",
                  {{9, false}},
                  with(none, &Flags::quit, 1),
                  with(none, &Flags::quit, 1)},
        DrainCase{"press_and_release", {{6, true}, {6, false}}, none, none},
        DrainCase{"release_then_press",
                  {{6, false}, {6, true}},
                  none,
                  with(none, &Flags::d, 1)},
        DrainCase{"two_directions",
                  {{2, true}, {0, true}},
                  none,
                  with(with(none, &Flags::e, 1), &Flags::o, 1)},
        DrainCase{"unused_buttons",
                  {{1, true},
                   {3, true},
                   {5, true},
                   {7, true},
                   {10, true},
                   {112, true},
                   {114, true},
                   {255, true},
                   {1, false},
                   {255, false}},
                  none,
                  none},
        // The sound button flips the switch once per drain while held.
        DrainCase{"sound_press",
                  {{113, true}},
                  none,
                  with(with(none, &Flags::q, 1), &Flags::sound, 0)},
        DrainCase{"sound_held",
                  {},
                  with(none, &Flags::q, 1),
                  with(with(none, &Flags::q, 1), &Flags::sound, 0)},
        DrainCase{"sound_held_off",
                  {},
                  with(with(none, &Flags::q, 1), &Flags::sound, 0),
                  with(none, &Flags::q, 1)},
        DrainCase{"sound_tapped", {{113, true}, {113, false}}, none, none}),
    [](const ::testing::TestParamInfo<DrainCase> &info) { return info.param.name; });

TEST(DrainEvents, KeyboardAndOtherEventsAreIgnored) {
  harness::resetgame();
  harness::begin(harness::Script());
  SDL_Event e;
  memset(&e, 0, sizeof e);
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_SPACE;
  SDL_PushEvent(&e);
  harness::end();
  // The real queue, with a keyboard event in it.
  eventdrain();
  EXPECT_EQ(flags(), none);
}

struct PaceCase {
  const char *name;
  uint32_t sec;
  std::vector<uint32_t> readings;  // SDL_GetTicks before and after the delay
  std::vector<uint32_t> delays;
  uint32_t sec_after;
};
void PrintTo(const PaceCase &c, std::ostream *os) { *os << c.name; }

class Pace : public ::testing::TestWithParam<PaceCase> {};

TEST_P(Pace, WaitsOutTheFrame) {
  const PaceCase &c = GetParam();
  harness::resetgame();
  harness::begin(harness::Script());
  sec = c.sec;
  harness::ticks(c.readings);
  framepace();
  EXPECT_EQ(harness::record().delays, c.delays);
  EXPECT_EQ(sec, c.sec_after);
  harness::end();
}

INSTANTIATE_TEST_SUITE_P(
    Readings, Pace,
    ::testing::Values(
        PaceCase{"at_once", 1000, {1000, 1080}, {80}, 1080},
        PaceCase{"part_gone", 1000, {1030, 1080}, {50}, 1080},
        PaceCase{"one_left", 1000, {1079, 1080}, {1}, 1080},
        PaceCase{"just_in_time", 1000, {1080, 1080}, {}, 1080},
        PaceCase{"late", 1000, {1200, 1201}, {}, 1201},
        // The tick reading after the delay starts the next frame.
        PaceCase{"overslept", 1000, {1000, 1095}, {80}, 1095},
        // The sum wraps like the 32-bit tick count it is: just
        // before the count wraps, a frame is not held back.
        PaceCase{"sum_wraps", 0xFFFFFFF0u, {0xFFFFFFF0u, 0xFFFFFFF5u}, {}, 0xFFFFFFF5u},
        PaceCase{"both_wrapped", 0xFFFFFFF0u, {5, 0x40}, {59}, 0x40}),
    [](const ::testing::TestParamInfo<PaceCase> &info) { return info.param.name; });

// The seed: t + (r mod t), with the first draw of the unseeded generator.
TEST(Seed, MixesTheClockWithTheFirstDraw) {
  struct Case {
    int32_t time;
    int draw;
    unsigned seed;
  } cases[] = {
      {1000, 12345, 1000 + 345},
      {1700000000, 2000000000, 1700000000u + 300000000u},
      {7, 3, 10},
      {-10, 23, (unsigned)(-10 + 3)},
      {(int32_t)0x80000000, 5, 0x80000005u},
      // A clock of 0 leaves nothing to divide by: the draw is used whole.
      {0, 4242, 4242},
  };
  harness::GameDir dir(std::string(400, '2'));
  for (const Case &c : cases) {
    harness::Script s;
    s.time = c.time;
    s.draws = {c.draw};
    s.args = {"-n"};
    s.ondrain = [](int) { harness::quitevent(); };
    harness::Record r = harness::run(s);
    EXPECT_EQ(r.seeds, std::vector<unsigned>{c.seed}) << "time " << c.time;
    // One draw before the seed, then the first level's 25.
    EXPECT_EQ(r.draws, 26);
    EXPECT_EQ(r.status, 0);
  }
}

}  // namespace
