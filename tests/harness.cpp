#include "harness.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <setjmp.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

// Whether programs can be run (runprogram): everywhere but on the
// handheld's own C library.
#ifndef BLOBMAZE_PROGRAMS
#define BLOBMAZE_PROGRAMS 1
#endif
#if BLOBMAZE_PROGRAMS
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#endif

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "game.h"
#include "gamestate.h"
#include "ghosts/ghosts.h"
#include "graphics/graphics.h"
#include "maze/maze.h"
#include "records/draws.h"
#include "shell/clock.h"
#include "sound/sound.h"
#include "wrap/wrap.h"

// The calls of the game that the test host takes over (wrap/wrap.h says
// how; tests/CMakeLists.txt links the tests with this list).  Outside a
// faked run each goes straight through, recorded at most.
//
// The buttons, the virtual clock and its waits, and the random draws and
// the time that seeds them: scripted.
WRAP(SDL_PollEvent);
WRAP(SDL_GetTicks);
WRAP(SDL_Delay);
WRAP(rand);
WRAP(srand);
WRAP(time);
// Every frame with the game's state (and its pixels), and what each blit
// drew.
WRAP(SDL_Flip);
WRAP(SDL_UpperBlit);
// Start-up's calls, recorded; the video mode may fail on purpose, and a
// faked run's screen starts black.
WRAP(SDL_Init);
WRAP(SDL_SetVideoMode);
WRAP(SDL_JoystickOpen);
WRAP(SDL_ShowCursor);
// Every mixer call and the file each sound came from, recorded; the sound
// device may fail on purpose.
WRAP(Mix_OpenAudio);
WRAP(Mix_PlayChannelTimed);
WRAP(Mix_HaltChannel);
WRAP(Mix_CloseAudio);
WRAP(SDL_RWFromFile);
WRAP(Mix_LoadWAV_RW);
// The hand-over to the menu, recorded instead of made, and the game's end,
// which returns to the test.
WRAP(SDL_JoystickClose);
WRAP(chdir);
WRAP(execl);
WRAP(atexit);
WRAP_NORETURN(exit);

namespace fs = std::filesystem;

