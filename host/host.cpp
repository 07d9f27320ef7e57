// The game on a desktop: a window in place of the handheld's screen, the
// keyboard and a pad in place of its buttons, and what a desktop player
// expects on top: a window that fits the screen and can be resized or made
// full screen, a pause, and a sound key that flips the sound once a tap.

#include "host/host.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "host/icon.h"
#include "host/keeping.h"
#include "host/keptfile.h"
#include "host/report.h"
#include "host/scale.h"
#include "host/signs.h"
#include "input/controlscard.h"
#include "input/feed.h"
#include "input/keymap.h"
#include "input/keynames.h"
#include "input/settings.h"
#include "records/board.h"
#include "records/picturename.h"
#include "records/pixels.h"
#include "shell/shell.h"
#include "state.h"

namespace {

const char title[] = "blobmaze";

// How long the sound switch's new state is shown.
const Uint32 sign_ms = 1000;

// The real window, and the surface of the handheld's size that the game
// draws on instead.
SDL_Surface *window;
SDL_Surface *shadow;
int depth;                 // the bits per pixel the game asked for
int picture_w, picture_h;  // the size the game asked for
int screen_w, screen_h;    // the desktop's size, 0 x 0 when not known
int window_w, window_h;    // the window's size when it is not full screen
bool fullscreen;
bool resize_due;         // the player resized the window ...
int resize_w, resize_h;  // ... to this
bool stale;              // the window does not show what it should
// A new window or screen is drawn again and again for a moment: some X
// servers lose what is drawn while a full screen is still being set up.
const Uint32 settle_ms = 1000;
Uint32 settle_until;

bool settling() { return (Sint32)(settle_until - SDL_GetTicks()) > 0; }

// The card of the controls over the start screen (F1), or the settings
// screen (F2), as the shell says.
records::Board card;

// The player's settings from the last run, and what this run began with:
// what the player changes is kept for the next run, what a variable sets
// for this one is not.
input::Kept kept;
// The settings this run began with: the kept ones, with what a variable
// set for this run over them.  What differs from them at the end is the
// player's change, and kept; what a variable set is not.
input::Kept began;
std::string kept_path;
int start_w, start_h;  // the window's size as the game's picture first showed
bool start_full;       // and whether full screen
bool started;          // the window has been opened

input::Translator &translator() {
  static input::Translator t;
  return t;
}

// The desktop as a place the game plays: what the shell around the game
// (shell/shell.h) asks of it.
class Desktop : public shell::Place {
 public:
  void readbuttons() override;
  void sleep(Uint32 ms) override { SDL_Delay(ms); }
  records::Keeper &keeper() override { return host::keeper(); }
  bool soundleftoff() override { return kept.sound == 0; }
  input::Kept settings() override { return began; }
  void keepsettings(const input::Kept &now) override;
  std::string keptwhere() override { return kept_path.empty() ? "" : "for the next run"; }
  std::string keyname(int key) override {
    std::string name = input::keyname(key);
    return name.empty() ? SDL_GetKeyName((SDLKey)key) : name;
  }
  void drainbegins() override;
  void show() override;
  void hold(bool held) override;
  void soundtapped() override;
  void gave(const SDL_Event &e) override;
  void waitbegins() override;
  void changed() override;
  bool ownevent(const SDL_Event &in, input::Command *c) override;
  void command(input::Command c) override;
  void pausechanged() override { stale = true; }
  void overchanged() override { stale = true; }
};
Desktop desktop;
shell::Shell around(desktop);
input::Feed &feed = around.feed();

// The sign of the sound switch: due once a tap has reached the game, and
// shown from the end of that drain, when the switch has been worked.
bool sign_due;
bool sign_on;
Uint32 sign_until;
bool sign_shown;  // the window shows it

// What a test is told when it asks (BLOBMAZE_REPORT): the game's
// pictures, its waits for a button and the buttons it has read.
host::Report report;
std::set<int> held;

// The table of best scores over the picture while the game waits on the
// start screen or after game over (around.showing() says when).
records::Board board;
std::string picture;  // the name of the last picture, for the report
// The last picture itself, for the report's screen file.
std::vector<Uint8> picture_pixels;

// The name of the picture the game last showed, for the report.
std::string picturename() {
  if (shadow == NULL) return "";
  if (SDL_MUSTLOCK(shadow) && SDL_LockSurface(shadow) < 0) return "";
  std::string name =
      records::picturename(shadow->pixels, shadow->pitch,
                           shadow->w * shadow->format->BytesPerPixel, shadow->h);
  if (SDL_MUSTLOCK(shadow)) SDL_UnlockSurface(shadow);
  return name;
}

// Keeps the picture the game last showed, as it is, for the screen file.
void keeppicture() {
  if (shadow == NULL) return;
  if (SDL_MUSTLOCK(shadow) && SDL_LockSurface(shadow) < 0) return;
  const Uint8 *p = (const Uint8 *)shadow->pixels;
  picture_pixels.assign(p, p + (size_t)shadow->h * shadow->pitch);
  if (SDL_MUSTLOCK(shadow)) SDL_UnlockSurface(shadow);
}

// The last picture as a PPM file (binary, 8 bits a channel), so that a
// test can hold a picture of the game made elsewhere to it.
bool writepicture(const std::string &path) {
  if (shadow == NULL || picture_pixels.size() < (size_t)shadow->h * shadow->pitch)
    return false;
  FILE *out = fopen(path.c_str(), "wbe");
  if (out == NULL) return false;
  fprintf(out, "P6\n%d %d\n255\n", shadow->w, shadow->h);
  int bytes = shadow->format->BytesPerPixel;
  for (int y = 0; y < shadow->h; y++) {
    for (int x = 0; x < shadow->w; x++) {
      Uint32 pixel = records::readpixel(
          picture_pixels.data() + y * shadow->pitch + x * bytes, bytes);
      Uint8 rgb[3];
      SDL_GetRGB(pixel, shadow->format, &rgb[0], &rgb[1], &rgb[2]);
      fwrite(rgb, 1, 3, out);
    }
  }
  return fclose(out) == 0;
}

bool unset(const char *name) {
  const char *value = getenv(name);
  return value == nullptr || *value == '\0';
}

bool fullscreensetting() {
  const char name[] = "BLOBMAZE_FULLSCREEN";
  std::string complaint;
  bool on = input::switchsetting(name, getenv(name), kept.fullscreen == 1, &complaint);
  if (!complaint.empty()) fprintf(stderr, "blobmaze: %s\n", complaint.c_str());
  return on;
}

// Starts the report when BLOBMAZE_REPORT names a file; one that cannot
// be written is told of, and the game plays on without a report.
void openreport() {
  report.close();
  around.recount();
  held.clear();
  const char name[] = "BLOBMAZE_REPORT";
  if (unset(name)) return;
  FILE *out = fopen(getenv(name), "we");
  if (out == NULL) {
    fprintf(stderr, "blobmaze: %s: %s; no report\n",
            input::quotesetting(name, getenv(name)).c_str(), strerror(errno));
    return;
  }
  report.open(out);
}

// A button the game has read is held until it reads its release.
void noteread(const SDL_Event &e) {
  if (e.type == SDL_JOYBUTTONDOWN) held.insert(e.jbutton.button);
  if (e.type == SDL_JOYBUTTONUP) held.erase(e.jbutton.button);
}

void reportstate() {
  if (!report.on()) return;
  report.note("frames", around.frames());
  if (!picture.empty()) report.note("picture", picture);
  report.note("waiting", around.waiting());
  report.note("paused", feed.paused());
  report.note("sound", sound_on != 0);
  std::string buttons;
  for (int b : held) buttons += (buttons.empty() ? "" : " ") + std::to_string(b);
  report.note("held", buttons);
  if (window != NULL) {
    report.note("window", std::to_string(window->w) + " " + std::to_string(window->h));
    report.note("fullscreen", fullscreen);
  }
  report.flush();
}

void readsettings() {
  kept_path = host::settingspath();
  if (kept_path.empty()) return;
  std::string complaint;
  kept = host::readsettings(kept_path, &complaint);
  if (!complaint.empty()) fprintf(stderr, "blobmaze: %s\n", complaint.c_str());
}

// Keeps what the player changed in this run for the next, over what
// another game kept meanwhile.
void keepchanges(const input::Kept &now) {
  if (kept_path.empty() || now.text() == began.text()) return;
  std::string complaint;
  input::Kept merged;
  if (!host::keepsettings(kept_path, began, now, &merged, &complaint)) {
    fprintf(stderr, "blobmaze: %s\n", complaint.c_str());
    return;
  }
  if (!complaint.empty()) fprintf(stderr, "blobmaze: %s\n", complaint.c_str());
  // The file's settings are now this run's own.
  kept = merged;
  began = now;
}

void keepwhatchanged() {
  if (!started) return;
  input::Kept now = began;
  if (around.soundworked()) now.sound = sound_on != 0;
  if (window_w != start_w || window_h != start_h) {
    now.window_w = window_w;
    now.window_h = window_h;
  }
  if (fullscreen != start_full) now.fullscreen = fullscreen;
  keepchanges(now);
}

void readpadmap() {
  std::vector<std::string> complaints;
  // A variable set for this run wins over the kept setting.
  input::PadMap map = input::padmapfrom(
      [](const char *name) {
        const char *value = getenv(name);
        return value != NULL ? value : kept.padsetting(name);
      },
      &complaints);
  for (const std::string &c : complaints) fprintf(stderr, "blobmaze: %s\n", c.c_str());
  translator() = input::Translator(map);
  translator().usemaps(kept.keymap(), map);
  began = kept;
  input::Kept effective;
  effective.keep(kept.keymap(), map);
  for (const input::PadSetting &s : input::pad_settings)
    if (!input::blank(getenv(s.name))) began.pad[s.name] = effective.pad[s.name];
}

// The window's scale: what the player asked for, or the default, as far
// as the screen takes it.
int windowscale(int width, int height) {
  const char *text = getenv("BLOBMAZE_SCALE");
  bool set = !input::blank(text);
  int asked = set ? host::parsescale(text) : 0;
  int scale = host::windowscale(asked, screen_w, screen_h, width, height);
  if (set && asked == 0)
    fprintf(stderr, "blobmaze: %s is not a whole number from 1 to %d; using %d\n",
            input::quotesetting("BLOBMAZE_SCALE", text).c_str(), host::largest_scale,
            scale);
  else if (asked > scale)
    fprintf(stderr,
            "blobmaze: BLOBMAZE_SCALE=%d makes a %d x %d window, larger than the "
            "%d x %d screen; using %d\n",
            asked, width * asked, height * asked, screen_w, screen_h, scale);
  return scale;
}

bool sameformat(const SDL_Surface *a, const SDL_Surface *b) {
  const SDL_PixelFormat *f = a->format, *g = b->format;
  return f->BitsPerPixel == g->BitsPerPixel && f->Rmask == g->Rmask &&
         f->Gmask == g->Gmask && f->Bmask == g->Bmask;
}

// Opens the window, or fills the screen.  The surface SDL had before is
// gone either way.
bool openmode(int w, int h, bool full) {
  Uint32 flags = SDL_SWSURFACE | (full ? SDL_FULLSCREEN : SDL_RESIZABLE);
  window = __real_SDL_SetVideoMode(w, h, depth, flags);
  if (window == NULL) return false;
  // The game's pictures were made for the first window's pixels.
  if (shadow != NULL && !sameformat(window, shadow)) return false;
  fullscreen = (window->flags & SDL_FULLSCREEN) != 0;
  // One press per press: keys held down are not repeated.
  SDL_EnableKeyRepeat(0, 0);
  stale = true;
  settle_until = SDL_GetTicks() + settle_ms;
  return true;
}

// The largest window there may be, and the full screen's size.
host::Size largestwindow() {
  return host::largestwindow(screen_w, screen_h, picture_w, picture_h);
}

// Full screen at the desktop's own size, so that the picture can fill it
// in whole pixels, whichever SDL this is; the window's size when the
// desktop's is not known.
bool openfullscreen() {
  if (screen_w > 0 && screen_h > 0) {
    host::Size full = largestwindow();
    return openmode(full.w, full.h, true);
  }
  return openmode(window_w, window_h, true);
}

// Goes over to full screen or back to the window; if that cannot be done,
// stays as it was.
void switchmode(bool full, int w, int h) {
  bool was_full = fullscreen;
  if (full ? openfullscreen() : openmode(w, h, false)) return;
  fprintf(stderr, "blobmaze: could not %s: %s\n",
          full ? "fill the screen" : "change the window", SDL_GetError());
  if (was_full ? openfullscreen() : openmode(window_w, window_h, false)) return;
  fprintf(stderr, "blobmaze: the window is lost: %s\n", SDL_GetError());
  window = NULL;
}

Uint32 colour(Uint8 r, Uint8 g, Uint8 b) { return SDL_MapRGB(window->format, r, g, b); }

// Fills a box of the picture's pixels, laid out in the window.
void fillbox(const host::Box &b, const host::Layout &at, Uint32 pixel) {
  SDL_Rect r;
  r.x = (Sint16)(at.x + b.x * at.factor);
  r.y = (Sint16)(at.y + b.y * at.factor);
  r.w = (Uint16)(b.w * at.factor);
  r.h = (Uint16)(b.h * at.factor);
  SDL_FillRect(window, &r, pixel);
}

void drawsign(const host::Sign &sign, const host::Layout &at) {
  fillbox(sign.panel, at, colour(0, 0, 0));
  Uint32 ink = colour(255, 255, 255);
  for (const host::Box &b : sign.ink) fillbox(b, at, ink);
}

// Black round the picture, where a window or screen is larger.
void fillborders(const host::Layout &at, int w, int h) {
  Uint32 black = colour(0, 0, 0);
  SDL_Rect sides[4] = {
      {0, 0, (Uint16)window->w, (Uint16)std::max(at.y, 0)},
      {0, (Sint16)(at.y + h), (Uint16)window->w,
       (Uint16)std::max(window->h - at.y - h, 0)},
      {0, 0, (Uint16)std::max(at.x, 0), (Uint16)window->h},
      {(Sint16)(at.x + w), 0, (Uint16)std::max(window->w - at.x - w, 0),
       (Uint16)window->h},
  };
  for (SDL_Rect &r : sides)
    if (r.w > 0 && r.h > 0) SDL_FillRect(window, &r, black);
}

bool signshowing() {
  return sign_shown && !feed.paused() && (Sint32)(sign_until - SDL_GetTicks()) > 0;
}

// Shows the game's last picture, blown up and centred, with the host's
// signs over it.
int present() {
  stale = false;
  if (window == NULL || shadow == NULL) return -1;
  host::Layout at = host::fit(window->w, window->h, shadow->w, shadow->h);
  fillborders(at, shadow->w * at.factor, shadow->h * at.factor);

  // Only a window smaller than the picture cuts it, and then at factor 1.
  int sx = std::max(-at.x, 0), sy = std::max(-at.y, 0);
  int dx = std::max(at.x, 0), dy = std::max(at.y, 0);
  int w = std::min(shadow->w - sx, (window->w - dx) / at.factor);
  int h = std::min(shadow->h - sy, (window->h - dy) / at.factor);
  if (SDL_MUSTLOCK(window) && SDL_LockSurface(window) < 0) return -1;
  if (SDL_MUSTLOCK(shadow) && SDL_LockSurface(shadow) < 0) {
    if (SDL_MUSTLOCK(window)) SDL_UnlockSurface(window);
    return -1;
  }
  int bytes = shadow->format->BytesPerPixel;
  // The board goes over the picture only as it is shown: the game finds
  // its screen as it left it.
  const records::Keeper::Showing &showing = around.showing();
  if (showing.board)
    board.draw(shadow, showing.table, showing.marked, showing.place, showing.cursor);
  if (around.settingsopen())
    card.drawcard(shadow, around.settingsscreen().card());
  else if (around.cardshown())
    card.drawcard(shadow,
                  input::controlscard(controls_card, translator().keys(),
                                      [](int key) { return desktop.keyname(key); }));
  else if (!around.notice().empty())
    card.drawnote(shadow, around.notice());
  host::scalepixels((Uint8 *)shadow->pixels + sy * shadow->pitch + sx * bytes,
                    shadow->pitch, w, h, bytes,
                    (Uint8 *)window->pixels + dy * window->pitch + dx * bytes,
                    window->pitch, at.factor);
  if (around.cardshown() || around.settingsopen() || !around.notice().empty())
    card.restore(shadow);
  if (showing.board) board.restore(shadow);
  if (SDL_MUSTLOCK(shadow)) SDL_UnlockSurface(shadow);
  if (SDL_MUSTLOCK(window)) SDL_UnlockSurface(window);

  sign_shown = signshowing();
  if (sign_shown) drawsign(host::soundsign(sign_on, shadow->w), at);
  if (feed.paused()) drawsign(host::pausesign(shadow->w, shadow->h), at);
  return __real_SDL_Flip(window);
}

// A tap has reached the game, and the drain it came in is over: the
// switch shows its new state.
void settlesign() {
  if (!sign_due) return;
  sign_due = false;
  sign_on = sound_on != 0;
  sign_until = SDL_GetTicks() + sign_ms;
  sign_shown = true;
  stale = true;
}

void togglefullscreen() {
  if (fullscreen)
    switchmode(false, window_w, window_h);
  else
    switchmode(true, 0, 0);
  present();
}

// The window's new size, once the player has let go of its edge.
void applyresize() {
  if (!resize_due) return;
  resize_due = false;
  if (fullscreen || window == NULL || shadow == NULL) return;
  // Never smaller than the picture itself, nor larger than the screen.
  host::Size largest = largestwindow();
  int w = std::max(std::min(resize_w, largest.w), shadow->w);
  int h = std::max(std::min(resize_h, largest.h), shadow->h);
  if (w == window->w && h == window->h) return;
  switchmode(false, w, h);
  if (!fullscreen && window != NULL) {
    window_w = window->w;
    window_h = window->h;
  }
}

void Desktop::keepsettings(const input::Kept &now) { keepchanges(now); }

// The window's own events: the shell takes the rest.
bool Desktop::ownevent(const SDL_Event &in, input::Command *) {
  switch (in.type) {
    case SDL_VIDEORESIZE:
      resize_due = true;
      resize_w = in.resize.w;
      resize_h = in.resize.h;
      return true;
    case SDL_VIDEOEXPOSE:
      stale = true;
      return true;
  }
  return false;
}

void Desktop::command(input::Command c) {
  if (c == input::fullscreen_command) togglefullscreen();
}

void take(const SDL_Event &in) { around.take(in, translator()); }

// The last message on standard error ends no line.
bool message_open;

// Set by a signal that asks the program to end; the next look at the
// desktop's events turns it into the window's close.
volatile sig_atomic_t quit_asked;
// The first such signal, for the end of a timedemo.
volatile sig_atomic_t quit_signal;

void askquit(int sig) {
  quit_asked = 1;
  if (quit_signal == 0) quit_signal = sig;
}

void readevents() {
  SDL_Event in;
  while (__real_SDL_PollEvent(&in)) take(in);
  if (quit_asked) {
    quit_asked = 0;
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    take(quit);
  }
  applyresize();
}

void Desktop::readbuttons() { readevents(); }

// The sign of a tap shows from the end of the drain it came in.
void Desktop::drainbegins() {
  settlesign();
  if (sign_shown != signshowing()) stale = true;
}

void Desktop::show() {
  if (stale || settling()) present();
}

// While the game is held paused, its sounds wait too, and the window shows
// the pause's sign.
void Desktop::hold(bool held) {
  if (held)
    Mix_Pause(-1);
  else
    Mix_Resume(-1);
  present();
}

void Desktop::soundtapped() { sign_due = true; }

void Desktop::gave(const SDL_Event &e) { noteread(e); }

void Desktop::waitbegins() {
  if (around.showing().board) stale = true;
}

void Desktop::changed() { reportstate(); }

// When the X server goes away, Xlib calls this and ends the program
// after it.  Its own ending says so in two lines and runs SDL's clean-up,
// which under sdl12-compat waits for the dead server for ever; the game
// has nothing left to save, so it ends here, at once.
int displaylost(void *) {
  host::keeper().ends();
  fflush(stdout);
  fprintf(stderr, "blobmaze: lost the display %s (its X server has gone away)\n",
          getenv("DISPLAY") ? getenv("DISPLAY") : "");
  _exit(1);
}

// Hands displaylost to the Xlib that SDL has loaded, if it has: SDL 1.2
// and SDL 2 load it themselves, so it is looked up, not linked.
void watchdisplay() {
  void *xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (xlib == NULL) return;
  typedef int (*IOErrorHandler)(void *);
  typedef IOErrorHandler (*SetIOErrorHandler)(IOErrorHandler);
  SetIOErrorHandler set = (SetIOErrorHandler)dlsym(xlib, "XSetIOErrorHandler");
  if (set != NULL) set(displaylost);
  dlclose(xlib);
}

// SDL started with the game's flags, the sound apart: sdl12-compat does not
// start at all when its audio driver cannot open, where SDL 1.2 starts and
// leaves the device to the mixer.  Here both start without sound then,
// and the game finds no device when it opens the mixer, and plays silent.
int startsdl(Uint32 flags) {
  if (!(flags & SDL_INIT_AUDIO)) return __real_SDL_Init(flags);
  int result = __real_SDL_Init(flags & ~SDL_INIT_AUDIO);
  if (result == 0) SDL_InitSubSystem(SDL_INIT_AUDIO);
  return result;
}

// With a display named and no video driver asked for, SDL that cannot open
// the display goes on to whatever else it has: SDL 1.2 draws the game as
// letters in the terminal, SDL 2 under sdl12-compat on a screen nobody sees.
// Ask for the X display alone then, and say so when it does not open.
int initondisplay(Uint32 flags) {
  if (!(flags & SDL_INIT_VIDEO) || !unset("SDL_VIDEODRIVER")) return startsdl(flags);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  int result = startsdl(flags);
  unsetenv("SDL_VIDEODRIVER");
  if (result < 0 && !SDL_WasInit(SDL_INIT_VIDEO)) {
    fprintf(stderr,
            "blobmaze: cannot open the display %s (is its X server running? "
            "SDL_VIDEODRIVER=dummy runs headless)\n",
            getenv("DISPLAY"));
    SDL_SetError("cannot open the display");
  }
  return result;
}

// Takes ALSA's messages and shows none.
void dropalsa(const char *, int, const char *, int, const char *, ...) {}

// ALSA, which SDL and the mixer have loaded, writes a line to the terminal
// for every place it looks for a sound device and does not find one;
// while quiet, it writes none, and the player reads the game's one line
// on what happened.
void quietalsa(bool quiet) {
  typedef void (*ErrorHandler)(const char *, int, const char *, int, const char *, ...);
  typedef int (*SetErrorHandler)(ErrorHandler);
  void *alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
  if (alsa == NULL) return;
  SetErrorHandler set = (SetErrorHandler)dlsym(alsa, "snd_lib_error_set_handler");
  if (set) set(quiet ? dropalsa : NULL);
  dlclose(alsa);
}

}  // namespace

