// The host's SDL calls on SDL's dummy video driver: the window, the
// picture blown up into it, the events, resting while the game waits, the
// sound key's taps, pausing, resizing and full screen.

#include <SDL_mixer.h>
#include <errno.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "game.h"
#include "host/host.h"
#include "host/scale.h"
#include "host/signs.h"
#include "shell/clock.h"
#include "state.h"

// The host's own calls that this test takes over (tests/host/CMakeLists.txt
// links with this list, beside the host's).  The host's rests are counted
// instead of slept, on a clock of the test's own, and a test can act at a
// rest, as a player would while the host waits.
WRAP(SDL_Delay);
WRAP(SDL_GetTicks);
// A desktop of the test's choosing: the dummy driver reports none on
// classic SDL and 1024 x 768 on sdl12-compat.
WRAP(SDL_GetVideoInfo);
// The close that ends the game's look at a data file (game/files.cpp,
// linked here): a test puts something else in the file's place right
// then, between the look and the read.
WRAP(close);

namespace {
int delays;
std::vector<Uint32> rests;
shell::Clock gameclock(1000);
std::function<void(int)> atrest;  // called with the number of the rest
int desktop_w, desktop_h;         // 0 x 0: the desktop's size is not known
SDL_VideoInfo desktop;
}  // namespace
extern "C" {
const SDL_VideoInfo *__wrap_SDL_GetVideoInfo(void) {
  const SDL_VideoInfo *real = __real_SDL_GetVideoInfo();
  if (real == nullptr) return nullptr;
  desktop = *real;
  desktop.current_w = desktop_w;
  desktop.current_h = desktop_h;
  return &desktop;
}
void __wrap_SDL_Delay(Uint32 ms) {
  delays++;
  rests.push_back(ms);
  gameclock.wait(ms);
  if (atrest) atrest((int)rests.size());
}
Uint32 __wrap_SDL_GetTicks(void) { return gameclock.now(); }
}

namespace {
std::function<void()> afterclose;  // done once, at the next close
}
extern "C" int __wrap_close(int fd) {
  int result = __real_close(fd);
  int error = errno;
  if (afterclose) {
    std::function<void()> swap = afterclose;
    afterclose = nullptr;
    swap();
  }
  errno = error;
  return result;
}

// The game's state, which the host reads (its sound switch for the sign,
// its score for the best scores): here without the game, the drains below
// work the sound switch as the game does.
extern "C" {
GAME_STATE(STATE_DEFINE)
}

namespace {

// The handheld's request, as the game makes it.
const Uint32 handheld_flags =
    SDL_HWSURFACE | SDL_HWPALETTE | SDL_DOUBLEBUF | SDL_FULLSCREEN;

void headless() {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  unsetenv("BLOBMAZE_FULLSCREEN");
  // No settings kept from the player's own runs: a folder that cannot be.
  setenv("XDG_CONFIG_HOME", "/dev/null/blobmaze-layer-test", 1);
}

SDL_Event keyevent(bool down, SDLKey sym, SDLMod mod = KMOD_NONE) {
  SDL_Event e = {};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  return e;
}

void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 0); }
void press(SDLKey sym, SDLMod mod = KMOD_NONE) { push(keyevent(true, sym, mod)); }
void release(SDLKey sym) { push(keyevent(false, sym)); }
void tap(SDLKey sym, SDLMod mod = KMOD_NONE) {
  press(sym, mod);
  release(sym);
}

SDL_Event focus(bool gain, Uint8 state) {
  SDL_Event e = {};
  e.type = SDL_ACTIVEEVENT;
  e.active.gain = gain;
  e.active.state = state;
  return e;
}

SDL_Event quitevent() {
  SDL_Event e = {};
  e.type = SDL_QUIT;
  return e;
}

const Uint16 black = 0x0000, white = 0xFFFF;

