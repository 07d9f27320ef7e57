// The keyboard and a gamepad, turned into the handheld's buttons: the
// desktop's and the web page's alike.
//
// The game only understands joystick 0's buttons, numbered as on the
// handheld.  Everything here is plain bookkeeping with no calls into SDL,
// so it can be tried out without a window or a pad.
#pragma once

#include <SDL.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "buttons.h"
#include "input/controls.h"

namespace input {

// The key table, the pad's defaults and settings, and the layers' commands
// (Command, and a pad button such as pause_button for each that the pad
// has) are input/controls.txt's, in input/controls.h as the build makes it.

const int no_button = -1;

// The handheld button a key stands for by default, or no_button.
int keybutton(SDLKey key);

// Which keys stand for which handheld buttons: keybutton()'s, or the
// player's own.
class KeyMap {
 public:
  KeyMap();
  // The handheld button a key stands for, or no_button.
  int button(int key) const;
  // The keys of one handheld button, lowest first.
  std::vector<int> keys(int handheld) const;
  // Gives the handheld button exactly these keys, taking them from any
  // other.
  void assign(int handheld, const std::vector<int> &keys);

 private:
  std::map<int, int> handheld_;  // key -> handheld button
};

// The host's command for a key pressed with these modifiers (KMOD_ bits),
// or no_command.
Command keycommand(SDLKey key, int mod);

// Directions as bits, so that a hat's diagonal holds two at once.
enum Direction { dir_up = 1, dir_left = 2, dir_down = 4, dir_right = 8 };
const int direction_bits[] = {dir_up, dir_left, dir_down, dir_right};

// The handheld button of one direction bit.
int directionbutton(int direction);

// The directions a hat position holds.
int hatdirections(Uint8 hat);

// Stick positions past this are a push; a push is let go only when the
// stick comes back inside the smaller one, so that a stick resting near
// the edge does not chatter.
const int stick_press = 16384;
const int stick_release = 8192;

// The direction the stick at (x, y) holds, given what it held before: at
// most one, the one of the axis pushed furthest.
int stickdirection(int held, int x, int y);

// Which pad buttons stand for which handheld buttons.
class PadMap {
 public:
  static const int raw_buttons = 256;

  // The buttons of the usual desktop pad, as input/controls.txt gives
  // them (Start or A starts, Back quits, ...).  The d-pad and stick walk.
  PadMap();

  // The handheld button a pad button stands for, or no_button.
  int button(int raw) const;
  // The pad buttons of one handheld button, lowest first.
  std::vector<int> raws(int handheld) const;
  // Gives the handheld button exactly these pad buttons, taking them from
  // any other.
  void assign(int handheld, const std::vector<int> &raws);

 private:
  friend PadMap standardpad();
  PadMap(const PadButton *defaults, size_t count);

  int handheld_[raw_buttons];
};

// The same pad in the browser's standard layout (the Gamepad API's): the
// buttons in the same places under that layout's numbers, and the d-pad
// as four buttons.  The left stick is the same axes, 0 and 1.
PadMap standardpad();

// The command a pad map's button stands for, or no_command.
Command padcommand(int button);

// Reads "7", "7,0" or "none" (also blank) into pad button numbers, each
// a whole number below raw_buttons with spaces round it at most.  Returns
// false, with raws empty, for anything else.
bool parsebuttonlist(const char *text, std::vector<int> *raws);

// The default map with the settings that lookup finds applied in the order
// of pad_settings; a setting that does not read is left out, with a line
// for the player in complaints.
PadMap padmapfrom(const std::function<const char *(const char *)> &lookup,
                  std::vector<std::string> *complaints, const PadMap &base = PadMap());

// Whether a joystick by this name is something to play with: laptops and
// some pads show their motion sensors and touchpads as joysticks too.
bool padlike(const char *name);

// Turns the keyboard's, the pad's and the window's events into the ones
// the game understands.
class Translator {
 public:
  explicit Translator(const PadMap &pad = PadMap()) : pad_(pad) {}

  // The joystick whose events are the pad's; others are swallowed.  -1
  // for none.
  void usepad(int index) { pad_index_ = index; }
  // The keys and pad buttons the player has set.
  void usemaps(const KeyMap &keys, const PadMap &pad) {
    keys_ = keys;
    pad_ = pad;
  }
  const KeyMap &keys() const { return keys_; }
  const PadMap &pad() const { return pad_; }

  // Appends the game's events for one such event to out: handheld
  // button presses and releases on joystick 0, and the window's close.
  // Returns what the layer is to do itself; such keys and buttons never
  // reach the game.
  Command translate(const SDL_Event &in, std::vector<SDL_Event> *out);
  // Lets go of every button held, as when the settings screen takes the
  // keys and pad from the game: their releases will never come through
  // here.
  void letgoall(std::vector<SDL_Event> *out);

 private:
  // Each key, pad button and direction of a hat or stick is a source that
  // holds one handheld button; the button is pressed while any source
  // holds it.
  void hold(int source, int button, std::vector<SDL_Event> *out);
  void letgo(int source, std::vector<SDL_Event> *out);
  void directions(int base, int before, int after, std::vector<SDL_Event> *out);

  KeyMap keys_;
  PadMap pad_;
  int pad_index_ = -1;
  std::map<int, int> held_;     // source -> handheld button
  std::map<int, int> holders_;  // handheld button -> sources holding it
  std::map<int, int> hats_;     // hat -> directions held
  int stick_x_ = 0, stick_y_ = 0, stick_ = 0;
};

}  // namespace input
