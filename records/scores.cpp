// The table of best scores.

#include "records/scores.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <string>

namespace records {

namespace {

// Keeps the best scores in order and carries them to and from a text file. Table::parse and
// Table::text are the two directions of the format, and Table::enter finds a new score's place.
// ScoreFile reads and updates the file through a TextFile, which is given checktable to judge the
// text; each outcome goes through heard, which tells the player and decides whether to go on. Once
// keeping_ is cleared, the file is left alone for the rest of the run.
const char magic[] = "blobmaze scores 1";

// Checks the shape first, then the calendar: 2024-02-29 passes, since February gets 28 + 1 days in
// a leap year, and 2023-02-29 does not.
bool isdate(const std::string &d) {
  if (d.size() != 10 || d[4] != '-' || d[7] != '-') return false;
  for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (d[i] < '0' || d[i] > '9') return false;
  int year = ((d[0] - '0') * 10 + (d[1] - '0')) * 100 + (d[2] - '0') * 10 + (d[3] - '0');
  int month = (d[5] - '0') * 10 + (d[6] - '0'), day = (d[8] - '0') * 10 + (d[9] - '0');
  if (month < 1 || month > 12 || day < 1) return false;
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= days[month - 1] + (month == 2 && leap ? 1 : 0);
}

// Ten digits at most keep v far inside 64 bits, so the range can be tested after the loop. Zero is
// refused, as Table::enter takes no such score either.
bool points(const std::string &text, int32_t *value) {
  if (text.empty() || text.size() > 10) return false;
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v > INT32_MAX || v == 0) return false;
  *value = (int32_t)v;
  return true;
}

// One to three letters A to Z.
bool isname(const std::string &n) {
  if (n.empty() || n.size() > name_letters) return false;
  for (char c : n)
    if (c < 'A' || c > 'Z') return false;
  return true;
}

}  // namespace

// The table is cleared first and filled line by line, so after a failure it holds the scores
// before the bad line.
bool Table::parse(const std::string &text, Table *table, std::string *why) {
  table->scores_.clear();
  size_t at = 0;
  int line = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) {
      *why = "cut short in line " + std::to_string(line + 1);
      return false;
    }
    std::string l = text.substr(at, end - at);
    // A table edited by hand may end its lines as another system does.
    if (!l.empty() && l.back() == '\r') l.pop_back();
    at = end + 1;
    line++;
    if (line == 1) {
      if (l != magic) {
        *why = "not a table of blobmaze scores";
        return false;
      }
      continue;
    }
    // POINTS DATE, and the name where there is one.
    size_t space = l.find(' ');
    // In "120 2024-05-01 ABC" space is 3 and second is 14: the date is the 14 - 3 - 1 = 10
    // characters between them and the name starts at 15. Without a second space the date runs to
    // the line's end. A space with nothing after it gives an empty name, which is refused.
    size_t second = space == std::string::npos ? space : l.find(' ', space + 1);
    Score s;
    if (second != std::string::npos) s.name = l.substr(second + 1);
    if (space == std::string::npos || !points(l.substr(0, space), &s.points) ||
        !isdate(l.substr(space + 1,
                         second == std::string::npos ? second : second - space - 1)) ||
        (second != std::string::npos && !isname(s.name))) {
      *why = "line " + std::to_string(line) + " is no score";
      return false;
    }
    s.date = l.substr(space + 1, 10);
    // Equal scores may follow each other; only a rise is out of order. enter relies on this order
    // to find a rank.
    if (!table->scores_.empty() && s.points > table->scores_.back().points) {
      *why = "line " + std::to_string(line) + " is out of order";
      return false;
    }
    if (table->scores_.size() == places) {
      *why = "more than " + std::to_string(places) + " scores";
      return false;
    }
    table->scores_.push_back(s);
  }
  if (line == 0) {
    *why = "empty";
    return false;
  }
  return true;
}

// A name that isname refuses is left out, as parse would refuse the whole line for it.
std::string Table::text() const {
  std::string out = std::string(magic) + "\n";
  for (const Score &s : scores_)
    out += std::to_string(s.points) + " " + s.date +
           (isname(s.name) ? " " + s.name : "") + "\n";
  return out;
}

// A new score goes below those equal to it: 200 entered into 300, 200, 100 gets rank 2, and the
// 100 moves down.
int Table::enter(const Score &score) {
  if (score.points <= 0) return -1;
  size_t rank = 0;
  while (rank < scores_.size() && scores_[rank].points >= score.points) rank++;
  if (rank >= places) return -1;
  scores_.insert(scores_.begin() + (long)rank, score);
  // The table may be one over for a moment. The score dropped is never the new one, whose rank is
  // below places.
  if (scores_.size() > places) scores_.pop_back();
  return (int)rank;
}

