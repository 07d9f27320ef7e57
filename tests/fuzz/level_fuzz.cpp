// A libFuzzer target: the fuzzed bytes are the four level files, the
// buttons and the random draws of a whole game, run from main() in this
// process.  After every flip the game must keep its rules (the player and
// the ghosts inside the maze, blobs counting what is left to eat, lives in
// range: gamestate::brokenrule), and every wait must be one frame at most.
//
// The input, read from the front:
//
//   bytes 0..3  what time() reports (little-endian, signed)
//   bytes 4..7  the clock's first reading in ms (little-endian)
//   byte  8     bit 0: run with "-n" (no sound)
//   then four level files, each two bytes (little-endian) and that many
//   bytes: bits 0..8 of the two are the file's length, bits 14..15 what is
//   wrong with it: 0 nothing, 1 it is missing, 2 it is no regular file (a
//   device), 3 reading it fails
//   then the play: each drain of events takes one byte and each call of
//   rand takes one, in the order the game asks for them.  A drain's byte
//   presses (bit 3 clear) or lets go of (bit 3 set) one of up, left, down,
//   right, start, the sound button or nothing (bits 0..2); 0xFE asks SDL to
//   quit and 0xFF presses quit.  Once the input runs out, or after
//   max_flips flips, every drain asks to quit.
//
// To be quick the game runs on SDL's dummy video without drawing: blits
// only check their pictures, the pictures are blank surfaces of the right
// sizes behind PNG headers that say so, level files are read from memory,
// the sound files are missing, and the sound device, joystick, clock and
// hand-over to the menu are faked here (ld --wrap).

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <errno.h>
#include <fcntl.h>
#include <setjmp.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "game.h"
#include "gamestate.h"
#include "graphics/graphics.h"
#include "shell/clock.h"
#include "wrap/wrap.h"

extern "C" int blobmaze_main(int argc, char **argv);

// The calls of the game taken over here (wrap/wrap.h says how;
// tests/fuzz/CMakeLists.txt links with this list).
//
// The screen, the joystick and the pictures: a dummy screen made once, no
// pad, blank pictures behind the headers their files would have, blits
// that only check what they are given, and a flip that checks the game's
// rules.
WRAP(SDL_Init);
WRAP(SDL_SetVideoMode);
WRAP(SDL_JoystickOpen);
WRAP(SDL_JoystickClose);
WRAP(SDL_ShowCursor);
WRAP(IMG_Load);
WRAP(SDL_UpperBlit);
WRAP(SDL_Flip);
// The buttons, the clock, the random draws and the time: from the input.
WRAP(SDL_PollEvent);
WRAP(SDL_GetTicks);
WRAP(SDL_Delay);
WRAP(rand);
WRAP(srand);
WRAP(time);
// A sound device that plays nothing.
WRAP(Mix_OpenAudio);
WRAP(Mix_PlayChannelTimed);
WRAP(Mix_HaltChannel);
WRAP(Mix_CloseAudio);
// The game's messages, dropped; the level files from the input.
WRAP(printf);
WRAP(fprintf);
WRAP(fopen);
WRAP(open);
// The hand-over to the menu and the game's end, back to the fuzzer.
WRAP(atexit);
WRAP(chdir);
WRAP(execl);
WRAP_NORETURN(exit);