namespace harness {
namespace {

// The tests run headless, on SDL's dummy drivers, unless told otherwise.
struct Headless {
  Headless() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
} headless;

bool faking = false;
Script script;
Record rec;
std::deque<SDL_Event> queue;
// The script's draws, then glibc's generator's, as the layers give them.
records::ScriptedDraws draws;
std::deque<uint32_t> readings;
shell::Clock gameclock;
bool drain_started = false;
int ticks_since_flip = 0;
// exit() jumps back to run() or exits() with its status + 1, and a game
// that would never end jumps back to run() with stuck_jump.
jmp_buf exit_jump;
bool exit_armed = false;  // inside run() or exits()
const int stuck_jump = 1000;

void stuck() {
  if (!exit_armed) return;
  exit_armed = false;
  longjmp(exit_jump, stuck_jump);
}

// What each file source and each sound came from.
std::map<SDL_RWops *, std::string> sources;
std::map<Mix_Chunk *, std::string> soundnames;
Mix_Chunk fakes[3];
const char *const fakenames[3] = {"blip.wav", "goopy.wav", "cyber.wav"};

std::string hex(unsigned value) {
  char text[16];
  snprintf(text, sizeof text, "0x%X", value);
  return text;
}

std::string soundname(Mix_Chunk *chunk) {
  if (chunk == NULL) return "NULL";
  for (int i = 0; i < 3; i++)
    if (chunk == &fakes[i]) return fakenames[i];
  auto found = soundnames.find(chunk);
  return found != soundnames.end() ? found->second : "unknown";
}
// Which screen pixels a blend drew last, while frames are captured.
std::vector<uint8_t> blendmask;

Frame snapshot() {
  Frame f;
#define SNAP_number(name) memcpy(&f.name, &name, sizeof name);
#define SNAP_grid(name)
#define SNAP_picture(name)
#define SNAP_screen(name)
#define SNAP_chunk(name)
#define SNAP(type, name, shape, start, kind) SNAP_##kind(name)
  GAME_STATE(SNAP)
  f.clock = gameclock.now();
  // Only a frame of play reads the clock before its flip.
  f.play = ticks_since_flip > 0;
  return f;
}

std::vector<uint16_t> screenpixels() {
  std::vector<uint16_t> out(256 * 128);
  SDL_LockSurface(screen);
  for (int y = 0; y < 128; y++)
    memcpy(&out[y * 256], (uint8_t *)screen->pixels + y * screen->pitch, 256 * 2);
  SDL_UnlockSurface(screen);
  return out;
}

// Notes what a blit to the screen drew over the rectangle it ended up
// with: blended where the picture has alpha, opaque elsewhere, and nothing
// where its colour key left the screen as it was.  (dx, dy) is where in
// the picture the screen's (0, 0) falls.
void markblend(SDL_Surface *picture, int dx, int dy, const SDL_Rect &drawn) {
  SDL_PixelFormat *f = picture->format;
  bool alpha =
      (picture->flags & SDL_SRCALPHA) && (f->Amask || f->alpha != SDL_ALPHA_OPAQUE);
  bool keyed = picture->flags & SDL_SRCCOLORKEY;
  SDL_LockSurface(picture);
  for (int y = drawn.y; y < drawn.y + drawn.h; y++) {
    for (int x = drawn.x; x < drawn.x + drawn.w; x++) {
      Uint32 p = 0;
      memcpy(&p,
             (uint8_t *)picture->pixels + (y + dy) * picture->pitch +
                 (x + dx) * f->BytesPerPixel,
             f->BytesPerPixel);
      if (!(keyed && p == f->colorkey)) blendmask[y * 256 + x] = alpha;
    }
  }
  SDL_UnlockSurface(picture);
}

// An event handed to the game, noted for the drain it came in.
void notegiven(const SDL_Event &e) {
  records::Change c;
  switch (e.type) {
    case SDL_JOYBUTTONDOWN:
      c = {records::Change::press, e.jbutton.button};
      break;
    case SDL_JOYBUTTONUP:
      c = {records::Change::release, e.jbutton.button};
      break;
    case SDL_QUIT:
      c = {records::Change::quit, 0};
      break;
    default:
      return;
  }
  if (rec.given.empty() || rec.given.back().index != (uint64_t)rec.drains)
    rec.given.push_back({(uint64_t)rec.drains, {}});
  rec.given.back().changes.push_back(c);
}

void buttonevent(Uint8 type, int button) {
  SDL_Event e;
  memset(&e, 0, sizeof e);
  e.type = type;
  e.jbutton.which = 0;
  e.jbutton.button = (Uint8)button;
  e.jbutton.state = type == SDL_JOYBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  event(e);
}

}  // namespace

void resetgame() {
  if (audio_open) __real_Mix_CloseAudio();
  gamestate::reset();
}

void begin(const Script &s) {
  script = s;
  rec = Record();
  queue.clear();
  sources.clear();
  soundnames.clear();
  draws.forget();
  draws.give(s.draws);
  readings.clear();
  gameclock.start(s.clock);
  drain_started = false;
  ticks_since_flip = 0;
  blendmask.assign(256 * 128, 0);
  faking = true;
}

Record &record() { return rec; }

void end() { faking = false; }

void fakesounds() {
  eatblob_sound = &fakes[0];
  powerpill_sound = &fakes[1];
  snuffedit_sound = &fakes[2];
}

void ticks(std::vector<uint32_t> r) { readings.assign(r.begin(), r.end()); }

void event(const SDL_Event &e) { queue.push_back(e); }
void press(int button) { buttonevent(SDL_JOYBUTTONDOWN, button); }
void release(int button) { buttonevent(SDL_JOYBUTTONUP, button); }
void quitevent() {
  SDL_Event e;
  memset(&e, 0, sizeof e);
  e.type = SDL_QUIT;
  event(e);
}

Record run(const Script &s) {
  resetgame();
  begin(s);
  std::vector<std::string> args = s.args;
  args.insert(args.begin(), "blobmaze");
  std::vector<char *> argv;
  for (std::string &a : args) argv.push_back(&a[0]);
  argv.push_back(NULL);
  int status = setjmp(exit_jump);
  exit_armed = status == 0;
  if (status == 0) {
    rec.status = blobmaze_main((int)args.size(), argv.data());
    exit_armed = false;
  } else if (status == stuck_jump) {
    rec.stuck = true;
  } else {
    rec.exited = true;
    rec.status = status - 1;
  }
  end();
  fflush(stdout);
  gamestate::freepictures();
  if (audio_open) __real_Mix_CloseAudio();
  audio_open = 0;
  SDL_Quit();
  return rec;
}

int exits(const std::function<void()> &f) {
  int status = setjmp(exit_jump);
  exit_armed = status == 0;
  if (status != 0) return status - 1;
  f();
  exit_armed = false;
  return -1;
}

void videoup() {
  resetgame();
  SDL_Init(SDL_INIT_VIDEO);
  screen = SDL_SetVideoMode(
      256, 128, 16, SDL_HWSURFACE | SDL_HWPALETTE | SDL_DOUBLEBUF | SDL_FULLSCREEN);
  graphicssetup();
  projectionsetup();
  fillscreen(0);
}

void videodown() {
  gamestate::freepictures();
  SDL_Quit();
  screen = NULL;
}

void fillscreen(uint16_t colour) {
  SDL_Rect all = {0, 0, 256, 128};
  SDL_FillRect(screen, &all, colour);
}

uint16_t pixel(int x, int y) {
  SDL_LockSurface(screen);
  uint16_t p = ((uint16_t *)((uint8_t *)screen->pixels + y * screen->pitch))[x];
  SDL_UnlockSurface(screen);
  return p;
}

InDir::InDir(const std::string &dir) : old_(fs::current_path()) { fs::current_path(dir); }

InDir::~InDir() { fs::current_path(old_); }

bool canrunprograms() { return BLOBMAZE_PROGRAMS; }

#if BLOBMAZE_PROGRAMS
Outcome runprogram(const Launch &launch) {
  std::string program = launch.program.empty() ? BLOBMAZE_HANDHELD : launch.program;
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) abort();
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    if (__real_chdir(launch.dir.c_str()) != 0) _exit(127);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The program's home, data and settings are the test's own, never the
    // tester's.
    static const char *const places[][2] = {
        {"HOME", "home"}, {"XDG_DATA_HOME", "data"}, {"XDG_CONFIG_HOME", "config"}};
    for (const auto &place : places) {
      std::string folder = launch.dir + "/." + place[1];
      mkdir(folder.c_str(), 0755);
      setenv(place[0], folder.c_str(), 1);
    }
    if (launch.quit) {
      setenv("LD_PRELOAD", BLOBMAZE_QUITSHIM, 1);
      // The library comes before the sanitizer's, which is fine here.
      const char *asan = getenv("ASAN_OPTIONS");
      std::string options = std::string(asan ? asan : "") + ":verify_asan_link_order=0";
      setenv("ASAN_OPTIONS", options.c_str(), 1);
    }
    for (const std::string &change : launch.env) {
      size_t equals = change.find('=');
      if (equals == std::string::npos)
        unsetenv(change.c_str());
      else
        setenv(change.substr(0, equals).c_str(), change.c_str() + equals + 1, 1);
    }
    // execv: execl is the game's, and is faked in this program.
    std::vector<char *> argv = {&program[0]};
    for (const std::string &a : launch.args)
      argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(NULL);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  Outcome o;
  struct pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open = 2;
  while (open > 0) {
    if (poll(fds, 2, 20000) <= 0) {
      kill(pid, SIGKILL);
      break;
    }
    for (int i = 0; i < 2; i++) {
      if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buf[4096];
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        fds[i].fd = -1;
        open--;
      } else {
        (i == 0 ? o.out : o.err).append(buf, (size_t)n);
      }
    }
  }
  close(out[0]);
  close(err[0]);
  int status;
  waitpid(pid, &status, 0);
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return o;
}
#else
Outcome runprogram(const Launch &) {
  ADD_FAILURE() << "runprogram in a build that cannot run programs: "
                   "SKIP_UNLESS_PROGRAMS_RUN() first";
  return Outcome();
}
#endif

