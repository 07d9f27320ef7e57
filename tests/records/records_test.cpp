// What the layers keep of the games played: the draws, recordings, the
// table of best scores and its file, and the board that shows it.

#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "buttons.h"
#include "records/board.h"
#include "records/draws.h"
#include "records/keeper.h"
#include "records/letters.h"
#include "records/recording.h"
#include "records/scores.h"
#include "state.h"

// The game's state, which the keeper reads, and its letters, which the
// board draws with: here without the game, set by the tests.
extern "C" {
// The keeper reads these variables as globals, so they keep their values from one test to the
// next; the keeper tests below put score, lives, ded and quit back through newgame() before they
// start.
GAME_STATE(STATE_DEFINE)
}

namespace {

namespace fs = std::filesystem;

// Binary mode keeps "\r\n" and odd bytes as they stand on disk. A file that cannot be opened reads
// as "", so a missing file shows up as a failed comparison and not as an error of its own.
std::string slurp(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in),
                     std::istreambuf_iterator<char>());
}

// A folder of the test's own, gone with it.
struct Scratch {
  std::string path;
  Scratch() {
    // mkdtemp writes the folder's real name over the six X's, so it needs a buffer it may change:
    // hence a string of our own and &pattern[0], not c_str().
    std::string pattern =
        (fs::temp_directory_path() / "blobmaze-records-XXXXXX").string();
    if (!mkdtemp(&pattern[0])) abort();
    path = pattern;
  }
  // Runs when the test's scope is left. The children forked below leave through _exit, which skips
  // it; a child that returned from the test body instead would delete the folder under its parent
  // and siblings.
  ~Scratch() { fs::remove_all(path); }
};

// ---------------------------------------------------------------------------
// Draws: glibc's generator, wherever the game plays.

#ifdef __GLIBC__
TEST(Draws, AreTheCLibrarysOwn) {
  // The unseeded comparison needs a process in which nobody has called rand() or srand() yet: C
  // starts rand() as if by srand(1), and one earlier draw would put the two sequences out of step.
  records::Draws draws;
  for (int i = 0; i < 1000; i++)
    ASSERT_EQ(draws.next(), rand()) << "unseeded, draw " << i;
  // The game seeds with the clock plus a draw: any 32-bit number, signed
  // or not, 0 and 1 seeding alike.
  for (unsigned seed : {0u, 1u, 2u, 127773u, 1700000000u, 2147483647u, 2147483648u,
                        0xFFFFFFFFu, 0x9E3779B9u}) {
    // Both generators are seeded anew for each seed, so what is left of the previous 2000 draws
    // must not show. That many draws go round glibc's state of 31 words many times, so a slip in
    // the wrap-around would show too.
    srand(seed);
    draws.seed(seed);
    for (int i = 0; i < 2000; i++)
      ASSERT_EQ(draws.next(), rand()) << seed << ", draw " << i;
  }
}
#endif

TEST(Draws, KnownValues) {
  // glibc's first draws, whatever C library runs the test.
  records::Draws draws;
  EXPECT_EQ(draws.next(), 1804289383);
  EXPECT_EQ(draws.next(), 846930886);
  // Seeding with another value first shows that seed(1) rebuilds the whole state: the draw after
  // it is again the first one of an unseeded generator.
  draws.seed(1700000000);
  draws.seed(1);
  EXPECT_EQ(draws.next(), 1804289383);
}

// What a test or a recording gives outright comes first, then the
// generator's, seeded as the game seeds it.
TEST(Draws, GivenOnesComeFirst) {
  records::ScriptedDraws draws;
  // Two calls of give() line up behind one another, so the queue is 5, 6, 7 and not just the
  // latest list.
  draws.give({5, 6});
  draws.give({7});
  EXPECT_TRUE(draws.scripted());
  EXPECT_EQ(draws.next(), 5);
  // A seed arriving while given draws are left must neither drop them nor be lost: 6 and 7 still
  // follow, and then comes the first draw of a generator seeded with 1700000000. So the given
  // draws use up none of the generator's.
  draws.seed(1700000000);
  EXPECT_EQ(draws.next(), 6);
  EXPECT_EQ(draws.next(), 7);
  EXPECT_FALSE(draws.scripted());
  records::Draws seeded;
  seeded.seed(1700000000);
  EXPECT_EQ(draws.next(), seeded.next());
  draws.give({8, 9});
  // forget() drops 8 and 9 but leaves the generator where it was: the next draw is its second
  // after the seed, in step with the second draw of "seeded".
  draws.forget();
  EXPECT_FALSE(draws.scripted());
  EXPECT_EQ(draws.next(), seeded.next());
}

// ---------------------------------------------------------------------------
// Recordings.

const std::string header = "blobmaze recording 1\ngame 1.0\ntime 1700000000\n";

// One text for the parser and the exact complaint expected of it. The name becomes part of the
// gtest test name, so it may hold just letters, digits and underscores.
struct RecordingCase {
  const char *name;
  std::string text;
  std::string why;  // "" when it reads
};
// gtest finds this by argument-dependent lookup and uses it when it prints a parameter; without it
// the struct would be shown as raw bytes.
void PrintTo(const RecordingCase &c, std::ostream *os) { *os << c.name; }

class RecordingText : public ::testing::TestWithParam<RecordingCase> {};