class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    headless();
    unsetenv("BLOBMAZE_SCALE");
    desktop_w = desktop_h = 0;
    ASSERT_EQ(__wrap_SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    atrest = nullptr;
    rests.clear();
    sound_on = 1;
  }
  void TearDown() override {
    // The host's state outlives SDL: leave no tap half-way for the next
    // test.
    atrest = nullptr;
    drain();
    drain();
    SDL_Quit();
  }

  SDL_Surface *open() {
    SDL_Surface *screen = __wrap_SDL_SetVideoMode(256, 128, 16, handheld_flags);
    EXPECT_NE(screen, nullptr) << SDL_GetError();
    return screen;
  }

  // One of the game's drains: reads whatever the host has for it, then
  // works the sound switch as the game does.
  std::vector<std::string> drain() {
    std::vector<std::string> seen;
    SDL_Event e;
    while (__wrap_SDL_PollEvent(&e)) {
      if (e.type == SDL_JOYBUTTONDOWN || e.type == SDL_JOYBUTTONUP) {
        bool down = e.type == SDL_JOYBUTTONDOWN;
        seen.push_back((down ? "+" : "-") + std::to_string(e.jbutton.button));
        if (e.jbutton.button == 113) q_down = down;
      } else if (e.type == SDL_QUIT) {
        seen.push_back("quit");
      } else {
        seen.push_back("event " + std::to_string(e.type));
      }
    }
    if (q_down) sound_on = !sound_on;
    return seen;
  }

  // A picture for the game's screen, every pixel its own, shown.
  void drawandflip(SDL_Surface *screen) {
    for (int y = 0; y < screen->h; y++) {
      Uint16 *row = (Uint16 *)((Uint8 *)screen->pixels + y * screen->pitch);
      for (int x = 0; x < screen->w; x++) row[x] = (Uint16)(x * 131 + y * 7 + 1);
    }
    ASSERT_EQ(__wrap_SDL_Flip(screen), 0);
  }

  // The pixels of the window that are not the game's picture as laid out,
  // black round it, with these signs over it.
  int wrongpixels(SDL_Surface *screen, const host::Layout &at,
                  const std::vector<host::Sign> &signs = {}) {
    std::vector<Uint16> want(screen->w * screen->h);
    for (int y = 0; y < screen->h; y++)
      for (int x = 0; x < screen->w; x++)
        want[y * screen->w + x] =
            ((Uint16 *)((Uint8 *)screen->pixels + y * screen->pitch))[x];
    auto paint = [&](const host::Box &b, Uint16 colour) {
      for (int y = b.y; y < b.y + b.h; y++)
        for (int x = b.x; x < b.x + b.w; x++) want[y * screen->w + x] = colour;
    };
    for (const host::Sign &sign : signs) {
      paint(sign.panel, black);
      for (const host::Box &b : sign.ink) paint(b, white);
    }
    SDL_Surface *window = SDL_GetVideoSurface();
    int wrong = 0;
    for (int y = 0; y < window->h; y++) {
      const Uint16 *row = (const Uint16 *)((Uint8 *)window->pixels + y * window->pitch);
      for (int x = 0; x < window->w; x++) {
        int px = (x - at.x) / at.factor, py = (y - at.y) / at.factor;
        bool inside = x >= at.x && y >= at.y && px < screen->w && py < screen->h;
        if (row[x] != (inside ? want[py * screen->w + px] : black)) wrong++;
      }
    }
    return wrong;
  }

  bool q_down = false;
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
    int desktop_w, desktop_h;  // 0 x 0: not known
    const char *setting;       // nullptr: not set
    int w, h;
    bool complains;
  } cases[] = {
      {0, 0, nullptr, 768, 384, false},     {0, 0, "1", 256, 128, false},
      {0, 0, "8", 2048, 1024, false},       {0, 0, "0", 768, 384, true},
      {0, 0, "big", 768, 384, true},        {1280, 800, nullptr, 768, 384, false},
      {1280, 800, "4", 1024, 512, false},   {1280, 800, "8", 1280, 640, true},
      {640, 480, nullptr, 512, 256, false}, {200, 100, nullptr, 256, 128, false},
      {0, 0, " 2 ", 512, 256, false},       {0, 0, "+2", 768, 384, true},
      {0, 0, " ", 768, 384, false},
  };
  for (const Case &c : cases) {
    std::string name = std::to_string(c.desktop_w) + "x" + std::to_string(c.desktop_h) +
                       " " + (c.setting ? c.setting : "(unset)");
    // The host asks for the desktop's size as SDL starts.
    desktop_w = c.desktop_w;
    desktop_h = c.desktop_h;
    SDL_Quit();
    ASSERT_EQ(__wrap_SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    if (c.setting)
      setenv("BLOBMAZE_SCALE", c.setting, 1);
    else
      unsetenv("BLOBMAZE_SCALE");
    testing::internal::CaptureStderr();
    SDL_Surface *screen = open();
    std::string said = testing::internal::GetCapturedStderr();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->w, 256) << name;
    EXPECT_EQ(SDL_GetVideoSurface()->w, c.w) << name;
    EXPECT_EQ(SDL_GetVideoSurface()->h, c.h) << name;
    EXPECT_EQ(said.find("BLOBMAZE_SCALE") != std::string::npos, c.complains)
        << name << ": " << said;
  }
}

