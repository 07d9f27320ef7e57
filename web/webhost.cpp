// The game in a web browser: emscripten's SDL 1.2 emulation in place of
// the handheld's SDL, the page's canvas for its screen, the keyboard and
// the page's buttons for its buttons, with the desktop's sound key by taps
// and its pause.

#include "web/webhost.h"

#include <ctype.h>
#include <emscripten.h>
#include <stdint.h>

#include <vector>

#include "buttons.h"
#include "input/controlscard.h"
#include "input/keymap.h"
#include "input/keynames.h"
#include "records/board.h"
#include "shell/shell.h"
#include "state.h"
#include "web/keeping.h"
#include "web/pixels.h"

namespace {

// The page's canvas, and the depth the game asked for it.
SDL_Surface *shown;
int shown_depth = 32;

// The keyboard, the page's buttons, and a pad in the browser's standard
// layout.
input::Translator translator(input::standardpad());
// The browser's pad that plays, or -1 while there is none.
int pad = -1;
// The most buttons and axes of a pad in the standard layout.
const int pad_buttons = 17, pad_axes = 4;
bool mixer_open;
int sound_shown = -1;

// Joystick 0 is the keyboard and the page's buttons; this stands for it.
char keyboard_joystick;

// The table of best scores while the game waits on the start screen or
// after game over, shown over the picture.
records::Board board;
bool board_shown;
// The card of the controls over the start screen (F1), or the settings
// screen (F2), as the shell says.
records::Board card;

// The pixels of a surface as the emulation keeps them: 32-bit words,
// red in the lowest byte, rows without padding.  Runs f on them while the
// surface is locked, and writes them back to its canvas.
template <typename F>
bool withpixels(SDL_Surface *surface, F f) {
  if (surface->format->BytesPerPixel != 4 || surface->pitch != surface->w * 4)
    return false;
  if (SDL_LockSurface(surface) < 0) return false;
  f(static_cast<uint32_t *>(surface->pixels), (size_t)surface->w * surface->h);
  SDL_UnlockSurface(surface);
  return true;
}

// The emulation keeps no colour key; the surface's flag says whether it
// has one and its userdata holds it.
bool haskey(const SDL_Surface *surface) { return surface->flags & SDL_SRCCOLORKEY; }
uint32_t keyof(const SDL_Surface *surface) {
  return (uint32_t)(uintptr_t)surface->userdata;
}
void setkey(SDL_Surface *surface, bool keyed, uint32_t key) {
  if (keyed) {
    surface->flags |= SDL_SRCCOLORKEY;
    surface->userdata = (void *)(uintptr_t)key;
  } else {
    surface->flags &= ~SDL_SRCCOLORKEY;
  }
}

void showkeys();

// The page as a place the game plays: what the shell around the game
// (shell/shell.h) asks of it.  The browser has its turn in every rest.
class Page : public shell::Place {
 public:
  void readbuttons() override;
  void sleep(Uint32 ms) override { emscripten_sleep(ms); }
  records::Keeper &keeper() override { return web::keeper(); }
  bool soundleftoff() override { return sound_left_off; }
  input::Kept settings() override { return web::keptsettings(); }
  void keepsettings(const input::Kept &kept) override {
    web::keepsettings(kept);
    showkeys();
  }
  std::string keptwhere() override { return "in this browser"; }
  std::string keyname(int key) override { return input::keyname(key); }
  const input::PadMap *defaultpad() override {
    static const input::PadMap standard = input::standardpad();
    return &standard;
  }
  void begins() override;
  void drainbegins() override;
  void hold(bool held) override;
  void waitbegins() override;
  void waits() override;
  bool ownevent(const SDL_Event &in, input::Command *c) override;
  void overchanged() override;

 private:
  bool sound_left_off = false;
};
Page page;
shell::Shell around(page);
const records::Keeper::Showing &showing = around.showing();

}  // namespace

