// The settings screen: a row picked, a key or pad button added or put in
// place of the others, a key another button has moved only when pressed
// again and never its last, the commands' keys refused, Escape left to
// be the quit key, and the defaults back.

#include "input/remap.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "input/keynames.h"

namespace {

// Plays scripted presses into input::Remap and compares the key and pad maps, the messages and the
// drawn card with what is expected. The tests of the screen open a fresh one on default maps, with
// the Up row picked. Presses change the screen's own maps, read back through keys() and pad(),
// while said() and card() give its text. One test needs no screen and hands a KeyMap straight to
// controlscard.
const int pad = 100000;  // a press of pad button n is pad + n here

// After add or replace the next press is taken as the key wanted, so Escape there is a candidate
// key, while Escape with nothing awaited closes the screen. Closing gives left when nothing
// changed and kept when something did.
TEST(Remap, ThePlayerCannotBeTrapped) {
  const int up = SDLK_UP, down = SDLK_DOWN, add = SDLK_RETURN, replace = SDLK_BACKSPACE;
  struct Case {
    const char *name;
    // Five downs from Up reach Quit. In the defaults case four downs and five ups end one row
    // above Up, which wraps to the row that restores the defaults.
    std::vector<int> presses;
    input::Remap::Result result;
    // Afterwards: the keys of up and of quit, up's and start's pad
    // buttons, and the screen's last line.
    std::vector<int> up_keys, quit_keys, up_pad, start_pad;
    std::string said;
  } cases[] = {
      {"nothing yet",
       {},
       input::Remap::going,
       {SDLK_o, SDLK_UP},
       {SDLK_ESCAPE},
       {},
       {0, 7},
       ""},
      {"Enter adds a key",
       {add, SDLK_w},
       input::Remap::going,
       {SDLK_o, SDLK_w, SDLK_UP},
       {SDLK_ESCAPE},
       {},
       {0, 7},
       "Up: W added"},
      {"Backspace puts one in place of the others",
       {replace, SDLK_w},
       input::Remap::going,
       {SDLK_w},
       {SDLK_ESCAPE},
       {},
       {0, 7},
       "Up: W only"},
      {"another button's key pressed once is not taken",
       {add, SDLK_e},
       input::Remap::going,
       {SDLK_o, SDLK_UP},
       {SDLK_ESCAPE},
       {},
       {0, 7},
       "E is Left's: again moves"},
      {"and pressed again is moved",
       {add, SDLK_e, SDLK_e},
       input::Remap::going,
       {SDLK_e, SDLK_o, SDLK_UP},
       {SDLK_ESCAPE},
       {},
       {0, 7},
       "Up: E added"},
      {"a button's last key stays",
       {add, SDLK_ESCAPE, SDLK_ESCAPE},
       input::Remap::going,
       {SDLK_o, SDLK_UP},
       {SDLK_ESCAPE},
       {},
       {0, 7},
       "Escape is Quit's only key"},
      {"Escape may be the quit key after a change",
       {down, down, down, down, down, add, SDLK_x, SDLK_ESCAPE},
       input::Remap::kept,
       {SDLK_o, SDLK_UP},
       {SDLK_ESCAPE, SDLK_x},
       {},
       {0, 7},
       "Settings kept"},
      {"and the only one",
       {down, down, down, down, down, replace, SDLK_x, replace, SDLK_ESCAPE},
       input::Remap::going,
       {SDLK_o, SDLK_UP},
       {SDLK_ESCAPE},
       {},
       {0, 7},
       "Quit: Escape only"},
      {"the controls card's key is refused",
       {add, SDLK_F1},
       input::Remap::going,
       {SDLK_o, SDLK_UP},
       {SDLK_ESCAPE},
       {},
       {0, 7},
       "F1 shows the controls: not taken"},
      {"and the pause's",
       {add, SDLK_p},
       input::Remap::going,
       {SDLK_o, SDLK_UP},
       {SDLK_ESCAPE},
       {},
       {0, 7},
       "P pauses: not taken"},
      {"F2 while waiting for a key takes none",
       {add, SDLK_F2},
       input::Remap::going,
       {SDLK_o, SDLK_UP},
       {SDLK_ESCAPE},
       {},
       {0, 7},
       "Nothing changed"},
      {"Escape leaves with nothing changed",
       {SDLK_ESCAPE},
       input::Remap::left,
       {SDLK_o, SDLK_UP},
       {SDLK_ESCAPE},
       {},
       {0, 7},
       "Nothing changed"},
      {"F2 leaves too",
       {replace, SDLK_w, SDLK_F2},
       input::Remap::kept,
       {SDLK_w},
       {SDLK_ESCAPE},
       {},
       {0, 7},
       "Settings kept"},
      {"back to the defaults, the row above the first",
       {replace, SDLK_w, down, down, down, down, replace, pad + 5, up, up, up, up, up,
        add},
       input::Remap::going,
       {SDLK_o, SDLK_UP},
       {SDLK_ESCAPE},
       {},
       {0, 7},
       "The default keys are back"},
      {"a pad button added",
       {add, pad + 5},
       input::Remap::going,
       {SDLK_o, SDLK_UP},
       {SDLK_ESCAPE},
       {5},
       {0, 7},
       "Up: pad 5 added"},
      {"another's pad button moved when pressed again",
       {replace, pad + 7, pad + 7},
       input::Remap::going,
       {SDLK_o, SDLK_UP},
       {SDLK_ESCAPE},
       {7},
       {0},
       "Up: pad 7 only"},
      {"the pad's own start adds, its quit leaves",
       {pad + 0, SDLK_w, pad + 6},
       input::Remap::kept,
       {SDLK_o, SDLK_w, SDLK_UP},
       {SDLK_ESCAPE},
       {},
       {0, 7},
       "Settings kept"},
      {"the pad's quit leaves even once given to another",
       {replace, pad + 6, pad + 6, pad + 6},
       input::Remap::kept,
       {SDLK_o, SDLK_UP},
       {SDLK_ESCAPE},
       {6},
       {0, 7},
       "Settings kept"},
      {"the pause's pad button is refused",
       {add, pad + 8},
       input::Remap::going,
       {SDLK_o, SDLK_UP},
       {SDLK_ESCAPE},
       {},
       {0, 7},
       "pad 8 pauses: not taken"},
  };
  for (const Case &c : cases) {
    input::Remap r;
    r.open(input::KeyMap(), input::PadMap(), input::PadMap(), input::keyname);
    input::Remap::Result result = input::Remap::going;
    // Only the last press's result survives, and a case without presses keeps going. A press of
    // pad + 7 is not below 100000, so it reaches padbutton as 7; key codes in the table must stay
    // under that offset to reach key().
    for (int p : c.presses) result = p >= pad ? r.padbutton(p - pad) : r.key(p);
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(r.isopen(), c.result == input::Remap::going) << c.name;
    // Keys are expected in rising code order, not in the order added: W, added after O and Up,
    // comes out between them.
    EXPECT_EQ(r.keys().keys(button_up), c.up_keys) << c.name;
    EXPECT_EQ(r.keys().keys(button_quit), c.quit_keys) << c.name;
    // Moving a pad button takes it from its old owner: after replace, 7, 7, up holds {7} and
    // start's {0, 7} shrinks to {0}.
    EXPECT_EQ(r.pad().raws(button_up), c.up_pad) << c.name;
    EXPECT_EQ(r.pad().raws(button_start), c.start_pad) << c.name;
    EXPECT_EQ(r.said(), c.said) << c.name;
  }
}

// Every key of every button keeps being named, and no button is ever left
// without a key, whatever is pressed.
TEST(Remap, NoButtonIsLeftWithoutAKey) {
  input::Remap r;
  r.open(input::KeyMap(), input::PadMap(), input::PadMap(), input::keyname);
  const int presses[] = {SDLK_BACKSPACE, SDLK_o,         SDLK_o,  SDLK_DOWN,
                         SDLK_BACKSPACE, SDLK_UP,        SDLK_UP, SDLK_RETURN,
                         SDLK_DOWN,      SDLK_BACKSPACE, SDLK_o,  SDLK_o,
                         SDLK_BACKSPACE, SDLK_e,         SDLK_e};
  // Checked after every press and not only at the end, since a later press could give a key back
  // and hide the gap.
  for (int p : presses) {
    r.key(p);
    for (const input::HandheldControl &h : input::handheld_controls)
      EXPECT_FALSE(r.keys().keys(h.button).empty()) << h.name << " after " << p;
  }
}

// Down and Enter leave the Left row waiting for a key, which the card marks with ?. A picked row
// that is not waiting has > instead, as the long line test shows.
TEST(Remap, TheCardMarksTheRowAndSaysWhatHappened) {
  input::Remap r;
  r.open(input::KeyMap(), input::PadMap(), input::PadMap(), input::keyname);
  r.key(SDLK_DOWN);
  r.key(SDLK_RETURN);
  std::string card = r.card();
  EXPECT_NE(card.find("\n  Up    O, Up\n? Left  E, Left\n"), std::string::npos) << card;
  EXPECT_NE(card.find("\n  Start Return, Space, KP Enter, pad 0,7\n"), std::string::npos)
      << card;
  EXPECT_NE(card.find("\nPress a key to add; F2: none\n"), std::string::npos) << card;
  // Fails if a key is shown by a number instead of a name.
  EXPECT_FALSE(std::regex_search(card, std::regex("key [0-9]"))) << card;
  // Here end is the next line break, so end - at is the line's width without it. Text after the
  // last break is not measured.
  for (size_t at = 0, end; (end = card.find('\n', at)) != std::string::npos; at = end + 1)
    EXPECT_LE(end - at, 42u) << card.substr(at, end - at);
}

// The card of the controls follows the keys in use; the commands' lines
// stay as the table gives them.
TEST(Remap, TheControlsCardNamesTheKeysInUse) {
  input::KeyMap keys;
  // Assigning replaces the whole set, so the default Return, Space and KP Enter are gone and J is
  // all the card may show.
  keys.assign(button_start, {SDLK_j});
  keys.assign(button_up, {SDLK_w, SDLK_UP});
  // The text handed in still names other keys: up arrives as "Up arrow or O" and must come back as
  // "W, Up", taken from the map.
  std::string card = input::controlscard(
      "Controls          keyboard\nup                Up arrow or O\nstart             "
      "Space or "
      "Enter\npause             P\n",
      keys, input::keyname);
  EXPECT_EQ(card,
            "Controls          keyboard\nup                W, Up\nstart             J\n"
            "pause             P\n");
}

// However many keys a button has, its line fits the card: those that do
// not fit are counted.
TEST(Remap, ALongLineSaysHowManyMore) {
  input::Remap r;
  r.open(input::KeyMap(), input::PadMap(), input::PadMap(), input::keyname);
  // F3 to F10 are consecutive codes, so this adds eight keys to the default O and Up, ten in all.
  // Each needs its own Enter, since taking a key ends the wait.
  for (int k = SDLK_F3; k <= SDLK_F10; k++) {
    r.key(SDLK_RETURN);
    r.key(k);
  }
  // With eight names and +2 the row is 40 characters wide. Naming F9 as well would make it 44 with
  // +1, over the 42 that the card test allows.
  std::string card = r.card();
  EXPECT_NE(card.find("\n> Up    O, Up, F3, F4, F5, F6, F7, F8 +2\n"), std::string::npos)
      << card;
}

}  // namespace