Outcome runprogram(const std::string &dir, const char *video) {
  Launch launch;
  launch.dir = dir;
  launch.env = {std::string("SDL_VIDEODRIVER=") + video};
  return runprogram(launch);
}

TempDir::TempDir() {
  std::string name = "blobmaze";
  const ::testing::UnitTest *tests = ::testing::UnitTest::GetInstance();
  if (const ::testing::TestInfo *test = tests->current_test_info())
    name += std::string("-") + test->test_suite_name() + "." + test->name();
  else if (const ::testing::TestSuite *suite = tests->current_test_suite())
    name += std::string("-") + suite->name();
  for (char &c : name)
    if (c == '/') c = '_';
  std::string pattern = (fs::temp_directory_path() / (name + "-XXXXXX")).string();
  if (!mkdtemp(&pattern[0])) abort();
  path_ = pattern;
}

TempDir::~TempDir() {
  if (::testing::Test::HasFailure()) {
    fprintf(stderr, "the failed test's files are kept in %s\n", path_.c_str());
    return;
  }
  std::error_code error;
  fs::remove_all(path_, error);
  if (error)
    fprintf(stderr, "could not remove %s: %s\n", path_.c_str(), error.message().c_str());
}

void TempDir::write(const std::string &name, const std::string &bytes) const {
  fs::path file = fs::path(path_) / name;
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out << bytes;
  if (!out.flush()) abort();
}

