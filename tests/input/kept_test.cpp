// The kept settings' text: what reads, what does not and why, and that
// what is written reads back the same.

#include "input/kept.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Kept, ReadsOrSaysWhy) {
  struct Case {
    const char *name;
    const char *text;
    const char *why;    // NULL: it reads
    const char *again;  // what it is written as, when it reads
  } cases[] = {
      {"nothing kept", "blobmaze settings 1\n", NULL, "blobmaze settings 1\n"},
      {"everything",
       "blobmaze settings 1\nsound off\nwindow 768 384\nfullscreen on\npad start 7,0\n"
       "pad pause none\nkey quit none\nkey up 119,273\n",
       NULL,
       "blobmaze settings 1\nsound off\nwindow 768 384\nfullscreen on\npad start 7,0\n"
       "pad pause none\nkey up 119,273\nkey quit none\n"},
      {"other words and order, \\r\\n, blank lines",
       "blobmaze settings 1\r\nfullscreen no\r\n\r\nsound  yes\r\npad up 1\r\n", NULL,
       "blobmaze settings 1\nsound on\nfullscreen off\npad up 1\n"},
      {"lines ended by \\r alone, or by \\r\\r\\n",
       "blobmaze settings 1\rsound off\r"
       "pad start 7,0\r\r\nwindow 600 300\r\r",
       NULL, "blobmaze settings 1\nsound off\nwindow 600 300\npad start 7,0\n"},
      {"a pad list in its own words", "blobmaze settings 1\npad start 07,0\n", NULL,
       "blobmaze settings 1\npad start 7,0\n"},
      {"no last line end", "blobmaze settings 1\nsound off", NULL,
       "blobmaze settings 1\nsound off\n"},
      {"empty", "", "not blobmaze settings", NULL},
      {"scores", "blobmaze scores 1\n", "not blobmaze settings", NULL},
      {"a newer format", "blobmaze settings 2\nsound off\n",
       "line 1: settings of another format", NULL},
      {"an unknown line", "blobmaze settings 1\nvolume 3\n", "line 2 does not read",
       NULL},
      {"a switch that is none", "blobmaze settings 1\nsound loud\n",
       "line 2 does not read", NULL},
      {"a word too many", "blobmaze settings 1\nsound off on\n", "line 2 does not read",
       NULL},
      {"a window of one number", "blobmaze settings 1\nwindow 768\n",
       "line 2 does not read", NULL},
      {"a window of no size", "blobmaze settings 1\nwindow 0 384\n",
       "line 2 does not read", NULL},
      {"a window past SDL's sizes", "blobmaze settings 1\nwindow 99999 384\n",
       "line 2 does not read", NULL},
      {"a pad button of no name", "blobmaze settings 1\npad jump 1\n",
       "line 2 does not read", NULL},
      {"a key of no button", "blobmaze settings 1\nkey pause 112\n",
       "line 2 does not read", NULL},
      {"a key that is no number", "blobmaze settings 1\nkey up w\n",
       "line 2 does not read", NULL},
      {"a pad button past 255", "blobmaze settings 1\nsound on\npad start 256\n",
       "line 3 does not read", NULL},
  };
  for (const Case &c : cases) {
    input::Kept kept;
    kept.sound = 1;  // left alone when the text does not read
    std::string why;
    bool read = input::Kept::parse(c.text, &kept, &why);
    EXPECT_EQ(read, c.why == NULL) << c.name << ": " << why;
    if (c.why != NULL) {
      EXPECT_EQ(why, c.why) << c.name;
      // A refused text must not leave the caller with half of its settings, so the 1 put in before
      // the parse has to be there still.
      EXPECT_EQ(kept.sound, 1) << c.name;
    } else {
      // Comparing through text() also checks its fixed order and tidying: "key quit" read before
      // "key up" is written after it, and "07,0" becomes "7,0". The header alone must give no
      // sound line, so a parse that succeeds also drops the 1 set above.
      EXPECT_EQ(kept.text(), c.again) << c.name;
    }
  }
}

