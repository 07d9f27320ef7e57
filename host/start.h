// What the desktop program does before the game starts: answer --help and
// --version, and find the game's data wherever the program is started.
//
// The game reads levels/, gfx/ and sounds/ from its working folder.  The
// program is linked with --wrap=main, so that __wrap_main (entry.cpp) runs
// first and changes into the folder that holds them; the game's own main
// is then reached as __real_main with the command line as it came.
#pragma once

#include <stdio.h>

#include <string>
#include <vector>

namespace host {

enum class Request { play, help, version, scores };

// What the command line asks of the desktop program.
struct Command {
  // The first --help, --version or --scores, or play.
  Request request = Request::play;
  std::string record;     // --record FILE: the game goes into FILE
  std::string replay;     // --replay FILE: the game in FILE, played again
  bool timedemo = false;  // --timedemo FILE: the same, as fast as it goes
  // Every other argument, the game's, in order.
  std::vector<std::string> game;
  // What is wrong with the command line, or "".
  std::string error;
  // Lines to say of it before the game starts: an option of this
  // program's misspelled, which the game is given and ignores.
  std::vector<std::string> warnings;
};

// Reads the command line.  An option that takes a file may also be
// written --record=FILE.
Command command(int argc, char *const *argv);

// The usage text of --help; data_folders are the places the game's data
// is looked for, after the working folder.
std::string usage(const std::vector<std::string> &data_folders);

// Writes the text to out and flushes it.  False, with errno saying why,
// when not all of it could be written (a full disk, a closed output).
bool writeall(FILE *out, const std::string &text);

// Whether folder holds the game's levels/, gfx/ and sounds/.
bool holdsdata(const std::string &folder);

// The file beside a program in its build tree that names the source tree
// it was built from.  Installs and packages never have it.
const char source_tree_file[] = "blobmaze.sourcetree";

// The places the data is looked for when the working folder has none:
// the installed data folder, at installed_data from the folder of the
// program at program, then the source tree the program was built from
// (source, "" for a program that is not in its build tree).  A program in
// its build tree has no installed folder beside it: a relative
// installed_data is not looked for there.
std::vector<std::string> datafolders(const std::string &program,
                                     const std::string &installed_data,
                                     const std::string &source);

// Stays in the working folder if it holds the data, or else changes into
// the first of folders that does.  When none does, returns false and
// says in complaint where it looked.
bool enterdata(const std::vector<std::string> &folders, std::string *complaint);

// "/usr/games/../share/./x/" as "/usr/share/x", without asking the file
// system.
std::string tidypath(const std::string &path);

}  // namespace host