// The date is the player's local one. The fallback has the form isdate asks for, so a table
// holding it can still be read.
std::string today() {
  time_t now = time(NULL);
  struct tm day;
  char text[16];
  if (localtime_r(&now, &day) == NULL ||
      strftime(text, sizeof text, "%Y-%m-%d", &day) == 0)
    return "1970-01-01";
  return text;
}

namespace {

// A table is a few hundred bytes; a file far longer is none.
const size_t table_most = 65536;

std::string checktable(const std::string &text) {
  Table table;
  std::string why;
  return Table::parse(text, &table, &why) ? "" : why;
}

}  // namespace

ScoreFile::ScoreFile(const std::string &path) : file_(path, table_most, checktable) {}

// One line on standard error, with the table's path.
void ScoreFile::say(const std::string &what) {
  // A text that starts with a colon follows the path directly; any other gets a space between.
  const char *space = what.empty() || what[0] == ':' ? "" : " ";
  fprintf(stderr, "blobmaze: %s%s%s\n", path().c_str(), space, what.c_str());
}

// No more scores this run: said once.
void ScoreFile::givesup(const std::string &why) {
  // Later calls return here, so the player hears only the first reason.
  if (!keeping_) return;
  keeping_ = false;
  say(why + "; no best scores are kept this time");
}

// What became of the table, said; false when nothing more can be done
// with it this time.
bool ScoreFile::heard(const TextFile::Outcome &o) {
  // True lets the caller go on, with an empty table if the file was absent or set aside. Of the
  // failures, only a lock held by another game leaves keeping_ as it was.
  switch (o.kind) {
    case TextFile::good:
    case TextFile::absent:
      return true;
    case TextFile::setaside:
      say(": " + o.why + ": set aside as " + o.aside + ", and a new table begun");
      return true;
    case TextFile::unreadable:
      givesup("cannot be read: " + trouble(o.error));
      return false;
    case TextFile::stuck:
      givesup(
          ": " + (o.why.empty() ? std::string("far too long for a table") : o.why) +
          ", and cannot be set aside: " +
          (o.error == 0 ? std::string("too many set aside already") : strerror(o.error)));
      return false;
    case TextFile::unlockable:
      // Another game holding the table for long only loses this score;
      // the next may be kept.
      if (o.error == EWOULDBLOCK) {
        // Milliseconds are rounded up to whole seconds: a wait of 1500 would be told as 2 s.
        say("is held by another game for more than " +
            std::to_string((TextFile::lock_wait_ms + 999) / 1000) +
            " s: this score is not kept");
        return false;
      }
      givesup("cannot be locked: " + o.file + ": " + trouble(o.error));
      return false;
    case TextFile::unwritten:
      givesup("could not be written (" + o.file + "): " + trouble(o.error));
      return false;
  }
  return false;
}

Table ScoreFile::read() {
  Table table;
  if (!keeping_) return table;
  std::string text, why;
  // An empty text is passed over because parse calls it an error, while here it just means no
  // scores yet.
  if (heard(file_.read(&text)) && !text.empty()) Table::parse(text, &table, &why);
  return table;
}

// A score of zero or less gets -1 even when no scores are kept; -2 is for one that could not be
// kept.
int ScoreFile::enter(const Score &score) {
  if (score.points <= 0) return -1;
  if (!keeping_) return -2;
  int rank = -1;
  // The rank is worked out from the text handed in here, not from an earlier read(), since another
  // game may have entered a score in between. Without a place in the table, *fresh stays unset and
  // false is returned.
  TextFile::Outcome o = file_.update([&](const std::string &now, std::string *fresh) {
    Table table;
    std::string why;
    if (!now.empty()) Table::parse(now, &table, &why);
    rank = table.enter(score);
    if (rank < 0) return false;
    *fresh = table.text();
    return true;
  });
  // The outcome is judged before the rank: a rank found in the callback means nothing if the table
  // was not written.
  if (!heard(o)) return -2;
  return rank;
}

// HOME is tried both when XDG_DATA_HOME is unset and when it is relative, and it must be absolute
// too.
std::string desktopscores() {
  const char *data = getenv("XDG_DATA_HOME");
  // An XDG_DATA_HOME that is not absolute is to be ignored.
  if (data != NULL && data[0] == '/') return std::string(data) + "/blobmaze/scores";
  const char *home = getenv("HOME");
  if (home != NULL && home[0] == '/')
    return std::string(home) + "/.local/share/blobmaze/scores";
  return "";
}

}  // namespace records
