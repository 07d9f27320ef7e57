// The settings screen's bookkeeping: a list of the handheld's buttons and
// a last row, "Back to the defaults".  The player picks a row with the
// arrows (or the pad's up and down) and gives its button one more key or
// pad button (Enter), or one in place of the ones it has (Backspace); the
// next key or pad button pressed is the one.  A key another button has is
// moved only when pressed a second time, and never when it is that
// button's last; a key of the layers' commands (F1, F2, F11, P) is
// refused.  Escape or F2 leaves, and what was set is kept.  Every answer
// is a line on the screen.
//
// Plain bookkeeping with no calls into SDL: the desktop and the web page
// each show it over their picture and keep what it ends with.
#pragma once

#include <functional>
#include <string>

#include "input/keymap.h"

namespace input {

class Remap {
 public:
  // going: the screen stays; left: it closed with nothing changed; kept:
  // it closed, and keys() and pad() are to be used and kept.
  enum Result { going, left, kept };

  // Names a key as the place's keyboard does.
  using KeyName = std::function<std::string(int)>;

  // Begins on the first row, from the maps in use; defaults are the pad
  // buttons that "Back to the defaults" gives back.
  void open(const KeyMap &keys, const PadMap &pad, const PadMap &defaults,
            const KeyName &keyname);
  bool isopen() const { return open_; }

  // A key pressed, with its modifiers (KMOD_ bits).
  Result key(int key, int mod = 0);
  // A pad button pressed.
  Result padbutton(int raw);
  // The pad's up (-1) or down (1), from its d-pad or stick.
  void move(int by);

  const KeyMap &keys() const { return keys_; }
  const PadMap &pad() const { return pad_; }
  // Whether the row is waiting for the key or pad button to set.
  bool listening() const { return listen_ != nothing; }
  // The last answer, for the screen's last line.
  const std::string &said() const { return said_; }

  // What the screen shows, a line each, the row picked marked.
  std::string card() const;

  // The number of rows: the handheld's buttons and "Back to the defaults".
  static size_t rows();

 private:
  enum Listen { nothing, adding, replacing };
  Result leave();
  Result choose(int key);
  Result set(int source, int mod);
  std::string named(int source) const;

  bool open_ = false;
  bool changed_ = false;
  size_t at_ = 0;
  Listen listen_ = nothing;
  int pending_ = -1;  // a key or pad button another button has, pressed once
  std::string said_;
  KeyName keyname_;
  KeyMap keys_;
  PadMap pad_, defaults_, opened_;
};

// The card of the controls (F1), as the table of controls gives it
// (card, input/controlscard.h), with the keys in use for each of the
// handheld's buttons in place of the defaults.
std::string controlscard(const char *card, const KeyMap &keys,
                         const Remap::KeyName &keyname);

}  // namespace input
