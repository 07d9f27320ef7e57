// The host's SDL calls on SDL's dummy video driver: the window, the
// picture blown up into it, the events, and resting while the game waits.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "host/host.h"

// This test is linked with --wrap=SDL_Delay too, so the host's rests are
// counted instead of slept.
namespace {
int delays;
}
extern "C" void __wrap_SDL_Delay(Uint32) { delays++; }

namespace {

// The handheld's request, as the game makes it.
const Uint32 handheld_flags =
    SDL_HWSURFACE | SDL_HWPALETTE | SDL_DOUBLEBUF | SDL_FULLSCREEN;

void headless() {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  unsetenv("BLOBMAZE_FULLSCREEN");
}

class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    headless();
    unsetenv("BLOBMAZE_SCALE");
    ASSERT_EQ(__wrap_SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  }
  void TearDown() override { SDL_Quit(); }

  SDL_Surface *open() {
    SDL_Surface *screen = __wrap_SDL_SetVideoMode(256, 128, 16, handheld_flags);
    EXPECT_NE(screen, nullptr) << SDL_GetError();
    return screen;
  }

  // Reads whatever the host has for the game now.
  std::vector<std::string> drain() {
    std::vector<std::string> seen;
    SDL_Event e;
    while (__wrap_SDL_PollEvent(&e)) {
      if (e.type == SDL_JOYBUTTONDOWN || e.type == SDL_JOYBUTTONUP)
        seen.push_back((e.type == SDL_JOYBUTTONDOWN ? "+" : "-") +
                       std::to_string(e.jbutton.button));
      else if (e.type == SDL_QUIT)
        seen.push_back("quit");
      else
        seen.push_back("event " + std::to_string(e.type));
    }
    return seen;
  }
};

TEST(Display, MissingOneIsSaidPlainly) {
  unsetenv("DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  testing::internal::CaptureStderr();
  EXPECT_EQ(__wrap_SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK), -1);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said,
            "blobmaze: no display found (set DISPLAY, or SDL_VIDEODRIVER=dummy to run "
            "headless)\n");
  EXPECT_STREQ(SDL_GetError(), "no display");

  // The dummy driver needs no display.
  headless();
  EXPECT_EQ(__wrap_SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Quit();
}

TEST_F(Window, IsScaledAndTheGameGetsTheHandheldsScreen) {
  SDL_Surface *screen = open();
  ASSERT_NE(screen, nullptr);
  SDL_Surface *window = SDL_GetVideoSurface();
  ASSERT_NE(window, nullptr);
  EXPECT_NE(screen, window);
  EXPECT_EQ(screen->w, 256);
  EXPECT_EQ(screen->h, 128);
  EXPECT_EQ(window->w, 768);
  EXPECT_EQ(window->h, 384);
  EXPECT_FALSE(window->flags & SDL_FULLSCREEN);

  // 16-bit 5-6-5 like the handheld's, and what the game's pictures are
  // converted to.
  for (SDL_Surface *s : {screen, window}) {
    EXPECT_EQ(s->format->BitsPerPixel, 16);
    EXPECT_EQ(s->format->Rmask, 0xF800u);
    EXPECT_EQ(s->format->Gmask, 0x07E0u);
    EXPECT_EQ(s->format->Bmask, 0x001Fu);
  }
  SDL_Surface *picture =
      SDL_CreateRGBSurface(0, 4, 4, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
  SDL_Surface *converted = SDL_DisplayFormat(picture);
  ASSERT_NE(converted, nullptr);
  EXPECT_EQ(converted->format->BitsPerPixel, 16);
  EXPECT_EQ(converted->format->Rmask, screen->format->Rmask);
  EXPECT_EQ(converted->format->Gmask, screen->format->Gmask);
  SDL_FreeSurface(converted);
  SDL_FreeSurface(picture);
}

TEST_F(Window, ScaleSetting) {
  struct Case {
    const char *setting;
    int w, h;
    bool complains;
  } cases[] = {
      {"1", 256, 128, false},
      {"8", 2048, 1024, false},
      {"0", 768, 384, true},
      {"big", 768, 384, true},
  };
  for (const Case &c : cases) {
    setenv("BLOBMAZE_SCALE", c.setting, 1);
    testing::internal::CaptureStderr();
    SDL_Surface *screen = open();
    std::string said = testing::internal::GetCapturedStderr();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->w, 256) << c.setting;
    EXPECT_EQ(SDL_GetVideoSurface()->w, c.w) << c.setting;
    EXPECT_EQ(SDL_GetVideoSurface()->h, c.h) << c.setting;
    EXPECT_EQ(said.find("BLOBMAZE_SCALE") != std::string::npos, c.complains) << said;
  }
}

