// The command line's sound options, the audio set-up, the effects with
// their channels, the halt when the pill runs out, and the sound switch.

#include "sound/sound.h"

#include <gtest/gtest.h>

#include "game.h"
#include "harness.h"
#include "maze/maze.h"

namespace {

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
    for (const std::string &call : r.sound) opens += call.rfind("open ", 0) == 0;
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
  for (int n = 1; n <= 4; n++)
    dir.write("levels/level" + std::to_string(n), harness::walled('1'));
  dir.link("gfx");
  dir.write("sounds/blip.wav", "not a sound at all");
  dir.link("sounds/cyber.wav");
  harness::InDir in(dir.path());
  ::testing::internal::CaptureStderr();
  harness::Record r = startup({});
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "warning: ./sounds/blip.wav: not a RIFF WAVE file\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(sound_on, 1);
  EXPECT_EQ(eatblob_sound, nullptr) << "not a WAVE file";
  EXPECT_EQ(powerpill_sound, nullptr) << "missing";
  EXPECT_NE(snuffedit_sound, nullptr);
  // A missing file is the mixer's to answer, as any other; the one that
  // was looked at and refused never reaches it.
  EXPECT_EQ(r.sound, std::vector<std::string>({"open 22050 0x8010 2 2048",
                                               "load ./sounds/goopy.wav rb 1",
                                               "load ./sounds/cyber.wav rb 1"}));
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

// The audio set-up of every game with sound: the device, then the three
// sounds, each file closed by the loader.
const std::vector<std::string> opened = {
    "open 22050 0x8010 2 2048", "load ./sounds/blip.wav rb 1",
    "load ./sounds/goopy.wav rb 1", "load ./sounds/cyber.wav rb 1"};
std::vector<std::string> after(std::vector<std::string> first,
                               const std::vector<std::string> &then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

struct GameCase {
  const char *name;
  std::vector<std::string> args;
  bool fail_audio;
  bool eat;       // step right twice: the pill, then the blob
  int toggle_at;  // press the sound button in this play frame, 2 or later
  int frames;     // quit in this frame
  std::vector<std::string> mixer;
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
  EXPECT_EQ(r.sound, c.mixer);
  EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Games, SoundGame,
    ::testing::Values(
        // Pill, then blob; the pill's 60 frames never run out.
        GameCase{
            "pill_and_blob",
            {},
            false,
            true,
            0,
            4,
            after(opened, {"play 1 goopy.wav -1 -1", "play 0 blip.wav 0 -1", "close"})},
        GameCase{"no_sound", {"-n"}, false, true, 0, 4, {"close"}},
        // The level's 10 pill frames run out in frame 10: channel 1 is
        // halted, whatever plays there.
        GameCase{"halt_at_level_start",
                 {},
                 false,
                 false,
                 0,
                 12,
                 after(opened, {"halt 1", "close"})},
        GameCase{"halt_silent", {"-nosound"}, false, false, 0, 12, {"close"}},
        // Switched off in frame 2, before the blob is eaten: the pill's
        // loop plays on, nothing new starts, and when the pill runs out in
        // frame 60 nothing is halted.
        GameCase{"switched_off",
                 {},
                 false,
                 true,
                 2,
                 70,
                 after(opened, {"play 1 goopy.wav -1 -1", "close"})},
        // Switched on after -n: the blob's start is refused by the mixer
        // (nothing was loaded), and the halt is skipped with no device.
        GameCase{"switched_on_without_device",
                 {"-n"},
                 false,
                 true,
                 2,
                 70,
                 {"play 0 NULL 0 -1", "close"}},
        GameCase{"failed_open_switched_on",
                 {},
                 true,
                 true,
                 2,
                 70,
                 {"open 22050 0x8010 2 2048", "play 0 NULL 0 -1", "close"}}),
    [](const ::testing::TestParamInfo<GameCase> &info) { return info.param.name; });

}  // namespace
