// A recorded game.

#include "records/recording.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

namespace records {

namespace {

// Turns a recording from text into a Recording and back, and writes one to a file while a game
// goes on. parse first checks the text as a whole, counts what it will hold so that the vectors
// can be sized beforehand, then takes the lines in order: the first line, the header lines, the
// drains, and at most one end line. The small readers of words and numbers take a word whole or
// refuse it. header, drainline and endline make the same lines in the other direction, and
// Recorder writes and flushes them.
const char magic[] = "blobmaze recording";

// Runs of spaces count as one and leave no empty words, so "12  +8 " gives "12" and "+8". A line
// of nothing but spaces gives an empty vector, which parse refuses.
std::vector<std::string> words(const std::string &line) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < line.size()) {
    size_t end = line.find(' ', at);
    if (end == std::string::npos) end = line.size();
    if (end > at) out.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

// A whole number in decimal digits alone, up to most.
bool number(const std::string &text, uint64_t most, uint64_t *value) {
  // UINT64_MAX has 20 digits, so nothing longer can be in range; leading zeros count towards the
  // 20.
  if (text.empty() || text.size() > 20) return false;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    uint64_t digit = (uint64_t)(c - '0');
    // Tests before multiplying, so v can neither pass most nor wrap round. With most 255, "256"
    // comes to v = 25 and digit 6: (255 - 6) / 10 is 24, and 25 is refused; for "255" the limit is
    // 25 and it passes.
    if (v > (most - digit) / 10) return false;
    v = v * 10 + digit;
  }
  *value = v;
  return true;
}

// The same, with a sign allowed.
bool signednumber(const std::string &text, int64_t *value) {
  bool negative = !text.empty() && text[0] == '-';
  uint64_t v;
  // The magnitude stops at INT64_MAX, so negating it cannot overflow; INT64_MIN itself is refused.
  // A lone "-" leaves an empty text, which number() refuses.
  if (!number(negative ? text.substr(1) : text, (uint64_t)INT64_MAX, &v)) return false;
  *value = negative ? -(int64_t)v : (int64_t)v;
  return true;
}

// A word of the file as a reason quotes it: printable, and short.
std::string shown(const std::string &word) {
  // Words come from a file that may be damaged: cutting them at 24 bytes and putting '?' for
  // control and non-ASCII bytes keeps the reason readable on one line.
  const size_t most = 24;
  std::string out;
  for (size_t i = 0; i < word.size() && i < most; i++)
    out += word[i] >= ' ' && word[i] < 0x7F ? word[i] : '?';
  if (word.size() > most) out += "...";
  return out;
}

// Reads "q", or a sign with a button from 0 to 255: "+8" is a press of 8, "-8" its release.
// number() takes digits alone, so a second sign is refused. *c is set only on success.
bool change(const std::string &word, Change *c) {
  if (word == "q") {
    *c = {Change::quit, 0};
    return true;
  }
  uint64_t button;
  if (word.size() < 2 || (word[0] != '+' && word[0] != '-') ||
      !number(word.substr(1), 255, &button))
    return false;
  *c = {word[0] == '+' ? Change::press : Change::release, (int)button};
  return true;
}

// What the reading of a recording will hold: the drains and their
// changes, the draws; counted first, so that nothing holds more than it
// needs (a vector that doubles holds up to twice).
void reserve(const std::string &text, Recording *recording) {
  size_t drains = 0, changes = 0, draws = 0;
  // This pass judges nothing; parse does that afterwards. A count that is off costs only memory or
  // a later growth of the vectors.
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    // The words after the first: a space followed by a word's letter.
    size_t spaces = 0;
    // Counts the starts of words, so "12 +8 -3" gives 2 changes. The '\r' test keeps a space
    // before a carriage return from counting as a word.
    for (size_t i = at + 1; i < end; i++)
      if (text[i - 1] == ' ' && text[i] != ' ' && text[i] != '\r') spaces++;
    if (text[at] >= '0' && text[at] <= '9') {
      drains++;
      changes += spaces;
    } else if (text.compare(at, 6, "draws ") == 0) {
      draws += spaces;
    }
    at = end + 1;
  }
  recording->drains.reserve(drains, changes);
  recording->draws.reserve(draws);
}

}  // namespace

