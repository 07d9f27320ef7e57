// The settings screen's bookkeeping.

#include "input/remap.h"

#include <ctype.h>

#include <algorithm>

namespace input {

namespace {

// The handheld's buttons, as the table of controls lists them.
const HandheldControl *const settings = handheld_controls;
const size_t count = sizeof handheld_controls / sizeof handheld_controls[0];

// The card's lines are 42 of the layers' letters at most.
const size_t card_width = 42;

// A pad button among the key numbers: below every key.
int padsource(int raw) { return -1 - raw; }
bool ispad(int source) { return source < 0; }
int padraw(int source) { return -1 - source; }

// "Up" for "up".
std::string title(const char *name) {
  std::string t = name;
  if (!t.empty()) t[0] = (char)toupper((unsigned char)t[0]);
  return t;
}

// The button a control of the table stands for, by its handheld number.
std::string buttonname(int handheld) {
  for (size_t i = 0; i < count; i++)
    if (settings[i].button == handheld) return title(settings[i].name);
  return "?";
}

// What a command's key does, for the line that refuses it.
const char *commandwords(Command c) {
  switch (c) {
    case pause_command:
      return "pauses";
    case fullscreen_command:
      return "is full screen's";
    case controls_command:
      return "shows the controls";
    case settings_command:
      return "is this screen's";
    default:
      return "is the window's";
  }
}

}  // namespace

size_t Remap::rows() { return count + 1; }

void Remap::open(const KeyMap &keys, const PadMap &pad, const PadMap &defaults,
                 const KeyName &keyname) {
  keys_ = keys;
  pad_ = opened_ = pad;
  defaults_ = defaults;
  keyname_ = keyname;
  at_ = 0;
  listen_ = nothing;
  pending_ = -1;
  changed_ = false;
  said_ = "";
  open_ = true;
}

std::string Remap::named(int source) const {
  if (ispad(source)) return "pad " + std::to_string(padraw(source));
  std::string name = keyname_ ? keyname_(source) : "";
  return name.empty() ? "key " + std::to_string(source) : name;
}

Remap::Result Remap::leave() {
  open_ = false;
  listen_ = nothing;
  said_ = changed_ ? "Settings kept" : "Nothing changed";
  return changed_ ? kept : left;
}

void Remap::move(int by) {
  if (!open_ || listening()) return;
  at_ = (at_ + rows() + (by < 0 ? rows() - 1 : 1)) % rows();
  said_ = "";
}

// A key or pad button pressed while a row is picked, not listening.
Remap::Result Remap::choose(int key) {
  switch (key) {
    case SDLK_UP:
      move(-1);
      return going;
    case SDLK_DOWN:
      move(1);
      return going;
    case SDLK_ESCAPE:
    case SDLK_F2:
      return leave();
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE:
      if (at_ == count) {
        keys_ = KeyMap();
        pad_ = defaults_;
        changed_ = true;
        said_ = "The default keys are back";
        return going;
      }
      listen_ = adding;
      said_ = "Press a key to add; F2: none";
      return going;
    case SDLK_BACKSPACE:
    case SDLK_DELETE:
      if (at_ == count) return going;
      listen_ = replacing;
      said_ = "Press the only key; F2: none";
      return going;
  }
  said_ = "Arrows pick, Enter adds a key";
  return going;
}

Remap::Result Remap::key(int key, int mod) {
  if (!open_) return left;
  if (!listening()) return choose(key);
  if (key == SDLK_F2) {
    listen_ = nothing;
    pending_ = -1;
    said_ = "Nothing changed";
    return going;
  }
  Command c = keycommand((SDLKey)key, mod);
  if (c != no_command) {
    said_ = named(key) + " " + commandwords(c) + ": not taken";
    pending_ = -1;
    return going;
  }
  return set(key, mod);
}

Remap::Result Remap::padbutton(int raw) {
  if (!open_) return left;
  if (!listening()) {
    // The pad's start adds, its quit leaves, its up and down pick: the
    // buttons they were as the screen opened, whatever has moved since.
    switch (opened_.button(raw)) {
      case button_start:
        return choose(SDLK_RETURN);
      case button_quit:
        return choose(SDLK_ESCAPE);
      case button_up:
        return choose(SDLK_UP);
      case button_down:
        return choose(SDLK_DOWN);
    }
    return going;
  }
  Command c = padcommand(pad_.button(raw));
  if (c != no_command) {
    said_ = named(padsource(raw)) + " " + commandwords(c) + ": not taken";
    pending_ = -1;
    return going;
  }
  return set(padsource(raw), 0);
}

Remap::Result Remap::set(int source, int mod) {
  (void)mod;
  int mine = settings[at_].button;
  std::string name = named(source), control = buttonname(mine);
  int owner = ispad(source) ? pad_.button(padraw(source)) : keys_.button(source);
  if (owner == mine && listen_ == adding) {
    said_ = name + " is " + control + "'s already";
    listen_ = nothing;
    return going;
  }
  if (owner != no_button && owner != mine) {
    std::string other = buttonname(owner);
    // Every button keeps a key: its last one is never moved.
    if (!ispad(source) && keys_.keys(owner).size() < 2) {
      said_ = name + " is " + other + "'s only key";
      pending_ = -1;
      return going;
    }
    if (pending_ != source) {
      said_ = name + " is " + other + "'s: again moves";
      pending_ = source;
      return going;
    }
  }
  if (ispad(source)) {
    std::vector<int> raws;
    if (listen_ == adding) raws = pad_.raws(mine);
    raws.push_back(padraw(source));
    pad_.assign(mine, raws);
  } else {
    std::vector<int> keys;
    if (listen_ == adding) keys = keys_.keys(mine);
    keys.push_back(source);
    keys_.assign(mine, keys);
  }
  said_ = control + (listen_ == adding ? ": " + name + " added" : ": " + name + " only");
  listen_ = nothing;
  pending_ = -1;
  changed_ = true;
  return going;
}

namespace {

// A line of the card: its name, and as many of the names as fit, with how
// many more.
std::string fitted(std::string line, const std::vector<std::string> &names) {
  for (size_t shown = names.size();; shown--) {
    std::string all = line;
    for (size_t n = 0; n < shown; n++) all += (n ? ", " : "") + names[n];
    if (shown < names.size()) all += " +" + std::to_string(names.size() - shown);
    if (all.size() <= card_width || shown == 0) return all;
  }
}

}  // namespace

std::string controlscard(const char *card, const KeyMap &keys,
                         const Remap::KeyName &keyname) {
  std::string text, all = card;
  for (size_t at = 0, end; at < all.size(); at = end + 1) {
    end = all.find('\n', at);
    if (end == std::string::npos) end = all.size();
    std::string line = all.substr(at, end - at);
    std::string word = line.substr(0, line.find(' '));
    for (size_t i = 0; i < count; i++) {
      if (word != settings[i].name) continue;
      std::vector<std::string> names;
      for (int k : keys.keys(settings[i].button)) {
        std::string name = keyname(k);
        names.push_back(name.empty() ? "key " + std::to_string(k) : name);
      }
      line = fitted(line.substr(0, 18), names);
    }
    text += line + "\n";
  }
  return text;
}

std::string Remap::card() const {
  std::string text = "Settings: keys and pad buttons\n";
  for (size_t i = 0; i < rows(); i++) {
    std::string line = i == at_ ? (listening() ? "? " : "> ") : "  ";
    if (i == count) {
      text += line + "Back to the defaults\n";
      continue;
    }
    line += title(settings[i].name);
    line.resize(8, ' ');
    // Its keys, then its pad buttons: as many as fit, and how many more.
    std::vector<std::string> names;
    for (int k : keys_.keys(settings[i].button)) names.push_back(named(k));
    std::string pad;
    for (int r : pad_.raws(settings[i].button))
      pad += (pad.empty() ? "pad " : ",") + std::to_string(r);
    if (!pad.empty()) names.push_back(pad);
    text += fitted(line, names) + "\n";
  }
  text += "Arrows pick, Enter adds, Backspace sets\n";
  text += "Escape or F2 keeps the keys and leaves\n";
  text += said_ + "\n";
  return text;
}

}  // namespace input
