// What the desktop layer tells a test about the game while it plays, when
// BLOBMAZE_REPORT names a file: a line for each value as it changes,
// written as soon as the layer sees the change, so that a test of the real
// program knows what the game has seen without looking inside it.
//
//   frames N         pictures the game has shown
//   picture NAME     the last of them: the same pictures, the same name
//   waiting 0|1      the game only waits for a button: the start screen,
//                    a lost life, game over
//   paused 0|1       held by the pause (P, or the window in the background)
//   sound 0|1        the game's sound switch
//   held [B ...]     the handheld's buttons that the game holds, as far as
//                    it has read them, by their numbers, lowest first
//   window W H       the size of the window, or of the screen when full
//   fullscreen 0|1
//   screen FILE      at the end: the last picture written to FILE (the
//                    report's own name with .ppm added), a binary PPM
//
// The first lines give every value; after them, only what changed.
// Plain bookkeeping, with no calls into SDL: the layer notes its values
// and the report writes the lines.
#pragma once

#include <stdio.h>

#include <string>
#include <utility>
#include <vector>

namespace host {

class Report {
 public:
  Report() = default;
  Report(const Report &) = delete;
  Report &operator=(const Report &) = delete;
  ~Report() { close(); }

  // From now on the lines go to out, which the report closes when it is
  // done with it; NULL writes none.
  void open(FILE *out);
  void close();
  bool on() const { return out_ != NULL; }

  // The value under that name now: a line "NAME VALUE" (or "NAME" for an
  // empty value) when it is new or not the one written last.
  void note(const char *name, const std::string &value);
  void note(const char *name, int value) { note(name, std::to_string(value)); }

  // Hands the lines written since the last time to the file, so that a
  // reader sees them at once.
  void flush();

 private:
  void write(const char *name, const std::string &value);

  FILE *out_ = NULL;
  std::vector<std::pair<std::string, std::string>> last_;
  bool written_ = false;
};

}  // namespace host