void TempDir::link(const std::string &name) const {
  fs::path at = fs::path(path_) / name;
  fs::create_directories(at.parent_path());
  fs::create_symlink(fs::path(BLOBMAZE_SOURCE_DIR) / name, at);
}

GameDir::GameDir(const std::string &level) : in_(dir_.path()) {
  for (int n = 1; n <= 4; n++) dir_.write("levels/level" + std::to_string(n), level);
  dir_.link("gfx");
  dir_.link("sounds");
}

std::string walled(char inside) {
  std::string level(400, inside);
  for (int o = 0; o < 400; o++) {
    int x = o % 20 + 1, y = o / 20 + 1;
    if (x == 1 || x == 20 || y == 1 || y == 20) level[o] = '2';
  }
  return level;
}

std::string fixture(const std::string &name) {
  std::string path = std::string(BLOBMAZE_SOURCE_DIR) + "/tests/fixtures/" + name;
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)),
                    std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) ADD_FAILURE() << "cannot read " << path;
  if (bytes.empty()) ADD_FAILURE() << path << " is missing or empty";
  return bytes;
}

std::vector<int> fixturedraws(const std::string &name) {
  std::istringstream lines(fixture(name));
  std::vector<int> draws;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line.substr(0, line.find('#')));
    for (std::string word; words >> word;) {
      char *end;
      long draw = strtol(word.c_str(), &end, 10);
      if (*end != '\0' || draw < 0 || draw > RAND_MAX) {
        ADD_FAILURE() << name << ": " << word << " is no draw of rand()";
        continue;
      }
      draws.push_back((int)draw);
    }
  }
  return draws;
}

std::vector<int> startdraws() { return fixturedraws("start.draws"); }

}  // namespace harness

using namespace harness;