EM_JS(void, pageflipped, (), { Module.noteFlip(); });
EM_JS(void, pagewaits, (), { Module.noteWait(); });
EM_JS(void, pagesound, (int on), { Module.showSound(on); });
EM_JS(void, pagepaused, (int paused), { Module.showPaused(paused); });
EM_JS(int, webaudio, (), {
  return typeof AudioContext != "undefined" || typeof webkitAudioContext != "undefined";
});
EM_JS(void, pagecursor, (int shown),
      { Module.canvas.style.cursor = shown ? "" : "none"; });
// The picture with the board over it, as 32-bit words, red lowest, shown
// over the canvas; and taken away.
EM_JS(void, pageboard, (const uint32_t *pixels, int w, int h),
      { Module.showBoard(HEAPU8.subarray(pixels, pixels + w * h * 4), w, h); });
EM_JS(void, pagenoboard, (), { Module.hideBoard(); });
EM_JS(void, pagekeys, (int row, const char *keys),
      { Module.showKeys(row, UTF8ToString(keys)); });

namespace {

// The page's focus and visibility, which the emulation tells as SDL 2's
// window events: the page in the background, or back.
input::Command windowcommand(const SDL_Event &in) {
  switch (in.window.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_HIDDEN:
      return input::away_command;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_SHOWN:
      return input::back_command;
  }
  return input::no_command;
}

void showboard();
void hideboard();

// The page's focus and visibility are its own; the shell takes the rest.
// Full screen is the page's own business too: the browser grants it only
// inside the key's handler (web/page.js).
void take(const SDL_Event &in) { around.take(in, translator); }

// Pads are plugged in and pulled out at any time: the first one the
// browser has plays, and one pulled out lets go of all it held.
void watchpads() {
  if (pad >= 0) {
    if (SDL_JoystickName(pad) != NULL) return;
    SDL_Event e = {};
    e.jbutton.which = (Uint8)pad;
    e.type = SDL_JOYBUTTONUP;
    for (int b = 0; b < pad_buttons; b++) {
      e.jbutton.button = (Uint8)b;
      take(e);
    }
    e = {};
    e.type = SDL_JOYAXISMOTION;
    e.jaxis.which = (Uint8)pad;
    for (int a = 0; a < pad_axes; a++) {
      e.jaxis.axis = (Uint8)a;
      take(e);
    }
    pad = -1;
    translator.usepad(-1);
  }
  for (int i = 0; i < SDL_NumJoysticks(); i++)
    if (__real_SDL_JoystickOpen(i) != NULL) {
      pad = i;
      translator.usepad(i);
      return;
    }
}

void readevents() {
  watchpads();
  SDL_Event in;
  while (__real_SDL_PollEvent(&in)) take(in);
}

// Shows the board over the picture as the game left it.  The canvas is the
// game's screen, which the game draws every frame over the last: the board
// is drawn on the screen's pixels only long enough to copy them to the
// page's picture over the canvas, and the screen is put back at once.
void showboard() {
  bool over = around.cardshown() || around.settingsopen() || !around.notice().empty();
  if (!(showing.board || over) || shown == NULL) return;
  withpixels(shown, [](uint32_t *pixels, size_t n) {
    if (showing.board)
      board.draw(shown, showing.table, showing.marked, showing.place, showing.cursor);
    if (around.settingsopen())
      card.drawcard(shown, around.settingsscreen().card());
    else if (around.cardshown())
      card.drawcard(
          shown, input::controlscard(controls_card, translator.keys(), input::keyname));
    else if (!around.notice().empty())
      card.drawnote(shown, around.notice());
    std::vector<uint32_t> seen(pixels, pixels + n);
    if (around.cardshown() || around.settingsopen() || !around.notice().empty())
      card.restore(shown);
    if (showing.board) board.restore(shown);
    web::reducepixels(seen.data(), n, shown_depth);
    pageboard(seen.data(), shown->w, shown->h);
  });
  board_shown = true;
}

// The page's table of controls names the keys in use where the player
// has set others than the defaults.
void showkeys() {
  input::KeyMap defaults;
  int row = 0;
  for (const input::HandheldControl &h : input::handheld_controls) {
    std::vector<int> keys = translator.keys().keys(h.button);
    std::string names;
    if (keys != defaults.keys(h.button))
      for (int k : keys) {
        std::string name = input::keyname(k);
        names += (names.empty() ? "" : ", ") + (name.empty() ? "a key" : name);
      }
    pagekeys(row++, names.c_str());
  }
}

void hideboard() {
  if (!board_shown) return;
  board_shown = false;
  pagenoboard();
}

// The page shows the sound switch as the game left it.
void showsound() {
  if (sound_on == sound_shown) return;
  // The player's change of the switch is kept for the next visit; a
  // recording's is not the player's.
  if (sound_shown != -1 && web::keeper().mode() != records::Keeper::replay)
    web::keepsound(sound_on != 0);
  sound_shown = sound_on;
  pagesound(sound_on);
}

void Page::readbuttons() { readevents(); }

// The game's first look for events: the keys and pad buttons set on the
// settings screen, and the sound switch as the player left it.
void Page::begins() {
  input::Kept kept = web::keptsettings();
  sound_left_off = kept.sound == 0;
  std::vector<std::string> complaints;
  input::PadMap pad =
      input::padmapfrom([&kept](const char *name) { return kept.padsetting(name); },
                        &complaints, input::standardpad());
  translator.usemaps(kept.keymap(), pad);
  showkeys();
}

void Page::drainbegins() { showsound(); }

// While the game is held paused its sounds wait, and the page says so.
void Page::hold(bool held) {
  if (held) {
    if (mixer_open) Mix_Pause(-1);
    pagepaused(1);
  } else {
    pagepaused(0);
    if (mixer_open) Mix_Resume(-1);
  }
}

void Page::waitbegins() { showboard(); }

void Page::waits() { pagewaits(); }

bool Page::ownevent(const SDL_Event &in, input::Command *c) {
  if (in.type != SDL_WINDOWEVENT) return false;
  *c = windowcommand(in);
  return true;
}

void Page::overchanged() {
  if (around.settingsopen() || around.cardshown() || !around.notice().empty() ||
      showing.board)
    showboard();
  else
    hideboard();
}

}  // namespace