TEST_F(Window, FlipShowsTheGamesPictureScaled) {
  SDL_Surface *screen = open();
  ASSERT_NE(screen, nullptr);
  drawandflip(screen);
  SDL_Surface *window = SDL_GetVideoSurface();
  int wrong = 0;
  for (int y = 0; y < window->h; y++) {
    const Uint16 *row = (const Uint16 *)((Uint8 *)window->pixels + y * window->pitch);
    for (int x = 0; x < window->w; x++)
      if (row[x] != (Uint16)((x / 3) * 131 + (y / 3) * 7 + 1)) wrong++;
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(Window, ResizedShowsThePictureScaledAndCentred) {
  SDL_Surface *screen = open();
  ASSERT_NE(screen, nullptr);
  struct Case {
    int w, h;                // asked for by the player
    int window_w, window_h;  // what the window becomes
    host::Layout at;
  } cases[] = {
      {900, 500, 900, 500, {3, 66, 58}},
      {600, 400, 600, 400, {2, 44, 72}},
      {1024, 256, 1024, 256, {2, 256, 0}},
      {100, 50, 256, 128, {1, 0, 0}},  // never smaller than the picture
      {768, 384, 768, 384, {3, 0, 0}},
      // Never larger than the largest scale's, with the screen's size not
      // known.
      {8000, 8000, 2048, 1024, {8, 0, 0}},
      {32767, 32767, 2048, 1024, {8, 0, 0}},
      {3000, 300, 2048, 300, {2, 768, 22}},
  };
  for (const Case &c : cases) {
    SDL_Event e = {};
    e.type = SDL_VIDEORESIZE;
    e.resize.w = c.w;
    e.resize.h = c.h;
    push(e);
    EXPECT_EQ(drain(), std::vector<std::string>{}) << c.w << " x " << c.h;
    SDL_Surface *window = SDL_GetVideoSurface();
    EXPECT_EQ(window->w, c.window_w) << c.w << " x " << c.h;
    EXPECT_EQ(window->h, c.window_h) << c.w << " x " << c.h;
    drawandflip(screen);
    EXPECT_EQ(wrongpixels(screen, c.at), 0) << c.w << " x " << c.h;
  }
}

// On the dummy driver the desktop's size is not known, so full screen has
// the window's; what a real screen gets is the window test's to show.
TEST_F(Window, FullScreenComesAndGoesWithF11AndAltEnter) {
  SDL_Surface *screen = open();
  ASSERT_NE(screen, nullptr);
  drain();
  struct Step {
    SDLKey key;
    SDLMod mod;
    bool fullscreen;
  } steps[] = {
      {SDLK_F11, KMOD_NONE, true},
      {SDLK_RETURN, KMOD_LALT, false},
      {SDLK_KP_ENTER, KMOD_RALT, true},
      {SDLK_F11, KMOD_NONE, false},
  };
  for (const Step &s : steps) {
    tap(s.key, s.mod);
    EXPECT_EQ(drain(), std::vector<std::string>{}) << "the game sees nothing of it";
    SDL_Surface *window = SDL_GetVideoSurface();
    EXPECT_EQ((window->flags & SDL_FULLSCREEN) != 0, s.fullscreen) << s.key;
    EXPECT_EQ(window->w, 768);
    drawandflip(screen);
    EXPECT_EQ(wrongpixels(screen, {3, 0, 0}), 0) << s.key;
  }
}

TEST_F(Window, FullScreenSetting) {
  struct Case {
    const char *setting;  // nullptr: not set
    bool fullscreen, complains;
  } cases[] = {
      {nullptr, false, false}, {"1", true, false},   {"yes", true, false},
      {" TRUE ", true, false}, {"on", true, false},  {"", false, false},
      {"0", false, false},     {"no", false, false}, {"false", false, false},
      {"OFF", false, false},   {"abc", false, true}, {"2", false, true},
  };
  for (const Case &c : cases) {
    std::string name = c.setting ? c.setting : "(unset)";
    if (c.setting)
      setenv("BLOBMAZE_FULLSCREEN", c.setting, 1);
    else
      unsetenv("BLOBMAZE_FULLSCREEN");
    testing::internal::CaptureStderr();
    SDL_Surface *screen = open();
    std::string said = testing::internal::GetCapturedStderr();
    ASSERT_NE(screen, nullptr) << name;
    EXPECT_EQ((SDL_GetVideoSurface()->flags & SDL_FULLSCREEN) != 0, c.fullscreen) << name;
    EXPECT_EQ(said.find("BLOBMAZE_FULLSCREEN") != std::string::npos, c.complains)
        << name << ": " << said;
  }
  unsetenv("BLOBMAZE_FULLSCREEN");
}

TEST_F(Window, SoundKeyIsOneDrainOfTheButtonPerPress) {
  ASSERT_NE(open(), nullptr);
  drain();
  using Seen = std::vector<std::string>;
  // Held for a while: the press in one drain, the release in the next.
  press(SDLK_q);
  EXPECT_EQ(drain(), Seen{"+113"});
  EXPECT_EQ(sound_on, 0);
  EXPECT_EQ(drain(), Seen{"-113"});
  EXPECT_EQ(drain(), Seen{});
  release(SDLK_q);
  EXPECT_EQ(drain(), Seen{});
  EXPECT_EQ(sound_on, 0);
  // Pressed and let go between two drains, among another key's tap.
  press(SDLK_RIGHT);
  tap(SDLK_q);
  release(SDLK_RIGHT);
  EXPECT_EQ(drain(), (Seen{"+113", "+6"}));
  EXPECT_EQ(drain(), (Seen{"-113", "-6"}));
  EXPECT_EQ(sound_on, 1);
}

// The sign shows the switch as the game left it after the drain, for a
// second, even while the game only waits and shows no new picture.
TEST_F(Window, SoundSignShowsTheNewStateForASecond) {
  SDL_Surface *screen = open();
  ASSERT_NE(screen, nullptr);
  drawandflip(screen);
  drain();
  const host::Layout at = {3, 0, 0};

  tap(SDLK_q);
  drain();
  ASSERT_EQ(sound_on, 0);
  drain();  // the next drain shows it
  EXPECT_EQ(wrongpixels(screen, at, {host::soundsign(false, 256)}), 0);
  gameclock.set(gameclock.now() + 900);
  drain();
  EXPECT_EQ(wrongpixels(screen, at, {host::soundsign(false, 256)}), 0);
  gameclock.set(gameclock.now() + 100);
  drain();
  EXPECT_EQ(wrongpixels(screen, at), 0) << "gone after a second";

  // In play the frame's picture carries it.
  tap(SDLK_q);
  drain();
  drawandflip(screen);
  EXPECT_EQ(wrongpixels(screen, at, {host::soundsign(true, 256)}), 0);
}

// F1 shows the controls over the start screen while the game waits there,
// until F1 again or the game's next picture; the game's screen stays as
// the game left it.
TEST_F(Window, ControlsCardOverTheStartScreen) {
  SDL_Surface *screen = open();
  ASSERT_NE(screen, nullptr);
  SDL_Surface *glyph = SDL_CreateRGBSurface(SDL_SWSURFACE, 16, 20, 16, 0, 0, 0, 0);
  ASSERT_NE(glyph, nullptr);
  SDL_FillRect(glyph, NULL, 0xffff);
  for (int c = ' '; c <= 'z'; c++) letters[c] = glyph;
  const host::Layout at = {3, 0, 0};
  auto shown = [&] { return wrongpixels(screen, at) > 0; };
  auto waits = [&] {
    drawandflip(screen);
    drain();
    drain();  // nothing new since the picture: waiting for a button
  };
  gameclock.set(gameclock.now() + 2000);  // no sound sign left from before
  waits();
  std::vector<Uint8> game((Uint8 *)screen->pixels,
                          (Uint8 *)screen->pixels + screen->h * screen->pitch);
  struct Step {
    const char *what;
    std::function<void()> act;
    bool card;
  } steps[] = {
      {"F1 on the start screen", [&] { tap(SDLK_F1), drain(); }, true},
      {"F1 again", [&] { tap(SDLK_F1), drain(); }, false},
      {"F1 once more", [&] { tap(SDLK_F1), drain(); }, true},
      {"the game's next picture", [&] { drawandflip(screen); }, false},
      {"F1 in play", [&] { tap(SDLK_F1), drain(), drawandflip(screen); }, false},
      {"F1 after a life lost", [&] { ded = 1, waits(), tap(SDLK_F1), drain(); }, false},
  };
  for (const Step &s : steps) {
    s.act();
    EXPECT_EQ(shown(), s.card) << s.what;
    EXPECT_TRUE(std::equal(game.begin(), game.end(), (Uint8 *)screen->pixels)) << s.what;
  }
  ded = 0;
  for (int c = ' '; c <= 'z'; c++) letters[c] = NULL;
  SDL_FreeSurface(glyph);
}

// F2 on the start screen: the settings screen, which takes every key
// pressed, the game seeing none of them.  Escape leaves, and a word at the
// foot of the picture says what became of the keys until the next key;
// what was set is used at once.
TEST_F(Window, SettingsScreenSetsTheKeys) {
  SDL_Surface *screen = open();
  ASSERT_NE(screen, nullptr);
  SDL_Surface *glyph = SDL_CreateRGBSurface(SDL_SWSURFACE, 16, 20, 16, 0, 0, 0, 0);
  ASSERT_NE(glyph, nullptr);
  for (int c = ' '; c <= 'z'; c++) letters[c] = glyph;
  const host::Layout at = {3, 0, 0};
  gameclock.set(gameclock.now() + 2000);  // no sound sign left from before
  drawandflip(screen);
  drain();
  drain();  // waiting on the start screen
  using Seen = std::vector<std::string>;
  struct Step {
    const char *what;
    std::vector<SDLKey> taps;
    Seen read;  // what the game read in the drains after the taps
    bool screen_up;
  } steps[] = {
      {"F2 opens it", {SDLK_F2}, {}, true},
      {"Escape leaves it, with a word", {SDLK_ESCAPE}, {}, true},
      {"the keys as they were, the word gone", {SDLK_UP, SDLK_w}, {"+0", "-0"}, false},
      {"W for up besides the others, J for start alone",
       {SDLK_F2, SDLK_RETURN, SDLK_w, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN,
        SDLK_BACKSPACE, SDLK_j, SDLK_ESCAPE},
       {},
       true},
      {"the new keys",
       {SDLK_w, SDLK_UP, SDLK_SPACE, SDLK_j, SDLK_ESCAPE},
       {"+0", "-0", "+0", "-0", "+8", "-8", "+9", "-9"},
       false},
  };
  for (const Step &s : steps) {
    Seen read;
    for (SDLKey k : s.taps) {
      tap(k);
      for (const std::string &e : drain()) read.push_back(e);
      for (const std::string &e : drain()) read.push_back(e);
    }
    EXPECT_EQ(read, s.read) << s.what;
    EXPECT_EQ(wrongpixels(screen, at) > 0, s.screen_up) << s.what;
  }
  for (int c = ' '; c <= 'z'; c++) letters[c] = NULL;
  SDL_FreeSurface(glyph);
}

// What the settings screen keeps: the keys the player set, never a pad
// button that a variable set for this run only.
class WindowKeeping : public Window {
 protected:
  void SetUp() override {
    char name[] = "/tmp/blobmaze-layer-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder = name;
    headless();
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    setenv("BLOBMAZE_PAD_START", "9", 1);
    setenv("BLOBMAZE_PAD_QUIT", "none", 1);
    // As Window's, with these settings read.
    unsetenv("BLOBMAZE_SCALE");
    desktop_w = desktop_h = 0;
    ASSERT_EQ(__wrap_SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    atrest = nullptr;
    rests.clear();
    sound_on = 1;
    headless();  // for the tests after
    unsetenv("BLOBMAZE_PAD_START");
    unsetenv("BLOBMAZE_PAD_QUIT");
  }
  void TearDown() override {
    Window::TearDown();
    ASSERT_EQ(system(("rm -rf '" + folder + "'").c_str()), 0);
  }
  std::string folder;
};

TEST_F(WindowKeeping, SettingsScreenKeepsNoVariablesValue) {
  SDL_Surface *screen = open();
  ASSERT_NE(screen, nullptr);
  SDL_Surface *glyph = SDL_CreateRGBSurface(SDL_SWSURFACE, 16, 20, 16, 0, 0, 0, 0);
  ASSERT_NE(glyph, nullptr);
  for (int c = ' '; c <= 'z'; c++) letters[c] = glyph;
  drawandflip(screen);
  drain();
  drain();  // waiting on the start screen
  // F2 opens the screen on its first row, Up; Backspace gives Up the next
  // key, W, in place of its own; Escape leaves and keeps.
  for (SDLKey k : {SDLK_F2, SDLK_BACKSPACE, SDLK_w, SDLK_ESCAPE}) {
    tap(k);
    drain();
    drain();
  }
  std::ifstream in(folder + "/blobmaze/settings");
  std::string text((std::istreambuf_iterator<char>(in)),
                   std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("\nkey up 119\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("pad start"), std::string::npos) << text;
  EXPECT_EQ(text.find("pad quit"), std::string::npos) << text;
  EXPECT_NE(text.find("\npad sound 3\n"), std::string::npos) << "not set for the run";
  for (int c = ' '; c <= 'z'; c++) letters[c] = NULL;
  SDL_FreeSurface(glyph);
}

// Paused, the game stays inside its poll: the host rests and shows
// "Paused" until the player goes on.  What happened meanwhile reaches the
// game as releases only.
TEST_F(Window, PauseHoldsTheGameInItsPoll) {
  SDL_Surface *screen = open();
  ASSERT_NE(screen, nullptr);
  drawandflip(screen);
  using Seen = std::vector<std::string>;
  press(SDLK_d);
  EXPECT_EQ(drain(), Seen{"+6"});

  int wrong_while_paused = -1;
  atrest = [&](int rest) {
    if (rest == 1) {
      wrong_while_paused = wrongpixels(screen, {3, 0, 0}, {host::pausesign(256, 128)});
      press(SDLK_SPACE);
      release(SDLK_d);
      tap(SDLK_q);
      press(SDLK_LEFT);
    }
    if (rest == 5) tap(SDLK_p);
  };
  rests.clear();
  tap(SDLK_p);
  EXPECT_EQ(drain(), Seen{"-6"});
  EXPECT_EQ(wrong_while_paused, 0) << "\"Paused\" over the picture";
  EXPECT_GE(rests.size(), 5u);
  EXPECT_EQ(sound_on, 1);
  EXPECT_EQ(wrongpixels(screen, {3, 0, 0}), 0) << "and gone after";

  // A key pressed during the pause counts from its next press.
  atrest = nullptr;
  release(SDLK_LEFT);
  press(SDLK_LEFT);
  EXPECT_EQ(drain(), (Seen{"-2", "+2"}));
}

TEST_F(Window, FocusPausesUntilItComesBack) {
  ASSERT_NE(open(), nullptr);
  drain();
  struct Case {
    const char *name;
    std::vector<SDL_Event> before;  // what pauses
    SDL_Event after;                // at the third rest
    bool held;
  } cases[] = {
      {"keyboard lost, then back",
       {focus(false, SDL_APPINPUTFOCUS)},
       focus(true, SDL_APPINPUTFOCUS),
       true},
      {"minimised, then back",
       {focus(false, SDL_APPACTIVE | SDL_APPINPUTFOCUS)},
       focus(true, SDL_APPINPUTFOCUS),
       true},
      {"keyboard lost, then P",
       {focus(false, SDL_APPINPUTFOCUS)},
       keyevent(true, SDLK_p),
       true},
      {"the mouse pointer left: no pause",
       {focus(false, SDL_APPMOUSEFOCUS)},
       focus(true, SDL_APPMOUSEFOCUS),
       false},
  };
  for (const Case &c : cases) {
    SDL_Event after = c.after;
    atrest = [&](int rest) {
      if (rest == 3) push(after);
    };
    rests.clear();
    for (const SDL_Event &e : c.before) push(e);
    EXPECT_EQ(drain(), std::vector<std::string>{}) << c.name;
    // Held, the host rests 3 times before anything comes; else only the
    // drain's own rest.
    EXPECT_EQ(rests.size() > 1, c.held) << c.name;
    atrest = nullptr;
    drain();
  }
}

// Quitting works while paused, and lets the game go to do it.
TEST_F(Window, QuitWorksWhilePaused) {
  ASSERT_NE(open(), nullptr);
  drain();
  struct Case {
    const char *name;
    SDL_Event pause, quit;
    std::vector<std::string> seen;
  } cases[] = {
      {"P, then the window closed", keyevent(true, SDLK_p), quitevent(), {"quit"}},
      {"P, then Escape", keyevent(true, SDLK_p), keyevent(true, SDLK_ESCAPE), {"+9"}},
      {"in the background, then closed",
       focus(false, SDL_APPINPUTFOCUS),
       quitevent(),
       {"quit"}},
  };
  for (const Case &c : cases) {
    SDL_Event quit = c.quit;
    atrest = [&](int rest) {
      if (rest == 2) push(quit);
    };
    rests.clear();
    push(c.pause);
    EXPECT_EQ(drain(), c.seen) << c.name;
    EXPECT_EQ(rests.size(), 3u) << c.name << ": two rests paused, one for the drain";
    atrest = nullptr;
    rests.clear();
    drain();
    EXPECT_EQ(rests.size(), 1u) << c.name << ": no longer paused";
    release(SDLK_p);
    release(SDLK_ESCAPE);
    drain();
  }
}

// A signal to end the program closes the window at the game's next look
// for events, paused or not; SDL's own queue, whose lock the game may
// hold when the signal comes, is left out of it.
TEST_F(Window, QuitSignalsCloseTheWindow) {
  ASSERT_NE(open(), nullptr);
  drain();
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    for (bool paused : {false, true}) {
      std::string name = std::string(strsignal(sig)) + (paused ? ", paused" : "");
      atrest = [&](int rest) {
        if (rest == 2) raise(sig);
      };
      rests.clear();
      if (paused) tap(SDLK_p);
      if (!paused) raise(sig);
      SDL_Event queued;
      SDL_PumpEvents();
      EXPECT_EQ(SDL_PeepEvents(&queued, 1, SDL_PEEKEVENT, SDL_QUITMASK), 0) << name;
      EXPECT_EQ(drain(), std::vector<std::string>{"quit"}) << name;
      atrest = nullptr;
      rests.clear();
      drain();
      EXPECT_EQ(rests.size(), 1u) << name << ": no longer paused";
      release(SDLK_p);
      drain();
    }
  }
}

// A signal ignored when the program starts, as nohup does with SIGHUP,
// stays ignored.
TEST(Signals, IgnoredOnesStayIgnored) {
  headless();
  struct sigaction ignore = {}, was;
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGHUP, &ignore, &was), 0);
  ASSERT_EQ(__wrap_SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  struct sigaction now;
  sigaction(SIGHUP, NULL, &now);
  EXPECT_EQ(now.sa_handler, SIG_IGN);
  SDL_Quit();
  sigaction(SIGHUP, &was, NULL);
}

// Asked for it (BLOBMAZE_REPORT), the host tells a test what the game has
// seen, a line for each change: its pictures and its waits for a button,
// the buttons it has read, the sound switch, the pause and the window.  A
// file that cannot be written is told of, and the game plays without.
TEST_F(Window, ReportsWhatTheGameHasSeen) {
  char path[] = "/tmp/blobmaze-report-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  desktop_w = 1024;
  desktop_h = 768;
  setenv("BLOBMAZE_REPORT", path, 1);
  ASSERT_EQ(__wrap_SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  unsetenv("BLOBMAZE_REPORT");
  SDL_Surface *screen = open();
  ASSERT_NE(screen, nullptr);
  drawandflip(screen);
  drain();
  drain();  // no new picture since the last drain: the game waits
  press(SDLK_RIGHT);
  drain();
  tap(SDLK_q);
  drain();  // the press of the sound button, and the switch turned off
  release(SDLK_RIGHT);
  drain();
  rests.clear();
  atrest = [](int rest) {
    if (rest == 2) tap(SDLK_p);
  };
  tap(SDLK_p);
  drain();
  atrest = nullptr;
  tap(SDLK_F11);
  drain();
  drawandflip(screen);

  std::ifstream in(path);
  std::vector<std::string> lines, pictures;
  for (std::string line; std::getline(in, line);)
    (line.rfind("picture ", 0) == 0 ? pictures : lines).push_back(line);
  unlink(path);
  // The picture is named after each new one; the same one twice, once.
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0].size(), strlen("picture ") + 16);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "frames 1", "waiting 0", "paused 0", "sound 1", "held",
                       "window 768 384", "fullscreen 0", "waiting 1", "held 6",
                       "held 6 113", "sound 0", "held 6", "held", "paused 1", "paused 0",
                       "window 1024 768", "fullscreen 1", "frames 2", "waiting 0"}));

  setenv("BLOBMAZE_REPORT", "/nowhere/report", 1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(__wrap_SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "blobmaze: BLOBMAZE_REPORT=/nowhere/report: No such file or directory; no "
            "report\n");
  unsetenv("BLOBMAZE_REPORT");
  ASSERT_NE(open(), nullptr);
  drain();
}

