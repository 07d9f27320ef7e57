// A test host for the game: main.o is linked unchanged and its calls into
// SDL, SDL_mixer and the C library are redirected here (ld --wrap).  While
// a run is faked, the clock is virtual, button presses come from a script,
// random draws can be scripted, and every flip, blit, sound call and the
// hand-over to the menu are recorded instead of made.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>
#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "records/recording.h"
#include "state.h"

extern "C" int blobmaze_main(int argc, char **argv);

namespace harness {

// What the game looked like when a frame was flipped: every number of its
// state (state.h), by the game's own names, and what the test host saw.
#define STATE_NUMBER_number(type, name, shape) type name shape;
#define STATE_NUMBER_grid(type, name, shape)
#define STATE_NUMBER_picture(type, name, shape)
#define STATE_NUMBER_screen(type, name, shape)
#define STATE_NUMBER_chunk(type, name, shape)
#define STATE_NUMBER(type, name, shape, start, kind) \
  STATE_NUMBER_##kind(type, name, shape)
struct Frame {
  GAME_STATE(STATE_NUMBER)
  uint32_t clock;                // the virtual clock at the flip
  bool play;                     // a frame of play, not a banner
  std::vector<uint16_t> pixels;  // 256 x 128, when frames are captured
  std::vector<uint8_t> blended;  // with them: 1 where a blend drew the pixel last
};

struct Blit {
  SDL_Surface *image;
  int x, y;    // destination before clipping
  bool whole;  // no source rectangle
};

struct Record {
  std::vector<Frame> frames;
  std::vector<Blit> blits;
  // The mixer's calls, one line each:
  //   "open FREQUENCY FORMAT CHANNELS CHUNKSIZE" (the format in hex),
  //   "load PATH MODE FREESRC" (Mix_LoadWAV_RW of an SDL_RWFromFile),
  //   "play CHANNEL SOUND LOOPS TICKS", "halt CHANNEL", "close".
  // A sound is named by the file it was loaded from ("blip.wav"), or
  // "NULL".
  std::vector<std::string> sound;
  std::vector<uint32_t> delays;
  // Start-up's calls into SDL, in order: "SDL_Init FLAGS",
  // "SDL_SetVideoMode W H BPP FLAGS", "SDL_JoystickOpen INDEX",
  // "SDL_ShowCursor TOGGLE" (flags in hex).
  std::vector<std::string> startup;
  // The hand-over's calls, in order: "joystick", "audio", "chdir PATH",
  // "execl PATH ARGS".
  std::vector<std::string> handover;
  int draws = 0;                // calls of rand
  bool draws_ran_out = false;   // a call of rand found no scripted draw left
  std::vector<unsigned> seeds;  // calls of srand
  int drains = 0;               // completed event drains
  int drains_since_flip = 0;
  int events = 0;  // events handed to the game
  // The buttons and closes handed to the game, drain by drain, as a
  // recording of the game holds them (records/recording.h).
  std::vector<records::Drain> given;
  bool atexit_sdlquit = false;
  bool ran_out = false;  // the script's drain limit ended the run
  // The game did not end after the drain limit's quit, or flipped more
  // than the script's frame limit: the run was cut short.
  bool stuck = false;
  int status = -1;
  bool exited = false;  // ended through exit() rather than a return
};

struct Script {
  std::vector<std::string> args;
  // Called at the start of every drain (number from 0); may queue events.
  std::function<void(int drain)> ondrain;
  // Called after every flip, with the frame just recorded.
  std::function<void(const Frame &)> onflip;
  uint32_t clock = 1000;      // first reading of the virtual clock
  std::vector<int> draws;     // scripted rand results, used first
  int32_t time = 1700000000;  // what time() reports
  bool pixels = false;        // keep each frame's pixels
  bool blits = false;         // record blits
  int max_drains = 200000;    // then the run is ended with a quit
  int max_frames = 20000;     // then the run is cut short
  bool autostart = false;     // press start whenever the game waits
  bool fail_video = false;    // SDL_SetVideoMode fails
  bool fail_audio = false;    // Mix_OpenAudio fails
};

// Puts every piece of game state back to its value at program load and
// frees what an earlier run loaded.
void resetgame();

// Runs the whole game from main() under the script, in this process.
Record run(const Script &script);

// Queues events for the game's next drains.
void event(const SDL_Event &e);
void press(int button);
void release(int button);
void quitevent();

// Fakes calls while a unit test drives the game's routines directly.
void begin(const Script &script);
// Gives the game three sounds of its own that the mixer never sees, named
// after the files they stand for: eatblob_sound "blip.wav",
// powerpill_sound "goopy.wav", snuffedit_sound "cyber.wav".
void fakesounds();
Record &record();
void end();

// Runs f; returns the status it passed to exit(), or -1 if it returned.
int exits(const std::function<void()> &f);

// Sets the virtual clock readings that SDL_GetTicks returns next.
void ticks(std::vector<uint32_t> readings);

// Brings up the dummy video at the game's mode and loads the pictures
// from the working directory.  For unit tests of the drawing.
void videoup();
void videodown();
void fillscreen(uint16_t colour);
uint16_t pixel(int x, int y);

// What a run of a real program gave.
struct Outcome {
  std::string out, err;
  int status = -1;  // -1 when it was killed or did not end in time
};

// How to run one.
struct Launch {
  std::string program;            // the handheld program unless named
  std::string dir;                // the working directory
  std::vector<std::string> args;  // the command line after the program's name
  // Changes to the environment, after SDL's dummy drivers are set:
  // "NAME=value" sets a variable, "NAME" alone removes it.
  std::vector<std::string> env;
  // Answer the program's first look for events with a quit request, as if
  // the window were closed at once (tests/quitshim.c): a start-up that
  // gets through ends on the start screen with status 0.
  bool quit = false;
};

// Runs the program in its own process; one that says nothing for twenty
// seconds is killed.
Outcome runprogram(const Launch &launch);
// The handheld program in dir with the given video driver.
Outcome runprogram(const std::string &dir, const char *video = "dummy");

// Whether this test program can run programs of its own.  The handheld's
// own build of it cannot: its C library starts no processes.
bool canrunprograms();
// Skips the test that calls it where no program can be run.
#define SKIP_UNLESS_PROGRAMS_RUN() \
  if (!harness::canrunprograms())  \
  GTEST_SKIP() << "this build of the tests cannot run programs"

// Changes the working directory for the life of the object.
class InDir {
 public:
  explicit InDir(const std::string &dir);
  ~InDir();

