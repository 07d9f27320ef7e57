// The keyboard and the pad as the handheld's buttons.

#include "input/keymap.h"

#include <gtest/gtest.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

namespace {

using input::no_button;

// What the game sees, written short: "+8" is a press of button 8, "-8" its
// release, "quit" the window's close.
std::vector<std::string> seen(const std::vector<SDL_Event> &events) {
  std::vector<std::string> out;
  for (const SDL_Event &e : events) {
    switch (e.type) {
      case SDL_JOYBUTTONDOWN:
      case SDL_JOYBUTTONUP: {
        bool down = e.type == SDL_JOYBUTTONDOWN;
        // Anything but joystick 0 with a state that matches is useless to
        // the game.
        EXPECT_EQ(e.jbutton.which, 0);
        // The game may look at the state as well as the type, so a press that is marked released,
        // or the reverse, fails here even when the button is right.
        EXPECT_EQ(e.jbutton.state, down ? SDL_PRESSED : SDL_RELEASED);
        out.push_back((down ? "+" : "-") + std::to_string(e.jbutton.button));
        break;
      }
      case SDL_QUIT:
        out.push_back("quit");
        break;
      default:
        // An event of another type gets a word of its own instead of being skipped, so one that
        // leaks through to the game makes the comparison fail.
        out.push_back("event " + std::to_string(e.type));
    }
  }
  return out;
}

// SDL_Event is a union, so all of it is zeroed before the type goes in. Fields that a helper does
// not set are then 0, which for joystick events means joystick 0.
SDL_Event blank(Uint8 type) {
  SDL_Event e;
  memset(&e, 0, sizeof e);
  e.type = type;
  return e;
}

// The modifier belongs to this one event, not to the sequence: a release can come without the Alt
// that its press had.
SDL_Event key(bool down, SDLKey sym, SDLMod mod = KMOD_NONE) {
  SDL_Event e = blank(down ? SDL_KEYDOWN : SDL_KEYUP);
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  return e;
}

// SDL reports several kinds of focus in one event, so state is a mask of SDL_APP flags, and gain
// says whether those flags were won or lost.
SDL_Event active(bool gain, Uint8 state) {
  SDL_Event e = blank(SDL_ACTIVEEVENT);
  e.active.gain = gain;
  e.active.state = state;
  return e;
}

// raw is the pad's own number for the button, from 0 to 255 to fit SDL's byte; it is not the
// handheld's number that seen() writes.
SDL_Event padbutton(bool down, int raw, int which = 0) {
  SDL_Event e = blank(down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP);
  e.jbutton.which = (Uint8)which;
  e.jbutton.button = (Uint8)raw;
  e.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
  return e;
}

SDL_Event hat(Uint8 value, int which = 0) {
  SDL_Event e = blank(SDL_JOYHATMOTION);
  e.jhat.which = (Uint8)which;
  e.jhat.value = value;
  return e;
}

// Values run from -32768 to 32767 to fit the Sint16. On the left stick, axis 0 is negative to the
// left and axis 1 is negative upwards.
SDL_Event axis(int number, int value, int which = 0) {
  SDL_Event e = blank(SDL_JOYAXISMOTION);
  e.jaxis.which = (Uint8)which;
  e.jaxis.axis = (Uint8)number;
  e.jaxis.value = (Sint16)value;
  return e;
}

// What the host does itself, written among the game's events by the
// command's name in the table of controls.
const char *commandname(input::Command c) {
  // no_command becomes nullptr, not a word, so that play() can leave it out of what it lists.
  return c == input::no_command ? nullptr : input::command_names[c];
}

// Runs a whole sequence through one Translator, since what is held after one event decides what
// the next one means: a second press of a held key gives nothing. A pad of -1 stands for no pad at
// all.
std::vector<std::string> play(const std::vector<SDL_Event> &in, int pad = 0,
                              const input::PadMap &map = input::PadMap()) {
  input::Translator t(map);
  t.usepad(pad);
  std::vector<std::string> out;
  for (const SDL_Event &e : in) {
    // A new list for each event keeps the order in which things happened. Within one event, the
    // game's buttons are written before the host's command.
    std::vector<SDL_Event> events;
    const char *command = commandname(t.translate(e, &events));
    for (const std::string &s : seen(events)) out.push_back(s);
    if (command) out.push_back(command);
  }
  return out;
}

TEST(Keys, MapToTheHandheldsButtons) {
  struct Case {
    SDLKey key;
    int button;
  } cases[] = {
      {SDLK_e, 2},
      {SDLK_d, 6},
      {SDLK_o, 0},
      {SDLK_k, 4},
      {SDLK_UP, 0},
      {SDLK_LEFT, 2},
      {SDLK_DOWN, 4},
      {SDLK_RIGHT, 6},
      {SDLK_SPACE, 8},
      {SDLK_RETURN, 8},
      {SDLK_KP_ENTER, 8},
      {SDLK_ESCAPE, 9},
      {SDLK_q, 113},
      // Keys with no part in the game, the host's own among them.
      {SDLK_p, no_button},
      {SDLK_F11, no_button},
      {SDLK_a, no_button},
      {SDLK_w, no_button},
      {SDLK_s, no_button},
      {SDLK_x, no_button},
      {SDLK_TAB, no_button},
      {SDLK_LSHIFT, no_button},
      {SDLK_F1, no_button},
      {SDLK_KP8, no_button},
      {SDLK_BACKSPACE, no_button},
  };
  // keybutton knows nothing of modifiers or of what is held. That Alt+Enter is not start is the
  // Translator's doing and is tested with it below.
  for (const Case &c : cases) EXPECT_EQ(input::keybutton(c.key), c.button) << c.key;
}

struct Sequence {
  const char *name;
  std::vector<SDL_Event> in;
  std::vector<std::string> out;
};

// Each sequence gets a Translator of its own through play(), with the default map and joystick 0
// as the pad, so a button left held at the end of one does not reach the next.
void playall(const std::vector<Sequence> &sequences) {
  for (const Sequence &s : sequences) EXPECT_EQ(play(s.in), s.out) << s.name;
}

// A button is down as long as at least one of its keys is. With Up and then o pressed, letting go
// of Up gives nothing, and "-0" comes with the release of o. A release that had no press is
// dropped, so the game gets no unmatched "-4".
TEST(Translator, KeyboardPressesAndReleasesButtons) {
  playall({
      {"a press and its release",
       {key(true, SDLK_SPACE), key(false, SDLK_SPACE)},
       {"+8", "-8"}},
      {"each mapped key",
       {key(true, SDLK_ESCAPE), key(true, SDLK_q), key(true, SDLK_LEFT),
        key(false, SDLK_q)},
       {"+9", "+113", "+2", "-113"}},
      {"a repeated key down is one press",
       {key(true, SDLK_UP), key(true, SDLK_UP), key(true, SDLK_UP), key(false, SDLK_UP)},
       {"+0", "-0"}},
      {"two keys for one button: held until both are let go",
       {key(true, SDLK_UP), key(true, SDLK_o), key(false, SDLK_UP), key(false, SDLK_o)},
       {"+0", "-0"}},
      {"Return and keypad Enter both start",
       {key(true, SDLK_RETURN), key(false, SDLK_RETURN), key(true, SDLK_KP_ENTER)},
       {"+8", "-8", "+8"}},
      {"a release without a press", {key(false, SDLK_DOWN)}, {}},
      {"other keys are swallowed",
       {key(true, SDLK_a), key(false, SDLK_a), key(true, SDLK_F3)},
       {}},
  });
}

// Commands come with the press, and the release gives nothing. The keypad Enter pressed with Alt
// is let go without it here: as its press was full screen and not start, no "-8" may follow.
TEST(Translator, HostKeysNeverReachTheGame) {
  playall({
      {"P pauses, each press",
       {key(true, SDLK_p), key(false, SDLK_p), key(true, SDLK_p)},
       {"pause", "pause"}},
      {"F11", {key(true, SDLK_F11), key(false, SDLK_F11)}, {"fullscreen"}},
      {"Alt+Enter is full screen, not start",
       {key(true, SDLK_RETURN, KMOD_LALT), key(false, SDLK_RETURN, KMOD_LALT),
        key(true, SDLK_KP_ENTER, KMOD_RALT), key(false, SDLK_KP_ENTER)},
       {"fullscreen", "fullscreen"}},
      {"Enter with other modifiers still starts",
       {key(true, SDLK_RETURN, KMOD_LCTRL), key(false, SDLK_RETURN)},
       {"+8", "-8"}},
      {"the pad's pause button", {padbutton(true, 8), padbutton(false, 8)}, {"pause"}},
  });
}

// What counts is the keyboard's focus. A minimised window loses two flags in one event and gives
// one "away"; getting SDL_APPACTIVE back is not enough, and "back" waits for SDL_APPINPUTFOCUS.
TEST(Translator, WindowInTheBackgroundIsAway) {
  playall({
      {"keyboard lost and back",
       {active(false, SDL_APPINPUTFOCUS), active(true, SDL_APPINPUTFOCUS)},
       {"away", "back"}},
      {"minimised, then back with the keyboard",
       {active(false, SDL_APPACTIVE | SDL_APPINPUTFOCUS), active(true, SDL_APPACTIVE),
        active(true, SDL_APPINPUTFOCUS | SDL_APPMOUSEFOCUS)},
       {"away", "back"}},
      {"the mouse pointer coming and going is nothing",
       {active(false, SDL_APPMOUSEFOCUS), active(true, SDL_APPMOUSEFOCUS)},
       {}},
  });
}

// The blank SDL_ACTIVEEVENT has no flag in its state, so although its gain of 0 reads as a loss,
// it must not count as "away".
TEST(Translator, PassesTheWindowsCloseAndSwallowsTheRest) {
  playall({
      {"close", {blank(SDL_QUIT)}, {"quit"}},
      {"window and mouse",
       {blank(SDL_ACTIVEEVENT), blank(SDL_MOUSEMOTION), blank(SDL_MOUSEBUTTONDOWN),
        blank(SDL_MOUSEBUTTONUP), blank(SDL_VIDEORESIZE), blank(SDL_VIDEOEXPOSE),
        blank(SDL_SYSWMEVENT), blank(SDL_USEREVENT), blank(SDL_JOYBALLMOTION)},
       {}},
  });
}

// On a desktop pad, raw button 8 or 9 is anything but start or quit.
TEST(Translator, PadButtonsNeverReachTheGameAsTheyAre) {
  std::map<int, std::vector<std::string>> mapped = {{0, {"+8", "-8"}},
                                                    {7, {"+8", "-8"}},
                                                    {6, {"+9", "-9"}},
                                                    {3, {"+113", "-113"}},
                                                    {8, {"pause"}}};
  // The whole range of the byte is tried, each number with a new Translator, so a raw button that
  // is not in the table must give an empty list both pressed and released.
  for (int raw = 0; raw < 256; raw++) {
    std::vector<std::string> want;
    if (mapped.count(raw)) want = mapped[raw];
    EXPECT_EQ(play({padbutton(true, raw), padbutton(false, raw)}), want) << raw;
  }
}

// The browser's standard layout: the same buttons in the same places,
// and the d-pad as buttons.
TEST(Translator, StandardPadIsTheSamePad) {
  // The numbers differ from the desktop pad's: raw 8 is quit here and pause there, and pause has
  // moved to 16. A map used with the wrong kind of pad would mix these up.
  std::map<int, std::vector<std::string>> mapped = {
      {0, {"+8", "-8"}},     {9, {"+8", "-8"}},  {8, {"+9", "-9"}},
      {3, {"+113", "-113"}}, {16, {"pause"}},    {12, {"+0", "-0"}},
      {13, {"+4", "-4"}},    {14, {"+2", "-2"}}, {15, {"+6", "-6"}},
  };
  for (int raw = 0; raw < 256; raw++) {
    std::vector<std::string> want;
    if (mapped.count(raw)) want = mapped[raw];
    EXPECT_EQ(
        play({padbutton(true, raw), padbutton(false, raw)}, 0, input::standardpad()),
        want)
        << raw;
  }
  // The d-pad's being buttons in this layout does not turn the stick off: 30000 on axis 1 still
  // presses down, and the centre lets it go.
  EXPECT_EQ(play({axis(1, 30000), axis(1, 0)}, 0, input::standardpad()),
            (std::vector<std::string>{"+4", "-4"}))
      << "the left stick";
}

TEST(Translator, OnlyThePadsEventsCount) {
  std::vector<SDL_Event> pushes = {padbutton(true, 7, 1), hat(SDL_HAT_UP, 1),
                                   axis(0, 30000, 1)};
  EXPECT_EQ(play(pushes, 0), std::vector<std::string>{}) << "another joystick";
  pushes = {padbutton(true, 7), hat(SDL_HAT_UP), axis(0, 30000)};
  EXPECT_EQ(play(pushes, -1), std::vector<std::string>{}) << "no pad";
  // The same three events as with no pad now give three buttons, which shows that the empty lists
  // above come from the choice of joystick and not from the events.
  EXPECT_EQ(play(pushes, 0), (std::vector<std::string>{"+8", "+0", "+6"})) << "the pad";
}

// A hat event tells the whole position, so presses and releases come from comparing it with the
// one before. Up to right-up adds "+6" alone, and right-up to right gives "-0". From left straight
// to right, "-2" comes before "+6", so the game does not see both held.
TEST(Translator, HatIsTheDpad) {
  playall({
      {"up and back", {hat(SDL_HAT_UP), hat(SDL_HAT_CENTERED)}, {"+0", "-0"}},
      {"round the corner",
       {hat(SDL_HAT_UP), hat(SDL_HAT_RIGHTUP), hat(SDL_HAT_RIGHT), hat(SDL_HAT_CENTERED)},
       {"+0", "+6", "-0", "-6"}},
      {"straight across lets go first",
       {hat(SDL_HAT_LEFT), hat(SDL_HAT_RIGHT), hat(SDL_HAT_DOWN)},
       {"+2", "-2", "+6", "-6", "+4"}},
      {"the same position again", {hat(SDL_HAT_DOWN), hat(SDL_HAT_DOWN)}, {"+4"}},
      {"a key and the hat on one button",
       {key(true, SDLK_UP), hat(SDL_HAT_UP), key(false, SDLK_UP), hat(SDL_HAT_CENTERED)},
       {"+0", "-0"}},
  });
}

// A push counts from 16384 and is held down to 8192, so a stick resting near one limit does not
// flicker. 17000 presses right, 9000 still holds it, and 8000 lets go. Axes 2 to 5 do nothing
// however far they are pushed.
TEST(Translator, LeftStickWalksWithADeadZone) {
  playall({
      {"inside the dead zone", {axis(0, 9000), axis(1, -16000), axis(0, -12000)}, {}},
      {"right, held past the release point, let go",
       {axis(0, 17000), axis(0, 9000), axis(0, 8000)},
       {"+6", "-6"}},
      {"up and down", {axis(1, -20000), axis(1, 0), axis(1, 32767)}, {"+0", "-0", "+4"}},
      {"flicked from left to right",
       {axis(0, -32768), axis(0, 32767)},
       {"+2", "-2", "+6"}},
      {"the other axes: right stick and triggers",
       {axis(2, -32768), axis(3, 32767), axis(4, -32768), axis(5, 32767)},
       {}},
      {"a stick and the hat on one button",
       {axis(1, -30000), hat(SDL_HAT_UP), axis(1, 0), hat(SDL_HAT_CENTERED)},
       {"+0", "-0"}},
  });
}

TEST(Stick, HoldsOneDirection) {
  using namespace input;
  struct Case {
    // held is the direction from the last call, or 0. The caller passes it back in, because the
    // same x and y can give different answers: at 30000, 20000 the stick is right from rest but
    // stays down if down was held.
    int held, x, y, want;
  } cases[] = {
      {0, 0, 0, 0},
      {0, 16383, 0, 0},
      {0, 16384, 0, dir_right},
      {0, -16384, 0, dir_left},
      {0, 0, -20000, dir_up},
      {0, 0, 20000, dir_down},
      {dir_right, 8192, 0, dir_right},
      {dir_right, 8191, 0, 0},
      {dir_up, 0, -8192, dir_up},
      {dir_up, 0, 8192, 0},  // through the middle: not held the other way yet
      // Corners: the axis pushed further, unless one of the two was held.
      {0, 30000, 20000, dir_right},
      {0, -20000, -30000, dir_up},
      {dir_right, 20000, 30000, dir_right},
      {dir_down, 30000, 20000, dir_down},
      {dir_left, 30000, 20000, dir_right},
      {dir_left, -9000, 20000, dir_left},
  };
  for (const Case &c : cases)
    EXPECT_EQ(stickdirection(c.held, c.x, c.y), c.want)
        << "held " << c.held << " at " << c.x << "," << c.y;
}

TEST(Hat, Directions) {
  using namespace input;
  EXPECT_EQ(hatdirections(SDL_HAT_CENTERED), 0);
  // Hat corners give two directions as bits in one number. directionbutton below is asked for one
  // direction at a time.
  EXPECT_EQ(hatdirections(SDL_HAT_LEFTDOWN), dir_left | dir_down);
  EXPECT_EQ(hatdirections(SDL_HAT_RIGHTUP), dir_right | dir_up);
  EXPECT_EQ(directionbutton(dir_up), 0);
  EXPECT_EQ(directionbutton(dir_left), 2);
  EXPECT_EQ(directionbutton(dir_down), 4);
  EXPECT_EQ(directionbutton(dir_right), 6);
}

TEST(PadSettings, ButtonLists) {
  struct Case {
    const char *text;
    bool reads;
    // Kept in the order written, so "7,0" is 7 and then 0. For a text that does not read, this
    // list is not compared.
    std::vector<int> raws;
  } cases[] = {
      {"7", true, {7}},     {"7,0", true, {7, 0}},     {" 7 , 0 ", true, {7, 0}},
      {"255", true, {255}}, {"none", true, {}},        {"NONE", true, {}},
      {"", true, {}},       {"256", false, {}},        {"-1", false, {}},
      {"7,", false, {}},    {",7", false, {}},         {"7,,0", false, {}},
      {"start", false, {}}, {"7 0", false, {}},        {"0x7", false, {}},
      {"+7", false, {}},    {"7,-0", false, {}},       {"\t7,\n0\n", true, {7, 0}},
      {" ", true, {}},      {" none ", true, {}},      {"none,7", false, {}},
      {"07", true, {7}},    {"4294967303", false, {}},
  };
  for (const Case &c : cases) {
    // Starts with a 99 so that a text that reads has to replace what was there: "none" must leave
    // the list empty and not just add nothing. The last case, 4294967303, is 7 more than 2 to the
    // 32nd, and would pass for 7 if the number were let to wrap.
    std::vector<int> raws = {99};
    EXPECT_EQ(input::parsebuttonlist(c.text, &raws), c.reads) << '"' << c.text << '"';
    if (c.reads) {
      EXPECT_EQ(raws, c.raws) << '"' << c.text << '"';
    }
  }
}

TEST(PadSettings, ChangeTheMap) {
  using Raws = std::vector<int>;
  // A list of 65,500 buttons with junk at its end.
  std::string huge;
  for (int i = 0; i < 65500; i++) huge += i ? ",1" : "1";
  // The x makes the last entry "1x", which is no number, so the list is refused only at its very
  // end, after 65,499 good entries.
  huge += "x";
  struct Case {
    const char *name;
    std::map<std::string, std::string> env;
    // The raw buttons expected for each handheld button. A raw button serves one of them at a
    // time: giving 0 to sound takes it from start, which keeps 7, and giving 8 to quit leaves
    // pause with none.
    Raws start, quit, sound, up, pause;
    size_t complaints;
  } cases[] = {
      {"defaults", {}, {0, 7}, {6}, {3}, {}, {8}, 0},
      {"start on 9 alone", {{"BLOBMAZE_PAD_START", "9"}}, {9}, {6}, {3}, {}, {8}, 0},
      {"sound takes A from start",
       {{"BLOBMAZE_PAD_SOUND", "0"}},
       {7},
       {6},
       {0},
       {},
       {8},
       0},
      {"no quit button", {{"BLOBMAZE_PAD_QUIT", "none"}}, {0, 7}, {}, {3}, {}, {8}, 0},
      {"d-pad as buttons", {{"BLOBMAZE_PAD_UP", "11"}}, {0, 7}, {6}, {3}, {11}, {8}, 0},
      {"pause on the shoulder buttons",
       {{"BLOBMAZE_PAD_PAUSE", "4,5"}},
       {0, 7},
       {6},
       {3},
       {},
       {4, 5},
       0},
      {"a setting that does not read leaves the default",
       {{"BLOBMAZE_PAD_START", "start"}, {"BLOBMAZE_PAD_QUIT", "8"}},
       {0, 7},
       {8},
       {3},
       {},
       {},
       1},
      {"every setting far too long",
       {{"BLOBMAZE_PAD_UP", huge},
        {"BLOBMAZE_PAD_LEFT", huge},
        {"BLOBMAZE_PAD_DOWN", huge},
        {"BLOBMAZE_PAD_RIGHT", huge},
        {"BLOBMAZE_PAD_START", huge},
        {"BLOBMAZE_PAD_QUIT", huge},
        {"BLOBMAZE_PAD_SOUND", huge},
        {"BLOBMAZE_PAD_PAUSE", huge}},
       {0, 7},
       {6},
       {3},
       {},
       {8},
       8},
  };
  for (const Case &c : cases) {
    std::vector<std::string> complaints;
    // The settings come through a lookup, so the test uses its own table and the real environment
    // plays no part. nullptr means not set, which leaves the default and is no complaint.
    input::PadMap map = input::padmapfrom(
        [&](const char *name) -> const char * {
          auto it = c.env.find(name);
          return it == c.env.end() ? nullptr : it->second.c_str();
        },
        &complaints);
    EXPECT_EQ(map.raws(8), c.start) << c.name;
    EXPECT_EQ(map.raws(9), c.quit) << c.name;
    EXPECT_EQ(map.raws(113), c.sound) << c.name;
    EXPECT_EQ(map.raws(0), c.up) << c.name;
    EXPECT_EQ(map.raws(input::pause_button), c.pause) << c.name;
    // One complaint for each setting that does not read: eight bad lists give eight. Left, down
    // and right are checked by this count alone, as their buttons are not compared above.
    EXPECT_EQ(complaints.size(), c.complaints) << c.name;
    // Each is one short line, whatever the value.
    for (const std::string &complaint : complaints) {
      EXPECT_LT(complaint.size(), 200u) << c.name;
      EXPECT_EQ(complaint.find('\n'), std::string::npos) << c.name;
    }
  }
}

TEST(PadSettings, ChangedMapIsWhatTheTranslatorUses) {
  input::PadMap map;
  // assign replaces the button's list, so raw 6, quit by default, must now do nothing. That is why
  // 6 is pressed first below and the one "+9" has to come from raw 1.
  map.assign(button_quit, {1});
  input::Translator t(map);
  t.usepad(0);
  std::vector<SDL_Event> out;
  for (int raw : {6, 1}) t.translate(padbutton(true, raw), &out);
  EXPECT_EQ(seen(out), std::vector<std::string>{"+9"});
}

// The name alone decides. The same wireless controller is a pad by its plain name but not with
// "Motion Sensors" after it, and a joystick with an empty name still counts as a pad.
TEST(Pads, SensorsAreNotPads) {
  struct Case {
    const char *name;
    bool pad;
  } cases[] = {
      {"Microsoft X-Box 360 pad", true},
      {"Sony Interactive Entertainment Wireless Controller", true},
      {"ST LIS3LV02DL Accelerometer", false},
      {"Sony Interactive Entertainment Wireless Controller Motion Sensors", false},
      {"Wireless Controller Touchpad", false},
      {"", true},
  };
  for (const Case &c : cases) EXPECT_EQ(input::padlike(c.name), c.pad) << c.name;
}

}  // namespace