// Unpacks drain i from the shared array: its changes run from the end of the drain before (0 for
// the first) up to its own end. The Drain is built anew at each call, so changing it leaves the
// recording as it was; indexof() gives the number alone without that work.
Drain Drains::operator[](size_t i) const {
  Drain d;
  d.index = index_[i];
  for (uint32_t c = i == 0 ? 0 : end_[i - 1]; c < end_[i]; c++) {
    uint16_t packed = changes_[c];
    d.changes.push_back({(Change::Kind)(packed >> 8), packed & 0xFF});
  }
  return d;
}

// Drain 12 with +8, then drain 40 with -8 +6 q, leave index_ {12, 40}, end_ {1, 4} and changes_
// {0x0008, 0x0108, 0x0006, 0x0200}. The index is narrowed to 32 bits, which drain_most keeps
// within range for drains that parse reads.
void Drains::push_back(const Drain &drain) {
  index_.push_back((uint32_t)drain.index);
  for (const Change &c : drain.changes)
    changes_.push_back((uint16_t)((unsigned)c.kind << 8 | (unsigned)(c.button & 0xFF)));
  end_.push_back((uint32_t)changes_.size());
}

void Drains::reserve(size_t drains, size_t changes) {
  index_.reserve(drains);
  end_.reserve(drains);
  changes_.reserve(changes);
}

// *recording is emptied first and filled as the lines are read, so after a failure it may hold the
// part before the bad line. *why is set only on failure.
bool parse(const std::string &text, Recording *recording, std::string *why) {
  *recording = Recording();
  if (text.compare(0, sizeof magic - 1, magic) != 0) {
    *why = "not a blobmaze recording";
    return false;
  }
  // With this settled, each find of '\n' in the loop below succeeds, and end is a real position
  // there.
  if (!text.empty() && text.back() != '\n') {
    *why = "cut short: its last line has no end";
    return false;
  }
  if (text.find('\0') != std::string::npos) {
    *why = "damaged: it holds a zero byte";
    return false;
  }

  reserve(text, recording);
  size_t at = 0;
  int number_of_line = 0;
  bool header_done = false, drains_begun = false;
  bool seen_game = false, seen_time = false;
  size_t options_length = 0;
  auto fail = [&](const std::string &reason) {
    *why = "line " + std::to_string(number_of_line) + ": " + reason;
    return false;
  };
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    number_of_line++;
    // Measured before the line is copied, with a '\r' counted in.
    if (end - at > line_most)
      return fail("longer than " + std::to_string(line_most) + " bytes");
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> w = words(line);
    if (number_of_line == 1) {
      uint64_t version;
      if (w.size() != 3 || w[0] != "blobmaze" || w[1] != "recording" ||
          !number(w[2], 1000000, &version))
        return fail("not the header of a blobmaze recording");
      if (version != (uint64_t)Recording::format)
        return fail("a recording of format " + w[2] + ", and this game reads format " +
                    std::to_string(Recording::format) +
                    (version > (uint64_t)Recording::format ? " (it is newer)" : ""));
      continue;
    }
    if (w.empty()) return fail("empty");
    if (recording->ended) return fail("more after the end line");
    const std::string &key = w[0];
    if (key == "game" || key == "time" || key == "options" || key == "draws") {
      if (header_done) return fail("'" + key + "' after the drains began");
      if (key == "game") {
        if (seen_game || w.size() != 2) return fail("a second or a broken 'game' line");
        recording->game = w[1];
        seen_game = true;
      } else if (key == "time") {
        // The time must fit 32 bits with a sign, though the field has 64.
        if (seen_time || w.size() != 2 || !signednumber(w[1], &recording->time) ||
            recording->time < INT32_MIN || recording->time > INT32_MAX)
          return fail("a second or a broken 'time' line");
        seen_time = true;
      } else if (key == "options") {
        // Each option is a string of its own, far larger than its word:
        // all of them together are held to one line's length.
        options_length += line.size();
        if (options_length > line_most)
          return fail("options longer than " + std::to_string(line_most) +
                      " bytes in all");
        recording->options.insert(recording->options.end(), w.begin() + 1, w.end());
      } else {
        for (size_t i = 1; i < w.size(); i++) {
          uint64_t draw;
          if (!number(w[i], 2147483647, &draw))
            return fail("a draw that is no draw: " + shown(w[i]));
          recording->draws.push_back((int)draw);
        }
      }
      continue;
    }
    // Any line that is not a header line comes here, so an unknown word before 'game' and 'time'
    // is reported as a missing header line.
    if (!seen_game || !seen_time)
      return fail("the header has no 'game' or no 'time' line");
    // From here on header lines are refused, whether a drain or the end line came first.
    header_done = true;
    if (key == "end") {
      uint64_t frames;
      if (w.size() != 3 || !number(w[1], UINT64_MAX, &frames) ||
          !signednumber(w[2], &recording->score))
        return fail("a broken 'end' line");
      recording->frames = frames;
      recording->ended = true;
      continue;
    }
    Drain d;
    if (!number(key, UINT64_MAX, &d.index))
      return fail("neither a drain nor a known line");
    if (d.index > drain_most)
      return fail("drain " + key + " is past the last a game may have (" +
                  std::to_string(drain_most) + ")");
    // last means something only once a drain is kept; drains_begun guards the comparison, so that
    // a first drain numbered 0 is accepted.
    uint64_t last =
        drains_begun ? recording->drains.indexof(recording->drains.size() - 1) : 0;
    if (drains_begun && d.index <= last)
      return fail("drain " + key + " comes after drain " + std::to_string(last));
    if (w.size() < 2) return fail("drain " + key + " without a change");
    for (size_t i = 1; i < w.size(); i++) {
      Change c;
      if (!change(w[i], &c)) return fail("not a change of a button: " + shown(w[i]));
      d.changes.push_back(c);
    }
    recording->drains.push_back(d);
    drains_begun = true;
  }
  if (!seen_game || !seen_time) {
    number_of_line++;
    return fail("the header has no 'game' or no 'time' line");
  }
  // A missing end line is no error; ended then stays false.
  return true;
}

