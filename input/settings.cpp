// How the player's settings read.

#include "input/settings.h"

#include <string.h>
#include <strings.h>

#include <vector>

#include "input/controls.h"

namespace input {

namespace {

// The spaces of the C locale, whatever locale the program runs in.
bool space(char c) { return c != '\0' && strchr(" \t\n\v\f\r", c) != nullptr; }

bool digit(char c) { return c >= '0' && c <= '9'; }

// The text without the spaces round it.
std::string trimmed(const char *text) {
  const char *begin = text, *end = text + strlen(text);
  while (begin < end && space(*begin)) begin++;
  while (end > begin && space(end[-1])) end--;
  return std::string(begin, end);
}

const char *const yes_words[] = {"1", "yes", "true", "on"};
const char *const no_words[] = {"0", "no", "false", "off"};

bool oneof(const std::string &word, const char *const (&words)[4]) {
  for (const char *w : words)
    if (strcasecmp(word.c_str(), w) == 0) return true;
  return false;
}

}  // namespace

bool blank(const char *text) {
  if (text == nullptr) return true;
  while (space(*text)) text++;
  return *text == '\0';
}

bool parseswitch(const char *text, bool *on) {
  if (text == nullptr) return false;
  std::string word = trimmed(text);
  if (oneof(word, yes_words)) {
    *on = true;
    return true;
  }
  if (oneof(word, no_words)) {
    *on = false;
    return true;
  }
  return false;
}

bool parsenumber(const char *text, int lowest, int highest, int *number) {
  if (text == nullptr) return false;
  const char *p = text;
  while (space(*p)) p++;
  if (!digit(*p)) return false;
  // Counted no further than one past the highest, so that no run of
  // digits, however long, overflows.
  long long value = 0;
  for (; digit(*p); p++) {
    value = value * 10 + (*p - '0');
    if (value > highest) value = (long long)highest + 1;
  }
  while (space(*p)) p++;
  if (*p != '\0' || value < lowest || value > highest) return false;
  *number = (int)value;
  return true;
}

std::string quotesetting(const char *name, const char *value) {
  if (value == nullptr) value = "";
  std::string quoted = std::string(name) + "=";
  size_t length = strlen(value);
  for (size_t i = 0; i < length && i < quoted_length; i++) {
    unsigned char c = (unsigned char)value[i];
    quoted += c >= 0x20 && c < 0x7F ? (char)c : '?';
  }
  if (length > quoted_length) quoted += "... (" + std::to_string(length) + " bytes)";
  return quoted;
}

bool switchsetting(const char *name, const char *text, bool fallback,
                   std::string *complaint) {
  complaint->clear();
  if (blank(text)) return fallback;
  bool on;
  if (parseswitch(text, &on)) return on;
  *complaint =
      quotesetting(name, text) +
      " is neither yes (1, yes, true, on) nor no (0, no, false, off); taken as " +
      (fallback ? "yes" : "no");
  return fallback;
}

namespace {

// The variables read by the desktop program, then by the handheld's own
// program, the tests and the tools: none is misspelled.
const char *const known_settings[] = {
    "BLOBMAZE_SCALE",         "BLOBMAZE_FULLSCREEN",  "BLOBMAZE_REPORT",
    "BLOBMAZE_BUTTON_DEVICE", "BLOBMAZE_FRAME_TIMES", "BLOBMAZE_CACHE",
    "BLOBMAZE_RANDOM_GAME",   "BLOBMAZE_RANDOM_SEED", "BLOBMAZE_UPDATE_REFERENCE",
};

bool known(const std::string &name) {
  for (const char *k : known_settings)
    if (name == k) return true;
  for (const PadSetting &s : pad_settings)
    if (name == s.name) return true;
  return false;
}

}  // namespace

std::string unknownsettings(const char *const *environment) {
  std::vector<std::string> unknown;
  for (const char *const *e = environment; e != NULL && *e != NULL; e++) {
    if (strncmp(*e, "BLOBMAZE_", 9) != 0) continue;
    const char *equals = strchr(*e, '=');
    std::string name = equals ? std::string(*e, equals) : std::string(*e);
    if (known(name)) continue;
    // Quoted as a value is: on one line, and cut short when long.
    unknown.push_back(quotesetting("", name.c_str()).substr(1));
  }
  if (unknown.empty()) return "";
  std::string line;
  for (size_t i = 0; i < unknown.size(); i++)
    line += (i == 0 ? "" : i + 1 == unknown.size() ? " and " : ", ") + unknown[i];
  return line + (unknown.size() == 1 ? " is no setting" : " are no settings") +
         " of blobmaze's (blobmaze --help lists them); ignored";
}

}  // namespace input
