// The desktop program's entry, which takes over one call: the C library's
// start-up calls __wrap_main, and the game's own main is __real_main.

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/keeping.h"
#include "host/start.h"
#include "records/recording.h"
#include "records/scores.h"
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

 private:
  records::ScoreFile file_;
};

// --scores: the table, best first.
int showscores(ScoresOnDisk *store) {
  if (store == NULL) {
    fprintf(stderr,
            "blobmaze: no place for the best scores: neither XDG_DATA_HOME nor HOME "
            "is set\n");
    return 1;
  }
  records::Table table = store->read();
  std::string text;
  if (table.scores().empty()) {
    text = "No best scores yet (" + store->path() + ")\n";
  } else {
    text = "Best scores (" + store->path() + "):\n";
    int rank = 1;
    for (const records::Score &s : table.scores()) {
      char line[64];
      snprintf(line, sizeof line, "%3d  %8d  %s\n", rank++, (int)s.points,
               s.date.c_str());
      text += line;
    }
  }
  return answer(text, "table of best scores");
}

// The whole of a recording's file; false with errno when it cannot be read.
// A FIFO or a device is not read at all: nothing says when it would end.
bool readall(const std::string &path, std::string *text) {
  std::error_code error;
  std::filesystem::file_status is = std::filesystem::status(path, error);
  if (std::filesystem::is_directory(is)) {
    errno = EISDIR;
    return false;
  }
  if (std::filesystem::exists(is) && !std::filesystem::is_regular_file(is)) {
    errno = EINVAL;
    return false;
  }
  FILE *file = fopen(path.c_str(), "rb");
  if (file == NULL) return false;
  char buffer[65536];
  size_t n;
  // A long game is a few hundred kilobytes; a file far larger is none.
  const size_t most = 64 << 20;
  while ((n = fread(buffer, 1, sizeof buffer, file)) > 0 && text->size() <= most)
    text->append(buffer, n);
  bool failed = ferror(file) != 0;
  fclose(file);
  if (text->size() > most) errno = EFBIG;
  if (failed && errno == 0) errno = EIO;
  return !failed && text->size() <= most;
}

// The game's status when it has ended: for a timedemo, its line; for a
// replay, whether it ended as the recorded game did.
bool timedemo;
struct timespec started;

void atend() {
  host::ending();
  const records::Keeper &k = host::keeper();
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
              errno == EINVAL ? "not a regular file" : strerror(errno));
      return 1;
    }
    if (!records::parse(text, &recording, &why)) {
      fprintf(stderr, "blobmaze: %s: %s\n", command.replay.c_str(), why.c_str());
      return 1;
    }
    keeper.startreplay(recording);
    gameargs.insert(gameargs.begin(), recording.options.begin(), recording.options.end());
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
    FILE *file = fopen(command.record.c_str(), "w");
    if (file == NULL) {
      fprintf(stderr, "blobmaze: %s: %s\n", command.record.c_str(), strerror(errno));
      return 1;
    }
    std::vector<std::string> options;
    for (const std::string &a : command.game)
      if (a == "-n" || a == "-nosound" || a == "-f" || a == "-fullscreen")
        options.push_back(a);
    keeper.startrecording(
        [file](const std::string &line) {
          return fputs(line.c_str(), file) >= 0 && fflush(file) == 0;
        },
        BLOBMAZE_VERSION, options);
  }
  // The game reads its data relative to the working folder from its very
  // first step, so this comes before it.
  std::string complaint;
  if (!host::enterdata(folders, &complaint)) {
    fprintf(stderr, "blobmaze: %s\n", complaint.c_str());
    return 1;
  }
  atexit(atend);
  clock_gettime(CLOCK_MONOTONIC, &started);
  std::vector<char *> args = {argc > 0 ? argv[0] : (char *)"blobmaze"};
  for (std::string &a : gameargs) args.push_back(&a[0]);
  args.push_back(NULL);
  return __real_main((int)args.size() - 1, args.data());
}