TEST_P(RecordingText, ReadsOrSaysWhy) {
  const RecordingCase &c = GetParam();
  records::Recording r;
  std::string why;
  bool read = records::parse(c.text, &r, &why);
  // An empty c.why stands for a text that must read. The complaint is compared just for refused
  // texts, so what parse() leaves in "why" after a success is not tested here.
  EXPECT_EQ(read, c.why.empty()) << why;
  if (!c.why.empty()) {
    EXPECT_EQ(why, c.why);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordingText,
    ::testing::Values(
        RecordingCase{"header_alone", header, ""},
        RecordingCase{
            "a_whole_game",
            header + "options -n\ndraws 0 10 15\n12 +8\n40 -8 +6 q\nend 30 12\n", ""},
        RecordingCase{"cut_short_between_lines", header + "12 +8\n40 -8\n", ""},
        RecordingCase{"line_ends_of_windows",
                      "blobmaze recording 1\r\ngame 1.0\r\ntime 5\r\n", ""},
        RecordingCase{"negative_time", "blobmaze recording 1\ngame 1.0\ntime -5\n", ""},

        RecordingCase{"empty", "", "not a blobmaze recording"},
        RecordingCase{"a_picture", "\x89PNG\r\n\x1a\n", "not a blobmaze recording"},
        RecordingCase{"a_header_that_only_begins_alike",
                      "blobmaze recordingXYZ 1\ngame 1.0\ntime 1\n",
                      "line 1: not the header of a blobmaze recording"},
        RecordingCase{"cut_short_in_a_line", header + "12 +8\n40 -",
                      "cut short: its last line has no end"},
        RecordingCase{"newer_format", "blobmaze recording 2\ngame 2.0\ntime 1\n",
                      "line 1: a recording of format 2, and this game reads format 1 (it "
                      "is newer)"},
        RecordingCase{"older_format", "blobmaze recording 0\ngame 0.1\ntime 1\n",
                      "line 1: a recording of format 0, and this game reads format 1"},
        RecordingCase{"no_time", "blobmaze recording 1\ngame 1.0\n12 +8\n",
                      "line 3: the header has no 'game' or no 'time' line"},
        RecordingCase{"no_time_and_nothing_else", "blobmaze recording 1\ngame 1.0\n",
                      "line 3: the header has no 'game' or no 'time' line"},
        RecordingCase{"time_too_large",
                      "blobmaze recording 1\ngame 1.0\ntime 4294967296\n",
                      "line 3: a second or a broken 'time' line"},
        RecordingCase{"drains_backwards", header + "40 +8\n12 -8\n",
                      "line 5: drain 12 comes after drain 40"},
        RecordingCase{"the_same_drain_twice", header + "40 +8\n40 -8\n",
                      "line 5: drain 40 comes after drain 40"},
        RecordingCase{"a_button_too_large", header + "12 +256\n",
                      "line 4: not a change of a button: +256"},
        RecordingCase{"a_drain_without_a_change", header + "12\n",
                      "line 4: drain 12 without a change"},
        RecordingCase{"an_unknown_line", header + "speed 2\n",
                      "line 4: neither a drain nor a known line"},
        RecordingCase{"header_after_drains", header + "12 +8\ntime 5\n",
                      "line 5: 'time' after the drains began"},
        RecordingCase{"after_the_end", header + "end 1 0\n12 +8\n",
                      "line 5: more after the end line"},
        RecordingCase{"a_zero_byte", header + std::string("12 +8\0\n", 7),
                      "damaged: it holds a zero byte"},
        RecordingCase{"a_draw_too_large", header + "draws 2147483648\n",
                      "line 4: a draw that is no draw: 2147483648"},
        RecordingCase{"a_change_of_a_long_word",
                      header + "7 +" + std::string(100, '\xb1') + "\n",
                      "line 4: not a change of a button: +???????????????????????..."},

        // Bounds: a line the game never writes, and drains a game never has.
        RecordingCase{"a_line_of_4096_bytes",
                      header + "options " + std::string(4096 - 8, 'x') + "\n", ""},
        RecordingCase{"a_line_of_4097_bytes",
                      header + "options " + std::string(4097 - 8, 'x') + "\n",
                      "line 4: longer than 4096 bytes"},
        RecordingCase{"a_drain_line_of_a_megabyte",
                      header + "5" +
                          [] {
                            // Adds three bytes at a time until the line passes 1 MiB, 1048578
                            // bytes of changes in all. Each change is valid by itself, so the
                            // length is the one thing to refuse.
                            std::string changes;
                            while (changes.size() < (1 << 20)) changes += " +1";
                            return changes;
                          }() +
                          "\n",
                      "line 4: longer than 4096 bytes"},
        RecordingCase{"the_last_drain_a_game_may_have", header + "16777215 +8\n", ""},
        RecordingCase{"drain_2_to_24", header + "0 +8\n16777216 +8\n",
                      "line 5: drain 16777216 is past the last a game may have "
                      "(16777215)"},
        RecordingCase{"drain_a_billion", header + "1000000000 +8\n",
                      "line 4: drain 1000000000 is past the last a game may have "
                      "(16777215)"},
        RecordingCase{"drain_2_to_63", header + "9223372036854775807 +8\n",
                      "line 4: drain 9223372036854775807 is past the last a game may "
                      "have (16777215)"}),
    [](const ::testing::TestParamInfo<RecordingCase> &info) { return info.param.name; });

// The most memory a process has held (VmHWM), in bytes, after a reset.
size_t peakmemory() {
  // The line reads like "VmHWM:  5120 kB": substr(6) cuts the label, stoul skips the blanks and
  // stops before the unit, and 5120 * 1024 gives 5242880 bytes.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.compare(0, 6, "VmHWM:") == 0) return std::stoul(line.substr(6)) * 1024;
  // Where /proc has no such line both readings are 0, the growth comes out as 0, and the test
  // below checks just whether the text reads.
  return 0;
}

// A recording made of one kind of line over and over, some 16 MiB of it,
// read: what the reading holds beside the text is within a few times the
// file, whatever the lines (each option, draw or change held in far more
// bytes than its word would be the fault).
TEST(Recording, ReadInAFewTimesItsSizeWhateverItsLines) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer holds far more than the reading does";
#endif
  const size_t size = 16 << 20;
  struct Case {
    const char *name;
    // Given n so that drain numbers can rise from line to line, as the parser demands. Lines of
    // "drains" are short, so 16 MiB takes some 1.6 million of them, well under the last drain
    // allowed.
    std::function<std::string(size_t n)> line;  // the nth line
    bool reads;
  } cases[] = {
      {"drains", [](size_t n) { return std::to_string(n) + " +1\n"; }, true},
      {"drains of a thousand changes",
       [](size_t n) {
         // A thousand changes of two bytes make a line of about 2000 bytes. The long lines of
         // these cases all stay under the parser's 4096, or they would be refused for their length
         // and the memory would not be tried.
         std::string l = std::to_string(n);
         for (int i = 0; i < 1000; i++) l += " q";
         return l + "\n";
       },
       true},
      {"draws between many spaces",
       [](size_t) { return "draws" + std::string(4000, ' ') + "5\n"; }, true},
      {"draws of one digit",
       [](size_t) {
         std::string l = "draws";
         for (int i = 0; i < 1000; i++) l += " 7";
         return l + "\n";
       },
       true},
      {"options of one letter",
       [](size_t) {
         // The one case that must be refused. The bound on memory holds for it as well: a refusal
         // may not cost more than a reading.
         std::string l = "options";
         for (int i = 0; i < 1000; i++) l += " a";
         return l + "\n";
       },
       false},
  };
  for (const Case &c : cases) {
    // Each case runs in a process of its own, so memory that one case took, and the allocator may
    // have kept, does not hide the growth of the next.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      std::string text;
      // The loop stops at the first line that reaches size, so the text runs past it by less than
      // one line. The spare 8192 bytes hold that line without the text being moved to a larger
      // block.
      text.reserve(size + 8192);
      text = header;
      for (size_t n = 0; text.size() < size; n++) text += c.line(n);
      // Writing 5 to clear_refs sets the peak back to what the process holds now; otherwise the
      // making of the text could have set a mark that the reading stays under. The stream is a
      // temporary, closed at the end of the statement, so the reset is done before the first
      // measurement.
      std::ofstream("/proc/self/clear_refs") << "5";
      size_t before = peakmemory();
      records::Recording r;
      std::string why;
      bool read = records::parse(text, &r, &why);
      // The recording r is still alive here, so the growth counts both what parse() used on the
      // way and what it returned. The text itself was held before and is not counted.
      size_t grew = peakmemory() - before;
      printf("%s: %s, %.1f times the file\n", c.name, read ? "read" : why.c_str(),
             (double)grew / (double)text.size());
      // _exit does not flush stdio, so without this the measured figure would be lost when the
      // output goes to a file or a pipe.
      fflush(stdout);
      // The child tells its result through its status alone: 0 when the text was read or refused
      // as expected and the growth stayed under five times the text, thus under some 80 MiB for 16
      // MiB.
      _exit(read == c.reads && grew < 5 * text.size() ? 0 : 1);
    }
    int status;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // WIFEXITED comes first because a child killed by a signal, say for want of memory, has no
    // exit status to look at; that counts as a failure too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name;
  }
}