// SDL starts whether or not the sound can; the mixer that finds no device
// is the game's word to play silent, and the player's to read why.
TEST(Sound, NoDeviceIsOneLineAndSilence) {
  struct Case {
    const char *driver;
    bool opens;
  } cases[] = {{"dummy", true}, {"nosuch", false}};
  for (const Case &c : cases) {
    headless();
    setenv("SDL_AUDIODRIVER", c.driver, 1);
    EXPECT_EQ(__wrap_SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK), 0)
        << c.driver << ": " << SDL_GetError();
    testing::internal::CaptureStderr();
    int opened = __wrap_Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 2048);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(opened == 0, c.opens) << c.driver;
    if (c.opens) {
      EXPECT_EQ(said, "") << c.driver;
      Mix_CloseAudio();
    } else {
      EXPECT_EQ(said.rfind("blobmaze: playing without sound: ", 0), 0u) << said;
      EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    }
    SDL_Quit();
  }
  headless();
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
  // Let go in the drain that read its press, a button is let go in the
  // next, and what came after it with it.
  EXPECT_EQ(drain(), (std::vector<std::string>{"+8"}));
  EXPECT_EQ(drain(), (std::vector<std::string>{"-8", "+9", "quit"}));
  // So does the sound key's.
  tap(SDLK_q);
  EXPECT_EQ(__wrap_SDL_PollEvent(nullptr), 1);
  EXPECT_EQ(drain(), (std::vector<std::string>{"+113"}));
  EXPECT_EQ(__wrap_SDL_PollEvent(nullptr), 1);
  EXPECT_EQ(drain(), (std::vector<std::string>{"-113"}));
}

