// The desktop program's entry, which takes over one call: the C library's
// start-up calls __wrap_main, and the game's own main is __real_main.

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <new>
#include <string>
#include <utility>
#include <vector>

#include "host/keeping.h"
#include "host/start.h"
#include "input/settings.h"
#include "records/recording.h"
#include "records/scores.h"
#include "records/textfile.h"
#include "wrap/wrap.h"

#if !defined(BLOBMAZE_VERSION) || !defined(BLOBMAZE_INSTALLED_DATA)
#error the build names the version and the installed data folder
#endif

// Finds the game's data and answers --help and --version before the game
// starts.
WRAP_AS(main, int(int, char **));

namespace {

// Where this program is, its links followed.
std::string programpath(const char *argv0) {
  char path[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length > 0) return std::string(path, (size_t)length);
  if (argv0 != nullptr && strchr(argv0, '/') != nullptr &&
      realpath(argv0, path) != nullptr)
    return path;
  return "";
}

// The source tree a program in its build tree was built from, which the
// build writes beside it; "" for a program anywhere else, installed or
// packaged, which knows no source tree.
std::string sourcetree(const std::string &program) {
  size_t slash = program.rfind('/');
  if (slash == std::string::npos) return "";
  FILE *file =
      fopen((program.substr(0, slash + 1) + host::source_tree_file).c_str(), "r");
  if (file == NULL) return "";
  char line[PATH_MAX + 2];
  std::string tree;
  if (fgets(line, sizeof line, file) != NULL) tree = line;
  fclose(file);
  while (!tree.empty() && (tree.back() == '\n' || tree.back() == '\r')) tree.pop_back();
  return !tree.empty() && tree[0] == '/' ? tree : "";
}

// --help and --version: status 0 once the whole text is out, and 1 with a
// line saying why when it could not be written.
int answer(const std::string &text, const char *what) {
  if (host::writeall(stdout, text)) return 0;
  fprintf(stderr, "blobmaze: could not write the %s: %s\n", what, strerror(errno));
  return 1;
}

// Where the desktop keeps the table of best scores.
class ScoresOnDisk : public records::ScoreStore {
 public:
  explicit ScoresOnDisk(const std::string &path) : file_(path) {}
  records::Table read() override { return file_.read(); }
  int enter(const records::Score &score) override { return file_.enter(score); }
  const std::string &path() const { return file_.path(); }
  bool keeping() const { return file_.keeping(); }