TEST(Recording, WrittenAsItGoesAndReadBack) {
  Scratch scratch;
  std::string path = scratch.path + "/game.rec";
  records::Recording made;
  made.game = "1.0";
  made.time = 1700000000;
  made.options = {"-n"};
  for (int i = 0; i < 23; i++) made.draws.push_back(i * 1000);
  records::Recorder recorder;
  // The header lines come from "made": its game, time, options and draws are what the reading at
  // the end must give back. After start() come the drains in rising order, then end(), then
  // close().
  ASSERT_TRUE(recorder.start(fopen(path.c_str(), "w"), made));
  records::Drain first = {12, {{records::Change::press, 8}}};
  records::Drain second = {40,
                           {{records::Change::release, 8},
                            {records::Change::press, 113},
                            {records::Change::quit, 0}}};
  ASSERT_TRUE(recorder.drain(first));
  // Each line is out before the next is made.
  records::Recording sofar;
  std::string why;
  ASSERT_TRUE(records::parse(slurp(path), &sofar, &why)) << why;
  // The file is read through a second stream while the recorder still has it open, so the line
  // must have left the recorder's buffer. A game that crashes here leaves a recording that parses,
  // with one drain and no end.
  EXPECT_EQ(sofar.drains.size(), 1u);
  EXPECT_FALSE(sofar.ended);

  ASSERT_TRUE(recorder.drain(second));
  ASSERT_TRUE(recorder.end(1234, 120));
  ASSERT_TRUE(recorder.close());
  records::Recording read;
  ASSERT_TRUE(records::parse(slurp(path), &read, &why)) << why;
  EXPECT_EQ(read.game, "1.0");
  EXPECT_EQ(read.time, 1700000000);
  EXPECT_EQ(read.options, made.options);
  EXPECT_EQ(read.draws, made.draws);
  ASSERT_EQ(read.drains.size(), 2u);
  // drainline() gives the form the file uses: a release of 8 is "-8", a press of 113 is "+113",
  // and a quit is a bare "q", its button number 0 not written.
  EXPECT_EQ(records::drainline(read.drains[1]), "40 -8 +113 q");
  EXPECT_TRUE(read.ended);
  EXPECT_EQ(read.frames, 1234u);
  EXPECT_EQ(read.score, 120);
}

// ---------------------------------------------------------------------------
// The table of best scores.

TEST(Table, TheBestTenInOrder) {
  records::Table t;
  EXPECT_EQ(t.enter({0, "2026-12-01"}), -1) << "a game of no points";
  // enter() returns the place taken, counted from 0, or -1 when the score has none. 70 goes ahead
  // of the first 50, and the second 50 goes behind it at place 2.
  EXPECT_EQ(t.enter({50, "2026-12-01"}), 0);
  EXPECT_EQ(t.enter({70, "2026-12-02"}), 0);
  EXPECT_EQ(t.enter({50, "2026-12-03"}), 2) << "the earlier of equal scores stays ahead";
  // Adds 10 to 16, which fills the table: 70, 50, 50, 16, 15, 14, 13, 12, 11, 10. So 5 finds no
  // place, while another 11 goes behind the first one to place 9 and pushes the 10 out.
  for (int i = 0; i < 7; i++) t.enter({10 + i, "2026-12-04"});
  ASSERT_EQ(t.scores().size(), 10u);
  EXPECT_EQ(t.enter({5, "2026-12-05"}), -1) << "below the tenth";
  EXPECT_EQ(t.enter({11, "2026-12-05"}), 9)
      << "above the tenth, which goes; after the 11";
  ASSERT_EQ(t.scores().size(), 10u);
  EXPECT_EQ(t.scores().back().points, 11);
  EXPECT_EQ(t.scores().front().points, 70);

  records::Table read;
  std::string why;
  ASSERT_TRUE(records::Table::parse(t.text(), &read, &why)) << why;
  EXPECT_EQ(read.text(), t.text());

  // As an editor on another system saves it.
  std::string crlf;
  // Turns each "\n" into "\r\n". The table read from it writes itself with plain "\n" again, so
  // the carriage returns must not end up in a date or a name.
  for (char c : t.text()) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  ASSERT_TRUE(records::Table::parse(crlf, &read, &why)) << why;
  EXPECT_EQ(read.text(), t.text());
}

// A name is the line's third word; a table kept before names were asked
// reads as it is, its scores without one, and is written back the same.
TEST(Table, NamesWhereGiven) {
  const std::string old = "blobmaze scores 1\n120 2026-12-16\n80 2025-01-02\n";
  records::Table t;
  std::string why;
  ASSERT_TRUE(records::Table::parse(old, &t, &why)) << why;
  EXPECT_EQ(t.scores()[0].name, "");
  EXPECT_EQ(t.text(), old);
  // 100 lies between 120 and 80 and so takes place 1. The lines around it must come out without a
  // name and without a blank at their end, as they were read.
  EXPECT_EQ(t.enter({100, "2026-12-18", "JO"}), 1);
  EXPECT_EQ(t.text(),
            "blobmaze scores 1\n120 2026-12-16\n100 2026-12-18 JO\n80 2025-01-02\n");
  records::Table read;
  ASSERT_TRUE(records::Table::parse(t.text(), &read, &why)) << why;
  EXPECT_EQ(read.scores()[1].name, "JO");
  EXPECT_EQ(read.text(), t.text());
}

TEST(Table, WhatIsNoTable) {
  const std::string head = "blobmaze scores 1\n";
  struct Case {
    std::string text, why;
  } cases[] = {
      {"", "empty"},
      {"blobmaze recording 1\n", "not a table of blobmaze scores"},
      {head + "120 2026-12-16", "cut short in line 2"},
      {head + "120 2026-13-16\n", "line 2 is no score"},
      {head + "120 2026-02-31\n", "line 2 is no score"},
      {head + "120 2026-02-29\n", "line 2 is no score"},
      {head + "120 2026-04-31\n", "line 2 is no score"},
      {head + "-5 2026-12-16\n", "line 2 is no score"},
      {head + "0 2026-12-16\n", "line 2 is no score"},
      {head + "99999999999 2026-12-16\n", "line 2 is no score"},
      {head + "120 2026-12-16 extra\n", "line 2 is no score"},
      {head + "120 2026-12-16 abc\n", "line 2 is no score"},
      {head + "120 2026-12-16 \n", "line 2 is no score"},
      {head + "120 2026-12-16 A1\n", "line 2 is no score"},
      {head + "120 2026-12-16 AB C\n", "line 2 is no score"},
      {head + "10 2026-12-16\n20 2026-12-16\n", "line 3 is out of order"},
      {head + std::string(11 * 16, 'x'), "cut short in line 2"},
  };
  // Eleven equal scores: equal neighbours are in order and each line is good by itself, so the
  // count is the one thing left to refuse.
  std::string eleven = head;
  for (int i = 0; i < 11; i++) eleven += "5 2026-12-16\n";
  for (const Case &c : cases) {
    records::Table t;
    std::string why;
    EXPECT_FALSE(records::Table::parse(c.text, &t, &why)) << c.text;
    EXPECT_EQ(why, c.why) << c.text;
  }
  records::Table t;
  std::string why;
  EXPECT_FALSE(records::Table::parse(eleven, &t, &why));
  EXPECT_EQ(why, "more than 10 scores");
}

