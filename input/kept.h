// The player's settings kept between runs: the sound switch, the window's
// size and full screen, and the pad's buttons.  The same text wherever it
// is kept (a file on the desktop, the browser's storage on the web page):
//
//   blobmaze settings 1
//   sound off
//   window 768 384
//   fullscreen on
//   pad start 7,0
//   key up 273,111
//
// A line ends at a line feed, a carriage return or both, as any editor
// writes them.  Each line after the first may be left out, and is then not kept: the
// program's own default holds.  "pad NAME BUTTONS" gives a handheld
// button (up, left, down, right, start, quit, sound, pause) its pad
// buttons, as BLOBMAZE_PAD_NAME does for one run; the variables win over
// what is kept.  "key NAME KEYS" gives a handheld button its keys, by the
// numbers of the place's own keyboard (SDL's on the desktop, the
// browser's on the web page), the settings screen's choice.
//
// Plain text in and out, with no calls into SDL or the file system.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "input/keymap.h"

namespace input {

struct Kept {
  static const int format = 1;
  static const int unset = -1;

  int sound = unset;  // 1 on, 0 off
  int window_w = 0;   // 0: not kept
  int window_h = 0;
  int fullscreen = unset;  // 1 full screen, 0 a window
  // BLOBMAZE_PAD_START and the like: the pad buttons, as that variable
  // reads them ("7,0", "none").
  std::map<std::string, std::string> pad;
  // The handheld buttons' keys, where the player has set them.
  std::map<int, std::vector<int>> keys;

  // Reads the text; false with the reason, naming the line, when it is not
  // such settings or a line does not read.
  static bool parse(const std::string &text, Kept *kept, std::string *why);
  std::string text() const;

  // The pad setting by its variable's name, or NULL when it is not kept.
  const char *padsetting(const char *name) const;

  // The default keys with the kept ones over them.
  KeyMap keymap() const;
  // Keeps every handheld button's keys and pad buttons as these maps
  // have them.
  void keep(const KeyMap &keys, const PadMap &pad);

  // Two runs' changes together: theirs (the settings as another run left
  // them), with every setting that differs between began and now set as
  // now has it.  Setting by setting: a line of text() is one setting,
  // named by its first word ("sound", "window"), or two for "pad" and
  // "key" ("pad start").
  static Kept merge(const Kept &began, const Kept &now, const Kept &theirs);
};

}  // namespace input
