// The command line's sound options, the audio set-up, the effects with
// their channels, the halt when the pill runs out, and the sound switch.

#include "sound/sound.h"

#include <gtest/gtest.h>

#include "game.h"
#include "harness.h"
#include "maze/maze.h"

namespace {

using K = harness::MixCall;

// Quits on the start screen's first drain; what start-up did is left.
harness::Record startup(std::vector<std::string> args, bool fail_audio = false) {
  harness::Script s;
  s.args = args;
  s.fail_audio = fail_audio;
  s.ondrain = [](int) { harness::quitevent(); };
  return harness::run(s);
}

TEST(CommandLine, SoundOptions) {
  harness::GameDir dir(std::string(400, '2'));
  struct Case {
    std::vector<std::string> args;
    bool sound;
  } cases[] = {{{}, true},
               {{"-f"}, true},
               {{"-fullscreen"}, true},
               {{"-n"}, false},
               {{"-nosound"}, false},
               {{"-f", "level9", "-n", "x"}, false},
               {{"-n", "-nosound", "-n"}, false},
               // Look-alikes are ignored.
               {{"-N"}, true},
               {{"--n"}, true},
               {{"-nosounds"}, true},
               {{"-no"}, true},
               {{"n"}, true},
               {{"-NOSOUND"}, true},
               {{"-n "}, true},
               {{""}, true}};
  for (const Case &c : cases) {
    std::string name;
    for (const std::string &a : c.args) name += "'" + a + "' ";
    harness::Record r = startup(c.args);
    EXPECT_EQ(r.status, 0) << name;
    int opens = 0;
    for (const K &m : r.mix) opens += m.kind == K::open;
    EXPECT_EQ(opens, c.sound ? 1 : 0) << name;
    EXPECT_EQ(sound_on, c.sound ? 1 : 0) << name;
    // The dummy driver opens, and the three sounds load.
    EXPECT_EQ(eatblob_sound != NULL, c.sound) << name;
    EXPECT_EQ(powerpill_sound != NULL, c.sound) << name;
    EXPECT_EQ(snuffedit_sound != NULL, c.sound) << name;
  }
}

TEST(AudioSetup, FailedOpenMeansSilence) {
  // A level that keeps every rule, so that nothing at all is said.
  harness::GameDir dir(harness::walled('1'));
  ::testing::internal::CaptureStderr();
  harness::Record r = startup({}, true);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "nothing is said";
  EXPECT_EQ(sound_on, 0);
  EXPECT_EQ(eatblob_sound, nullptr);
  EXPECT_EQ(powerpill_sound, nullptr);
  EXPECT_EQ(snuffedit_sound, nullptr);
  EXPECT_EQ(r.status, 0);
}

TEST(AudioSetup, MissingSoundFileLeavesItsChunkEmpty) {
  harness::TempDir dir;
  std::string source = BLOBMAZE_SOURCE_DIR;
  dir.write("levels/level1", std::string(400, '2'));
  for (int n = 2; n <= 4; n++)
    dir.write("levels/level" + std::to_string(n), std::string(400, '2'));
  ASSERT_EQ(symlink((source + "/gfx").c_str(), (dir.path() + "/gfx").c_str()), 0);
  dir.write("sounds/blip.wav", "not a sound at all");
  ASSERT_EQ(symlink((source + "/sounds/cyber.wav").c_str(),
                    (dir.path() + "/sounds/cyber.wav").c_str()),
            0);
  harness::InDir in(dir.path());
  harness::Record r = startup({});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(sound_on, 1);
  EXPECT_EQ(eatblob_sound, nullptr) << "not a WAVE file";
  EXPECT_EQ(powerpill_sound, nullptr) << "missing";
  EXPECT_NE(snuffedit_sound, nullptr);
}

// A floor room with a pill on (11, 17), a blob on (12, 17) and one more
// blob far away, so the level goes on.
std::string pillroom() {
  std::string level = harness::walled('3');
  level[harness::cellat(11, 17)] = '4';
  level[harness::cellat(12, 17)] = '1';
  level[harness::cellat(5, 5)] = '1';
  return level;
}

struct GameCase {
  const char *name;
  std::vector<std::string> args;
  bool fail_audio;
  bool eat;       // step right twice: the pill, then the blob
  int toggle_at;  // press the sound button in this play frame, 2 or later
  int frames;     // quit in this frame
  std::vector<K::Kind> kinds;
  std::vector<int> channels;
  std::vector<int> loops;
};
void PrintTo(const GameCase &c, std::ostream *os) { *os << c.name; }

class SoundGame : public ::testing::TestWithParam<GameCase> {};

TEST_P(SoundGame, Calls) {
  const GameCase &c = GetParam();
  harness::GameDir dir(pillroom());
  harness::Script s;
  s.args = c.args;
  s.fail_audio = c.fail_audio;
  s.draws = harness::startdraws();
  s.autostart = true;
  s.ondrain = [&c](int) {
    const harness::Record &r = harness::record();
    // The start screen is flip 0, so frame k's drain comes after k flips
    // (frame 1's shares that count with the start screen's drains).
    int frame = (int)r.frames.size();
    if (c.eat && frame == 1) harness::press(button_right);
    if (c.eat && frame == 3) harness::release(button_right);
    if (c.toggle_at && frame == c.toggle_at) harness::press(button_sound);
    if (c.toggle_at && frame == c.toggle_at + 1) harness::release(button_sound);
    if (frame == c.frames) harness::press(button_quit);
  };
  harness::Record r = harness::run(s);
  ASSERT_EQ(r.mix.size(), c.kinds.size()) << c.name;
  for (size_t i = 0; i < r.mix.size(); i++) {
    EXPECT_EQ(r.mix[i].kind, c.kinds[i]) << c.name << " call " << i;
    if (c.kinds[i] == K::play || c.kinds[i] == K::halt) {
      EXPECT_EQ(r.mix[i].channel, c.channels[i]) << c.name << " call " << i;
    }
    if (c.kinds[i] == K::play) {
      EXPECT_EQ(r.mix[i].loops, c.loops[i]) << c.name << " call " << i;
    }
  }
  EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Games, SoundGame,
    ::testing::Values(
        // Pill, then blob; the pill's 60 frames never run out.
        GameCase{"pill_and_blob",
                 {},
                 false,
                 true,
                 0,
                 4,
                 {K::open, K::play, K::play, K::close},
                 {0, 1, 0, 0},
                 {0, -1, 0, 0}},
        GameCase{"no_sound", {"-n"}, false, true, 0, 4, {K::close}, {0}, {0}},
        // The level's 10 pill frames run out in frame 10: channel 1 is
        // halted, whatever plays there.
        GameCase{"halt_at_level_start",
                 {},
                 false,
                 false,
                 0,
                 12,
                 {K::open, K::halt, K::close},
                 {0, 1, 0},
                 {0, 0, 0}},
        GameCase{"halt_silent", {"-nosound"}, false, false, 0, 12, {K::close}, {0}, {0}},
        // Switched off in frame 2, before the blob is eaten: the pill's
        // loop plays on, nothing new starts, and when the pill runs out in
        // frame 60 nothing is halted.
        GameCase{"switched_off",
                 {},
                 false,
                 true,
                 2,
                 70,
                 {K::open, K::play, K::close},
                 {0, 1, 0},
                 {0, -1, 0}},
        // Switched on after -n: the blob's start is refused by the mixer
        // (nothing was loaded), and the halt is skipped with no device.
        GameCase{"switched_on_without_device",
                 {"-n"},
                 false,
                 true,
                 2,
                 70,
                 {K::play, K::close},
                 {0, 0},
                 {0, 0}},
        GameCase{"failed_open_switched_on",
                 {},
                 true,
                 true,
                 2,
                 70,
                 {K::open, K::play, K::close},
                 {0, 0, 0},
                 {0, 0, 0}}),
    [](const ::testing::TestParamInfo<GameCase> &info) { return info.param.name; });

}  // namespace
