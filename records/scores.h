// The table of best scores, kept between games by the layers around the
// game (the game itself keeps nothing).
//
// The table is a text file, the same wherever it is kept:
//
//   blobmaze scores 1
//   1234 2026-12-16 ABC
//   980 2026-12-01
//
// the best first, at most ten, each with the day its game ended and the
// player's name, one to three letters A to Z, where the player gave one
// (a table kept before names were asked has none).  Of equal scores the
// earlier stays ahead.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "records/textfile.h"

namespace records {

struct Score {
  int32_t points;
  std::string date;  // YYYY-MM-DD
  std::string name = "";  // up to three letters A to Z; "" for none
};

// The letters a name on the table may have.
const size_t name_letters = 3;

class Table {
 public:
  static const size_t places = 10;

  // Reads a table; false with the reason when the text is none.
  static bool parse(const std::string &text, Table *table, std::string *why);
  std::string text() const;

  // Puts a score in its place: its rank from 0, or -1 when it is not
  // among the best.  A score of 0 is never entered.
  int enter(const Score &score);

  const std::vector<Score> &scores() const { return scores_; }

 private:
  std::vector<Score> scores_;
};

// Today's date, as a score's.
std::string today();

// The table as a file (records/textfile.h), shared by every game that runs
// at once: each entry is made to the table as it is then.
class ScoreFile {
 public:
  // The table at path; its folder is made when first written.
  explicit ScoreFile(const std::string &path);

  // The table as it is now.  A file that is no table is set aside (as
  // path.damaged, or path.damaged.1, ... when that is taken) with one line
  // on standard error, and an empty table read in its place; a missing
  // file is an empty table.  A table that cannot be read or set aside is
  // left as it is, said once in one line: no more scores are kept this
  // run, and the table reads empty.
  Table read();

  // Enters the score; its rank from 0, or -1 when it is not among the
  // best, or -2 when it could not be kept (said on standard error).  A
  // table that another game holds for long loses this score only.
  int enter(const Score &score);

  // Whether this run still keeps its scores.
  bool keeping() const { return keeping_; }

  const std::string &path() const { return file_.path(); }

 private:
  ScoreFile(const ScoreFile &) = delete;
  ScoreFile &operator=(const ScoreFile &) = delete;
  bool heard(const TextFile::Outcome &outcome);
  void say(const std::string &what);
  void givesup(const std::string &why);
  TextFile file_;
  bool keeping_ = true;
};

// Where a desktop keeps the table: $XDG_DATA_HOME/blobmaze/scores, with
// ~/.local/share for $XDG_DATA_HOME; "" when neither can be known.
std::string desktopscores();

}  // namespace records