 private:
  records::ScoreFile file_;
};

// --scores: the table, best first.
int showscores(ScoresOnDisk *store) {
  if (store == NULL) {
    fprintf(stderr,
            "blobmaze: no place for the best scores: neither XDG_DATA_HOME nor HOME "
            "is set to a full path\n");
    return 1;
  }
  records::Table table = store->read();
  // Why the table cannot be shown has been said.
  if (!store->keeping()) return 1;
  std::string text;
  if (table.scores().empty()) {
    text = "No best scores yet (" + store->path() + ")\n";
  } else {
    text = "Best scores (" + store->path() + "):\n";
    int rank = 1;
    for (const records::Score &s : table.scores()) {
      char line[64];
      snprintf(line, sizeof line, "%3d  %8d  %s%s%s\n", rank++, (int)s.points,
               s.date.c_str(), s.name.empty() ? "" : "  ", s.name.c_str());
      text += line;
    }
  }
  return answer(text, "table of best scores");
}

// A long game is a few hundred kilobytes; a file far larger is none.
const size_t recording_most = 64 << 20;

// The whole of a recording's file; false with errno when it cannot be read.
// A FIFO or a device is not read at all: nothing says when it would end.
// Read into room of the file's size, so that nothing holds twice the file.
bool readall(const std::string &path, std::string *text) {
  int fd = records::openregular(path, O_RDONLY);
  if (fd < 0) return false;
  struct stat about;
  int error = 0;
  if (fstat(fd, &about) != 0)
    error = errno;
  else if ((uint64_t)about.st_size > recording_most)
    error = EFBIG;
  if (error == 0) {
    text->resize((size_t)about.st_size);
    size_t got = 0;
    while (got < text->size()) {
      ssize_t n = read(fd, &(*text)[got], text->size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) error = errno;
      if (n <= 0) break;
      got += (size_t)n;
    }
    // A file that shrank as it was read is read as far as it went.
    text->resize(got);
  }
  close(fd);
  errno = error;
  return error == 0;
}

// --record: the game goes into a new file beside the one named, which
// takes that one's place only once the game has begun (shown its first
// picture); a game that did not begin leaves an earlier recording as it
// was.  The file holds whole lines only: a line the disk or a size limit
// cuts short is taken back, and the recording ends there, playable.
struct NewRecording {
  std::string target, fresh;
  int fd = -1;
  off_t whole = 0;  // the bytes of the whole lines written
  bool placed = false;
};
NewRecording recording_out;

bool startrecordingfile(const std::string &name) {
  NewRecording &r = recording_out;
  // The game changes into its data's folder before it begins: a name from
  // the folder it was started in is made whole first.
  r.target = name;
  char here[PATH_MAX];
  if (name[0] != '/' && getcwd(here, sizeof here) != NULL)
    r.target = std::string(here) + "/" + name;
  // Only a file is ever replaced by a recording.
  struct stat about;
  if (stat(r.target.c_str(), &about) == 0 && !S_ISREG(about.st_mode)) {
    errno = S_ISDIR(about.st_mode) ? EISDIR : EINVAL;
    return false;
  }
  r.fd = records::opennew(r.target, &r.fresh);
  return r.fd >= 0;
}

// A game that has begun takes the old recording's place, once it has a
// whole line to give.
bool placerecording() {
  NewRecording &r = recording_out;
  if (r.placed || r.whole == 0 || host::keeper().frames() == 0) return true;
  if (rename(r.fresh.c_str(), r.target.c_str()) != 0) return false;
  r.placed = true;
  return true;
}

// A line of the recording.
bool recordline(const std::string &line) {
  NewRecording &r = recording_out;
  if (r.fd < 0) return false;
  if (!records::writeall(r.fd, line)) {
    int error = errno;
    // Only whole lines stay.
    if (ftruncate(r.fd, r.whole) == 0) lseek(r.fd, r.whole, SEEK_SET);
    errno = error;
    return false;
  }
  r.whole += (off_t)line.size();
  return placerecording();
}

// The program ends: the recording of a game that began takes its place,
// any other goes.
void endrecordingfile() {
  NewRecording &r = recording_out;
  if (r.fd < 0) return;
  close(r.fd);
  r.fd = -1;
  if (!placerecording() || !r.placed) unlink(r.fresh.c_str());
}

// Descriptors 0, 1 and 2 closed when the program starts would be the
// first files it opens, and the game's messages would go into them: a
// recording or the table of scores.  They are held open on /dev/null.
void holdstandardfiles() {
  for (int fd = 0; fd <= 2; fd++) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int null = open("/dev/null", O_RDWR);
    if (null >= 0 && null != fd) {
      dup2(null, fd);
      close(null);
    }
  }
}

// BLOBMAZE_REPORT names a file from the folder the program was started
// in, whichever folder the game's data is then read from.
void fixreportpath() {
  const char *report = getenv("BLOBMAZE_REPORT");
  if (report == NULL || report[0] == '\0' || report[0] == '/') return;
  char here[PATH_MAX];
  if (getcwd(here, sizeof here) == NULL) return;
  setenv("BLOBMAZE_REPORT", (std::string(here) + "/" + report).c_str(), 1);
}

// The game's status when it has ended: for a timedemo, its line; for a
// replay, whether it ended as the recorded game did.
bool timedemo;
struct timespec started;

void atend() {
  host::ending();
  endrecordingfile();
  const records::Keeper &k = host::keeper();
  // A game that stopped before its first picture has said why; there is
  // nothing to measure or to hold to the recording.
  if (k.frames() == 0) return;
  if (timedemo && host::quitsignal() != 0) {
    fflush(stdout);
    fprintf(stderr,
            "blobmaze: the timedemo was stopped by signal %d (%s) after %llu "
            "frames\n",
            host::quitsignal(), strsignal(host::quitsignal()),
            (unsigned long long)k.frames());
    _exit(1);
  }
  if (timedemo) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    double seconds =
        (double)(now.tv_sec - started.tv_sec) + (now.tv_nsec - started.tv_nsec) / 1e9;
    // On a line of its own, after the game's messages, which end none.
    printf("\n%llu frames in %.3f s, %.1f frames/s, final score %d\n",
           (unsigned long long)k.frames(), seconds,
           seconds > 0 ? (double)k.frames() / seconds : 0.0, (int)k.lastscore());
    fflush(stdout);
  }
  const records::Recording &r = k.replaying();
  if (k.mode() == records::Keeper::replay && k.stopped()) {
    // Not the recording's fault: the player has seen enough.
    fprintf(stderr,
            "blobmaze: the replay was stopped by the player after %llu pictures\n",
            (unsigned long long)k.frames());
    return;
  }
  if (k.mode() == records::Keeper::replay && r.ended &&
      (r.frames != k.frames() || r.score != k.lastscore())) {
    fprintf(
        stderr,
        "blobmaze: the replay ended otherwise than the recorded game: %llu pictures and "
        "score %d, not %llu and %lld\n",
        (unsigned long long)k.frames(), (int)k.lastscore(), (unsigned long long)r.frames,
        (long long)r.score);
    fflush(stdout);
    _exit(1);
  }
}

}  // namespace

