// The desktop's settings file: where it is, kept whole or not at all, a
// damaged one set aside, an odd one left alone, two games' changes both
// kept.

#include "host/keptfile.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "records/textfile.h"

namespace {

// The bytes come back untranslated. A file that cannot be opened gives an empty string, so
// comparing with any real text also shows that the file is there.
std::string slurp(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool exists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }

// Each test gets a fresh folder of its own. The settings' path lies two folders below it that do
// not exist yet, so the first write has to make them.
class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be an array of its own and not a
    // pointer to a literal.
    char name[] = "/tmp/blobmaze-settings-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder = name;
    path = folder + "/config/blobmaze/settings";
  }
  void TearDown() override { ASSERT_EQ(system(("rm -rf '" + folder + "'").c_str()), 0); }
  std::string folder, path;
};

// Puts the heading line before the given lines and parses the whole as a file would be. A line
// that does not read fails the test but does not stop it, as ASSERT cannot be used in a function
// that returns a value.
input::Kept settings(const std::string &lines) {
  input::Kept kept;
  std::string why;
  EXPECT_TRUE(input::Kept::parse("blobmaze settings 1\n" + lines, &kept, &why)) << why;
  return kept;
}

// What is in the file's place: a file, its text, or another kind of thing.
std::string kind(const std::string &path) {
  // lstat looks at a link itself, where stat would fail on one that leads nowhere. A FIFO is named
  // without being opened, since opening one to read waits for a writer.
  struct stat about;
  if (lstat(path.c_str(), &about) != 0) return "none";
  if (S_ISLNK(about.st_mode)) return "link";
  if (S_ISDIR(about.st_mode)) return "folder";
  if (S_ISFIFO(about.st_mode)) return "fifo";
  return "file " + slurp(path);
}

TEST_F(SettingsFile, WrittenWholeAndReadBack) {
  std::string complaint;
  input::Kept none = host::readsettings(path, &complaint);
  EXPECT_EQ(complaint, "");
  EXPECT_EQ(none.text(), input::Kept().text()) << "no file: nothing kept";

  input::Kept kept;
  ASSERT_TRUE(host::keepsettings(
      path, input::Kept(), settings("sound off\nwindow 512 256\n"), &kept, &complaint))
      << complaint;
  EXPECT_EQ(slurp(path), "blobmaze settings 1\nsound off\nwindow 512 256\n");
  EXPECT_EQ(kept.text(), slurp(path));
  // The star stands outside the quotes so that the shell expands it. With no match ls prints
  // nothing, test -z succeeds and system gives 0.
  EXPECT_EQ(system(("test -z \"$(ls '" + path + "'.new* 2>/dev/null)\"").c_str()), 0)
      << "the new file took the old one's place";
  EXPECT_EQ(host::readsettings(path, &complaint).text(), kept.text());
  EXPECT_EQ(complaint, "");
}

// What is in the settings' place, and what the game says: nothing waits,
// the defaults are used, and the file is never replaced nor lost.
struct OddSettings {
  const char *name;
  std::function<void(const std::string &)> make;  // given the settings' path
  std::string said;  // at start, after "the settings in PATH"
};
// googletest finds this by the argument's type and prints the case's name when a test fails.
void PrintTo(const OddSettings &c, std::ostream *os) { *os << c.name; }

class SettingsFileOdd : public SettingsFile,
                        public ::testing::WithParamInterface<OddSettings> {};