namespace host {

// SIGTERM, SIGINT and SIGHUP end the game as closing its window does.
// SDL's own handlers push the quit event from inside the handler, and can
// hang on the event queue's lock that the interrupted game holds; this one
// only takes note.  A signal ignored when the program started (nohup)
// stays ignored.  Put in place before SDL starts, which then keeps its
// own handlers out.
void catchquitsignals() {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction was;
    if (sigaction(sig, NULL, &was) != 0 || was.sa_handler == SIG_IGN ||
        was.sa_handler == askquit)
      continue;
    struct sigaction now = {};
    now.sa_handler = askquit;
    sigemptyset(&now.sa_mask);
    now.sa_flags = SA_RESTART;
    sigaction(sig, &now, NULL);
  }
}

int quitsignal() { return quit_signal; }

void ending() {
  // The game's SDL_Quit may have come first, and taken the window with it;
  // the picture the game drew on is the layer's own.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) window = NULL;
  keeper().ends();
  if (message_open) fputc('\n', stderr);
  message_open = false;
  keepwhatchanged();
  if (report.on() && !unset("BLOBMAZE_REPORT")) {
    std::string screen = std::string(getenv("BLOBMAZE_REPORT")) + ".ppm";
    if (writepicture(screen)) report.note("screen", screen);
  }
  reportstate();
}

}  // namespace host

