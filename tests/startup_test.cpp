// Start-up as the real program does it: its messages, their streams and
// the exit status when something it needs is missing.

#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>

#include "game.h"
#include "harness.h"

namespace {

using harness::Outcome;
using harness::runprogram;

const std::string source = BLOBMAZE_SOURCE_DIR;
const std::string progress =
    "Iniciada la SDL, Intentando poner el modo de Video...Modo de video puesto";

TEST(Startup, SdlCannotStart) {
  SKIP_UNLESS_PROGRAMS_RUN();
  Outcome o = runprogram(source, "no-such-driver");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_TRUE(std::regex_match(o.err, std::regex("Couldn't initialize SDL: [^\n]+\n")))
      << o.err;
}

TEST(Startup, MissingOrBadPicture) {
  SKIP_UNLESS_PROGRAMS_RUN();
  struct Case {
    const char *broken;  // the picture that is missing or damaged
    bool missing;
  } cases[] = {
      {"letters", true}, {"dude", true}, {"dghost", false}, {"3", true}, {"5", false}};
  const char *pictures[] = {"letters", "dude", "ghost", "dghost", "1",
                            "2",       "3",    "4",     "5"};
  for (const Case &c : cases) {
    harness::TempDir dir;
    dir.link("levels");
    dir.link("sounds");
    dir.write("gfx/.keep", "");
    for (const char *p : pictures) {
      std::string name = std::string("gfx/") + p + ".png";
      if (std::string(p) != c.broken)
        dir.link(name);
      else if (!c.missing)
        dir.write(name, "\x89PNG\r\n\x1a\n but nothing after");
    }
    Outcome o = runprogram(dir.path());
    EXPECT_EQ(o.status, 1) << c.broken;
    EXPECT_EQ(o.out, progress) << c.broken;
    std::string path = std::string("./gfx/") + c.broken + ".png";
    std::string why =
        c.missing ? "No such file or directory" : "a PNG picture without its header";
    EXPECT_EQ(o.err, "warning: " + path + ": " + why + "\nCould not load " + path);
  }
}

TEST(Startup, MissingLevelFile) {
  SKIP_UNLESS_PROGRAMS_RUN();
  harness::TempDir dir;
  dir.link("gfx");
  dir.link("sounds");
  Outcome o = runprogram(dir.path());
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, progress);
  EXPECT_TRUE(std::regex_match(
      o.err, std::regex("Couldn't open level file \\./levels/level[1-4]: No such file or "
                        "directory\n")))
      << o.err;
}

// Start-up's calls into SDL, with their arguments, in order.
TEST(Startup, CallsAndTheirArguments) {
  harness::GameDir dir(std::string(400, '2'));
  harness::Script s;
  s.ondrain = [](int) { harness::quitevent(); };
  harness::Record r = harness::run(s);
  std::vector<std::string> calls = {
      "SDL_Init 0x230",                          // audio, video and joystick
      "SDL_SetVideoMode 256 128 16 0xE0000001",  // hardware, palette, double, full screen
      "SDL_JoystickOpen 0", "SDL_ShowCursor 0"};
  EXPECT_EQ(r.startup, calls);
  EXPECT_TRUE(r.atexit_sdlquit);
  EXPECT_EQ(r.status, 0);
}

TEST(Startup, VideoModeRefused) {
  harness::GameDir dir(std::string(400, '2'));
  harness::Script s;
  s.fail_video = true;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  harness::Record r = harness::run(s);
  std::string out = ::testing::internal::GetCapturedStdout();
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(r.exited) << "main returns";
  EXPECT_TRUE(r.atexit_sdlquit);
  EXPECT_EQ(out, "Iniciada la SDL, Intentando poner el modo de Video...");
  EXPECT_EQ(err, "Couldn't set 640x480x8 video mode: no such mode\n");
  EXPECT_EQ(screen, nullptr);
}

// A level file that goes missing while the game runs ends it the same way.
TEST(Startup, LevelFileMissingMidGame) {
  harness::TempDir dir;
  dir.link("gfx");
  dir.link("sounds");
  dir.write("levels/level1", std::string(400, '2'));
  harness::InDir in(dir.path());
  harness::Script s;
  s.draws = harness::startdraws();
  // Frame 1: eight walled-in ghosts draw new directions; then the quit's
  // level is number 3.
  s.draws.insert(s.draws.end(), 8 + 24, 0);
  s.draws.push_back(2);
  s.autostart = true;
  s.ondrain = [](int) {
    if (harness::record().frames.size() == 1 && spacebar) harness::press(button_quit);
  };
  ::testing::internal::CaptureStderr();
  harness::Record r = harness::run(s);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.status, 1);
  // The walled-in maze has nothing to eat, which is said when it loads.
  EXPECT_EQ(
      err,
      "warning: ./levels/level1: no blob or power pill to eat: the level ends after "
      "its first frame\n"
      "Couldn't open level file ./levels/level3: No such file or directory\n");
  EXPECT_TRUE(r.handover.empty());
  EXPECT_EQ(r.frames.size(), 2u);
}

}  // namespace
