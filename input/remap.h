// The settings screen's bookkeeping: each of the handheld's buttons in
// turn takes the next key or pad button the player presses, in the order
// of the table of controls; Escape leaves every key and button as it was.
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
  enum Result { going, done, left };

  // Begins at the first button, from the maps in use.
  void open(const KeyMap &keys, const PadMap &pad);
  bool isopen() const { return open_; }

  // A key pressed: Escape leaves (left, nothing changed); any other key
  // becomes the button's one key, taken from any other button.  done
  // after the last button.
  Result key(int key);
  // A pad button pressed: the button's one pad button.
  Result padbutton(int raw);

  const KeyMap &keys() const { return keys_; }
  const PadMap &pad() const { return pad_; }

  // What the screen shows, a line each, the button being set marked;
  // keyname names a key as the place's keyboard does.
  std::string card(const std::function<std::string(int)> &keyname) const;

 private:
  Result next();
  bool open_ = false;
  size_t at_ = 0;
  KeyMap keys_;
  PadMap pad_;
};

}  // namespace input