TEST(ScoreFile, KeptWholeAndSetAsideWhenDamaged) {
  Scratch scratch;
  std::string path = scratch.path + "/deep/folder/scores";
  records::ScoreFile file(path);
  // A missing file is no fault: the table is empty, and the folders are not needed until a score
  // is entered.
  EXPECT_TRUE(file.read().scores().empty()) << "no file is an empty table";
  EXPECT_EQ(file.enter({120, "2026-12-16"}), 0) << "its folders are made";
  EXPECT_EQ(file.enter({80, "2026-12-16"}), 1);
  EXPECT_EQ(slurp(path), "blobmaze scores 1\n120 2026-12-16\n80 2026-12-16\n");
  EXPECT_FALSE(fs::exists(path + ".new")) << "the new file took the old one's place";

  // What a crash leaves of a new table does not count.
  std::ofstream(path + ".new") << "blobmaze scores 1\n99";
  // The leftover ".new" holds a line cut short; had it been read or taken over, the table would
  // not have its two scores.
  EXPECT_EQ(file.read().scores().size(), 2u);

  std::ofstream(path) << "blobmaze scores 1\n120 2026-12-16\n80 20";
  ::testing::internal::CaptureStderr();
  records::Table fresh = file.read();
  std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(fresh.scores().empty());
  EXPECT_EQ(said, "blobmaze: " + path + ": cut short in line 3: set aside as " + path +
                      ".damaged, and a new table begun\n");
  EXPECT_EQ(slurp(path + ".damaged"), "blobmaze scores 1\n120 2026-12-16\n80 20");
  // The damaged file was moved away, not emptied in place, so its scores are out of the ranking
  // and 7 takes place 0 in a new table.
  EXPECT_EQ(file.enter({7, "2026-12-17"}), 0);
  EXPECT_EQ(slurp(path), "blobmaze scores 1\n7 2026-12-17\n");

  // A table damaged again is set aside beside the first, never over it.
  std::ofstream(path) << "second\n";
  // With ".damaged" and ".damaged.1" both taken, the next free name is ".damaged.2". The three
  // checks at the end show that the older two kept their content.
  std::ofstream(path + ".damaged.1") << "third";
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(file.read().scores().empty());
  said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "blobmaze: " + path +
                      ": not a table of blobmaze scores: set aside as " + path +
                      ".damaged.2, and a new table begun\n");
  EXPECT_EQ(slurp(path + ".damaged"), "blobmaze scores 1\n120 2026-12-16\n80 20");
  EXPECT_EQ(slurp(path + ".damaged.1"), "third");
  EXPECT_EQ(slurp(path + ".damaged.2"), "second\n");
}

// What is in the table's place, or beside it, and what the game says: the
// table is never replaced, nothing waits for long, and the run goes on
// keeping no scores, said once.
struct OddTable {
  const char *name;
  // Runs after a good table has been written at that path, and either replaces the table or puts
  // something odd where its lock file belongs.
  std::function<void(const std::string &)> make;  // given the table's path
  // "SCORES" in it stands for the table's path, which is not known until the test has made its
  // folder.
  std::string said;                               // after "blobmaze: PATH"
  bool read_whole = false;  // the table still reads (only its writing fails)
};
void PrintTo(const OddTable &c, std::ostream *os) { *os << c.name; }

class ScoreFileOdd : public ::testing::TestWithParam<OddTable> {};

const std::string good_table = "blobmaze scores 1\n500 2026-01-01\n";

// Describes what stands at the path without following or opening anything but a file: lstat looks
// at a link itself, so a link to itself is no error, and opening a fifo to read it would block.
// For a file the content is part of the answer, so a changed byte shows in the comparison.
std::string kind(const std::string &path) {
  struct stat about;
  if (lstat(path.c_str(), &about) != 0) return "none";
  if (S_ISLNK(about.st_mode)) return "link";
  if (S_ISDIR(about.st_mode)) return "folder";
  if (S_ISFIFO(about.st_mode)) return "fifo";
  return "file " + slurp(path);
}

TEST_P(ScoreFileOdd, NeverReplacedNorWaitedOn) {
  const OddTable &c = GetParam();
  Scratch scratch;
  std::string path = scratch.path + "/scores";
  std::ofstream(path) << good_table;
  c.make(path);
  std::string before = kind(path);
  records::ScoreFile file(path);
  auto began = std::chrono::steady_clock::now();
  ::testing::internal::CaptureStderr();
  // Read, enter, read again, as a run of the game would. The messages of all three calls are
  // captured together, so a complaint made twice fails the comparison with the single line
  // expected.
  size_t read = file.read().scores().size();
  int rank = file.enter({900, "2026-12-17"});
  file.read();
  std::string said = ::testing::internal::GetCapturedStderr();
  double took =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  EXPECT_EQ(read, c.read_whole ? 1u : 0u);
  // -2 says that the score could not be kept, unlike -1 for a score not good enough; 900 would
  // have beaten the 500 in the table.
  EXPECT_EQ(rank, -2);
  EXPECT_FALSE(file.keeping());
  std::string want = c.said;
  // Puts the path in for each "SCORES". The loop ends because the path put in has its own "scores"
  // in small letters, which the search does not match.
  for (size_t at; (at = want.find("SCORES")) != std::string::npos;)
    want.replace(at, 6, path);
  EXPECT_EQ(said, "blobmaze: " + path + want + "; no best scores are kept this time\n");
  EXPECT_EQ(kind(path), before) << "the table stays as it was";
  EXPECT_LT(took, 2.5) << "seconds";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScoreFileOdd,
    ::testing::Values(
        OddTable{"a_fifo",
                 [](const std::string &p) {
                   // The good table already stands here, and mkfifo fails on a name that is taken.
                   fs::remove(p);
                   ASSERT_EQ(mkfifo(p.c_str(), 0644), 0);
                 },
                 " cannot be read: it is not a regular file"},
        OddTable{"a_folder",
                 [](const std::string &p) {
                   fs::remove(p);
                   fs::create_directory(p);
                 },
                 " cannot be read: it is a folder"},
        OddTable{"a_link_to_itself",
                 [](const std::string &p) {
                   fs::remove(p);
                   // The target is relative and so is looked up in the link's own folder, where
                   // "scores" is the link itself. The system gives up with its "too many levels"
                   // error, whose text the game passes on.
                   fs::create_symlink("scores", p);
                 },
                 " cannot be read: Too many levels of symbolic links"},
        OddTable{"a_lock_that_is_a_fifo",
                 [](const std::string &p) {
                   // The table itself is left alone, which is why read_whole is set: reading still
                   // gives its one score without the lock, and entering a score is what fails.
                   ASSERT_EQ(mkfifo((p + ".lock").c_str(), 0644), 0);
                 },
                 " cannot be locked: SCORES.lock: it is not a regular file", true},
        OddTable{"a_lock_that_is_a_folder",
                 [](const std::string &p) { fs::create_directory(p + ".lock"); },
                 " cannot be locked: SCORES.lock: it is a folder", true}),
    [](const ::testing::TestParamInfo<OddTable> &info) { return info.param.name; });