// The game polls without a pause on the start screen; play frames poll
// once more after the last event and then show a new picture.
TEST_F(Window, RestsOnlyWhileTheGameWaits) {
  SDL_Surface *screen = open();
  ASSERT_NE(screen, nullptr);
  drain();
  struct Step {
    char what;  // f: a picture shown, p: a poll that finds nothing, k: a key
                // let go if held, and pressed
    int rests;  // the rests taken by the step
  } steps[] = {
      {'f', 0}, {'p', 0},            // the start screen drawn, then its first poll
      {'p', 1}, {'p', 1}, {'p', 1},  // waiting
      {'k', 0},                      // the key read at once
      {'p', 1},  // and the poll after it comes up empty, still waiting
      {'f', 0}, {'p', 0}, {'f', 0}, {'p', 0}, {'f', 0}, {'k', 0}, {'p', 0},  // play
  };
  bool held = false;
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
        for (Uint8 type : {SDL_KEYUP, SDL_KEYDOWN}) {
          if (type == SDL_KEYUP && !held) continue;
          SDL_Event pushed = {};
          pushed.type = type;
          pushed.key.keysym.sym = SDLK_d;
          SDL_PushEvent(&pushed);
          EXPECT_EQ(__wrap_SDL_PollEvent(&e), 1) << "step " << i;
        }
        held = true;
        break;
    }
    EXPECT_EQ(delays - before, steps[i].rests) << "step " << i << " " << steps[i].what;
  }
}

}  // namespace