extern "C" {

SDL_Surface *__wrap_SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags) {
  // A palette screen in the emulation is one of bytes on which every
  // drawing fails; the game's pictures bring their own colours, so the
  // screen does as well without one.
  SDL_Surface *opened =
      __real_SDL_SetVideoMode(width, height, bpp, flags & ~SDL_HWPALETTE);
  if (opened == NULL) return NULL;
  shown = opened;
  shown_depth = bpp;
  // The canvas starts see-through, and what is drawn with alpha on it
  // would take the page's colour; the handheld's screen starts black.
  withpixels(opened, [](uint32_t *pixels, size_t n) {
    for (size_t i = 0; i < n; i++) pixels[i] = web::alpha_mask;
  });
  return opened;
}

SDL_Surface *__wrap_SDL_DisplayFormat(SDL_Surface *surface) {
  if (surface == NULL) return NULL;
  SDL_Surface *made = SDL_CreateRGBSurface(SDL_SWSURFACE, surface->w, surface->h, 32,
                                           0xFF, 0xFF00, 0xFF0000, web::alpha_mask);
  if (made == NULL) return NULL;
  bool keyed = haskey(surface);
  uint32_t key = keyed ? web::reduce(keyof(surface), shown_depth) : 0;
  setkey(made, keyed, key);
  bool copied = false;
  withpixels(surface, [&](uint32_t *from, size_t n) {
    copied = withpixels(made, [&](uint32_t *to, size_t) {
      web::displaycopy(from, to, n, shown_depth, keyed, key);
    });
  });
  if (!copied) {
    SDL_FreeSurface(made);
    return NULL;
  }
  return made;
}

