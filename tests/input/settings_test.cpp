// How the desktop's settings read: yes and no, numbers, and what a
// complaint quotes of a value that does not read.

#include "input/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the functions that turn a setting's text into a value and those that word complaints.
// Text comes as a C string, null meaning that the variable is unset. parseswitch and parsenumber
// return whether the text reads and write their output only then; switchsetting returns an answer
// either way, using its fallback when the text gives none. unknownsettings takes a whole
// environment instead of one value.
TEST(Settings, YesAndNo) {
  struct Case {
    const char *text;
    bool reads, on;
  } cases[] = {
      {"1", true, true},
      {"yes", true, true},
      {"true", true, true},
      {"on", true, true},
      {"YES", true, true},
      {" True\t", true, true},
      {"0", true, false},
      {"no", true, false},
      {"false", true, false},
      {"off", true, false},
      {"Off", true, false},
      {"\n no \n", true, false},
      {"", false, false},
      {"  ", false, false},
      {"abc", false, false},
      {"2", false, false},
      {"01", false, false},
      {"y", false, false},
      {"yes please", false, false},
      {"o n", false, false},
      {"on\x01", false, false},
      {nullptr, false, false},
  };
  for (const Case &c : cases) {
    std::string shown = c.text ? c.text : "(unset)";
    // Both starting values are tried because one alone could hide a write: if abc wrongly stored
    // false, only the run that began with true would show it.
    for (bool before : {false, true}) {
      bool on = before;
      EXPECT_EQ(input::parseswitch(c.text, &on), c.reads) << '"' << shown << '"';
      EXPECT_EQ(on, c.reads ? c.on : before) << '"' << shown << '"';
    }
  }
}

TEST(Settings, WholeNumbers) {
  struct Case {
    const char *text;
    // Both ends belong to the range: 8 reads for 1 to 8, and 255 for 0 to 255.
    int lowest, highest;
    bool reads;
    int number;
  } cases[] = {
      {"3", 1, 8, true, 3},
      {" 3", 1, 8, true, 3},
      {"3 ", 1, 8, true, 3},
      {"\t8\n", 1, 8, true, 8},
      {"008", 1, 8, true, 8},
      {"0", 0, 255, true, 0},
      {"255", 0, 255, true, 255},
      {"0", 1, 8, false, 0},
      {"9", 1, 8, false, 0},
      {"256", 0, 255, false, 0},
      {"+2", 1, 8, false, 0},
      {"-2", 1, 8, false, 0},
      {"- 2", 1, 8, false, 0},
      {"2x", 1, 8, false, 0},
      {"3.0", 1, 8, false, 0},
      {"3 3", 1, 8, false, 0},
      {"0x3", 1, 8, false, 0},
      {"", 1, 8, false, 0},
      {" ", 1, 8, false, 0},
      {nullptr, 1, 8, false, 0},
      // Far past what an int holds, and past it by a multiple of 2^32.
      {"99999999999999999999999999", 0, 255, false, 0},
      {"4294967299", 1, 8, false, 0},
      {"2147483647", 0, 2147483647, true, 2147483647},
      {"2147483648", 0, 2147483647, false, 0},
  };
  for (const Case &c : cases) {
    // Below every lowest in the table, so it cannot pass for a parsed number when a failure must
    // leave the output alone.
    int number = -7;
    std::string shown = c.text ? c.text : "(unset)";
    // 4294967299 is 2^32 + 3: cut to 32 bits it would be 3 and pass for 1 to 8, so the range has
    // to be judged before any narrowing.
    EXPECT_EQ(input::parsenumber(c.text, c.lowest, c.highest, &number), c.reads)
        << '"' << shown << '"';
    EXPECT_EQ(number, c.reads ? c.number : -7) << '"' << shown << '"';
  }
}

TEST(Settings, BlankIsUnset) {
  for (const char *text : {(const char *)nullptr, "", " ", "\t\n "})
    EXPECT_TRUE(input::blank(text)) << '"' << (text ? text : "(unset)") << '"';
  for (const char *text : {"0", " x ", "\x01"}) EXPECT_FALSE(input::blank(text)) << text;
}

