// The keyboard and a gamepad, turned into the handheld's buttons.

#include "input/keymap.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "input/settings.h"

namespace input {

namespace {

// Where each kind of source starts among the source numbers; keys come
// first, below SDLK_LAST.
const int pad_button_sources = 1000;
// Spaced so that no two sources share a number: hat and button numbers are bytes, so pad buttons
// end at 1255 and hats at 2000 + 16 * 255 + 8 = 6088. The third hat's left is 2000 + 32 + 2 =
// 2034.
const int hat_sources = 2000;  // sixteen to a hat
const int stick_sources = 7000;

SDL_Event buttonevent(int button, bool pressed) {
  SDL_Event e;
  memset(&e, 0, sizeof e);
  e.jbutton.type = pressed ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
  e.jbutton.which = 0;
  e.jbutton.button = (Uint8)button;
  e.jbutton.state = pressed ? SDL_PRESSED : SDL_RELEASED;
  return e;
}

// The direction one axis holds on its own: a direction already held is
// let go only nearer the middle than it is pushed from.
int axisdirection(int value, int held, int negative, int positive) {
  // At 10000 a positive direction already held stays, being past 8192, but a new one does not
  // start, being short of 16384.
  if (value <= -((held & negative) ? stick_release : stick_press)) return negative;
  if (value >= ((held & positive) ? stick_release : stick_press)) return positive;
  return 0;
}

}  // namespace

int keybutton(SDLKey key) {
  for (const KeyButton &k : key_buttons)
    if (k.key == key) return k.button;
  return no_button;
}

KeyMap::KeyMap() {
  for (const KeyButton &k : key_buttons) handheld_[k.key] = k.button;
}

int KeyMap::button(int key) const {
  auto found = handheld_.find(key);
  return found == handheld_.end() ? no_button : found->second;
}

std::vector<int> KeyMap::keys(int handheld) const {
  std::vector<int> found;
  for (const auto &k : handheld_)
    if (k.second == handheld) found.push_back(k.first);
  return found;
}

void KeyMap::assign(int handheld, const std::vector<int> &keys) {
  // The button's old keys go first, since keys is the whole new list. Each new key then overwrites
  // its entry, which is what takes it from another button: a key has one entry and so one button.
  for (auto it = handheld_.begin(); it != handheld_.end();)
    it = it->second == handheld ? handheld_.erase(it) : std::next(it);
  for (int key : keys) handheld_[key] = handheld;
}

Command keycommand(SDLKey key, int mod) {
  // A row with no modifier matches whatever is held; otherwise any one of its bits is enough. The
  // first matching row wins, so the table's order counts.
  for (const KeyCommand &k : key_commands)
    if (k.key == key && (k.mod == 0 || (mod & k.mod))) return k.command;
  return no_command;
}

int directionbutton(int direction) {
  switch (direction) {
    case dir_up:
      return button_up;
    case dir_left:
      return button_left;
    case dir_down:
      return button_down;
    case dir_right:
      return button_right;
  }
  return no_button;
}

int hatdirections(Uint8 hat) {
  // SDL numbers its hat bits in another order (right is 2 and left 8, here the other way round),
  // so each is turned over by itself. Right and up together, SDL's 3, gives 9.
  int held = 0;
  if (hat & SDL_HAT_UP) held |= dir_up;
  if (hat & SDL_HAT_LEFT) held |= dir_left;
  if (hat & SDL_HAT_DOWN) held |= dir_down;
  if (hat & SDL_HAT_RIGHT) held |= dir_right;
  return held;
}

int stickdirection(int held, int x, int y) {
  int across = axisdirection(x, held, dir_left, dir_right);
  int along = axisdirection(y, held, dir_up, dir_down);
  if (across && along) {
    // Pushed into a corner: the direction already held stays, else the
    // axis pushed further wins.
    if (held & across) return across;
    if (held & along) return along;
    // With nothing held, x = 30000 and y = -20000 give right; had up been held, it would have
    // stayed. A tie goes to up or down.
    return abs(x) > abs(y) ? across : along;
  }
  return across | along;
}

PadMap::PadMap() : PadMap(pad_buttons, sizeof pad_buttons / sizeof pad_buttons[0]) {}

PadMap::PadMap(const PadButton *defaults, size_t count) {
  std::fill(handheld_, handheld_ + raw_buttons, no_button);
  for (size_t i = 0; i < count; i++)
    if (defaults[i].raw >= 0 && defaults[i].raw < raw_buttons)
      handheld_[defaults[i].raw] = defaults[i].button;
}

PadMap standardpad() {
  return PadMap(standard_pad_buttons,
                sizeof standard_pad_buttons / sizeof standard_pad_buttons[0]);
}

Command padcommand(int button) {
  for (const PadCommand &p : pad_commands)
    if (p.button == button) return p.command;
  return no_command;
}

int PadMap::button(int raw) const {
  if (raw < 0 || raw >= raw_buttons) return no_button;
  return handheld_[raw];
}

std::vector<int> PadMap::raws(int handheld) const {
  std::vector<int> found;
  for (int raw = 0; raw < raw_buttons; raw++)
    if (handheld_[raw] == handheld) found.push_back(raw);
  return found;
}

void PadMap::assign(int handheld, const std::vector<int> &raws) {
  for (int &h : handheld_)
    if (h == handheld) h = no_button;
  for (int raw : raws)
    if (raw >= 0 && raw < raw_buttons) handheld_[raw] = handheld;
}

bool parsebuttonlist(const char *text, std::vector<int> *raws) {
  raws->clear();
  if (blank(text)) return true;
  std::string list = text;
  size_t first = list.find_first_not_of(" \t\n\v\f\r");
  size_t last = list.find_last_not_of(" \t\n\v\f\r");
  if (strcasecmp(list.substr(first, last - first + 1).c_str(), "none") == 0) return true;
  for (size_t at = 0;;) {
    size_t comma = list.find(',', at);
    int raw;
    // With no comma left, npos - at is still longer than the text and substr() stops at its end. A
    // trailing comma, as in "7,", leaves an empty last piece, which is refused.
    if (!parsenumber(list.substr(at, comma - at).c_str(), 0, PadMap::raw_buttons - 1,
                     &raw)) {
      raws->clear();
      return false;
    }
    raws->push_back(raw);
    if (comma == std::string::npos) return true;
    at = comma + 1;
  }
}

PadMap padmapfrom(const std::function<const char *(const char *)> &lookup,
                  std::vector<std::string> *complaints, const PadMap &base) {
  PadMap map = base;
  for (const PadSetting &s : pad_settings) {
    const char *text = lookup(s.name);
    // NULL leaves the button alone, while a blank text or "none" reads as an empty list and takes
    // all its pad buttons away.
    if (text == nullptr) continue;
    std::vector<int> raws;
    if (!parsebuttonlist(text, &raws)) {
      complaints->push_back(quotesetting(s.name, text) +
                            " is not a list of pad button numbers such as 7,0 or "
                            "none; it is left as it was");
      continue;
    }
    map.assign(s.handheld, raws);
  }
  return map;
}

bool padlike(const char *name) {
  if (name == nullptr) return true;
  std::string lower(name);
  for (char &c : lower) c = (char)tolower((unsigned char)c);
  for (const char *sensor : {"accelerometer", "motion sensor", "touchpad"})
    if (lower.find(sensor) != std::string::npos) return false;
  return true;
}

// Presses of a source already held, such as a key's repeats, are dropped, so each source counts
// once. With a key and the d-pad both on up the count goes 1, 2 and one press is sent; letgo()
// takes it to 1 in silence and sends the release at 0.
void Translator::hold(int source, int button, std::vector<SDL_Event> *out) {
  if (held_.count(source)) return;
  held_[source] = button;
  if (holders_[button]++ == 0) out->push_back(buttonevent(button, true));
}

void Translator::letgo(int source, std::vector<SDL_Event> *out) {
  auto it = held_.find(source);
  if (it == held_.end()) return;
  // The button hold() recorded, not the one the maps give now, so the count taken down is the one
  // that went up.
  int button = it->second;
  held_.erase(it);
  if (--holders_[button] == 0) out->push_back(buttonevent(button, false));
}

void Translator::letgoall(std::vector<SDL_Event> *out) {
  while (!held_.empty()) letgo(held_.begin()->first, out);
  // Forgotten too, so that a hat or stick still pushed presses again at its next event; otherwise
  // directions() would see no change and send nothing.
  hats_.clear();
  stick_ = 0;
}

// Only the bits that differ act: hat 0 going from up (1) to up and right (9) holds source 2008 and
// leaves 2001 as it is.
void Translator::directions(int base, int before, int after,
                            std::vector<SDL_Event> *out) {
  // Let go first, so that a move from one direction to the next never
  // holds both.
  for (int d : direction_bits)
    if ((before & d) && !(after & d)) letgo(base + d, out);
  for (int d : direction_bits)
    if (!(before & d) && (after & d)) hold(base + d, directionbutton(d), out);
}

Command Translator::translate(const SDL_Event &in, std::vector<SDL_Event> *out) {
  switch (in.type) {
    case SDL_QUIT:
      out->push_back(in);
      return no_command;
    case SDL_ACTIVEEVENT:
      // Losing the mouse pointer is nothing; losing the keyboard is.
      if (!in.active.gain && (in.active.state & (SDL_APPINPUTFOCUS | SDL_APPACTIVE)))
        return away_command;
      if (in.active.gain && (in.active.state & SDL_APPINPUTFOCUS)) return back_command;
      return no_command;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (in.type == SDL_KEYDOWN) {
        // Commands are looked for on the press alone. The release goes on to letgo(), so a button
        // held before a modifier made its key a command still comes up, and the release of a
        // command's key finds nothing held.
        Command c = keycommand(in.key.keysym.sym, in.key.keysym.mod);
        if (c != no_command) return c;
      }
      int button = keys_.button(in.key.keysym.sym);
      if (button == no_button) return no_command;
      if (in.type == SDL_KEYDOWN)
        hold(in.key.keysym.sym, button, out);
      else
        letgo(in.key.keysym.sym, out);
      return no_command;
    }
  }