namespace {

const int max_flips = 400;
const uint32_t frame_ms = 80;
const int level_length_mask = 511;
const int level_trouble_shift = 14;

// What is wrong with a level file.
enum Trouble { readable, missing, no_file, unreadable };

// The input being played.
const uint8_t *data;
size_t size, at;

bool ingame;  // the wrapped calls are the game's only while it runs
jmp_buf exit_jump;
SDL_Surface *display;
std::string level_bytes[4];
Trouble level_trouble[4];
int32_t clock_time;
shell::Clock gameclock;
int flips;
bool drain_started;

bool next(uint8_t *byte) {
  if (at >= size) return false;
  *byte = data[at++];
  return true;
}

uint32_t le32() {
  uint32_t v = 0;
  for (int i = 0; i < 4; i++) {
    uint8_t b = 0;
    next(&b);
    v |= (uint32_t)b << (8 * i);
  }
  return v;
}

[[noreturn]] void broken(const std::string &what) {
  __real_fprintf(stderr, "\nbroken after %d flips: %s\n", flips, what.c_str());
  abort();
}

SDL_Event buttonevent(int button, bool down) {
  SDL_Event e;
  memset(&e, 0, sizeof e);
  e.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
  e.jbutton.button = (Uint8)button;
  e.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
  return e;
}

// The event a drain's byte stands for; false for none.
bool drainevent(SDL_Event *e) {
  uint8_t b;
  if (flips >= max_flips || !next(&b) || b == 0xFE) {
    memset(e, 0, sizeof *e);
    e->type = SDL_QUIT;
    return true;
  }
  if (b == 0xFF) {
    *e = buttonevent(button_quit, true);
    return true;
  }
  const int buttons[] = {button_up,    button_left,  button_down, button_right,
                         button_start, button_sound, -1,          -1};
  int button = buttons[b & 7];
  if (button < 0) return false;
  *e = buttonevent(button, !(b & 8));
  return true;
}

// Blank pictures of the game's sizes: a full letters strip, sprites and
// cells of 32 x 32.
SDL_Surface *picture(const char *path) {
  int h = strstr(path, "letters") ? 1820 : 32;
  int w = strstr(path, "letters") ? 16 : 32;
  return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 16, 0xF800, 0x07E0, 0x001F, 0);
}

// A PNG file of a picture of the game's size, its header and end chunk
// alone: what the game looks at before it has the picture loaded.
std::string pngheader(const char *path) {
  uint32_t w = strstr(path, "letters") ? 16 : 32, h = strstr(path, "letters") ? 1820 : 32;
  std::string head("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  for (uint32_t v : {w, h})
    for (int i = 3; i >= 0; i--) head += (char)(v >> (8 * i) & 0xFF);
  return head + std::string("\x08\x02\0\0\0\0\0\0\0", 9) +
         std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12);
}
std::string picture_header;

// Which level file a path names, or -1.
int levelfile(const char *path) {
  const char prefix[] = "./levels/level";
  if (strncmp(path, prefix, sizeof prefix - 1) != 0) return -1;
  int n = path[sizeof prefix - 1] - '1';
  if (n < 0 || n > 3 || path[sizeof prefix] != '\0')
    broken(std::string("opened ") + path);
  return n;
}

bool picturefile(const char *path) { return strncmp(path, "./gfx/", 6) == 0; }

bool known(SDL_Surface *s) {
  if (s == NULL) return false;
  if (s == bletters || s == dude || s == ighost || s == idghost) return true;
  for (SDL_Surface *t : tiles)
    if (s == t) return true;
  for (SDL_Surface *g : letters)
    if (s == g) return true;
  return false;
}

}  // namespace

extern "C" {

int LLVMFuzzerInitialize(int *, char ***) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (__real_SDL_Init(SDL_INIT_VIDEO) < 0) {
    __real_fprintf(stderr, "SDL: %s\n", SDL_GetError());
    __real_exit(1);
  }
  display = __real_SDL_SetVideoMode(256, 128, 16, SDL_SWSURFACE);
  if (display == NULL) {
    __real_fprintf(stderr, "SDL: %s\n", SDL_GetError());
    __real_exit(1);
  }
  return 0;
}

int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t length) {
  data = bytes;
  size = length;
  at = 0;
  clock_time = (int32_t)le32();
  gameclock.start(le32());
  uint8_t flags = 0;
  next(&flags);
  for (std::string &level : level_bytes) {
    uint8_t lo = 0, hi = 0;
    next(&lo);
    next(&hi);
    size_t n = (size_t)((lo | hi << 8) & level_length_mask);
    if (n > size - at) n = size - at;
    level.assign((const char *)data + at, n);
    at += n;
    level_trouble[&level - level_bytes] = (Trouble)(hi >> (level_trouble_shift - 8));
  }
  flips = 0;
  drain_started = false;

  gamestate::reset();
  char name[] = "blobmaze", nosound[] = "-n";
  char *argv[] = {name, nosound, NULL};
  ingame = true;
  if (setjmp(exit_jump) == 0) blobmaze_main(flags & 1 ? 2 : 1, argv);
  ingame = false;
  gamestate::freepictures();
  return 0;
}

// The game's calls.

int __wrap_SDL_Init(Uint32) { return 0; }

SDL_Surface *__wrap_SDL_SetVideoMode(int, int, int, Uint32) { return display; }