TEST_F(Window, FlipShowsTheGamesPictureScaled) {
  SDL_Surface *screen = open();
  ASSERT_NE(screen, nullptr);
  SDL_Surface *window = SDL_GetVideoSurface();
  for (int y = 0; y < screen->h; y++) {
    Uint16 *row = (Uint16 *)((Uint8 *)screen->pixels + y * screen->pitch);
    for (int x = 0; x < screen->w; x++) row[x] = (Uint16)(x * 131 + y * 7 + 1);
  }
  ASSERT_EQ(__wrap_SDL_Flip(screen), 0);

  int wrong = 0;
  for (int y = 0; y < window->h; y++) {
    const Uint16 *row = (const Uint16 *)((Uint8 *)window->pixels + y * window->pitch);
    for (int x = 0; x < window->w; x++)
      if (row[x] != (Uint16)((x / 3) * 131 + (y / 3) * 7 + 1)) wrong++;
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(Window, KeysComeAsTheHandheldsButtons) {
  ASSERT_NE(open(), nullptr);
  drain();  // whatever opening the window brought

  SDL_Event e = {};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_SPACE;
  SDL_PushEvent(&e);
  e.type = SDL_MOUSEMOTION;
  SDL_PushEvent(&e);
  e = {};
  e.type = SDL_KEYUP;
  e.key.keysym.sym = SDLK_SPACE;
  SDL_PushEvent(&e);
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_ESCAPE;
  SDL_PushEvent(&e);
  e = {};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);

  // Asked without a place to put it, the next event stays for later.
  EXPECT_EQ(__wrap_SDL_PollEvent(nullptr), 1);
  EXPECT_EQ(drain(), (std::vector<std::string>{"+8", "-8", "+9", "quit"}));
}

// The game polls without a pause on the start screen; play frames poll
// once more after the last event and then show a new picture.
TEST_F(Window, RestsOnlyWhileTheGameWaits) {
  SDL_Surface *screen = open();
  ASSERT_NE(screen, nullptr);
  drain();
  struct Step {
    char what;  // f: a picture shown, p: a poll that finds nothing, k: a key
    int rests;  // the rests taken by the step
  } steps[] = {
      {'f', 0}, {'p', 0},            // the start screen drawn, then its first poll
      {'p', 1}, {'p', 1}, {'p', 1},  // waiting
      {'k', 0},                      // the key read at once
      {'p', 1},  // and the poll after it comes up empty, still waiting
      {'f', 0}, {'p', 0}, {'f', 0}, {'p', 0}, {'f', 0}, {'k', 0}, {'p', 0},  // play
  };
  for (size_t i = 0; i < sizeof steps / sizeof steps[0]; i++) {
    int before = delays;
    SDL_Event e = {};
    switch (steps[i].what) {
      case 'f':
        __wrap_SDL_Flip(screen);
        break;
      case 'p':
        EXPECT_EQ(__wrap_SDL_PollEvent(&e), 0) << "step " << i;
        break;
      case 'k':
        for (Uint8 type : {SDL_KEYDOWN, SDL_KEYUP}) {
          SDL_Event pushed = {};
          pushed.type = type;
          pushed.key.keysym.sym = SDLK_d;
          SDL_PushEvent(&pushed);
          EXPECT_EQ(__wrap_SDL_PollEvent(&e), 1) << "step " << i;
        }
        break;
    }
    EXPECT_EQ(delays - before, steps[i].rests) << "step " << i << " " << steps[i].what;
  }
}

}  // namespace