extern "C" {

int __wrap_SDL_PollEvent(SDL_Event *event) {
  if (!faking) return __real_SDL_PollEvent(event);
  if (!drain_started) {
    drain_started = true;
    if (script.ondrain) script.ondrain(rec.drains);
    // The first drain after a flip belongs to a frame of play or opens a
    // wait; any later one is a wait going round.
    if (script.autostart && rec.drains_since_flip >= 1) press(button_start);
    if (rec.drains >= script.max_drains && !rec.ran_out) {
      rec.ran_out = true;
      quitevent();
    }
    // A game that goes on after that quit would never end.
    if (rec.ran_out && rec.drains >= script.max_drains + 1000) stuck();
  }
  if (!queue.empty()) {
    *event = queue.front();
    queue.pop_front();
    rec.events++;
    notegiven(*event);
    return 1;
  }
  drain_started = false;
  rec.drains++;
  rec.drains_since_flip++;
  return 0;
}

Uint32 __wrap_SDL_GetTicks(void) {
  if (!faking) return __real_SDL_GetTicks();
  ticks_since_flip++;
  if (!readings.empty()) {
    gameclock.set(readings.front());
    readings.pop_front();
  }
  return gameclock.now();
}

void __wrap_SDL_Delay(Uint32 ms) {
  if (!faking) return __real_SDL_Delay(ms);
  rec.delays.push_back(ms);
  gameclock.wait(ms);
}

int __wrap_SDL_Flip(SDL_Surface *surface) {
  if (!faking) return __real_SDL_Flip(surface);
  if ((int)rec.frames.size() >= script.max_frames) stuck();
  rec.frames.push_back(snapshot());
  if (script.pixels) {
    rec.frames.back().pixels = screenpixels();
    rec.frames.back().blended = blendmask;
  }
  rec.drains_since_flip = 0;
  ticks_since_flip = 0;
  int result = __real_SDL_Flip(surface);
  if (script.onflip) script.onflip(rec.frames.back());
  return result;
}

int __wrap_SDL_UpperBlit(SDL_Surface *src, SDL_Rect *srcrect, SDL_Surface *dst,
                         SDL_Rect *dstrect) {
  if (faking && script.blits && dst == screen)
    rec.blits.push_back(
        {src, dstrect ? dstrect->x : 0, dstrect ? dstrect->y : 0, srcrect == NULL});
  // SDL clips the destination rectangle in place and moves the source
  // along with it.
  int dx = (srcrect ? srcrect->x : 0) - (dstrect ? dstrect->x : 0);
  int dy = (srcrect ? srcrect->y : 0) - (dstrect ? dstrect->y : 0);
  int result = __real_SDL_UpperBlit(src, srcrect, dst, dstrect);
  if (faking && script.pixels && dst == screen && dstrect && result == 0)
    markblend(src, dx, dy, *dstrect);
  return result;
}

int __wrap_rand(void) {
  if (!faking) return __real_rand();
  rec.draws++;
  if (!draws.scripted()) rec.draws_ran_out = true;
  return draws.next();
}

void __wrap_srand(unsigned seed) {
  if (faking) rec.seeds.push_back(seed);
  draws.seed(seed);
  __real_srand(seed);
}

time_t __wrap_time(time_t *t) {
  if (!faking) return __real_time(t);
  if (t) *t = script.time;
  return script.time;
}

int __wrap_chdir(const char *path) {
  if (!faking) return __real_chdir(path);
  rec.handover.push_back(std::string("chdir ") + path);
  return 0;
}

int __wrap_execl(const char *path, const char *arg, ...) {
  // The hand-over is recorded, never made.
  std::string call = std::string(path) + " " + (arg ? arg : "(null)");
  va_list ap;
  va_start(ap, arg);
  for (const char *a = arg ? va_arg(ap, const char *) : NULL; a;
       a = va_arg(ap, const char *))
    call += std::string(" ") + a;
  va_end(ap);
  rec.handover.push_back("execl " + call);
  errno = ENOENT;
  return -1;
}

int __wrap_atexit(void (*function)(void)) {
  if (!faking) return __real_atexit(function);
  if (function == SDL_Quit) rec.atexit_sdlquit = true;
  return 0;
}

void __wrap_exit(int status) {
  if (!faking) __real_exit(status);
  if (!exit_armed) {
    fprintf(stderr,
            "the game ended with exit(%d) outside harness::run or harness::exits\n",
            status);
    abort();
  }
  exit_armed = false;
  longjmp(exit_jump, status + 1);
}

int __wrap_Mix_PlayChannelTimed(int channel, Mix_Chunk *chunk, int loops, int ticks) {
  if (!faking) return __real_Mix_PlayChannelTimed(channel, chunk, loops, ticks);
  rec.sound.push_back("play " + std::to_string(channel) + " " + soundname(chunk) + " " +
                      std::to_string(loops) + " " + std::to_string(ticks));
  // The fake sounds hold nothing to play.
  for (Mix_Chunk &fake : fakes)
    if (chunk == &fake) return 0;
  return __real_Mix_PlayChannelTimed(channel, chunk, loops, ticks);
}

int __wrap_Mix_HaltChannel(int channel) {
  if (faking) rec.sound.push_back("halt " + std::to_string(channel));
  // Unit tests halt with no device; SDL_mixer must not see that after an
  // earlier test closed its device, since it keeps its channel count.
  int frequency, channels;
  Uint16 format;
  if (!Mix_QuerySpec(&frequency, &format, &channels)) return 0;
  return __real_Mix_HaltChannel(channel);
}

int __wrap_Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunksize) {
  if (!faking) return __real_Mix_OpenAudio(frequency, format, channels, chunksize);
  rec.sound.push_back("open " + std::to_string(frequency) + " " + hex(format) + " " +
                      std::to_string(channels) + " " + std::to_string(chunksize));
  if (script.fail_audio) {
    SDL_SetError("no sound here");
    return -1;
  }
  return __real_Mix_OpenAudio(frequency, format, channels, chunksize);
}