SDL_Joystick *__wrap_SDL_JoystickOpen(int) { return NULL; }
void __wrap_SDL_JoystickClose(SDL_Joystick *) {}
int __wrap_SDL_ShowCursor(int) { return 0; }

SDL_Surface *__wrap_IMG_Load(const char *path) { return picture(path); }

int __wrap_SDL_UpperBlit(SDL_Surface *src, SDL_Rect *, SDL_Surface *dst, SDL_Rect *) {
  if (!known(src)) broken("a blit of a picture the game never loaded");
  if (dst != display && !known(dst)) broken("a blit onto an unknown surface");
  return 0;
}

int __wrap_SDL_Flip(SDL_Surface *) {
  flips++;
  std::string rule = gamestate::brokenrule();
  if (!rule.empty()) broken(rule);
  return 0;
}

int __wrap_SDL_PollEvent(SDL_Event *event) {
  if (!drain_started) {
    drain_started = true;
    if (drainevent(event)) return 1;
  }
  drain_started = false;
  return 0;
}

Uint32 __wrap_SDL_GetTicks(void) { return gameclock.now(); }

void __wrap_SDL_Delay(Uint32 ms) {
  if (ms > frame_ms) broken("a wait of " + std::to_string(ms) + " ms");
  gameclock.wait(ms);
}

int __wrap_Mix_OpenAudio(int, Uint16, int, int) { return 0; }
int __wrap_Mix_PlayChannelTimed(int, Mix_Chunk *, int, int) { return -1; }
int __wrap_Mix_HaltChannel(int) { return 0; }
void __wrap_Mix_CloseAudio(void) {}

int __wrap_printf(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  char text[512];
  int n = ingame ? vsnprintf(text, sizeof text, format, ap) : vprintf(format, ap);
  va_end(ap);
  return n;
}

// The game's warnings are formatted and dropped; everything else, the
// fuzzer's own messages too, is written.
int __wrap_fprintf(FILE *stream, const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  char text[512];
  int n =
      ingame ? vsnprintf(text, sizeof text, format, ap) : vfprintf(stream, format, ap);
  va_end(ap);
  return n;
}

// The game looks at each file before it reads it.  The level files are
// what the input says; the pictures are there; the sound files are missing.
int __wrap_open(const char *path, int flags, ...) {
  if (!ingame) {
    va_list ap;
    va_start(ap, flags);
    int mode = (flags & O_CREAT) ? va_arg(ap, int) : 0;
    va_end(ap);
    return __real_open(path, flags, mode);
  }
  int n = levelfile(path);
  Trouble trouble = n >= 0 ? level_trouble[n] : picturefile(path) ? readable : missing;
  switch (trouble) {
    case missing:
      errno = ENOENT;
      return -1;
    case no_file:
      return __real_open("/dev/null", flags);
    default:
      // Any regular file will do: the game only asks what it is.
      return __real_open("/proc/self/exe", flags);
  }
}

FILE *__wrap_fopen(const char *path, const char *mode) {
  if (!ingame) return __real_fopen(path, mode);
  if (picturefile(path)) {
    picture_header = pngheader(path);
    return fmemopen(&picture_header[0], picture_header.size(), mode);
  }
  int n = levelfile(path);
  if (n < 0) return NULL;
  // A folder opens, and every read of it fails.
  if (level_trouble[n] == unreadable) return __real_fopen("/", mode);
  std::string &level = level_bytes[n];
  if (level.empty()) return __real_fopen("/dev/null", mode);
  return fmemopen(&level[0], level.size(), mode);
}

int __wrap_rand(void) {
  if (!ingame) return __real_rand();
  uint8_t b = 0;
  next(&b);
  return b;
}

void __wrap_srand(unsigned) {}

time_t __wrap_time(time_t *t) {
  if (!ingame) return __real_time(t);
  if (t) *t = clock_time;
  return clock_time;
}

int __wrap_atexit(void (*function)(void)) { return ingame ? 0 : __real_atexit(function); }
int __wrap_chdir(const char *path) { return ingame ? 0 : __real_chdir(path); }
int __wrap_execl(const char *, const char *, ...) { return -1; }

void __wrap_exit(int status) {
  if (!ingame) __real_exit(status);
  longjmp(exit_jump, 1);
}

}  // extern "C"