extern "C" {

int __wrap_SDL_Init(Uint32 flags) {
  // Without an X display SDL would draw the game as letters in the
  // terminal; say what is missing instead, and let the game report the
  // failure as it does any other.
  if ((flags & SDL_INIT_VIDEO) && unset("DISPLAY") && unset("SDL_VIDEODRIVER")) {
    fprintf(stderr,
            "blobmaze: no display found (set DISPLAY, or SDL_VIDEODRIVER=dummy to run "
            "headless)\n");
    SDL_SetError("no display");
    return -1;
  }
  readsettings();
  readpadmap();
  openreport();
  host::catchquitsignals();
  quietalsa(true);
  int result = initondisplay(flags);
  quietalsa(false);
  if (result == 0 && (flags & SDL_INIT_VIDEO)) {
    watchdisplay();
    // Before a window of ours is open, SDL tells the desktop's size.
    const SDL_VideoInfo *info = SDL_GetVideoInfo();
    screen_w = info ? info->current_w : 0;
    screen_h = info ? info->current_h : 0;
  }
  return result;
}

// The game asks for the handheld's screen; it gets a surface of that size
// and depth, and the player a window some times bigger, or the whole
// screen.
SDL_Surface *__wrap_SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags) {
  (void)flags;  // the handheld's: hardware, full screen, double buffered
  depth = bpp;
  picture_w = width;
  picture_h = height;
  int scale = windowscale(width, height);
  window_w = width * scale;
  window_h = height * scale;
  if (unset("BLOBMAZE_SCALE") && kept.window_w > 0) {
    // The window as the player left it, as far as the screen takes it.
    host::Size largest = largestwindow();
    window_w = std::max(std::min(kept.window_w, largest.w), width);
    window_h = std::max(std::min(kept.window_h, largest.h), height);
  }

  host::seticon();
  SDL_WM_SetCaption(title, title);
  if (shadow != NULL) {
    SDL_FreeSurface(shadow);
    shadow = NULL;
  }
  // Full screen by way of the window, as F11 does: a window manager that
  // frames the window as it maps can put that frame over a screen filled
  // at once, and hide the picture.
  bool opened =
      fullscreensetting() && openmode(window_w, window_h, false) && openfullscreen();
  if (!opened && !openmode(window_w, window_h, false)) return NULL;

  // The same pixel format as the window, so that pictures the game
  // converts for the screen suit the surface it draws on.
  const SDL_PixelFormat *f = window->format;
  shadow = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, f->BitsPerPixel, f->Rmask,
                                f->Gmask, f->Bmask, f->Amask);
  if (shadow == NULL) return NULL;
  if (f->palette) SDL_SetColors(shadow, f->palette->colors, 0, f->palette->ncolors);
  if (!started) {
    started = true;
    start_w = window_w;
    start_h = window_h;
    start_full = fullscreen;
  }
  present();
  return shadow;
}

