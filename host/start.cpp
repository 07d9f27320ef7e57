// What the desktop program does before the game starts.

#include "host/start.h"

#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "input/controlshelp.h"

namespace host {

namespace {

// Sorts the command line, builds the help text and finds the folder with the game's data. command
// splits the arguments into this program's own and the game's, and hands back errors and warnings
// in its result instead of printing them. datafolders lists the candidate folders in order, and
// enterdata tries the working folder and then that list, changing the process's working folder
// when it finds the data elsewhere. Once that has happened, a relative path means something else
// than it did at the start.
const char options_text[] = R"(Usage: blobmaze [OPTION]...
A maze chase in isometric view: eat every blob and power pill of the maze
and keep away from the ghosts, unless a power pill has turned them blue.

Options:
  -n, -nosound        play without sound
  -f, -fullscreen     accepted, and change nothing
  --scores            show the best scores and leave
  --record FILE       play, and record the game into FILE
  --replay FILE       watch the game recorded in FILE again
  --timedemo FILE     play the game in FILE headless, as fast as it goes,
                      and say how fast: frames, seconds, frames per second
                      and the final score
  --help              show this text and leave
  --version           show the version and leave

)";

// Under the table of controls.
const char settings_text[] =
    R"(Closing the window quits too.  Each press of Q turns the sound off or on
once.  The game pauses too while its window is in the background.

Environment:
  BLOBMAZE_SCALE=1..8     the window's size, in times 256 x 128 (3, or as
                          much as the screen takes)
  BLOBMAZE_FULLSCREEN=1   start full screen (1, yes, true or on; 0, no,
                          false or off start in a window)
  BLOBMAZE_PAD_START, BLOBMAZE_PAD_QUIT, BLOBMAZE_PAD_SOUND, BLOBMAZE_PAD_UP,
  BLOBMAZE_PAD_LEFT, BLOBMAZE_PAD_DOWN, BLOBMAZE_PAD_RIGHT, BLOBMAZE_PAD_PAUSE
                          the gamepad's buttons for one control: a comma
                          list of the pad's button numbers, or none
  BLOBMAZE_REPORT=FILE    write the game's state to FILE, a line for each
                          change (for tests)
  SDL_VIDEODRIVER=dummy   play without a window (and unseen)
  SDL_AUDIODRIVER=dummy   play without a sound card
A setting that does not read is named in one line and left as it was.

The best scores are kept in $XDG_DATA_HOME/blobmaze/scores
(~/.local/share/blobmaze/scores when XDG_DATA_HOME is unset).  The keys and
pad buttons set on the settings screen (F2), in place of those above, are
kept with the sound switch and the window in $XDG_CONFIG_HOME/blobmaze/settings
(~/.config/blobmaze/settings when XDG_CONFIG_HOME is unset).

The game reads its levels/, gfx/ and sounds/ from the working folder, or
else from the first of these that has them:
)";

// stat follows symbolic links, so a link to a folder counts as one; a path that cannot be looked
// up does not.
bool isfolder(const std::string &path) {
  struct stat s;
  return stat(path.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

std::string workingfolder() {
  char buffer[4096];
  // getcwd also fails when the path is longer than the buffer. The "?" only goes into enterdata's
  // complaint.
  return getcwd(buffer, sizeof buffer) != nullptr ? buffer : "?";
}

}  // namespace

Command command(int argc, char *const *argv) {
  Command c;
  bool asked = false;
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    if (a == "--help" || a == "--version" || a == "--scores") {
      // The first request wins, but reading goes on, so an error further along is still found.
      if (!asked)
        c.request = a == "--help"      ? Request::help
                    : a == "--version" ? Request::version
                                       : Request::scores;
      asked = true;
      continue;
    }
    const char *const with_file[] = {"--record", "--replay", "--timedemo"};
    bool taken = false;
    for (const char *option : with_file) {
      std::string o = option, file;
      if (a == o) {
        // The next argument is taken as the file whatever it looks like, even with a dash in
        // front, and ++i keeps it from being read again as an option. At the end of the line file
        // stays empty, which is an error below.
        file = i + 1 < argc ? argv[++i] : "";
      } else if (a.compare(0, o.size() + 1, o + "=") == 0) {
        // For "--record=a", o has 8 characters: the first 9 are compared, with the "=", and the
        // file is what follows them, "a".
        file = a.substr(o.size() + 1);
      } else {
        continue;
      }
      taken = true;
      // A second file option is refused whichever it is, and the first one's file stays in the
      // result. A later error replaces an earlier one.
      if (file.empty())
        c.error = o + " needs a file";
      else if (!c.record.empty() || !c.replay.empty())
        c.error = "one of --record, --replay and --timedemo at a time";
      else if (o == "--record")
        c.record = file;
      else
        c.replay = file, c.timedemo = o == "--timedemo";
      break;
    }
    if (taken) continue;
    // The game's own options are single-dashed, and it ignores what it does
    // not know: a double dash is this program's, likely misspelled.
    if (a.size() > 2 && a.compare(0, 2, "--") == 0)
      c.warnings.push_back(a +
                           " is no option of blobmaze's (blobmaze --help lists them); "
                           "ignored");
    // An option just warned of is passed on too. A bare "--" is too short for the warning and goes
    // through without one.
    c.game.push_back(a);
  }
  return c;
}