extern "C" int __wrap_main(int argc, char **argv) {
  holdstandardfiles();
  // A file grown past the size limit (ulimit -f) fails its write, and is
  // said so, as a full disk is: the game goes on.
  signal(SIGXFSZ, SIG_IGN);
  host::catchquitsignals();
  fixreportpath();
  std::string program = programpath(argc > 0 ? argv[0] : nullptr);
  std::vector<std::string> folders =
      host::datafolders(program, BLOBMAZE_INSTALLED_DATA, sourcetree(program));
  host::Command command = host::command(argc, argv);
  std::string scorespath = records::desktopscores();
  static ScoresOnDisk *store = scorespath.empty() ? NULL : new ScoresOnDisk(scorespath);
  switch (command.request) {
    case host::Request::help:
      return answer(host::usage(folders), "help text");
    case host::Request::version:
      return answer("blobmaze " BLOBMAZE_VERSION "\n", "version");
    case host::Request::scores:
      return showscores(store);
    case host::Request::play:
      break;
  }
  for (const std::string &w : command.warnings)
    fprintf(stderr, "blobmaze: warning: %s\n", w.c_str());
  std::string unknown = input::unknownsettings(environ);
  if (!unknown.empty()) fprintf(stderr, "blobmaze: warning: %s\n", unknown.c_str());
  if (!command.error.empty()) {
    fprintf(stderr, "blobmaze: %s (blobmaze --help says more)\n", command.error.c_str());
    return 1;
  }

  // A recording is read whole, and refused whole, before anything is
  // drawn.
  std::vector<std::string> gameargs = command.game;
  records::Keeper &keeper = host::keeper();
  if (!command.replay.empty()) {
    std::string text, why;
    records::Recording recording;
    if (!readall(command.replay, &text)) {
      fprintf(stderr, "blobmaze: %s: %s\n", command.replay.c_str(),
              errno == EINVAL  ? "not a regular file"
              : errno == EFBIG ? "larger than a recording may be (64 MiB)"
                               : strerror(errno));
      return 1;
    }
    bool read = false;
    try {
      read = records::parse(text, &recording, &why);
    } catch (const std::bad_alloc &) {
      // Bounded to a few times the file, but a small memory limit is
      // smaller still.
      why = "too large for the memory the game may have";
    }
    std::string().swap(text);
    if (!read) {
      fprintf(stderr, "blobmaze: %s: %s\n", command.replay.c_str(), why.c_str());
      return 1;
    }
    gameargs.insert(gameargs.begin(), recording.options.begin(), recording.options.end());
    keeper.startreplay(std::move(recording));
    timedemo = command.timedemo;
    if (timedemo) {
      // Headless, and as fast as the game goes.
      setenv("SDL_VIDEODRIVER", "dummy", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      host::fastclock();
    }
  }
  // What the player's game may enter into the table; a replay reads it
  // only, to show it.
  keeper.keepscores(store);
  if (!command.record.empty()) {
    if (!startrecordingfile(command.record)) {
      fprintf(stderr, "blobmaze: %s: %s\n", command.record.c_str(),
              errno == EINVAL ? "not a regular file" : strerror(errno));
      return 1;
    }
    std::vector<std::string> options;
    for (const std::string &a : command.game)
      if (a == "-n" || a == "-nosound" || a == "-f" || a == "-fullscreen")
        options.push_back(a);
    keeper.startrecording(recordline, BLOBMAZE_VERSION, options);
  }
  // The game reads its data relative to the working folder from its very
  // first step, so this comes before it.
  std::string complaint;
  if (!host::enterdata(folders, &complaint)) {
    fprintf(stderr, "blobmaze: %s\n", complaint.c_str());
    endrecordingfile();
    return 1;
  }
  atexit(atend);
  clock_gettime(CLOCK_MONOTONIC, &started);
  std::vector<char *> args = {argc > 0 ? argv[0] : (char *)"blobmaze"};
  for (std::string &a : gameargs) args.push_back(&a[0]);
  args.push_back(NULL);
  return __real_main((int)args.size() - 1, args.data());
}