int __wrap_SDL_Flip(SDL_Surface *surface) {
  if (surface == NULL || surface != shadow) return __real_SDL_Flip(surface);
  around.flip();
  settlesign();
  int result = present();
  if (report.on()) {
    picture = picturename();
    keeppicture();
  }
  reportstate();
  return result;
}

// The game reads events until a poll finds none: that is one drain, and
// the sound switch is worked at its end.
int __wrap_SDL_PollEvent(SDL_Event *event) { return around.poll(event); }

int __wrap_fprintf(FILE *out, const char *format, ...) {
  va_list args, again;
  va_start(args, format);
  va_copy(again, args);
  int written = vfprintf(out, format, args);
  va_end(args);
  if (out == stderr && written > 0) {
    // The message's end, to see whether it ends its line.
    char text[512];
    int length = vsnprintf(text, sizeof text, format, again);
    if (length > 0 && (size_t)length < sizeof text)
      message_open = text[length - 1] != '\n';
    else
      message_open = format[0] != '\0' && format[strlen(format) - 1] != '\n';
  }
  va_end(again);
  return written;
}

// Without a device the game plays silent and says nothing; a desktop
// player is told why there is no sound, in one line.  Playing without
// sound (-n) never opens the mixer, and needs no word.
int __wrap_Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunksize) {
  quietalsa(true);
  int result = __real_Mix_OpenAudio(frequency, format, channels, chunksize);
  quietalsa(false);
  if (result < 0)
    fprintf(stderr, "blobmaze: playing without sound: %s\n", Mix_GetError());
  return result;
}

// The game opens joystick 0, the handheld's buttons.  Here that is the
// first pad plugged in, passing over motion sensors that show up as
// joysticks; its events are translated, never passed on as they are.
SDL_Joystick *__wrap_SDL_JoystickOpen(int index) {
  (void)index;
  int count = SDL_NumJoysticks();
  for (int i = 0; i < count; i++) {
    if (!input::padlike(SDL_JoystickName(i))) continue;
    SDL_Joystick *pad = __real_SDL_JoystickOpen(i);
    if (pad == NULL) continue;
    translator().usepad(i);
    return pad;
  }
  return NULL;
}

}  // extern "C"