std::string usage(const std::vector<std::string> &data_folders) {
  std::string text = std::string(options_text) + controls_help + settings_text;
  for (const std::string &folder : data_folders) text += "  " + folder + "\n";
  return text;
}

bool writeall(FILE *out, const std::string &text) {
  // The flush comes first in the return below, so that even after a short write the buffered part
  // is sent on.
  bool written = fwrite(text.data(), 1, text.size(), out) == text.size();
  // A flush that fails leaves the error flag set; one that has nothing to
  // write says nothing of an earlier failure, which the flag keeps too.
  return fflush(out) == 0 && written && !ferror(out);
}

bool holdsdata(const std::string &folder) {
  // All three must be there; a folder with only some of them is passed over.
  for (const char *part : {"/levels", "/gfx", "/sounds"})
    if (!isfolder(folder + part)) return false;
  return true;
}

std::vector<std::string> datafolders(const std::string &program,
                                     const std::string &installed_data,
                                     const std::string &source) {
  std::vector<std::string> folders;
  // With program "/usr/games/blobmaze" and installed_data "../share/blobmaze", the part up to and
  // with the last slash is kept, and the joined path is tidied to "/usr/share/blobmaze". A program
  // named without a slash gives no folder to start from, so a relative installed_data is then left
  // out.
  size_t slash = program.rfind('/');
  if (!installed_data.empty() && installed_data[0] == '/')
    folders.push_back(installed_data);
  else if (slash != std::string::npos && source.empty())
    folders.push_back(tidypath(program.substr(0, slash + 1) + installed_data));
  // The source tree may be the installed folder as well, and is then listed once.
  if (!source.empty() && (folders.empty() || folders[0] != source))
    folders.push_back(source);
  return folders;
}

bool enterdata(const std::vector<std::string> &folders, std::string *complaint) {
  if (holdsdata(".")) return true;
  // A folder that holds the data but cannot be entered is passed over for the next.
  for (const std::string &folder : folders)
    if (holdsdata(folder) && chdir(folder.c_str()) == 0) return true;

  *complaint = "found no levels/, gfx/ and sounds/ in the working folder (" +
               workingfolder() + ")";
  // The last folder is joined with " or " and those before it with commas: "... (/home), /a or
  // /b".
  for (size_t i = 0; i < folders.size(); i++)
    *complaint += (i + 1 == folders.size() ? " or " : ", ") + folders[i];
  return false;
}

std::string tidypath(const std::string &path) {
  if (path.empty()) return ".";
  // This works on the text alone: ".." drops the name before it even where that name is a symbolic
  // link, which the file system might resolve to another place.
  std::filesystem::path tidy = std::filesystem::path(path).lexically_normal();
  // A folder is named without the slash after it, as the complaint and
  // --help show it.
  if (!tidy.has_filename() && tidy != tidy.root_path()) tidy = tidy.parent_path();
  return tidy.string();
}

}  // namespace host
