// The sound key as the game sees it: one drain's worth of the button for
// each press, however long the key is held.

#include "input/tap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Plays drains as the game does: reads until there is nothing, then works
// the switch if the button is held.  presses[i] is how many times the key
// went down before drain i.  Returns what each drain read ("+" the press,
// "-" the release) and counts the flips.
std::vector<std::string> drains(const std::vector<int> &presses, int *flips) {
  input::Tap tap;
  bool held = false;
  *flips = 0;
  std::vector<std::string> read;
  for (int pressed : presses) {
    for (int i = 0; i < pressed; i++) tap.pressed();
    std::string drain;
    for (input::Tap::Step s; (s = tap.next()) != input::Tap::none;) {
      held = s == input::Tap::press;
      drain += held ? "+" : "-";
    }
    tap.drained();
    EXPECT_EQ(tap.held(), held);
    if (held) ++*flips;
    read.push_back(drain);
  }
  return read;
}

TEST(Tap, EachPressIsOneDrainOfTheButton) {
  struct Case {
    const char *name;
    std::vector<int> presses;  // before each drain
    std::vector<std::string> read;
  } cases[] = {
      {"nothing", {0, 0}, {"", ""}},
      // A key let go before the drain, or held for many: it is all the
      // same to the game.
      {"one press", {1, 0, 0, 0}, {"+", "-", "", ""}},
      {"two presses between two drains", {2, 0, 0}, {"+", "-+", "-"}},
      {"pressed again as the release goes", {1, 1, 0}, {"+", "-+", "-"}},
      {"pressed before every drain", {1, 1, 1, 0}, {"+", "-+", "-+", "-"}},
      {"pressed again later", {1, 0, 0, 1, 0}, {"+", "-", "", "+", "-"}},
  };
  for (const Case &c : cases) {
    int flips;
    EXPECT_EQ(drains(c.presses, &flips), c.read) << c.name;
    int pressed = 0;
    for (int p : c.presses) pressed += p;
    EXPECT_EQ(flips, pressed) << c.name << ": every press flips the switch once";
  }
}

}  // namespace