TEST(ScoreFile, GamesAtOnceKeepEachOthersScores) {
  Scratch scratch;
  std::string path = scratch.path + "/scores";
  // Four games end twenty-five times each, all at once.
  const int games = 4, each = 25;
  std::vector<pid_t> children;
  for (int g = 0; g < games; g++) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Made after the fork, so each game opens the lock for itself. flock belongs to the open
      // file, and a descriptor inherited from the parent would let all the children through at
      // once.
      records::ScoreFile file(path);
      for (int i = 0; i < each; i++)
        if (file.enter({1 + g + games * i, "2026-12-16"}) == -2) _exit(1);
      _exit(0);
    }
    children.push_back(pid);
  }
  // And a start screen that reads the table all the while: it must never
  // find one half-made, nor set one aside.
  pid_t reader = fork();
  ASSERT_GE(reader, 0);
  if (reader == 0) {
    records::ScoreFile file(path);
    for (int i = 0; i < 300; i++) file.read();
    // keeping() turns false when the file gives up on its table, as the odd tables above show;
    // mere traffic from other games must not bring that about.
    _exit(file.keeping() ? 0 : 1);
  }
  children.push_back(reader);
  for (pid_t pid : children) {
    int status;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_FALSE(fs::exists(path + ".damaged")) << "a table read as it was being made";
  records::Table t = records::ScoreFile(path).read();
  ASSERT_EQ(t.scores().size(), 10u);
  // Of 1 to 100 the best ten are 100 down to 91. Had two games read the same table and written one
  // after the other, one of these would be missing.
  for (int i = 0; i < 10; i++) EXPECT_EQ(t.scores()[i].points, games * each - i);
}

// A game that holds the table while another sits on its start screen:
// the other still shows the table, and its score, made later, is kept once
// the table is free.  Held for longer than a game waits, only that score
// is lost; the next is kept.
TEST(ScoreFile, ABusyTableIsWaitedForWhenAScoreIsEntered) {
  Scratch scratch;
  std::string path = scratch.path + "/scores";
  std::ofstream(path) << good_table;
  // Opened apart from the ScoreFile, so the two are separate open files and flock makes them
  // compete although they are in one process.
  int held = open((path + ".lock").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  records::ScoreFile file(path);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(file.read().scores().size(), 1u) << "the start screen's table";
  // The child inherits the same open file, lock included. When the parent closes its copy below,
  // the lock lives on in the child and goes when the child ends after 1.5 s, while the parent is
  // already waiting in enter().
  pid_t other = fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    usleep(1500 * 1000);
    _exit(0);  // the other game lets go of the table
  }
  close(held);
  // The wait must outlast the child's 1.5 s, so the usual lock_wait_ms has to be longer than that.
  // 900 then goes ahead of the 500.
  EXPECT_EQ(file.enter({900, "2026-12-17"}), 0);
  int status;
  ASSERT_EQ(waitpid(other, &status, 0), other);

  // No O_CREAT this time: the lock file stays in place after use. The child has been waited for,
  // so the lock is free and flock returns at once.
  held = open((path + ".lock").c_str(), O_RDWR);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  int wait = records::TextFile::lock_wait_ms;
  // Shortens the wait so that the test need not sit out the usual one. The setting is static and
  // shared by the process, so it is put back for the tests that follow.
  records::TextFile::lock_wait_ms = 200;
  EXPECT_EQ(file.enter({800, "2026-12-17"}), -2);
  records::TextFile::lock_wait_ms = wait;
  close(held);
  // A busy lock costs one score and no more, unlike the odd tables, after which keeping() is
  // false. So 700 is entered next, between 900 and 500.
  EXPECT_TRUE(file.keeping());
  EXPECT_EQ(file.enter({700, "2026-12-17"}), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "blobmaze: " + path +
                " is held by another game for more than 1 s: this score is not kept\n");
  EXPECT_EQ(slurp(path),
            "blobmaze scores 1\n900 2026-12-17\n700 2026-12-17\n500 2026-01-01\n");
}

// Ten games end at once on a card that takes a quarter of a second to
// flush each table: every score is kept.
TEST(ScoreFile, TenGamesAtOnceOnASlowCard) {
  Scratch scratch;
  std::string path = scratch.path + "/scores";
  std::vector<pid_t> children;
  for (int g = 1; g <= 10; g++) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The hook is set in the child, whose memory is its own after the fork, so the parent's
      // stays as it was. With ten tables flushed one after another under the lock, the last game
      // waits about 9 * 250 = 2250 ms, which the usual lock wait must cover.
      records::TextFile::flushing = [] { usleep(250 * 1000); };
      records::ScoreFile file(path);
      // Ten games and ten places: no score can be crowded out, so -1 would be as wrong here as -2.
      _exit(file.enter({100 * g, "2026-12-18"}) >= 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(records::ScoreFile(path).read().scores().size(), 10u);
}

TEST(ScoreFile, TheDesktopsPlace) {
  // A null pointer stands for a variable that is not set. An empty or a relative XDG_DATA_HOME
  // counts as unset and leads to the folder under HOME; with neither variable there is no place,
  // and the answer is "".
  struct Case {
    const char *data, *home, *want;
  } cases[] = {
      {"/data", "/home/p", "/data/blobmaze/scores"},
      {nullptr, "/home/p", "/home/p/.local/share/blobmaze/scores"},
      {"relative", "/home/p", "/home/p/.local/share/blobmaze/scores"},
      {"", "/home/p", "/home/p/.local/share/blobmaze/scores"},
      {nullptr, nullptr, ""},
  };
  const char *data = getenv("XDG_DATA_HOME"), *home = getenv("HOME");
  // The values are copied because setenv and unsetenv may spoil what getenv returned. The pointers
  // are used afterwards just to tell a variable that was set from one that was not.
  std::string saved_data = data ? data : "", saved_home = home ? home : "";
  for (const Case &c : cases) {
    if (c.data)
      setenv("XDG_DATA_HOME", c.data, 1);
    else
      unsetenv("XDG_DATA_HOME");
    if (c.home)
      setenv("HOME", c.home, 1);
    else
      unsetenv("HOME");
    EXPECT_EQ(records::desktopscores(), c.want) << (c.data ? c.data : "(unset)");
  }
  if (data)
    setenv("XDG_DATA_HOME", saved_data.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  if (home)
    setenv("HOME", saved_home.c_str(), 1);
  else
    unsetenv("HOME");
}

// ---------------------------------------------------------------------------
// The board.

// A picture of the handheld's size, every pixel another colour.
class BoardOnAPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    // A 16-bit picture with 5, 6 and 5 bits of red, green and blue. The largest value put in is
    // 255 * 7 + 127 * 13 = 3436, so nothing wraps, and neighbours differ in both directions.
    picture = SDL_CreateRGBSurface(0, 256, 128, 16, 0xF800, 0x07E0, 0x001F, 0);
    for (int y = 0; y < 128; y++)
      for (int x = 0; x < 256; x++) pixel(x, y) = (Uint16)(x * 7 + y * 13);
    // Copied in one piece, which needs rows without padding: 256 pixels of 2 bytes make 512,
    // already a multiple of four. So pixel (x, y) is before[y * 256 + x].
    before.assign((Uint16 *)picture->pixels, (Uint16 *)picture->pixels + 256 * 128);
  }
  void TearDown() override { SDL_FreeSurface(picture); }
  Uint16 &pixel(int x, int y) {
    // The pitch counts bytes, not pixels, so the row is found through a byte pointer and x is
    // applied after the cast back.
    return ((Uint16 *)((Uint8 *)picture->pixels + y * picture->pitch))[x];
  }
  SDL_Surface *picture;
  std::vector<Uint16> before;
};