std::string header(const Recording &recording) {
  std::string text = std::string(magic) + " " + std::to_string(Recording::format) + "\n";
  text += "game " + recording.game + "\n";
  text += "time " + std::to_string(recording.time) + "\n";
  // Options on as many lines as keep each within line_most.
  std::string options;
  for (const std::string &o : recording.options) {
    if (!options.empty() && options.size() + 1 + o.size() > line_most) {
      text += options + "\n";
      options.clear();
    }
    options += (options.empty() ? "options " : " ") + o;
  }
  if (!options.empty()) text += options + "\n";
  // Long runs of draws are written ten to a line.
  for (size_t i = 0; i < recording.draws.size(); i += 10) {
    text += "draws";
    for (size_t j = i; j < recording.draws.size() && j < i + 10; j++)
      text += " " + std::to_string(recording.draws[j]);
    text += "\n";
  }
  return text;
}

// Writes the changes in the order they happened, in the form change() reads: "40 -8 +6 q".
std::string drainline(const Drain &drain) {
  std::string text = std::to_string(drain.index);
  for (const Change &c : drain.changes) {
    switch (c.kind) {
      case Change::press:
        text += " +" + std::to_string(c.button);
        break;
      case Change::release:
        text += " -" + std::to_string(c.button);
        break;
      case Change::quit:
        text += " q";
        break;
    }
  }
  return text;
}

std::string endline(uint64_t frames, int64_t score) {
  return "end " + std::to_string(frames) + " " + std::to_string(score);
}

bool Recorder::line(const std::string &text) {
  if (file_ == NULL) return false;
  // fputs may only fill the buffer, so a full disk can show first at the flush; both results
  // count.
  if (fputs(text.c_str(), file_) < 0 || fflush(file_) != 0) return false;
  return true;
}

// The file is kept even when the header cannot be written: recording() is then true, and close()
// is still needed to release it.
bool Recorder::start(FILE *file, const Recording &h) {
  file_ = file;
  return line(header(h));
}

bool Recorder::drain(const Drain &d) { return line(drainline(d) + "\n"); }

bool Recorder::end(uint64_t frames, int64_t score) {
  return line(endline(frames, score) + "\n");
}

// The pointer is dropped even when fclose fails, since the stream may not be used after that call.
// Closing with no file succeeds, so a second close does no harm.
bool Recorder::close() {
  if (file_ == NULL) return true;
  bool closed = fclose(file_) == 0;
  file_ = NULL;
  return closed;
}

}  // namespace records
