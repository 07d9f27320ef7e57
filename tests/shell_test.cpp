// The event drain, the frame pacing and the random seed.

#include <gtest/gtest.h>

#include "game.h"
#include "harness.h"
#include "sound/sound.h"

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

// One event of the given type: a button's press or release, the window's
// quit, or a kind of event the game has no use for.  value goes where a
// button event holds its button, and also into the key, axis, hat, ball or
// mouse button number, so that an event of another kind read as a button
// would press one.
struct Event {
  Uint8 type;
  int value;
  Uint8 which;  // the joystick
  Uint8 state;  // SDL_PRESSED or SDL_RELEASED, whatever the type says
};
Event down(int button) { return {SDL_JOYBUTTONDOWN, button, 0, SDL_PRESSED}; }
Event up(int button) { return {SDL_JOYBUTTONUP, button, 0, SDL_RELEASED}; }
const Event quit_request = {SDL_QUIT, 0, 0, 0};

SDL_Event sdlevent(const Event &e) {
  SDL_Event s;
  memset(&s, 0, sizeof s);
  s.type = e.type;
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      s.key.which = e.which;
      s.key.state = e.state;
      s.key.keysym.sym = (SDLKey)e.value;
      break;
    case SDL_JOYAXISMOTION:
      s.jaxis.which = e.which;
      s.jaxis.axis = (Uint8)e.value;
      s.jaxis.value = 32767;
      break;
    case SDL_JOYHATMOTION:
      s.jhat.which = e.which;
      s.jhat.hat = (Uint8)e.value;
      s.jhat.value = SDL_HAT_UP;
      break;
    case SDL_JOYBALLMOTION:
      s.jball.which = e.which;
      s.jball.ball = (Uint8)e.value;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      s.button.which = e.which;
      s.button.button = (Uint8)e.value;
      s.button.state = e.state;
      break;
    default:
      s.jbutton.which = e.which;
      s.jbutton.button = (Uint8)e.value;
      s.jbutton.state = e.state;
  }
  return s;
}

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
  for (const Event &e : c.events) harness::event(sdlevent(e));
  eventdrain();
  EXPECT_EQ(flags(), c.after);
  EXPECT_EQ(harness::record().drains, 1) << "one drain reads every pending event";
  EXPECT_EQ(harness::record().events, (int)c.events.size());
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
        DrainCase{"up", {down(0)}, none, with(none, &Flags::o, 1)},
        DrainCase{"left", {down(2)}, none, with(none, &Flags::e, 1)},
        DrainCase{"down", {down(4)}, none, with(none, &Flags::k, 1)},
        DrainCase{"right", {down(6)}, none, with(none, &Flags::d, 1)},
        DrainCase{"start", {down(8)}, none, with(none, &Flags::space, 1)},
        DrainCase{"quit_button", {down(9)}, none, with(none, &Flags::quit, 1)},
        DrainCase{"quit_request", {quit_request}, none, with(none, &Flags::quit, 1)},
        DrainCase{"release_up", {up(0)}, with(none, &Flags::o, 1), none},
        DrainCase{"release_left", {up(2)}, with(none, &Flags::e, 1), none},
        DrainCase{"release_down", {up(4)}, with(none, &Flags::k, 1), none},
        DrainCase{"release_right", {up(6)}, with(none, &Flags::d, 1), none},
        // Start and quit stay set when their buttons are let go.
        DrainCase{"release_start",
                  {up(8)},
                  with(none, &Flags::space, 1),
                  with(none, &Flags::space, 1)},
        DrainCase{"release_quit",
                  {up(9)},
                  with(none, &Flags::quit, 1),
                  with(none, &Flags::quit, 1)},
        DrainCase{"press_and_release", {down(6), up(6)}, none, none},
        DrainCase{"release_then_press", {up(6), down(6)}, none, with(none, &Flags::d, 1)},
        DrainCase{"two_directions",
                  {down(2), down(0)},
                  none,
                  with(with(none, &Flags::e, 1), &Flags::o, 1)},
        DrainCase{"unused_buttons",
                  {down(1), down(3), down(5), down(7), down(10), down(112), down(114),
                   down(255), up(1), up(255)},
                  none,
                  none},
        // Only the type tells a press from a release, from any joystick.
        DrainCase{"press_from_another_joystick",
                  {{SDL_JOYBUTTONDOWN, 6, 1, SDL_PRESSED}},
                  none,
                  with(none, &Flags::d, 1)},
        DrainCase{"press_marked_released",
                  {{SDL_JOYBUTTONDOWN, 6, 0, SDL_RELEASED}},
                  none,
                  with(none, &Flags::d, 1)},
        DrainCase{"release_marked_pressed",
                  {{SDL_JOYBUTTONUP, 6, 0, SDL_PRESSED}},
                  with(none, &Flags::d, 1),
                  none},
        // Keys, the mouse and the joystick's sticks are no buttons of the
        // game, whatever their numbers.
        DrainCase{"keyboard_and_other_events",
                  {{SDL_KEYDOWN, SDLK_SPACE, 0, SDL_PRESSED},
                   {SDL_KEYDOWN, SDLK_ESCAPE, 0, SDL_PRESSED},
                   {SDL_KEYDOWN, SDLK_q, 0, SDL_PRESSED},
                   {SDL_KEYDOWN, 8, 0, SDL_PRESSED},
                   {SDL_KEYUP, 9, 0, SDL_RELEASED},
                   {SDL_MOUSEBUTTONDOWN, 8, 0, SDL_PRESSED},
                   {SDL_MOUSEMOTION, 9, 0, 0},
                   {SDL_JOYAXISMOTION, 6, 0, 0},
                   {SDL_JOYHATMOTION, 8, 0, 0},
                   {SDL_JOYBALLMOTION, 113, 0, 0},
                   {SDL_ACTIVEEVENT, 9, 0, 0},
                   {SDL_VIDEORESIZE, 9, 0, 0},
                   {SDL_USEREVENT, 8, 0, 0}},
                  none,
                  none},
        DrainCase{"buttons_among_other_events",
                  {{SDL_KEYDOWN, SDLK_RIGHT, 0, SDL_PRESSED},
                   down(2),
                   {SDL_JOYAXISMOTION, 2, 0, 0},
                   {SDL_JOYBUTTONDOWN, 113, 0, SDL_PRESSED}},
                  none,
                  with(with(with(none, &Flags::e, 1), &Flags::q, 1), &Flags::sound, 0)},
        // The sound button flips the switch once per drain while held.
        DrainCase{"sound_press",
                  {down(113)},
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
        DrainCase{"sound_tapped", {down(113), up(113)}, none, none}),
    [](const ::testing::TestParamInfo<DrainCase> &info) { return info.param.name; });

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
