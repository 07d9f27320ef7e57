// What the desktop program does before the game: the command line it
// answers itself, finding the game's data, and the texts that tell a
// player about both.

#include "host/start.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "input/keymap.h"

#ifndef BLOBMAZE_SOURCE_DIR
#error BLOBMAZE_SOURCE_DIR names the source tree
#endif

namespace {

struct RequestCase {
  std::vector<const char *> args;
  host::Request want;
};

TEST(CommandLine, HelpAndVersionAreTheHostsEverythingElseTheGames) {
  const RequestCase cases[] = {
      {{}, host::Request::play},
      {{"-n", "-f"}, host::Request::play},
      {{"--help"}, host::Request::help},
      {{"--version"}, host::Request::version},
      {{"-n", "--version"}, host::Request::version},
      {{"--version", "--help"}, host::Request::version},
      {{"--help", "--version"}, host::Request::help},
      // Only the exact spellings: anything else is the game's to ignore.
      {{"-h"}, host::Request::play},
      {{"-help"}, host::Request::play},
      {{"--HELP"}, host::Request::play},
      {{"--help=1"}, host::Request::play},
      {{"--versions"}, host::Request::play},
  };
  for (const RequestCase &c : cases) {
    std::vector<char *> argv = {(char *)"blobmaze"};
    for (const char *a : c.args) argv.push_back((char *)a);
    argv.push_back(nullptr);
    std::string shown;
    for (const char *a : c.args) shown += std::string(" ") + a;
    EXPECT_EQ(host::command((int)c.args.size() + 1, argv.data()).request, c.want)
        << "blobmaze" << shown;
  }
}

// The options of recorded games: each takes a file, as its next argument
// or after '='; one of them at a time; the game's own arguments pass
// through in order.
TEST(CommandLine, RecordedGames) {
  struct Case {
    std::vector<const char *> args;
    std::string record, replay;
    bool timedemo;
    std::vector<std::string> game;
    std::string error;
    std::string warning = "";  // the one warning, if any
  } cases[] = {
      {{"-n", "--record", "a.rec", "-x"}, "a.rec", "", false, {"-n", "-x"}, ""},
      {{"--record=a.rec"}, "a.rec", "", false, {}, ""},
      {{"--replay", "b.rec", "-n"}, "", "b.rec", false, {"-n"}, ""},
      {{"--timedemo", "c.rec"}, "", "c.rec", true, {}, ""},
      {{"--timedemo=c.rec"}, "", "c.rec", true, {}, ""},
      {{"--scores", "-n"}, "", "", false, {"-n"}, ""},
      {{"--timedemo"}, "", "", false, {}, "--timedemo needs a file"},
      {{"--record="}, "", "", false, {}, "--record needs a file"},
      {{"--record", "a", "--timedemo", "b"},
       "a",
       "",
       false,
       {},
       "one of --record, --replay and --timedemo at a time"},
      // Only the exact spellings: the rest is the game's, and a double
      // dash, which the game never has, is named in a warning.
      {{"--recording", "a"},
       "",
       "",
       false,
       {"--recording", "a"},
       "",
       "--recording is no option of blobmaze's (blobmaze --help lists them); ignored"},
      {{"--recrod", "x.rec", "-n"},
       "",
       "",
       false,
       {"--recrod", "x.rec", "-n"},
       "",
       "--recrod is no option of blobmaze's (blobmaze --help lists them); ignored"},
      {{"-record", "a"}, "", "", false, {"-record", "a"}, ""},
      {{"-nosoundx", "--"}, "", "", false, {"-nosoundx", "--"}, ""},
  };
  for (const Case &c : cases) {
    std::vector<char *> argv = {(char *)"blobmaze"};
    for (const char *a : c.args) argv.push_back((char *)a);
    argv.push_back(nullptr);
    std::string shown;
    for (const char *a : c.args) shown += std::string(" ") + a;
    host::Command got = host::command((int)c.args.size() + 1, argv.data());
    EXPECT_EQ(got.record, c.record) << shown;
    EXPECT_EQ(got.replay, c.replay) << shown;
    EXPECT_EQ(got.timedemo, c.timedemo) << shown;
    EXPECT_EQ(got.game, c.game) << shown;
    EXPECT_EQ(got.error, c.error) << shown;
    EXPECT_EQ(got.warnings, c.warning.empty() ? std::vector<std::string>{}
                                              : std::vector<std::string>{c.warning})
        << shown;
  }
  const char *scores[] = {"blobmaze", "--scores", nullptr};
  EXPECT_EQ(host::command(2, (char **)scores).request, host::Request::scores);
}

// --help and --version count as answered only when all of the text is out.
TEST(CommandLine, AnswersThatCannotBeWrittenAreFailures) {
  std::string file = (std::filesystem::temp_directory_path() / "blobmaze-answer-XXXXXX");
  int fd = mkstemp(&file[0]);
  ASSERT_GE(fd, 0);
  close(fd);
  const std::string text(100000, 'x');  // more than one buffer's worth
  struct Case {
    const char *what, *path, *mode;
    int error;  // 0: written
  } cases[] = {
      {"a file", file.c_str(), "w", 0},
      {"a full disk", "/dev/full", "w", ENOSPC},
      {"a file open only to read", file.c_str(), "r", EBADF},
  };
  for (const Case &c : cases) {
    FILE *out = fopen(c.path, c.mode);
    ASSERT_NE(out, nullptr) << c.what;
    errno = 0;
    EXPECT_EQ(host::writeall(out, text), c.error == 0) << c.what;
    EXPECT_EQ(errno, c.error) << c.what;
    fclose(out);
  }
  EXPECT_EQ(std::filesystem::file_size(file), text.size());
  std::filesystem::remove(file);
}

TEST(Paths, AreTidiedWithoutTheFileSystem) {
  const std::pair<const char *, const char *> cases[] = {
      {"/usr/games/../share/games/blobmaze", "/usr/share/games/blobmaze"},
      {"/usr/games/./../share//games/blobmaze/", "/usr/share/games/blobmaze"},
      {"/../x", "/x"},
      {"/", "/"},
      {"a/../../b", "../b"},
      {"a/..", "."},
      {"", "."},
  };
  for (const auto &c : cases) EXPECT_EQ(host::tidypath(c.first), c.second) << c.first;
}

TEST(Paths, InstalledDataBesideTheProgramThenTheSourceTree) {
  using Folders = std::vector<std::string>;
  EXPECT_EQ(host::datafolders("/usr/games/blobmaze", "../share/games/blobmaze", ""),
            (Folders{"/usr/share/games/blobmaze"}));
  // In its build tree, the program has no installed folder beside it:
  // --help would name a folder of the clone that never exists.
  EXPECT_EQ(host::datafolders("/src/build/blobmaze", "../share/games/blobmaze", "/src"),
            (Folders{"/src"}));
  EXPECT_EQ(host::datafolders("/opt/x/games/blobmaze", "/var/blobmaze", "/src"),
            (Folders{"/var/blobmaze", "/src"}));
  // Where the program is may be unknown; the source tree is still tried.
  EXPECT_EQ(host::datafolders("", "../share/games/blobmaze", "/src"), (Folders{"/src"}));
  EXPECT_EQ(host::datafolders("/src/build/blobmaze", "..", "/src"), (Folders{"/src"}));
}

namespace fs = std::filesystem;

// A folder for each place the data may be, each with or without it, in a
// fresh folder of the test's own.
class DataFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = (fs::temp_directory_path() / "blobmaze-start-XXXXXX").string();
    ASSERT_NE(mkdtemp(&name[0]), nullptr);
    root = name;
    before = fs::current_path();
  }
  void TearDown() override {
    fs::current_path(before);
    fs::remove_all(root);
  }

  // Makes root/name holding the listed parts of the data.
  std::string folder(const std::string &name, std::vector<const char *> parts) {
    std::string path = root + "/" + name;
    fs::create_directories(path);
    for (const char *p : parts) fs::create_directories(path + "/" + p);
    return path;
  }

  // Takes away every folder that folder() made.
  void empty() {
    for (const fs::directory_entry &entry : fs::directory_iterator(root))
      fs::remove_all(entry.path());
  }

  std::string cwd() { return fs::current_path(); }

  std::string root;
  fs::path before;
};

