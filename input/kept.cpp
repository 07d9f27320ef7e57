// The player's settings kept between runs.

#include "input/kept.h"

#include <ctype.h>

#include <vector>

#include "input/keymap.h"
#include "input/settings.h"

namespace input {

namespace {

// Turns the settings into lines of text and back, and joins two runs' changes. parse() fills a
// fresh Kept line by line and hands it over only once the whole text has read; text() writes the
// same kinds of line, leaving out what is not kept. merge() works on those lines: it cuts up what
// text() writes, picks a line for each setting and gives the result to parse(). keymap() and
// keep() pass between the stored numbers and the maps that the translator uses.
const char header[] = "blobmaze settings ";
// The pad's settings' names begin BLOBMAZE_PAD_.
const size_t pad_prefix_length = sizeof "BLOBMAZE_PAD_" - 1;

// "start" for BLOBMAZE_PAD_START.
std::string padword(const char *name) {
  std::string word = name + pad_prefix_length;
  for (char &c : word) c = (char)tolower((unsigned char)c);
  return word;
}

// The words of a line, between spaces and tabs.
std::vector<std::string> words(const std::string &line) {
  std::vector<std::string> w;
  for (size_t at = 0; (at = line.find_first_not_of(" \t", at)) != std::string::npos;) {
    size_t end = line.find_first_of(" \t", at);
    if (end == std::string::npos) end = line.size();
    w.push_back(line.substr(at, end - at));
    at = end;
  }
  return w;
}

// The handheld buttons a key line names.
struct KeyName {
  const char *word;
  int handheld;
};
const KeyName key_names[] = {{"up", button_up},       {"left", button_left},
                             {"down", button_down},   {"right", button_right},
                             {"start", button_start}, {"quit", button_quit},
                             {"sound", button_sound}};

// "273,111" or "none" into key numbers.
bool parsekeys(const std::string &text, std::vector<int> *keys) {
  // "none" reads as an empty list, a button with no keys at all, which differs from a line left
  // out. On failure keys may hold the numbers read before the bad one, so use it only after true.
  keys->clear();
  if (text == "none") return true;
  for (size_t at = 0;;) {
    size_t end = text.find(',', at);
    if (end == std::string::npos) end = text.size();
    int key;
    if (!parsenumber(text.substr(at, end - at).c_str(), 0, 65535, &key)) return false;
    keys->push_back(key);
    if (end == text.size()) return true;
    at = end + 1;
  }
}

std::string listed(const std::vector<int> &numbers) {
  if (numbers.empty()) return "none";
  std::string t;
  for (int n : numbers) t += (t.empty() ? "" : ",") + std::to_string(n);
  return t;
}

const char *padname(const std::string &word) {
  for (const PadSetting &s : pad_settings)
    if (padword(s.name) == word) return s.name;
  return NULL;
}

}  // namespace

bool Kept::parse(const std::string &text, Kept *kept, std::string *why) {
  // Read into a copy of its own, so a text refused halfway leaves the caller's settings as they
  // were.
  Kept got;
  std::vector<std::string> lines;
  for (size_t at = 0, end; at < text.size(); at = end + 1) {
    end = text.find_first_of("\r\n", at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    // A carriage return and a line feed end one line.
    if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') end++;
  }
  if (lines.empty() || lines[0].compare(0, sizeof header - 1, header) != 0) {
    *why = "not blobmaze settings";
    return false;
  }
  int version;
  if (!parsenumber(lines[0].c_str() + sizeof header - 1, 0, 1000000, &version) ||
      version != format) {
    *why = "line 1: settings of another format";
    return false;
  }
  for (size_t i = 1; i < lines.size(); i++) {
    std::vector<std::string> w = words(lines[i]);
    // Padded to four words so that w[1] to w[3] can be read on a short line; the references come
    // after, since resizing may move the strings. Four words given fill w[3], five make the size
    // wrong, and good refuses both.
    w.resize(w.size() < 4 ? 4 : w.size());
    const std::string &key = w[0], &a = w[1], &b = w[2];
    bool good = w.size() == 4 && w[3].empty();
    bool on;
    if (key.empty()) {
      good = a.empty();
    } else if (key == "sound" || key == "fullscreen") {
      good = good && b.empty() && parseswitch(a.c_str(), &on);
      if (good) (key == "sound" ? got.sound : got.fullscreen) = on ? 1 : 0;
    } else if (key == "window") {
      good = good && parsenumber(a.c_str(), 1, 32767, &got.window_w) &&
             parsenumber(b.c_str(), 1, 32767, &got.window_h);
    } else if (key == "key") {
      const KeyName *name = NULL;
      for (const KeyName &k : key_names)
        if (a == k.word) name = &k;
      std::vector<int> keys;
      good = good && name != NULL && parsekeys(b, &keys);
      if (good) got.keys[name->handheld] = keys;
    } else if (key == "pad") {
      const char *name = padname(a);
      std::vector<int> raws;
      good = good && name != NULL && parsebuttonlist(b.c_str(), &raws);
      // Stored as listed() writes it rather than as typed, so "pad start" with no buttons becomes
      // "none".
      if (good) got.pad[name] = listed(raws);
    } else {
      good = false;
    }
    if (!good) {
      *why = "line " + std::to_string(i + 1) + " does not read";
      return false;
    }
  }
  *kept = got;
  return true;
}

std::string Kept::text() const {
  std::string t = header + std::to_string(format) + "\n";
  if (sound != unset) t += std::string("sound ") + (sound ? "on" : "off") + "\n";
  if (window_w > 0 && window_h > 0)
    t += "window " + std::to_string(window_w) + " " + std::to_string(window_h) + "\n";
  if (fullscreen != unset)
    t += std::string("fullscreen ") + (fullscreen ? "on" : "off") + "\n";
  for (const PadSetting &s : pad_settings) {
    auto p = pad.find(s.name);
    if (p != pad.end()) t += "pad " + padword(s.name) + " " + p->second + "\n";
  }
  for (const KeyName &k : key_names) {
    auto found = keys.find(k.handheld);
    if (found != keys.end())
      t += std::string("key ") + k.word + " " + listed(found->second) + "\n";
  }
  return t;
}

KeyMap Kept::keymap() const {
  // Later names in key_names win a key kept twice: with 97 kept for both up and left, up gets it
  // first and left's assign() takes it away. Buttons with no kept line have their default keys,
  // less those taken so.
  KeyMap map;
  for (const KeyName &k : key_names) {
    auto found = keys.find(k.handheld);
    if (found != keys.end()) map.assign(k.handheld, found->second);
  }
  return map;
}

void Kept::keep(const KeyMap &keymap, const PadMap &padmap) {
  for (const KeyName &k : key_names) keys[k.handheld] = keymap.keys(k.handheld);
  for (const PadSetting &s : pad_settings) pad[s.name] = listed(padmap.raws(s.handheld));
}

namespace {

// Each setting's line in text, by the setting's name.
std::map<std::string, std::string> settinglines(const Kept &kept) {
  std::map<std::string, std::string> lines;
  std::string text = kept.text();
  size_t at = text.find('\n') + 1;  // after the header
  for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    std::string line = text.substr(at, end - at);
    std::vector<std::string> w = words(line);
    std::string name = w[0];
    // A button is a setting of its own: "pad start 7,0" goes under "pad start", so a change to one
    // button leaves another's line alone in merge().
    if ((name == "pad" || name == "key") && w.size() > 1) name += " " + w[1];
    lines[name] = line;
  }
  return lines;
}

}  // namespace

Kept Kept::merge(const Kept &began, const Kept &now, const Kept &theirs) {
  std::map<std::string, std::string> was = settinglines(began), is = settinglines(now),
                                     merged = settinglines(theirs);
  // Settings found only in theirs are not among these names and so stay as they are. Began with
  // sound on and now off, while theirs has gained a window line: the result has sound off and that
  // window.
  std::map<std::string, std::string> names = was;
  names.insert(is.begin(), is.end());
  for (const auto &n : names) {
    auto w = was.find(n.first), i = is.find(n.first);
    // Kept on one side only, or on both with different lines; w->second is reached only when both
    // exist.
    bool changed =
        (w == was.end()) != (i == is.end()) || (i != is.end() && w->second != i->second);
    if (!changed) continue;
    if (i == is.end())
      merged.erase(n.first);
    else
      merged[n.first] = i->second;
  }
  std::string text = header + std::to_string(format) + "\n";
  for (const auto &m : merged) text += m.second + "\n";
  Kept kept;
  std::string why;
  // Every line is one that text() wrote.
  parse(text, &kept, &why);
  return kept;
}

const char *Kept::padsetting(const char *name) const {
  // The pointer is into the stored string, good only until that entry changes or the Kept goes.
  // NULL makes padmapfrom() pass the setting by.
  auto p = pad.find(name);
  return p == pad.end() ? NULL : p->second.c_str();
}

}  // namespace input