TEST_F(BoardOnAPicture, DrawnInItsPlaceAndPutBack) {
  records::Table t;
  for (int i = 0; i < 10; i++) t.enter({100 - i, "2026-12-16"});
  struct Case {
    // The rows the board may touch, top included and bottom not. The two places overlap in rows 80
    // and 81, which does no harm because the first board is taken off before the second is drawn.
    records::Place place;
    int top, bottom;
  } cases[] = {{records::Place::start_screen, 0, 82},
               {records::Place::game_over, 80, 128}};
  for (const Case &c : cases) {
    records::Board board;
    board.draw(picture, t, 3, c.place);
    int changed_outside = 0, inked = 0;
    for (int y = 0; y < 128; y++) {
      for (int x = 0; x < 256; x++) {
        bool changed = pixel(x, y) != before[(size_t)y * 256 + x];
        if (y < c.top || y >= c.bottom) changed_outside += changed;
        inked += pixel(x, y) != 0 && y >= c.top && y < c.bottom;
      }
    }
    EXPECT_EQ(changed_outside, 0) << "the board stays in its rows";
    EXPECT_GT(inked, 500) << "letters on a black panel";
    // The board itself keeps what it covered, so the same object that drew must restore. The whole
    // picture is compared, and the next case starts from it.
    board.restore(picture);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), (Uint16 *)picture->pixels))
        << "what it covered is back";
  }
}

// The layers' letters tell apart what the game's halved ones ran
// together: every letter is its own, and each but the space has ink.
TEST(Board, EveryLetterIsItsOwn) {
  struct Font {
    const char *name;
    const unsigned char *rows;
    int h;
  } fonts[] = {{"card", &records::card_letters[0][0], records::card_h},
               {"row", &records::row_letters[0][0], records::row_h}};
  for (const Font &f : fonts) {
    std::set<std::string> seen;
    for (int c = ' '; c <= '~'; c++) {
      // The letters lie one after another from the space on, h bytes each: 'A' is 65 - 32 = 33
      // letters in and starts at byte 33 * h. The length is given because empty rows are zero
      // bytes.
      std::string rows((const char *)f.rows + (c - ' ') * f.h, (size_t)f.h);
      // insert() reports false when the same rows are in the set already, that is when two letters
      // look alike.
      EXPECT_TRUE(seen.insert(rows).second) << f.name << " '" << (char)c << "' again";
      EXPECT_EQ(rows.find_first_not_of('\0') == std::string::npos, c == ' ')
          << f.name << " '" << (char)c << "'";
    }
  }
}

TEST(Board, Lines) {
  records::Table t;
  t.enter({1234, "2026-12-16"});
  // The second argument of lines() is the place to mark, from 0, so 1 puts the star on the line
  // numbered 2. A score without a name leaves its column blank, and the dates stay in line.
  t.enter({56, "2027-01-02"});
  EXPECT_EQ(
      records::Board::lines(t, 1),
      (std::vector<std::string>{" 1   1234     2026-12-16", " 2*    56     2027-01-02"}));
  // 900 goes between 1234 and 56 to place 1. With the third argument true the mark is ">" in place
  // of the star.
  t.enter({900, "2027-01-03", "ABC"});
  EXPECT_EQ(records::Board::lines(t, 1, true)[1], " 2>   900 ABC 2027-01-03")
      << "the score being named";
}

// ---------------------------------------------------------------------------
// The keeper, told what the game does as a layer would tell it.