// A kept key list replaces that button's default keys and no other's. Key 119 is SDLK_w, so w
// becomes up and the Up arrow stops being up, while d is still right.
TEST(Kept, KeysOverTheDefaultsAndKeptWhole) {
  input::Kept kept;
  std::string why;
  ASSERT_TRUE(input::Kept::parse("blobmaze settings 1\nkey up 119\n", &kept, &why))
      << why;
  input::KeyMap keys = kept.keymap();
  EXPECT_EQ(keys.button(SDLK_w), button_up);
  EXPECT_EQ(keys.button(SDLK_UP), input::no_button) << "up has the one key kept";
  EXPECT_EQ(keys.button(SDLK_d), button_right) << "the others keep their defaults";

  input::Kept all;
  // keep() takes whole maps, so defaults are written along with the change: "key left 101,276" was
  // not in the text read above. A button with an empty list is written as "none", as the pad's
  // four directions are here.
  all.keep(keys, input::PadMap());
  EXPECT_EQ(
      all.text(),
      "blobmaze settings 1\npad up none\npad left none\npad down none\npad right none\n"
      "pad start 0,7\npad quit 6\npad sound 3\npad pause 8\nkey up 119\n"
      "key left 101,276\nkey down 107,274\nkey right 100,275\nkey start 13,32,271\n"
      "key quit 27\nkey sound 113\n");
}

TEST(Kept, PadSettingsByTheirVariables) {
  input::Kept kept;
  std::string why;
  ASSERT_TRUE(input::Kept::parse("blobmaze settings 1\npad sound 2,5\n", &kept, &why))
      << why;
  // The text names the button "sound" and the lookup names the variable. The answer is the list as
  // text, or nullptr for a button with no line.
  EXPECT_STREQ(kept.padsetting("BLOBMAZE_PAD_SOUND"), "2,5");
  EXPECT_EQ(kept.padsetting("BLOBMAZE_PAD_START"), nullptr);
}

// Two runs' changes together, setting by setting: what this run changed
// over what the other left; what neither changed stays as the other left
// it; of a setting both changed, this run's.
TEST(Kept, MergedSettingBySetting) {
  // Where now differs from began, this run changed the setting and now wins; where they agree,
  // theirs stands. With "pad start 9" in both, the other run's 7 is kept, while "key up 5", found
  // in now alone, is added.
  struct Case {
    const char *name;
    const char *began, *now, *theirs, *merged;  // after "blobmaze settings 1\n"
  } cases[] = {
      {"each its own setting", "", "sound off\n", "window 600 300\n",
       "sound off\nwindow 600 300\n"},
      {"each its own key", "key up 1\nkey down 2\n", "key up 5\nkey down 2\n",
       "key up 1\nkey down 9\n", "key up 5\nkey down 9\n"},
      {"both the same setting: this run's", "sound on\n", "sound off\n", "sound on\n",
       "sound off\n"},
      {"a setting this run left alone", "sound on\n", "sound on\n", "sound off\n",
       "sound off\n"},
      {"a setting this run no longer keeps", "fullscreen on\n", "", "fullscreen on\n",
       ""},
      // A variable for one run: began and now both hold its value.
      {"a variable's value", "pad start 9\n", "pad start 9\nkey up 5\n", "pad start 7\n",
       "pad start 7\nkey up 5\n"},
  };
  const std::string header = "blobmaze settings 1\n";
  for (const Case &c : cases) {
    input::Kept began, now, theirs;
    std::string why;
    ASSERT_TRUE(input::Kept::parse(header + c.began, &began, &why)) << c.name;
    ASSERT_TRUE(input::Kept::parse(header + c.now, &now, &why)) << c.name;
    ASSERT_TRUE(input::Kept::parse(header + c.theirs, &theirs, &why)) << c.name;
    // A setting that this run dropped must leave no line: "fullscreen on" is in began and theirs
    // but not in now, so the header alone remains.
    EXPECT_EQ(input::Kept::merge(began, now, theirs).text(), header + c.merged) << c.name;
  }
}

}  // namespace
