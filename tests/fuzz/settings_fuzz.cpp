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

#include "host/keymap.h"
#include "host/scale.h"
#include "host/settings.h"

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
  const host::PadSetting &pad = host::pad_settings[bytes[0] % 8];
  std::string value((const char *)bytes + 1, length - 1);
  const char *text = value.c_str();

  bool on = false;
  host::parseswitch(text, &on);
  int number = -1;
  if (host::parsenumber(text, 1, 8, &number) && (number < 1 || number > 8))
    broken("a number out of 1..8: " + std::to_string(number), value);
  int scale = host::parsescale(text);
  if (scale < 0 || scale > host::largest_scale)
    broken("a scale of " + std::to_string(scale), value);

  std::vector<int> raws;
  if (host::parsebuttonlist(text, &raws))
    for (int raw : raws)
      if (raw < 0 || raw >= host::PadMap::raw_buttons)
        broken("pad button " + std::to_string(raw), value);

  oneline(host::quotesetting(pad.name, text), value);
  std::string complaint;
  host::switchsetting("BLOBMAZE_FULLSCREEN", text, false, &complaint);
  oneline(complaint, value);

  std::vector<std::string> complaints;
  host::PadMap map = host::padmapfrom(
      [&](const char *name) { return std::string(name) == pad.name ? text : nullptr; },
      &complaints);
  for (const std::string &c : complaints) oneline(c, value);
  for (int raw = 0; raw < host::PadMap::raw_buttons; raw++) {
    int button = map.button(raw);
    if (button != host::no_button && button != host::hh_up && button != host::hh_left &&
        button != host::hh_down && button != host::hh_right && button != host::hh_start &&
        button != host::hh_quit && button != host::hh_sound &&
        button != host::pause_button)
      broken(
          "pad button " + std::to_string(raw) + " stands for " + std::to_string(button),
          value);
  }
  return 0;
}
