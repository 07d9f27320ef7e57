// The table of controls (input/controls.txt) as the player reads it, against
// the key and pad maps that the build makes from it: the keys by the names
// the player reads, the pad's buttons by the numbers in brackets.  The texts
// about the controls are the generator's, and its test's
// (tests/input/mkcontrols_test.py).

#include <ctype.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "input/keymap.h"

#ifndef BLOBMAZE_SOURCE_DIR
#error BLOBMAZE_SOURCE_DIR names the source tree
#endif

namespace {

struct Control {
  std::string name, button, control, keyboard, gamepad, touch, keys, pad, webpad;
};

std::string trimmed(const std::string &text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::vector<std::string> split(const std::string &text, const std::string &by) {
  std::vector<std::string> parts;
  for (size_t at = 0;;) {
    size_t next = text.find(by, at);
    parts.push_back(text.substr(at, next - at));
    if (next == std::string::npos) return parts;
    at = next + by.size();
  }
}

std::string readfile(const std::string &path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<Control> controls() {
  std::vector<Control> rows;
  std::istringstream in(readfile(BLOBMAZE_SOURCE_DIR "/input/controls.txt"));
  for (std::string line; std::getline(in, line);) {
    if (trimmed(line).empty() || line[0] == '#') continue;
    std::vector<std::string> f = split(line, "|");
    for (std::string &field : f) field = trimmed(field);
    if (f.size() != 9) {
      ADD_FAILURE() << "not nine fields: " << line;
      continue;
    }
    rows.push_back({f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8]});
  }
  EXPECT_FALSE(rows.empty());
  return rows;
}

// The layer's command of a control that is no handheld button, by its name.
input::Command commandof(const Control &c) {
  if (c.button != "-") return input::no_command;
  for (int command = 1; command < input::command_count; command++)
    if (c.name == input::command_names[command]) return (input::Command)command;
  ADD_FAILURE() << c.name << " has no command";
  return input::no_command;
}

// A control's handheld button, or its command's number in a pad map.
int buttonof(const Control &c) {
  if (c.button != "-") return std::stoi(c.button);
  for (const input::PadCommand &p : input::pad_commands)
    if (p.command == commandof(c)) return p.button;
  return input::no_button;
}

// The keys a name in the keyboard field stands for, each with the
// modifier it needs.
std::vector<std::pair<SDLKey, int>> keysnamed(const std::string &name) {
  if (name.rfind("Alt+", 0) == 0) {
    std::vector<std::pair<SDLKey, int>> keys = keysnamed(name.substr(4));
    for (auto &k : keys) k.second = KMOD_ALT;
    return keys;
  }
  if (name.size() == 1 && isupper((unsigned char)name[0]))
    return {{(SDLKey)(SDLK_a + (name[0] - 'A')), 0}};
  if (name.size() > 1 && name[0] == 'F' && isdigit((unsigned char)name[1]))
    return {{(SDLKey)(SDLK_F1 + std::stoi(name.substr(1)) - 1), 0}};
  const std::map<std::string, std::vector<SDLKey>> named = {
      {"Up arrow", {SDLK_UP}},     {"Left arrow", {SDLK_LEFT}},
      {"Down arrow", {SDLK_DOWN}}, {"Right arrow", {SDLK_RIGHT}},
      {"Space", {SDLK_SPACE}},     {"Enter", {SDLK_RETURN, SDLK_KP_ENTER}},
      {"Escape", {SDLK_ESCAPE}},
  };
  auto found = named.find(name);
  if (found == named.end()) {
    ADD_FAILURE() << "this test does not know the key \"" << name << '"';
    return {};
  }
  std::vector<std::pair<SDLKey, int>> keys;
  for (SDLKey k : found->second) keys.push_back({k, 0});
  return keys;
}

TEST(Controls, KeysAreTheKeyMaps) {
  std::map<SDLKey, int> buttons;
  std::map<std::pair<SDLKey, int>, input::Command> commands;
  for (const Control &c : controls())
    for (const std::string &name : split(c.keyboard, " or "))
      for (auto key : keysnamed(name)) {
        if (c.button != "-")
          buttons[key.first] = buttonof(c);
        else
          commands[key] = commandof(c);
      }

  for (int k = 0; k < SDLK_LAST; k++) {
    SDLKey key = (SDLKey)k;
    int button = buttons.count(key) ? buttons[key] : input::no_button;
    EXPECT_EQ(input::keybutton(key), button) << "key " << k;
    // A command's key works with Alt held too; Alt+Enter only with it.
    for (int mod : {0, (int)KMOD_ALT}) {
      input::Command command = input::no_command;
      if (commands.count({key, 0}))
        command = commands[{key, 0}];
      else if (mod && commands.count({key, KMOD_ALT}))
        command = commands[{key, KMOD_ALT}];
      EXPECT_EQ(input::keycommand(key, mod), command) << "key " << k << " mod " << mod;
    }
  }
}

// The pad's buttons by default are the numbers in brackets, the browser's
// layout's are webpad's, and each control the pad has a setting for:
// BLOBMAZE_PAD_ and its name.  A command's pad button is the command.
TEST(Controls, PadButtonsAreThePadMaps) {
  input::PadMap pad, standard = input::standardpad();
  std::set<std::pair<std::string, int>> settings;
  for (const Control &c : controls()) {
    std::vector<int> numbers;
    std::istringstream in(c.gamepad);
    for (std::string word; in >> word;)
      if (word.front() == '(' && word.back() == ')')
        numbers.push_back(std::stoi(word.substr(1, word.size() - 2)));
    std::sort(numbers.begin(), numbers.end());
    if (c.gamepad.empty()) {
      EXPECT_EQ(buttonof(c), input::no_button) << c.name << " has no pad button";
      continue;
    }
    EXPECT_EQ(pad.raws(buttonof(c)), numbers) << c.name;
    std::vector<int> webpad;
    std::istringstream words(c.webpad);
    for (int raw; words >> raw;) webpad.push_back(raw);
    std::sort(webpad.begin(), webpad.end());
    EXPECT_EQ(standard.raws(buttonof(c)), webpad) << c.name;
    if (c.button == "-") {
      EXPECT_EQ(input::padcommand(buttonof(c)), commandof(c)) << c.name;
    }
    std::string setting = "BLOBMAZE_PAD_" + c.name;
    for (char &ch : setting) ch = (char)toupper((unsigned char)ch);
    settings.insert({setting, buttonof(c)});
  }
  std::set<std::pair<std::string, int>> read;
  for (const input::PadSetting &s : input::pad_settings)
    read.insert({s.name, s.handheld});
  EXPECT_EQ(read, settings);
}

}  // namespace