TEST_P(SettingsFileOdd, NeverReplacedNorWaitedOn) {
  const OddSettings &c = GetParam();
  std::string complaint;
  input::Kept kept;
  // Good settings, unlike the defaults, go in first: a read that still got at them would show in
  // the comparison with the defaults below. This also makes the folder that the cases work in.
  ASSERT_TRUE(host::keepsettings(
      path, input::Kept(), settings("key up 5\nwindow 600 300\n"), &kept, &complaint));
  c.make(path);
  // Taken before the change of user and compared after the change back, so the same user looks
  // both times.
  std::string before = kind(path);
  // A file the player may not read: a root running the tests is let
  // through everything, so it reads as an ordinary player would.
  bool player = std::string(c.name) == "unreadable" && geteuid() == 0;
  if (player) {
    // Only the effective user changes. The real one is still root, which is what lets seteuid(0)
    // undo this.
    ASSERT_EQ(seteuid(65534), 0);
  }
  auto began = std::chrono::steady_clock::now();
  input::Kept read = host::readsettings(path, &complaint);
  // Copied because the write below is handed the same string for its own complaint.
  std::string said = complaint;
  bool written =
      host::keepsettings(path, read, settings("sound off\n"), &kept, &complaint);
  double took =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  if (player) {
    ASSERT_EQ(seteuid(0), 0);
  }
  EXPECT_EQ(read.text(), input::Kept().text()) << "the defaults used";
  EXPECT_EQ(said, "the settings in " + path + c.said);
  EXPECT_FALSE(written);
  // Found at 0 means the complaint begins with these words; the reason after them is left open.
  EXPECT_EQ(complaint.find("could not keep the settings in " + path), 0u) << complaint;
  EXPECT_EQ(kind(path), before) << "the settings stay as they were";
  EXPECT_LT(took, 2.5) << "seconds";
}

// The two halves of the message, put round each case's reason, as in " cannot be read (it is a
// folder): the defaults used, and the file left as it is".
const char *unread = " cannot be read (";
const char *left = "): the defaults used, and the file left as it is";

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFileOdd,
    ::testing::Values(
        OddSettings{"a_fifo",
                    [](const std::string &p) {
                      unlink(p.c_str());
                      ASSERT_EQ(mkfifo(p.c_str(), 0644), 0);
                    },
                    std::string(unread) + "it is not a regular file" + left},
        OddSettings{"unreadable",
                    [](const std::string &p) {
                      ASSERT_EQ(chmod(p.c_str(), 0), 0);
                      // Its folder is the player's own.
                      ASSERT_EQ(chmod(p.substr(0, p.rfind('/')).c_str(), 0777), 0);
                      // mkdtemp makes its folder 0700, so without this another user could not get
                      // as far as the settings.
                      std::string top = p.substr(0, p.find("/config/"));
                      ASSERT_EQ(chmod(top.c_str(), 0755), 0);
                    },
                    std::string(unread) + "Permission denied" + left},
        OddSettings{"a_folder_with_files_in_it",
                    [](const std::string &p) {
                      unlink(p.c_str());
                      ASSERT_EQ(mkdir(p.c_str(), 0755), 0);
                      std::ofstream(p + "/notes") << "mine";
                    },
                    std::string(unread) + "it is a folder" + left},
        OddSettings{"a_link_to_itself",
                    [](const std::string &p) {
                      unlink(p.c_str());
                      // A relative target is looked up in the link's own folder, so "settings"
                      // there is the link itself and following it never ends.
                      ASSERT_EQ(symlink("settings", p.c_str()), 0);
                    },
                    std::string(unread) + "Too many levels of symbolic links" + left}),
    [](const ::testing::TestParamInfo<OddSettings> &info) { return info.param.name; });

// The cases share one folder and nothing is cleared between them, so their order matters: each
// finds the earlier ones' files and must take the next number.
TEST_F(SettingsFile, DamagedSetAsideUnderANewNumber) {
  struct Case {
    const char *name;
    const char *text;
    const char *why;
    const char *aside;
  } cases[] = {
      {"not settings", "sound off\n", "not blobmaze settings", ".damaged"},
      {"a line that does not read", "blobmaze settings 1\nsound maybe\n",
       "line 2 does not read", ".damaged.1"},
      {"cut short", "blobmaze settings 1\nwindow 6", "line 2 does not read",
       ".damaged.2"},
      {"far too long, however good its lines", nullptr, "far too long", ".damaged.3"},
  };
  std::string many = "blobmaze settings 1\n";
  while (many.size() < 200000) many += "sound off\n";
  for (const Case &c : cases) {
    std::string complaint, text = c.text != nullptr ? c.text : many;
    ASSERT_EQ(system(("mkdir -p '" + path.substr(0, path.rfind('/')) + "'").c_str()), 0);
    std::ofstream(path, std::ios::binary) << text;
    input::Kept read = host::readsettings(path, &complaint);
    EXPECT_EQ(read.text(), input::Kept().text()) << c.name;
    EXPECT_EQ(complaint, "the settings in " + path + " could not be read (" + c.why +
                             "): set aside as " + path + c.aside +
                             ", and the defaults used")
        << c.name;
    EXPECT_FALSE(exists(path)) << c.name;
    EXPECT_EQ(slurp(path + c.aside), text) << c.name << ": never over an earlier one";
  }
}