 private:
  std::string old_;
};

// A fresh folder of the running test's own, named after it, in the
// temporary folder.  It goes with everything in it at the end, unless the
// test has failed by then: a failed test's folder stays for a look, and
// its path is printed.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  const std::string &path() const { return path_; }
  // Writes a file, making the folders on its way.
  void write(const std::string &name, const std::string &bytes) const;
  // Links the source tree's file or folder of that name in.
  void link(const std::string &name) const;

 private:
  std::string path_;
};

// A working directory for whole games: the given maze in all four level
// files, and the game's own pictures and sounds.  The run happens inside.
class GameDir {
 public:
  explicit GameDir(const std::string &level);
  const std::string &path() const { return dir_.path(); }

 private:
  TempDir dir_;
  InDir in_;
};

// A level of the given cells inside a ring of walls.
std::string walled(char inside);
// The offset of cell (x, y) in a level file.
inline int cellat(int x, int y) { return 20 * (y - 1) + (x - 1); }

// A file of tests/fixtures, as it is.
std::string fixture(const std::string &name);
// A list of random draws in tests/fixtures: numbers apart by spaces or
// lines, and comments from # to the end of the line.
std::vector<int> fixturedraws(const std::string &name);

// The draws of start-up that set the ghosts aside (start.draws): the
// seed's draw, ghost 1 on (12, 17) heading along x, the other seven on
// (2, 2), and level file 1.
std::vector<int> startdraws();

}  // namespace harness