namespace keeping {

// A table kept in memory.
class Store : public records::ScoreStore {
 public:
  records::Table read() override { return table; }
  int enter(const records::Score &s) override {
    // Noted before the table decides, so the tests also see a score that the keeper hands over and
    // the table then turns away.
    entered.push_back(s.points);
    return table.enter(s);
  }
  records::Table table;
  std::vector<int32_t> entered;
};

SDL_Event button(bool down, int b) {
  SDL_Event e = {};
  e.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
  e.jbutton.button = (Uint8)b;
  return e;
}

// Puts the globals the keeper reads in the state of a game just begun. Left out, a quit or ded set
// by one test would tell the next keeper that its game is already over.
void newgame() {
  score = 0;
  lives = 3;
  ded = 0;
  quit = 0;
}

// A frame shown with this score.
void frame(records::Keeper &k, int32_t points) {
  // The score is set first because shown() takes no arguments: the keeper looks at the globals at
  // the moment of the call.
  score = points;
  k.shown();
}

TEST(Keeper, RecordsTheClockAndEachDrainThatChanged) {
  newgame();
  std::string written;
  records::Keeper k;
  k.startrecording(
      [&](const std::string &line) {
        // Returning true tells the keeper that the line was taken. Keeping the lines in a string
        // lets the test compare the whole recording at once.
        written += line;
        return true;
      },
      "1.0", {"-n"});
  EXPECT_EQ(k.clock(1700000000), 1700000000);
  EXPECT_EQ(k.clock(1700000005), 1700000005) << "only the first reading is the game's";
  // gave() hands over what the game read, and drained() closes the drain and counts it. An empty
  // drain writes no line but still takes a number, so the press of 8 stands under 1.
  k.drained();  // drain 0: nothing
  k.gave(button(true, 8));
  k.drained();  // drain 1
  frame(k, 0);
  k.gave(button(false, 8));
  k.gave(button(true, 6));
  SDL_Event close = {};
  close.type = SDL_QUIT;
  k.gave(close);
  k.drained();  // drain 2
  frame(k, 12);
  // Set before ends(), as the game does when it quits. The end line then holds the two frames
  // shown and the last score: "end 2 12".
  quit = 1;
  k.ends();
  k.ends();  // once only
  EXPECT_EQ(written,
            "blobmaze recording 1\ngame 1.0\ntime 1700000000\noptions -n\n"
            "1 +8\n2 -8 +6 q\nend 2 12\n");
  records::Recording r;
  std::string why;
  EXPECT_TRUE(records::parse(written, &r, &why)) << why;
}

TEST(Keeper, GivenDrawsComeFirstAndTheRecordingKeepsThem) {
  newgame();
  std::string written;
  records::Keeper k;
  // The draws are given on both sides of startrecording(), and the recording must hold all three
  // in the order the game gets them; one left out would shift the draws of a replay.
  k.givedraws({5, 6});  // as a test's script gives them, before the recording
  k.startrecording(
      [&](const std::string &line) {
        written += line;
        return true;
      },
      "1.0", {});
  k.givedraws({7});
  EXPECT_EQ(k.clock(100), 100);
  EXPECT_EQ(k.draw(), 5);
  EXPECT_EQ(k.draw(), 6);
  EXPECT_EQ(k.draw(), 7);
  k.seed(1);
  EXPECT_EQ(k.draw(), 1804289383) << "then glibc's draws";
  k.ends();
  records::Recording r;
  std::string why;
  ASSERT_TRUE(records::parse(written, &r, &why)) << why;
  EXPECT_EQ(r.draws, (std::vector<int>{5, 6, 7})) << "a replay must be given them too";
}

TEST(Keeper, ReplaysEachDrainThenCloses) {
  newgame();
  records::Recording r;
  std::string why;
  // There is no end line, as after a crash, and drains 0 and 2 have no line because nothing
  // changed in them.
  ASSERT_TRUE(
      records::parse("blobmaze recording 1\ngame 1.0\ntime 77\ndraws 5 6\n"
                     "1 +8\n3 -8 +113\n",
                     &r, &why))
      << why;
  records::Keeper k;
  k.startreplay(r);
  EXPECT_EQ(k.clock(1700000000), 77) << "the recorded clock";
  EXPECT_EQ(k.draw(), 5);
  EXPECT_EQ(k.draw(), 6);
  k.seed(1);
  EXPECT_EQ(k.draw(), 1804289383) << "then glibc's draws";

  std::vector<std::string> seen;
  for (int drain = 0; drain < 6; drain++) {
    SDL_Event e;
    std::string got;
    // replayevent() hands out the events of the present drain one by one and then returns false;
    // drained() moves on to the next. Past the last recorded drain it gives one quit per drain, so
    // this loop still ends there.
    while (k.replayevent(&e))
      got += e.type == SDL_QUIT ? "q "
                                : (e.type == SDL_JOYBUTTONDOWN ? "+" : "-") +
                                      std::to_string(e.jbutton.button) + " ";
    seen.push_back(got);
    k.drained();
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"", "+8 ", "", "-8 +113 ", "q ", "q "}))
      << "the recording cut short ends with the window's close";

  EXPECT_FALSE(k.stopped()) << "played to its end";

  records::Keeper stopped;
  stopped.startreplay(r);
  // Drain 0 of this recording is empty, so the quit that follows comes from stopreplay() and not
  // from the recording.
  stopped.stopreplay();
  SDL_Event e;
  ASSERT_TRUE(stopped.replayevent(&e));
  EXPECT_EQ(e.type, SDL_QUIT) << "the player ends a replay";
  EXPECT_TRUE(stopped.stopped());
}

TEST(Keeper, OffersTheLastFinishedGameWithItsEnd) {
  // Each drain: what the game read (a button pressed, or none), then the
  // picture it showed with this score.  over: the game is over on it.
  struct Step {
    int pressed;  // -1: nothing
    int32_t points;
    bool over;
  };
  const Step start = {-1, 0, false};
  struct Case {
    const char *name;
    std::vector<Step> steps;
    bool quit;  // the program ends by quitting after the steps
    // Each text is a drain line and an end line. In "quit in play" the three steps are drains 0 to
    // 2 and show three frames, so the press of 6 is "2 +6" and the end is "end 3 5".
    std::vector<std::string>
        finished;  // each time a game finished, its recording's last lines
  } cases[] = {
      {"quit on the first start screen", {start}, true, {}},
      {"quit in play", {start, {8, 0, false}, {6, 5, false}}, true, {"2 +6\nend 3 5\n"}},
      // The window closed in the wait after game over ends the game there.
      {"game over, then quit on the start screen",
       {start, {8, 0, false}, {-1, 12, false}, {-1, 12, true}, {8, 0, false}},
       true,
       {"4 q\nend 4 12\n"}},
      {"game over, then another game quit",
       {start,
        {8, 0, false},
        {-1, 12, true},
        {8, 0, false},
        {8, 0, false},
        {6, 3, false}},
       true,
       {"3 q\nend 3 12\n", "5 +6\nend 6 3\n"}},
  };
  // In the last case the game is over on the third frame, after drain 2, so its recording closes
  // with a quit at drain 3: "3 q", "end 3 12". The counts run on through the second game, which
  // ends with drain 5 and frame 6.
  for (const Case &c : cases) {
    newgame();
    std::string written;
    std::vector<std::string> finished;
    records::Keeper k;
    k.startrecording(
        [&](const std::string &line) {
          written += line;
          return true;
        },
        "1.0", {});
    k.onfinished([&](const std::string &tail) {
      // The tail is what would complete the recording at this point. It is joined to a copy, so
      // "written" can go on growing with the next game.
      std::string whole = written + tail;
      records::Recording r;
      std::string why;
      EXPECT_TRUE(records::parse(whole, &r, &why)) << c.name << ": " << why;
      EXPECT_TRUE(r.ended) << c.name;
      // Its last lines: the last drain's and the end.
      size_t at = whole.rfind('\n', whole.rfind('\n', whole.size() - 2) - 1);
      // The inner rfind starts before the closing line end and finds the start of the last line,
      // the outer one that of the line before. From "1 +8\n3 q\nend 3 12\n" this leaves "3 q\nend
      // 3 12\n".
      finished.push_back(whole.substr(at + 1));
    });
    k.clock(100);
    for (const Step &step : c.steps) {
      // The order is the game's: read events, close the drain, change the state, show the frame.
      // Game over is ded set with no lives left; ded with lives left is just a lost life.
      if (step.pressed >= 0) k.gave(button(true, step.pressed));
      k.drained();
      ded = step.over ? 1 : 0;
      lives = step.over ? 0 : 3;
      frame(k, step.points);
    }
    quit = c.quit;
    k.ends();
    EXPECT_EQ(finished, c.finished) << c.name;
  }
  newgame();
}

TEST(Keeper, TheNewBestStaysMarkedUntilAnotherGameBegins) {
  newgame();
  Store store;
  records::Keeper k;
  k.keepscores(&store);
  frame(k, 0);  // the start screen
  frame(k, 20);
  // The store was empty, so 20 takes place 0. The mark has to outlast newgame() and the start
  // screen, although ded and lives no longer tell of the game that earned it.
  ded = 1, lives = 0;
  frame(k, 20);
  EXPECT_EQ(k.waits().marked, 0) << "after game over";
  newgame();
  frame(k, 0);  // the next start screen
  EXPECT_EQ(k.waits().place, records::Place::start_screen);
  EXPECT_EQ(k.waits().marked, 0) << "on the start screen that follows";
  frame(k, 0);  // the next game's first frame
  frame(k, 10);
  EXPECT_EQ(k.waits().marked, -1) << "once another game has begun";
  newgame();
}

