// The settings screen's bookkeeping.

#include "input/remap.h"

namespace input {

namespace {

// The handheld's buttons, as the table of controls lists them.
const HandheldControl *const settings = handheld_controls;
const size_t count = sizeof handheld_controls / sizeof handheld_controls[0];

// The card is 35 of the game's letters wide.
const size_t card_width = 35;

}  // namespace

void Remap::open(const KeyMap &keys, const PadMap &pad) {
  keys_ = keys;
  pad_ = pad;
  at_ = 0;
  open_ = true;
}

Remap::Result Remap::next() {
  if (++at_ < count) return going;
  open_ = false;
  return done;
}

Remap::Result Remap::key(int key) {
  if (!open_) return left;
  if (key == SDLK_ESCAPE) {
    open_ = false;
    return left;
  }
  keys_.assign(settings[at_].button, {key});
  return next();
}

Remap::Result Remap::padbutton(int raw) {
  if (!open_) return left;
  pad_.assign(settings[at_].button, {raw});
  return next();
}

std::string Remap::card(const std::function<std::string(int)> &keyname) const {
  std::string text = "Settings: press a key or pad\nbutton for each; Escape leaves\n";
  for (size_t i = 0; i < count; i++) {
    std::string line = i == at_ ? "> " : "  ";
    line += settings[i].name;
    line.resize(10, ' ');
    std::string names;
    for (int k : keys_.keys(settings[i].button)) {
      std::string name = keyname(k);
      names += (names.empty() ? "" : ", ") +
               (name.empty() ? "key " + std::to_string(k) : name);
    }
    std::vector<int> raws = pad_.raws(settings[i].button);
    for (int r : raws) names += (names.empty() ? "pad " : ", pad ") + std::to_string(r);
    line += names;
    if (line.size() > card_width) line.resize(card_width);
    text += line + "\n";
  }
  return text;
}

}  // namespace input