namespace {

// A data file swapped for a FIFO or a folder after the game looked at it
// and before it reads it, at each of the game's reads: the levels' and the
// pictures' fopen, the pictures' IMG_Load, the sounds' SDL_RWFromFile.
// Each open is refused at once as the look would have refused it; an open
// that waited on the FIFO would be ended by the alarm.
class DataFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/blobmaze-data-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder = name;
    path = folder + "/dude.bmp";
    SDL_Surface *picture = SDL_CreateRGBSurface(0, 4, 3, 32, 0xFF, 0xFF00, 0xFF0000, 0);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(SDL_SaveBMP(picture, path.c_str()), 0) << SDL_GetError();
    SDL_FreeSurface(picture);
  }
  void TearDown() override {
    alarm(0);
    afterclose = nullptr;
    if (rmdir(path.c_str()) != 0) unlink(path.c_str());
    unlink((folder + "/written").c_str());
    rmdir(folder.c_str());
  }
  std::string folder, path;
};

struct Read {
  const char *what;
  std::function<bool(const char *path)> opens;  // whether the read got the file
  bool errno_set;                               // the game reads errno after it
};

const Read reads[] = {
    {"level's fopen",
     [](const char *path) {
       FILE *f = fopen(path, "r");
       if (f != nullptr) fclose(f);
       return f != nullptr;
     },
     true},
    {"picture's fopen",
     [](const char *path) {
       FILE *f = fopen(path, "rb");
       if (f != nullptr) fclose(f);
       return f != nullptr;
     },
     true},
    {"IMG_Load",
     [](const char *path) {
       SDL_Surface *s = IMG_Load(path);
       SDL_FreeSurface(s);
       return s != nullptr;
     },
     false},
    {"sound's SDL_RWFromFile",
     [](const char *path) {
       SDL_RWops *r = SDL_RWFromFile(path, "rb");
       if (r != nullptr) SDL_RWclose(r);
       return r != nullptr;
     },
     false},
};