const std::vector<const char *> all = {"levels", "gfx", "sounds"};

TEST_F(DataFolders, TheFirstThatHoldsAllOfTheDataIsEntered) {
  struct Case {
    const char *what;
    std::vector<const char *> working, installed, source;
    const char *want;  // the folder played in
  };
  const Case cases[] = {
      {"the working folder first", all, all, all, "working"},
      {"the installed data next", {}, all, all, "installed"},
      {"the source tree last", {}, {}, all, "source"},
      {"half a data folder is none", {"levels", "gfx"}, {"sounds"}, all, "source"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::string working = folder("working", c.working);
    std::vector<std::string> places = {folder("installed", c.installed),
                                       folder("source", c.source)};
    fs::current_path(working);
    std::string complaint;
    EXPECT_TRUE(host::enterdata(places, &complaint));
    EXPECT_EQ(complaint, "");
    EXPECT_EQ(cwd(), root + "/" + c.want);
    empty();
  }
}

TEST_F(DataFolders, NoneFoundSaysWhereItLookedAndStays) {
  std::string working = folder("working", {"levels"});
  std::vector<std::string> places = {folder("installed", {}), root + "/nowhere"};
  fs::current_path(working);
  std::string complaint;
  EXPECT_FALSE(host::enterdata(places, &complaint));
  EXPECT_EQ(complaint, "found no levels/, gfx/ and sounds/ in the working folder (" +
                           working + "), " + root + "/installed or " + root + "/nowhere");
  EXPECT_EQ(cwd(), working);

  EXPECT_FALSE(host::enterdata({}, &complaint));
  EXPECT_EQ(complaint,
            "found no levels/, gfx/ and sounds/ in the working folder (" + working + ")");
}

std::string readfile(const std::string &path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// --help, the manual page and the README each tell of every option and
// setting the program reads.
TEST(Texts, NameEveryOptionAndSetting) {
  std::vector<std::string> names = {"-n",
                                    "-nosound",
                                    "-f",
                                    "-fullscreen",
                                    "--help",
                                    "--version",
                                    "BLOBMAZE_SCALE",
                                    "BLOBMAZE_FULLSCREEN",
                                    "BLOBMAZE_REPORT",
                                    "SDL_VIDEODRIVER"};
  for (const input::PadSetting &s : input::pad_settings) names.push_back(s.name);

  std::string manual = readfile(BLOBMAZE_SOURCE_DIR "/dist/blobmaze.6.in");
  ASSERT_NE(manual, "");
  // The manual's dashes are written \-.
  for (size_t at; (at = manual.find("\\-")) != std::string::npos;) manual.erase(at, 1);
  const std::pair<const char *, std::string> texts[] = {
      {"--help", host::usage({"/the/installed/data", "/the/source"})},
      {"the manual page", manual},
      {"README.md", readfile(BLOBMAZE_SOURCE_DIR "/README.md")},
  };
  for (const auto &text : texts)
    for (const std::string &name : names)
      EXPECT_NE(text.second.find(name), std::string::npos) << text.first << ": " << name;

  EXPECT_NE(texts[0].second.find("\n  /the/installed/data\n  /the/source\n"),
            std::string::npos)
      << "--help lists where the data is looked for";
}

}  // namespace