// A complaint is one line, however long the value and whatever it holds.
TEST(Settings, ComplaintsQuoteAShortPrefixOnOneLine) {
  // Forty bytes is the longest value quoted whole. With one more, the first 40 are kept and the
  // full length, 41, is added.
  const std::string forty(40, '7');
  struct Case {
    std::string value, quoted;
  } cases[] = {
      {"7,0", "X=7,0"},
      {"", "X="},
      {forty, "X=" + forty},
      {forty + "8", "X=" + forty + "... (41 bytes)"},
      {std::string(131000, '1'), "X=" + std::string(40, '1') + "... (131000 bytes)"},
      {"a\nb\tc\x1b[2Jd", "X=a?b?c?[2Jd"},
      {"caf\xc3\xa9\x7f", "X=caf???"},
  };
  // Replacement goes byte by byte: c3, a9 and 7f at the end of the last value become three
  // question marks.
  for (const Case &c : cases)
    EXPECT_EQ(input::quotesetting("X", c.value.c_str()), c.quoted) << c.quoted;
  EXPECT_EQ(input::quotesetting("X", nullptr), "X=");
}

TEST(Settings, YesNoSettingFallsBackWithOneComplaint) {
  struct Case {
    const char *text;
    bool fallback, on;
    const char *complaint;
  } cases[] = {
      {nullptr, false, false, ""},
      {"", true, true, ""},
      {" ", false, false, ""},
      {"yes", false, true, ""},
      {"off", true, false, ""},
      {"abc", false, false,
       "S=abc is neither yes (1, yes, true, on) nor no (0, no, false, off); taken as no"},
      {"2", true, true,
       "S=2 is neither yes (1, yes, true, on) nor no (0, no, false, off); taken as yes"},
  };
  for (const Case &c : cases) {
    // Starts filled to show that a text that reads, or a blank one, empties it.
    std::string complaint = "left over";
    EXPECT_EQ(input::switchsetting("S", c.text, c.fallback, &complaint), c.on)
        << (c.text ? c.text : "(unset)");
    EXPECT_EQ(complaint, c.complaint);
  }
}

// A BLOBMAZE_ variable that nothing reads is named, all of them in one
// line, as a misspelled option is.
TEST(Settings, UnknownVariablesNamedInOneLine) {
  struct Case {
    std::vector<const char *> environment;
    std::string line;
  } cases[] = {
      {{"HOME=/h", "BLOBMAZE_SCALE=2", "BLOBMAZE_PAD_START=9", "BLOBMAZE_REPORT=r"}, ""},
      {{"BLOBMAZE_SCAEL=2"},
       "BLOBMAZE_SCAEL is no setting of blobmaze's (blobmaze --help lists them); "
       "ignored"},
      {{"BLOBMAZE_FULSCREEN=1", "BLOBMAZE_SCALE=3", "BLOBMAZE_PAD_STRAT=9",
        "BLOBMAZE_pad_start=9"},
       "BLOBMAZE_FULSCREEN, BLOBMAZE_PAD_STRAT and BLOBMAZE_pad_start are no settings of "
       "blobmaze's (blobmaze --help lists them); ignored"},
      {{"BLOBMAZE_\x1b[2J=1"},
       "BLOBMAZE_?[2J is no setting of blobmaze's (blobmaze "
       "--help lists them); ignored"},
      {{"BLOBMAZE"}, ""},
  };
  for (Case &c : cases) {
    // The list ends at a null pointer, as a process environment does. It is added before data() is
    // called, since push_back may move the array.
    c.environment.push_back(NULL);
    // Only the name before = is shown, and case counts: BLOBMAZE_pad_start is reported although
    // BLOBMAZE_PAD_START is known.
    EXPECT_EQ(input::unknownsettings(c.environment.data()), c.line) << c.line;
  }
}

}  // namespace