int __wrap_SDL_SetColorKey(SDL_Surface *surface, int flag, Uint32 key) {
  if (surface == NULL) return -1;
  bool keyed = flag & SDL_SRCCOLORKEY;
  setkey(surface, keyed, key);
  // The screen is never drawn from, and the emulation keeps it opaque.
  if (surface == shown) return 0;
  return withpixels(surface, [&](uint32_t *pixels,
                                 size_t n) { web::keypixels(pixels, n, keyed, key); })
             ? 0
             : -1;
}

int __wrap_SDL_Flip(SDL_Surface *surface) {
  if (surface != NULL && surface == shown) {
    // Blending on the canvas is done in full colour; the handheld's screen
    // holds the game's depth, and the next frame blends onto that.
    withpixels(surface, [](uint32_t *pixels, size_t n) {
      web::reducepixels(pixels, n, shown_depth);
    });
    around.flip();
    hideboard();
  }
  pageflipped();
  return __real_SDL_Flip(surface);
}

// The game reads events until a poll finds none: that is one drain, and
// the sound switch is worked at its end.
int __wrap_SDL_PollEvent(SDL_Event *event) { return around.poll(event); }

SDL_Joystick *__wrap_SDL_JoystickOpen(int index) {
  (void)index;
  return reinterpret_cast<SDL_Joystick *>(&keyboard_joystick);
}

void __wrap_SDL_JoystickClose(SDL_Joystick *joystick) {
  if (joystick != reinterpret_cast<SDL_Joystick *>(&keyboard_joystick))
    __real_SDL_JoystickClose(joystick);
}

int __wrap_SDL_ShowCursor(int toggle) {
  static int showing = SDL_ENABLE;
  int before = showing;
  if (toggle == SDL_ENABLE || toggle == SDL_DISABLE) {
    showing = toggle;
    pagecursor(showing);
  }
  return before;
}

int __wrap_Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunksize) {
  // The emulation opens the mixer whether or not the browser can play
  // sound; without Web Audio the game is better told it has no device.
  if (!webaudio()) return -1;
  int result = __real_Mix_OpenAudio(frequency, format, channels, chunksize);
  mixer_open = result >= 0;
  return result;
}

void __wrap_Mix_CloseAudio(void) {
  if (mixer_open) Mix_HaltChannel(-1);
  mixer_open = false;
  __real_Mix_CloseAudio();
}

// The key a touch button presses: the one it names while that stands for
// its control, else the first of the keys the player set for it.
EMSCRIPTEN_KEEPALIVE int webtouchkey(int key) {
  int button = input::keybutton((SDLKey)key);
  if (button == input::no_button || translator.keys().button(key) == button) return key;
  std::vector<int> keys = translator.keys().keys(button);
  return keys.empty() ? key : keys[0];
}

// The browser tells a pad's changes only when asked, and the game asks
// once a frame: a press shorter than a frame would pass unseen.  The page
// asks every few milliseconds (web/page.js); the emulation queues every
// change it finds as an event, in order with the keys', and the shell
// gives the game a press and its release as it does a key's.
EMSCRIPTEN_KEEPALIVE void webreadpad(void) {
  if (pad >= 0) SDL_JoystickUpdate();
}

EMSCRIPTEN_KEEPALIVE int webwantskey(int key) {
  // The keys of the handheld's buttons and of every command are the
  // game's, but for full screen: F11 stays the browser's own, and
  // Alt+Enter is the page's (web/page.js).  While the settings screen is
  // up, every key is the player's to set.
  input::Command c = input::keycommand((SDLKey)key, 0);
  return around.settingsopen() || translator.keys().button(key) != input::no_button ||
         (c != input::no_command && c != input::fullscreen_command);
}

}  // extern "C"
