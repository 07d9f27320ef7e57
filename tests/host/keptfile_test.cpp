// The desktop's settings file: where it is, kept whole or not at all, and a
// damaged one set aside.

#include "host/keptfile.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string slurp(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool exists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/blobmaze-settings-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder = name;
    path = folder + "/config/blobmaze/settings";
  }
  void TearDown() override { ASSERT_EQ(system(("rm -rf '" + folder + "'").c_str()), 0); }
  std::string folder, path;
};

TEST_F(SettingsFile, WrittenWholeAndReadBack) {
  std::string complaint;
  input::Kept none = host::readsettings(path, &complaint);
  EXPECT_EQ(complaint, "");
  EXPECT_EQ(none.text(), input::Kept().text()) << "no file: nothing kept";

  input::Kept kept;
  kept.sound = 0;
  kept.window_w = 512;
  kept.window_h = 256;
  ASSERT_TRUE(host::writesettings(path, kept, &complaint)) << complaint;
  EXPECT_EQ(slurp(path), "blobmaze settings 1\nsound off\nwindow 512 256\n");
  EXPECT_FALSE(exists(path + ".new"));
  EXPECT_EQ(host::readsettings(path, &complaint).text(), kept.text());
  EXPECT_EQ(complaint, "");
}

TEST_F(SettingsFile, NotWrittenLeavesTheOldAsItWas) {
  std::string complaint;
  input::Kept kept;
  kept.sound = 0;
  ASSERT_TRUE(host::writesettings(path, kept, &complaint)) << complaint;
  // The new file cannot be made where a folder stands in its way.
  ASSERT_EQ(mkdir((path + ".new").c_str(), 0755), 0);
  kept.sound = 1;
  EXPECT_FALSE(host::writesettings(path, kept, &complaint));
  EXPECT_EQ(complaint.find("could not keep the settings in " + path + ": "), 0u)
      << complaint;
  EXPECT_EQ(slurp(path), "blobmaze settings 1\nsound off\n");
}

TEST_F(SettingsFile, DamagedSetAsideWithALine) {
  struct Case {
    const char *name;
    const char *text;
    const char *why;
  } cases[] = {
      {"not settings", "sound off\n", "not blobmaze settings"},
      {"a line that does not read", "blobmaze settings 1\nsound maybe\n",
       "line 2 does not read"},
  };
  for (const Case &c : cases) {
    std::string complaint;
    ASSERT_TRUE(host::writesettings(path, input::Kept(), &complaint)) << complaint;
    std::ofstream(path, std::ios::binary) << c.text;
    input::Kept read = host::readsettings(path, &complaint);
    EXPECT_EQ(read.text(), input::Kept().text()) << c.name;
    EXPECT_EQ(complaint, "the settings in " + path + " could not be read (" + c.why +
                             "): set aside as " + path +
                             ".damaged, and the defaults used")
        << c.name;
    EXPECT_FALSE(exists(path)) << c.name;
    EXPECT_EQ(slurp(path + ".damaged"), c.text) << c.name;
  }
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