TEST(Keeper, EntersEachGameOnceWhenItEnds) {
  struct Case {
    const char *name;
    // Plays one game or more against the globals and the keeper; "entered" then lists the points
    // handed to the store, in order.
    std::function<void(records::Keeper &)> play;
    std::vector<int32_t> entered;
  } cases[] = {
      {"game over",
       [](records::Keeper &k) {
         frame(k, 120);
         ded = 1, lives = 0;
         records::Keeper::Showing s = k.waits();
         EXPECT_TRUE(s.board);
         EXPECT_EQ(s.place, records::Place::game_over);
         EXPECT_EQ(s.marked, 0) << "the new best, marked";
         EXPECT_EQ(s.table.scores().size(), 1u);
         // Asked again during the same wait, the keeper must not enter the score a second time;
         // the expected list holds 120 once.
         k.waits();  // the wait goes on
         quit = 1;   // and is left by quitting
         k.ends();
       },
       {120}},
      {"quit in play",
       [](records::Keeper &k) {
         frame(k, 30);
         // The score entered is the one last shown, 31, and the 30 before it leaves no trace.
         frame(k, 31);
         quit = 1;
         k.ends();
       },
       {31}},
      {"a lost life, then quit",
       [](records::Keeper &k) {
         frame(k, 40);
         ded = 1, lives = 2;
         EXPECT_FALSE(k.waits().board) << "no board after a lost life";
         quit = 1;
         k.ends();
       },
       {40}},
      {"two games",
       [](records::Keeper &k) {
         frame(k, 7);
         ded = 1, lives = 0;
         k.waits();
         newgame();
         frame(k, 0);  // the start screen of the next game
         ded = 0;
         EXPECT_EQ(k.waits().place, records::Place::start_screen);
         frame(k, 9);
         quit = 1;
         k.ends();
       },
       {7, 9}},
      {"no points",
       [](records::Keeper &k) {
         frame(k, 0);
         quit = 1;
         k.ends();
       },
       {}},
      {"the program ends without quitting",
       [](records::Keeper &k) { frame(k, 50), k.ends(); },
       {}},
  };
  // Each case has a store and a keeper of its own. In the last one ends() comes with quit still 0
  // and nothing is entered: a game in play counts when the player quits it, not when the program
  // merely ends.
  for (const Case &c : cases) {
    newgame();
    Store store;
    records::Keeper k;
    k.keepscores(&store);
    c.play(k);
    EXPECT_EQ(store.entered, c.entered) << c.name;
  }

  // A replay shows the table, and never enters it.
  newgame();
  Store store;
  records::Recording r;
  records::Keeper k;
  k.keepscores(&store);
  // The 500 would head the empty table, so what keeps it out is the replay alone; the board is
  // shown all the same.
  k.startreplay(r);
  frame(k, 500);
  ded = 1, lives = 0;
  EXPECT_TRUE(k.waits().board);
  quit = 1;
  k.ends();
  EXPECT_TRUE(store.entered.empty());
  newgame();
}

// A new best at game over asks three letters with the game's buttons;
// the score enters the table with them once given, or as far as given
// when the player quits or the game goes on.  A score not among the best
// asks nothing.
TEST(Keeper, ANewBestAsksTheName) {
  // Short names for the table of presses below. quit_ has its underscore because quit is already
  // one of the game's globals.
  const int up = button_up, down = button_down, left = button_left, right = button_right,
            start = button_start, quit_ = button_quit;
  struct Case {
    const char *name;
    // The name starts as "A", and going on copies the letter before. In the first case up makes B,
    // start adds a B that down turns into A, and start adds an A that up twice turns into C:
    // "BAC". In the second, left drops the second letter, up makes the first C, and the copies
    // give "CCC".
    std::vector<int> presses;
    bool then_quits, then_goes_on;
    std::string entered;  // "-" for nothing entered yet
  } cases[] = {
      {"three letters", {up, start, down, start, up, up, start}, false, false, "BAC"},
      {"right goes on too, left back",
       {up, right, left, up, right, right, start},
       false,
       false,
       "CCC"},
      {"not yet given", {up}, false, false, "-"},
      {"quit enters what is given", {up, start, quit_}, false, false, "BB"},
      {"the window closed", {up}, true, false, "B"},
      {"the game went on by itself", {up, start}, false, true, "BB"},
  };
  for (const Case &c : cases) {
    newgame();
    Store store;
    // A better score is there already, so the new one takes place 1 and the name asked must land
    // in that line, not in the first.
    store.table.enter({500, "2026-12-01", "OLD"});
    records::Keeper k;
    k.keepscores(&store);
    frame(k, 120);
    ded = 1, lives = 0;
    frame(k, 120);
    records::Keeper::Showing s = k.waits();
    EXPECT_TRUE(k.naming()) << c.name;
    EXPECT_EQ(s.marked, 1) << c.name;
    EXPECT_EQ(s.cursor, 0) << c.name;
    // The table handed out for showing already holds the new score with the letters so far, while
    // the store has not been given it yet.
    EXPECT_EQ(s.table.scores()[1].name, "A") << c.name;
    for (int b : c.presses) k.name(b);
    // Here ends() comes without quit being set, and the score is entered all the same: the game
    // was over already, and just its name was pending.
    if (c.then_quits) k.ends();
    // A frame with ded and lives unchanged is enough to end the naming: showing a picture means
    // that the wait is over.
    if (c.then_goes_on) frame(k, 0);
    if (c.entered == "-") {
      EXPECT_TRUE(store.entered.empty()) << c.name;
      EXPECT_TRUE(k.naming()) << c.name;
      EXPECT_EQ(k.waits().table.scores()[1].name, "B") << c.name;
      continue;
    }
    EXPECT_FALSE(k.naming()) << c.name;
    ASSERT_EQ(store.entered, std::vector<int32_t>({120})) << c.name;
    EXPECT_EQ(store.table.scores()[1].name, c.entered) << c.name;
  }

  // Below the best ten, or in a replay, no name is asked.
  for (bool replay : {false, true}) {
    newgame();
    Store store;
    // Fills all ten places with 1000 to 1009. The 5 finds no place among them, while the replay's
    // 5000 would be first, so there the replay alone is the reason that no name is asked.
    for (int i = 0; i < 10; i++) store.table.enter({1000 + i, "2026-12-01", ""});
    records::Keeper k;
    k.keepscores(&store);
    if (replay) k.startreplay(records::Recording());
    frame(k, replay ? 5000 : 5);
    ded = 1, lives = 0;
    frame(k, replay ? 5000 : 5);
    k.waits();
    EXPECT_FALSE(k.naming()) << replay;
  }
  newgame();
}

}  // namespace keeping

}  // namespace
