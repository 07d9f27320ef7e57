// The settings screen: each button in turn takes the next key or pad
// button pressed, and Escape leaves everything as it was.

#include "input/remap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const int pad = 1000;  // a press of pad button n is pad + n here

TEST(Remap, EachButtonTakesTheNextPress) {
  struct Case {
    const char *name;
    std::vector<int> presses;
    input::Remap::Result result;
    // Afterwards: the keys of up and of start, and start's pad buttons.
    std::vector<int> up, start, start_pad;
  } cases[] = {
      {"nothing yet",
       {},
       input::Remap::going,
       {SDLK_o, SDLK_UP},
       {SDLK_RETURN, SDLK_SPACE, SDLK_KP_ENTER},
       {0, 7}},
      {"every button a key",
       {SDLK_w, SDLK_a, SDLK_s, SDLK_d, SDLK_j, SDLK_x, SDLK_m},
       input::Remap::done,
       {SDLK_w},
       {SDLK_j},
       {0, 7}},
      {"pad buttons among keys",
       {SDLK_w, SDLK_a, SDLK_s, SDLK_d, pad + 5, SDLK_x, SDLK_m},
       input::Remap::done,
       {SDLK_w},
       {SDLK_RETURN, SDLK_SPACE, SDLK_KP_ENTER},
       {5}},
      // A key given twice ends with the later button.
      {"one key for two",
       {SDLK_w, SDLK_w},
       input::Remap::going,
       {},
       {SDLK_RETURN, SDLK_SPACE, SDLK_KP_ENTER},
       {0, 7}},
      {"Escape halfway",
       {SDLK_w, SDLK_a, SDLK_ESCAPE},
       input::Remap::left,
       {SDLK_w},
       {SDLK_RETURN, SDLK_SPACE, SDLK_KP_ENTER},
       {0, 7}},
  };
  for (const Case &c : cases) {
    input::Remap r;
    r.open(input::KeyMap(), input::PadMap());
    input::Remap::Result result = input::Remap::going;
    for (int p : c.presses) result = p >= pad ? r.padbutton(p - pad) : r.key(p);
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(r.isopen(), c.result == input::Remap::going) << c.name;
    EXPECT_EQ(r.keys().keys(button_up), c.up) << c.name;
    EXPECT_EQ(r.keys().keys(button_start), c.start) << c.name;
    EXPECT_EQ(r.pad().raws(button_start), c.start_pad) << c.name;
  }
}

TEST(Remap, TheCardMarksTheButtonBeingSet) {
  input::Remap r;
  r.open(input::KeyMap(), input::PadMap());
  r.key(SDLK_w);
  std::string card = r.card([](int key) { return key == SDLK_w ? "w" : ""; });
  EXPECT_NE(card.find("\n  up      w\n> left    key 101, key 276\n"), std::string::npos)
      << card;
}

}  // namespace
