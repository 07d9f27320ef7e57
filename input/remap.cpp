// The settings screen's bookkeeping.

#include "input/remap.h"

namespace input {

namespace {

struct Setting {
  const char *word;
  int handheld;
};
// The handheld's buttons, as the table of controls lists them.
const Setting settings[] = {{"up", button_up},       {"left", button_left},
                            {"down", button_down},   {"right", button_right},
                            {"start", button_start}, {"quit", button_quit},
                            {"sound", button_sound}};
const size_t count = sizeof settings / sizeof settings[0];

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
  keys_.assign(settings[at_].handheld, {key});
  return next();
}

Remap::Result Remap::padbutton(int raw) {
  if (!open_) return left;
  pad_.assign(settings[at_].handheld, {raw});
  return next();
}

std::string Remap::card(const std::function<std::string(int)> &keyname) const {
  std::string text = "Settings: press a key or pad\nbutton for each; Escape leaves\n";
  for (size_t i = 0; i < count; i++) {
    std::string line = i == at_ ? "> " : "  ";
    line += settings[i].word;
    line.resize(10, ' ');
    std::string names;
    for (int k : keys_.keys(settings[i].handheld)) {
      std::string name = keyname(k);
      names += (names.empty() ? "" : ", ") +
               (name.empty() ? "key " + std::to_string(k) : name);
    }
    std::vector<int> raws = pad_.raws(settings[i].handheld);
    for (int r : raws) names += (names.empty() ? "pad " : ", pad ") + std::to_string(r);
    line += names;
    if (line.size() > card_width) line.resize(card_width);
    text += line + "\n";
  }
  return text;
}

}  // namespace input