TEST_F(DataFiles, ReadAsTheyWereLookedAt) {
  for (const Read &read : reads) {
    SCOPED_TRACE(read.what);
    ASSERT_EQ(regularfile(path.c_str()), 0);
    EXPECT_TRUE(read.opens(path.c_str())) << SDL_GetError();
  }
  // Writing is the C library's own.
  FILE *written = fopen((folder + "/written").c_str(), "w");
  ASSERT_NE(written, nullptr);
  fclose(written);
}

TEST_F(DataFiles, SwappedAfterTheLookAreRefusedAtOnce) {
  struct Swap {
    const char *what;
    int (*make)(const char *path);
    int error;  // as the game's look says it
  };
  const Swap swaps[] = {
      {"FIFO", [](const char *p) { return mkfifo(p, 0600); }, not_regular},
      {"folder", [](const char *p) { return mkdir(p, 0700); }, EISDIR},
  };
  for (const Swap &swap : swaps) {
    for (const Read &read : reads) {
      SCOPED_TRACE(std::string(swap.what) + " at the " + read.what);
      std::string at = path;
      afterclose = [&] {
        if (rmdir(at.c_str()) != 0) unlink(at.c_str());
        ASSERT_EQ(swap.make(at.c_str()), 0) << strerror(errno);
      };
      // Regular when looked at.
      ASSERT_EQ(regularfile(path.c_str()), 0);
      ASSERT_FALSE(afterclose);
      alarm(5);
      errno = 0;
      EXPECT_FALSE(read.opens(path.c_str()));
      int error = errno;
      alarm(0);
      if (read.errno_set) {
        EXPECT_EQ(error, swap.error);
        // Said as the look says it, by the level's filetrouble and the
        // picture's strerror alike.
        const char *looked = filetrouble(regularfile(path.c_str()));
        EXPECT_STREQ(filetrouble(error), looked);
        EXPECT_STREQ(strerror(error), looked);
      } else {
        EXPECT_NE(strstr(SDL_GetError(), path.c_str()), nullptr) << SDL_GetError();
      }
      // A regular file again for the next read.
      if (rmdir(path.c_str()) != 0) unlink(path.c_str());
      SDL_Surface *picture = SDL_CreateRGBSurface(0, 4, 3, 32, 0xFF, 0xFF00, 0xFF0000, 0);
      ASSERT_EQ(SDL_SaveBMP(picture, path.c_str()), 0);
      SDL_FreeSurface(picture);
    }
  }
}

}  // namespace