SDL_RWops *__wrap_SDL_RWFromFile(const char *path, const char *mode) {
  SDL_RWops *source = __real_SDL_RWFromFile(path, mode);
  if (faking) sources[source] = std::string(path) + " " + mode;
  return source;
}

Mix_Chunk *__wrap_Mix_LoadWAV_RW(SDL_RWops *source, int freesrc) {
  if (!faking) return __real_Mix_LoadWAV_RW(source, freesrc);
  std::string from = sources.count(source) ? sources[source] : "unknown";
  sources.erase(source);
  rec.sound.push_back("load " + from + " " + std::to_string(freesrc));
  Mix_Chunk *chunk = __real_Mix_LoadWAV_RW(source, freesrc);
  if (chunk) soundnames[chunk] = fs::path(from.substr(0, from.rfind(' '))).filename();
  return chunk;
}

void __wrap_Mix_CloseAudio(void) {
  if (faking) {
    rec.sound.push_back("close");
    rec.handover.push_back("audio");
  }
  __real_Mix_CloseAudio();
}

void __wrap_SDL_JoystickClose(SDL_Joystick *joystick) {
  if (faking) rec.handover.push_back("joystick");
  __real_SDL_JoystickClose(joystick);
}

int __wrap_SDL_Init(Uint32 flags) {
  if (faking) rec.startup.push_back("SDL_Init " + hex(flags));
  return __real_SDL_Init(flags);
}

SDL_Surface *__wrap_SDL_SetVideoMode(int w, int h, int bpp, Uint32 flags) {
  if (!faking) return __real_SDL_SetVideoMode(w, h, bpp, flags);
  rec.startup.push_back("SDL_SetVideoMode " + std::to_string(w) + " " +
                        std::to_string(h) + " " + std::to_string(bpp) + " " + hex(flags));
  if (script.fail_video) {
    SDL_SetError("no such mode");
    return NULL;
  }
  return __real_SDL_SetVideoMode(w, h, bpp, flags);
}

SDL_Joystick *__wrap_SDL_JoystickOpen(int index) {
  if (faking) rec.startup.push_back("SDL_JoystickOpen " + std::to_string(index));
  return __real_SDL_JoystickOpen(index);
}

// The dummy screen starts out with whatever memory held; a faked run
// starts from black so that its pictures can be compared.
int __wrap_SDL_ShowCursor(int toggle) {
  int result = __real_SDL_ShowCursor(toggle);
  if (faking) rec.startup.push_back("SDL_ShowCursor " + std::to_string(toggle));
  if (faking && screen) fillscreen(0);
  return result;
}

}  // extern "C"