// Games that change their settings at once, each its own, with the disk
// slow to take each file: every change is kept, and no file is ever
// found half made.
TEST_F(SettingsFile, GamesAtOnceKeepEachOthersChanges) {
  const int games = 4, rounds = 5;
  const char *words[games] = {"up", "left", "down", "right"};
  std::string complaint;
  input::Kept kept;
  ASSERT_TRUE(
      host::keepsettings(path, input::Kept(), settings("sound on\n"), &kept, &complaint));
  std::vector<pid_t> children;
  for (int g = 0; g < games; g++) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Set after the fork, so it changes this child's copy alone. The 20 ms pause makes the
      // games' writes more likely to overlap.
      records::TextFile::flushing = [] { usleep(20000); };
      std::string said;
      input::Kept began = host::readsettings(path, &said);
      for (int r = 1; r <= rounds; r++) {
        // Built on what this game last knew, not on the merged result, so the other games' later
        // keys are missing or old in it. Only the difference between began and now may reach the
        // file: when left goes from 101 to 102, an up written meanwhile must stay.
        input::Kept now = began;
        // The number tells game and round: game 2 in round 3 writes "key down 203". After five
        // rounds the last values are 5, 105, 205 and 305, as expected at the end.
        std::string line =
            std::string("key ") + words[g] + " " + std::to_string(100 * g + r);
        for (const auto &k : settings(line + "\n").keys) now.keys[k.first] = k.second;
        input::Kept merged;
        if (!host::keepsettings(path, began, now, &merged, &said) || !said.empty())
          _exit(1);
        began = now;
      }
      // _exit ends the child here; returning would run the rest of the test and the fixture's
      // clean-up in it, removing the folder under the other games.
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // A game that had read a half-written file would have set it aside under this name.
  EXPECT_FALSE(exists(path + ".damaged"));
  EXPECT_EQ(slurp(path),
            "blobmaze settings 1\nsound on\nkey up 5\nkey left 105\nkey down 205\n"
            "key right 305\n");
}

TEST(SettingsPath, TheDesktopsPlace) {
  struct Case {
    const char *config, *home;
    std::string path;
  } cases[] = {
      {"/c", "/h", "/c/blobmaze/settings"},
      {NULL, "/h", "/h/.config/blobmaze/settings"},
      {"relative", "/h", "/h/.config/blobmaze/settings"},
      {NULL, NULL, ""},
  };
  const char *config = getenv("XDG_CONFIG_HOME"), *home = getenv("HOME");
  // Copied before the loop, as setenv and unsetenv may make getenv's pointers stale. Afterwards
  // the pointers serve only to tell set from unset, so a variable that was set but empty comes
  // back empty.
  std::string was_config = config ? config : "", was_home = home ? home : "";
  for (const Case &c : cases) {
    c.config ? setenv("XDG_CONFIG_HOME", c.config, 1) : unsetenv("XDG_CONFIG_HOME");
    c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
    EXPECT_EQ(host::settingspath(), c.path) << (c.config ? c.config : "(unset)");
  }
  config ? setenv("XDG_CONFIG_HOME", was_config.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
  home ? setenv("HOME", was_home.c_str(), 1) : unsetenv("HOME");
}

}  // namespace