  // The rest is the pad's, or nothing the game wants.
  bool from_pad = false;
  switch (in.type) {
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
    case SDL_JOYAXISMOTION:
    case SDL_JOYHATMOTION:
      // The joystick events all have which in the same place, so reading it through jbutton serves
      // the axes and hats too.
      from_pad = pad_index_ >= 0 && in.jbutton.which == pad_index_;
      break;
  }
  if (!from_pad) return no_command;

  switch (in.type) {
    case SDL_JOYBUTTONDOWN: {
      int button = pad_.button(in.jbutton.button);
      Command c = padcommand(button);
      if (c != no_command) return c;
      if (button != no_button) hold(pad_button_sources + in.jbutton.button, button, out);
      return no_command;
    }
    case SDL_JOYBUTTONUP:
      letgo(pad_button_sources + in.jbutton.button, out);
      return no_command;
    case SDL_JOYHATMOTION: {
      int &held = hats_[in.jhat.hat];
      int after = hatdirections(in.jhat.value);
      directions(hat_sources + 16 * in.jhat.hat, held, after, out);
      held = after;
      return no_command;
    }
    case SDL_JOYAXISMOTION: {
      // The left stick's axes; the right stick and the triggers are
      // not used.
      if (in.jaxis.axis == 0)
        stick_x_ = in.jaxis.value;
      else if (in.jaxis.axis == 1)
        stick_y_ = in.jaxis.value;
      else
        return no_command;
      // An event tells of one axis only, so the other's last value is kept for the choice between
      // them.
      int after = stickdirection(stick_, stick_x_, stick_y_);
      directions(stick_sources, stick_, after, out);
      stick_ = after;
      return no_command;
    }
  }
  return no_command;
}

}  // namespace input
