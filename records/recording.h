// A recorded game: what makes it, so that it can be played again exactly.
//
// The game is exact: the same buttons in the same event drains, the same
// clock reading at start-up and the same random draws give the same game,
// frame for frame.  A recording holds the first two, and the draws follow
// from the seed (records/draws.h), or are given outright.  It is a text
// file, one line each:
//
//   blobmaze recording 1      the format and its version
//   game 1.0                  the version of the game that made it
//   time 1700000000           what time() told the game at start-up
//   options -n                the game's own options, if any
//   draws 0 10 15 0 ...       draws to give before the generator's, if any
//   12 +8                     in event drain 12 (from 0), button 8 pressed
//   40 -8 +6 q                released 8, pressed 6, the window closed
//   end 1234 120              the game ended: pictures shown, last score
//
// Drains come in rising order, only those in which something changed.  A
// game cut short has no end line and still plays up to where it stopped;
// a last line without its line end is a file cut short, and refused.
// docs/RECORDINGS.md has the whole of it.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

namespace records {

// What changed in one event drain.
struct Change {
  enum Kind { press, release, quit } kind;
  int button;  // 0..255 for a press or a release
};

struct Drain {
  uint64_t index;  // counted from 0, every drain of the game
  std::vector<Change> changes;
};

// The drains of a recording, packed: a recording of millions of drains
// takes no more than a few times its file.
class Drains {
 public:
  size_t size() const { return index_.size(); }
  bool empty() const { return index_.empty(); }
  Drain operator[](size_t i) const;
  Drain back() const { return (*this)[size() - 1]; }
  uint64_t indexof(size_t i) const { return index_[i]; }
  void push_back(const Drain &drain);
  void reserve(size_t drains, size_t changes);
  bool operator==(const Drains &o) const {
    return index_ == o.index_ && end_ == o.end_ && changes_ == o.changes_;
  }

 private:
  std::vector<uint32_t> index_;
  std::vector<uint32_t> end_;      // one past each drain's last change
  std::vector<uint16_t> changes_;  // the kind above the button
};

struct Recording {
  static const int format = 1;

  std::string game;  // the version that made it
  int64_t time = 0;  // what time() gave at start-up
  std::vector<std::string> options;
  std::vector<int> draws;  // given before the generator's
  Drains drains;
  bool ended = false;  // an end line: the game ran to its end
  uint64_t frames = 0;
  int64_t score = 0;
};

// The most a drain's number may be: some 15 days of play at the game's
// pace, and a timedemo's stand-in clock below 2^31 ms all the way.
const uint64_t drain_most = (1u << 24) - 1;
// The longest line a recording may have: a thousand changes in a drain,
// or options far beyond the game's own.
const size_t line_most = 4096;

// Reads a recording; false with the reason, naming the line, when the text
// is none: not a recording at all, of a format this game does not know,
// damaged, or cut short, or beyond the bounds above.
bool parse(const std::string &text, Recording *recording, std::string *why);

// The first line, the header's: what each recording starts with.
std::string header(const Recording &recording);

// One drain's line, without its line end.
std::string drainline(const Drain &drain);

// The end line, without its line end.
std::string endline(uint64_t frames, int64_t score);

// Writes a recording as the game goes, each line out as soon as it is
// made, so that a game cut short still has all it played.
class Recorder {
 public:
  // Takes the file; writes the header at once.  Returns false (and says
  // why in errno) when a line could not be written.
  bool start(FILE *file, const Recording &header);
  bool drain(const Drain &drain);
  bool end(uint64_t frames, int64_t score);
  bool recording() const { return file_ != NULL; }
  // Closes the file; the recording stays as it is.
  bool close();

 private:
  bool line(const std::string &text);
  FILE *file_ = NULL;
};

}  // namespace records
