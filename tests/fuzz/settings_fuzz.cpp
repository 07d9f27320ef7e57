// A libFuzzer target: the fuzzed bytes are the value of a desktop setting,
// read by every reader the desktop layer has (yes/no, numbers, the scale,
// pad button lists) and quoted back as a complaint would.  Whatever the
// value, each reader answers within its range, and a complaint stays one
// short line.
//
// The first byte picks the pad setting a value goes to; the rest is the
// value.

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "host/scale.h"
#include "input/keymap.h"
#include "input/settings.h"

namespace {

[[noreturn]] void broken(const std::string &what, const std::string &value) {
  fprintf(stderr, "\nbroken: %s (a value of %zu bytes)\n", what.c_str(), value.size());
  abort();
}

// A complaint is one line, of printable bytes, and short whatever it quotes.
void oneline(const std::string &complaint, const std::string &value) {
  if (complaint.size() > 400)
    broken("a complaint of " + std::to_string(complaint.size()) + " bytes", value);
  for (char c : complaint)
    if ((unsigned char)c < ' ' || c == 127)
      broken("a complaint with a control byte", value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t length) {
  if (length == 0) return 0;
  const input::PadSetting &pad = input::pad_settings[bytes[0] % 8];
  std::string value((const char *)bytes + 1, length - 1);
  const char *text = value.c_str();

  bool on = false;
  input::parseswitch(text, &on);
  int number = -1;
  if (input::parsenumber(text, 1, 8, &number) && (number < 1 || number > 8))
    broken("a number out of 1..8: " + std::to_string(number), value);
  int scale = host::parsescale(text);
  if (scale < 0 || scale > host::largest_scale)
    broken("a scale of " + std::to_string(scale), value);

  std::vector<int> raws;
  if (input::parsebuttonlist(text, &raws))
    for (int raw : raws)
      if (raw < 0 || raw >= input::PadMap::raw_buttons)
        broken("pad button " + std::to_string(raw), value);

  oneline(input::quotesetting(pad.name, text), value);
  std::string complaint;
  input::switchsetting("BLOBMAZE_FULLSCREEN", text, false, &complaint);
  oneline(complaint, value);

  std::vector<std::string> complaints;
  input::PadMap map = input::padmapfrom(
      [&](const char *name) { return std::string(name) == pad.name ? text : nullptr; },
      &complaints);
  for (const std::string &c : complaints) oneline(c, value);
  for (int raw = 0; raw < input::PadMap::raw_buttons; raw++) {
    int button = map.button(raw);
    if (button != input::no_button && button != button_up && button != button_left &&
        button != button_down && button != button_right && button != button_start &&
        button != button_quit && button != button_sound && button != input::pause_button)
      broken(
          "pad button " + std::to_string(raw) + " stands for " + std::to_string(button),
          value);
  }
  return 0;
}
