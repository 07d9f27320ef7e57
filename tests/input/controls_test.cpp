// The table of controls (input/controls.txt) against what it describes:
// the key and pad maps, and the texts that are written out by hand (the
// README's table, the web page's and the handheld's card).  --help and the
// manual page are made from the table by the build.

#include <ctype.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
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
  std::string name, button, control, keyboard, gamepad, touch;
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
    if (f.size() != 6) {
      ADD_FAILURE() << "not six fields: " << line;
      continue;
    }
    rows.push_back({f[0], f[1], f[2], f[3], f[4], f[5]});
  }
  EXPECT_FALSE(rows.empty());
  return rows;
}

// A control's handheld button, or the layer's own pause button.
int buttonof(const Control &c) {
  if (c.button != "-") return std::stoi(c.button);
  return c.name == "pause" ? input::pause_button : input::no_button;
}

input::Command commandof(const Control &c) {
  if (c.name == "pause") return input::pause_command;
  if (c.name == "fullscreen") return input::fullscreen_command;
  if (c.name == "controls") return input::controls_command;
  if (c.name == "settings") return input::settings_command;
  return input::no_command;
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

// The pad's buttons by default are the numbers in brackets, and each
// control the pad has a setting for: BLOBMAZE_PAD_ and its name.
TEST(Controls, PadButtonsAreThePadMaps) {
  input::PadMap pad;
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
    std::string setting = "BLOBMAZE_PAD_" + c.name;
    for (char &ch : setting) ch = (char)toupper((unsigned char)ch);
    settings.insert({setting, buttonof(c)});
  }
  std::set<std::pair<std::string, int>> read;
  for (const input::PadSetting &s : input::pad_settings)
    read.insert({s.name, s.handheld});
  EXPECT_EQ(read, settings);
}

std::string html(const std::string &text) {
  std::string out;
  for (char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

std::string padded(std::string text, size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

// A text's lines about the controls, as the table gives them.
std::vector<std::string> readmetable(const std::vector<Control> &rows) {
  std::vector<std::string> lines = {
      "| Control | Keyboard | Gamepad (default) | Handheld button |",
      "|---|---|---|---|"};
  for (const Control &c : rows) {
    std::string line = "|";
    for (const std::string &cell :
         {c.control, c.keyboard, c.gamepad,
          c.button == "-" ? "(desktop and web page only)" : c.button})
      line += cell.empty() ? " |" : " " + cell + " |";
    lines.push_back(line);
  }
  lines.push_back("");
  return lines;
}

std::vector<std::string> pagetable(const std::vector<Control> &rows) {
  std::vector<std::string> lines = {
      "<table id=\"controls\">",
      "  <tr><th>Control</th><th>Keyboard</th><th>Touch</th></tr>"};
  for (const Control &c : rows)
    lines.push_back("  <tr><td>" + html(c.control) + "</td><td>" + html(c.keyboard) +
                    "</td><td>" + html(c.touch) + "</td></tr>");
  lines.push_back("</table>");
  return lines;
}

// The handheld has only its own buttons.
std::vector<std::string> cardlist(const std::vector<Control> &rows) {
  std::vector<std::string> lines;
  for (const Control &c : rows)
    if (c.button != "-")
      lines.push_back("  " + padded(c.control, 33) + "button " + c.button);
  lines.push_back("");
  return lines;
}

// Whether the text holds the lines, one after the other; a line of the
// text may add a note in brackets.
bool holds(const std::string &text, const std::vector<std::string> &want) {
  std::vector<std::string> lines = split(text, "\n");
  for (size_t first = 0; first + want.size() <= lines.size(); first++) {
    size_t i = 0;
    for (; i < want.size(); i++) {
      const std::string &line = lines[first + i];
      if (line != want[i] && (want[i].empty() || line.rfind(want[i] + " (", 0) != 0))
        break;
    }
    if (i == want.size()) return true;
  }
  return false;
}

TEST(Controls, TextsWrittenByHandFollowTheTable) {
  const struct {
    const char *file;
    std::function<std::vector<std::string>(const std::vector<Control> &)> lines;
  } texts[] = {
      {"README.md", readmetable},
      {"web/shell.html", pagetable},
      {"handheld/README.txt", cardlist},
  };
  std::vector<Control> rows = controls();
  for (const auto &t : texts) {
    std::string text = readfile(std::string(BLOBMAZE_SOURCE_DIR "/") + t.file);
    ASSERT_NE(text, "") << t.file;
    std::vector<std::string> want = t.lines(rows);
    std::string shown;
    for (const std::string &line : want) shown += line + "\n";
    EXPECT_TRUE(holds(text, want))
        << t.file << " should hold these lines, as input/controls.txt has them:\n"
        << shown;
  }
}

}  // namespace
