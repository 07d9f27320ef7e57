// The shell around the game, on a place of the test's own: what the
// game's drains read in play, in a recording and in a replay, the pause's
// hold, the waits and their rests, and the sound switch put back.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "buttons.h"
#include "records/keeper.h"
#include "records/recording.h"
#include "shell/shell.h"
#include "state.h"

// The game's state, which the keeper and the shell read: here without the
// game.
extern "C" {
// The list macro defines the state's variables in this program, with C linkage so that their names
// match those the linked C++ code looks for. There is one set for the whole program: what a test
// writes to sound_on, ded, lives or score stays until something writes it again.
GAME_STATE(STATE_DEFINE)
}

namespace {

// The event starts all zero, so fields not set here read as 0. The button is narrowed to 8 bits: a
// number above 255 would wrap round and name another button.
SDL_Event button(bool down, int b) {
  SDL_Event e = {};
  e.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
  e.jbutton.button = (Uint8)b;
  e.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
  return e;
}

SDL_Event key(bool down, SDLKey k) {
  SDL_Event e = {};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = k;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  return e;
}

SDL_Event quitevent() {
  SDL_Event e = {};
  e.type = SDL_QUIT;
  return e;
}

// Turns an event into a short word, so that whole drains compare as lists: a press of button 8 is
// "+8", its release "-8". A kind not expected here is still named by its type number, so that a
// mismatch shows it.
std::string said(const SDL_Event &e) {
  switch (e.type) {
    case SDL_JOYBUTTONDOWN:
      return "+" + std::to_string(e.jbutton.button);
    case SDL_JOYBUTTONUP:
      return "-" + std::to_string(e.jbutton.button);
    case SDL_QUIT:
      return "quit";
  }
  return "event " + std::to_string(e.type);
}

// A place that says what the shell asked of it, and whose player acts at
// each look at its events (counted from 1).
class TestPlace : public shell::Place {
 public:
  // Not owned. It must point at the shell before the first poll, because the player's look and the
  // wait's log line both go through it. The place cannot have it from the start: the shell is
  // built on the place, so the place comes first.
  shell::Shell *around = nullptr;
  records::Keeper keeper_;
  bool sound_left_off = false;
  std::function<void(int look, input::Feed &feed)> player;
  int looks = 0;
  std::vector<std::string> log;

  // The count goes up before the player acts, so the first look is 1. What the player gives goes
  // into the shell's own feed, and can be read by the same poll that made the look.
  void readbuttons() override {
    looks++;
    if (player) player(looks, around->feed());
  }
  void sleep(Uint32 ms) override { log.push_back("sleep " + std::to_string(ms)); }
  records::Keeper &keeper() override { return keeper_; }
  bool soundleftoff() override { return sound_left_off; }
  // Stands for the place's storage: settings() hands out a copy, and keepsettings() replaces the
  // whole of it. A test may write it directly, to act as a change made elsewhere.
  input::Kept kept;
  input::Kept settings() override { return kept; }
  void keepsettings(const input::Kept &k) override {
    kept = k;
    log.push_back("kept");
  }
  void hold(bool held) override { log.push_back(held ? "hold" : "go on"); }
  void soundtapped() override { log.push_back("tapped"); }
  // The board is looked up at the moment of the call, so the log tells whether the shell already
  // had one when it announced the wait.
  void waitbegins() override {
    log.push_back(around->showing().board ? "wait with board" : "wait");
  }
  // The window's exposure stands for an event of the place's own, which
  // pauses like a page in the background.
  bool ownevent(const SDL_Event &in, input::Command *c) override {
    // Other events are declined with the command left unwritten, so a caller may read it after
    // true alone.
    if (in.type != SDL_VIDEOEXPOSE) return false;
    *c = input::away_command;
    log.push_back("own event");
    return true;
  }
  void command(input::Command c) override {
    log.push_back(std::string("command ") + input::command_names[c]);
  }
  void pausechanged() override { log.push_back("pause changed"); }
  void overchanged() override { log.push_back("over changed"); }
};

// A shell on a fresh place for each test. It bears the name of shell::Shell, which is why the real
// class is written with its namespace throughout.
class Shell : public ::testing::Test {
 protected:
  // The state's variables outlive each test, so those the tests change are put back here: sound
  // on, and a game in play with three lives and no points.
  void SetUp() override {
    sound_on = 1;
    ded = 0;
    lives = 3;
    score = 0;
    place.around = &around;
  }

  // One of the game's drains: the events it reads.
  std::vector<std::string> drain() {
    // Polls until the shell has nothing more to give, so the last look of a drain is an empty one.
    // A drain that reads one event therefore makes two looks when nothing pauses it, which is what
    // the look numbers in the players below count on.
    std::vector<std::string> seen;
    SDL_Event e;
    while (around.poll(&e)) seen.push_back(said(e));
    return seen;
  }

  // The place is declared before the shell, which is built with a reference to it; members are
  // built in this order and destroyed in reverse, so the place outlives the shell.
  TestPlace place;
  shell::Shell around{place};
};

// The head of a recording, used both ways: replay() puts it before the drains it parses, and the
// recording test expects it as written. A line after it holds a drain, counted from 0, and what
// was read in it: "1 -8" is button 8 released in the second drain.
const std::string recording_header = "blobmaze recording 1\ngame 1.0\ntime 1700000000\n";

// A failed ASSERT returns from this function alone, so a recording that does not parse is never
// started, but the calling test is marked failed and goes on.
void replay(records::Keeper &keeper, const std::string &drains) {
  records::Recording r;
  std::string why;
  ASSERT_TRUE(records::parse(recording_header + drains, &r, &why)) << why;
  keeper.startreplay(r);
}

// What the game's first two drains read: the player's buttons, or in a
// replay the recording's, where the player's quit ends the replay.
struct Route {
  const char *name;
  const char *recording;  // nullptr: the player plays
  std::vector<SDL_Event> player;
  // What each drain must read, in order; an empty list means the game saw nothing.
  std::vector<std::string> first, second;
  bool stopped;  // the player stopped the replay
};
// gtest finds this by the argument's type and prints the case's name in its messages, where it
// would otherwise dump the struct's bytes.
void PrintTo(const Route &r, std::ostream *os) { *os << r.name; }

class Routing : public Shell, public ::testing::WithParamInterface<Route> {};

TEST_P(Routing, GivesTheGameItsEvents) {
  // The player acts at the first look alone, so whatever the second drain reads was held back or
  // made up by the shell. In the "play" case the press and release of button 0 arrive together,
  // yet the release comes a drain later: a tap is never over before the game has seen it down.
  const Route &r = GetParam();
  if (r.recording) replay(place.keeper_, r.recording);
  place.player = [&r](int look, input::Feed &feed) {
    if (look == 1)
      for (const SDL_Event &e : r.player) feed.give(e);
  };
  EXPECT_EQ(drain(), r.first);
  EXPECT_EQ(drain(), r.second);
  EXPECT_EQ(place.keeper_.stopped(), r.stopped);
}

// The later line "5 +6" keeps a recording from running out within the two drains, so a quit there
// can come from the player alone. In "replay_over" the recording ends with drain 0 and the second
// drain reads a quit, but the player did not stop it. A quit in play is read once, while a stopped
// replay gives it in both drains.
INSTANTIATE_TEST_SUITE_P(
    Drains, Routing,
    ::testing::Values(
        Route{
            "play", nullptr, {button(true, 0), button(false, 0)}, {"+0"}, {"-0"}, false},
        Route{"play_quit", nullptr, {quitevent()}, {"quit"}, {}, false},
        Route{"replay", "0 +8\n1 -8\n5 +6\n", {button(true, 0)}, {"+8"}, {"-8"}, false},
        Route{"replay_window_closed",
              "0 +8\n5 +6\n",
              {quitevent()},
              {"quit"},
              {"quit"},
              true},
        Route{"replay_quit_button",
              "0 +8\n5 +6\n",
              {button(true, button_quit)},
              {"quit"},
              {"quit"},
              true},
        Route{"replay_over", "0 +8\n", {}, {"+8"}, {"quit"}, false}),
    [](const ::testing::TestParamInfo<Route> &i) { return std::string(i.param.name); });

TEST_F(Shell, RecordsWhatTheGameRead) {
  std::string written;
  // The lines are gathered in a local string, which the callback holds by reference, so it must
  // last as long as the keeper may write.
  place.keeper_.startrecording(
      [&written](const std::string &line) {
        written += line;
        return true;
      },
      "1.0", {});
  place.keeper_.clock(1700000000);
  // Look 1 begins the first drain and look 2 ends it empty, so look 3 is the first of the second
  // drain. That is why the release is written under drain 1.
  place.player = [](int look, input::Feed &feed) {
    if (look == 1) feed.give(button(true, 4));
    if (look == 3) feed.give(button(false, 4));
  };
  drain();
  drain();
  EXPECT_EQ(written, recording_header + "0 +4\n1 -4\n");
}

TEST_F(Shell, HoldsThePausedGameAndRests) {
  // All four looks fall inside one poll: the pause comes at look 1, a rest of 25 ms follows each
  // of looks 1 to 3, and the second pause command at look 4 lets the game go on. The press given
  // with it is read by that same poll.
  place.player = [](int look, input::Feed &feed) {
    if (look == 1) feed.command(input::pause_command);
    if (look == 4) {
      feed.command(input::pause_command);
      feed.give(button(true, 2));
    }
  };
  around.flip();
  EXPECT_EQ(drain(), std::vector<std::string>({"+2"}));
  EXPECT_EQ(place.log, std::vector<std::string>(
                           {"hold", "sleep 25", "sleep 25", "sleep 25", "go on"}));
}

TEST_F(Shell, QuittingEndsThePause) {
  // No second pause command is given: the quit itself must end the hold, or the poll would go on
  // resting and never return to the game.
  place.player = [](int look, input::Feed &feed) {
    if (look == 1) feed.command(input::pause_command);
    if (look == 2) feed.give(quitevent());
  };
  around.flip();
  EXPECT_EQ(drain(), std::vector<std::string>({"quit"}));
  EXPECT_EQ(place.log, std::vector<std::string>({"hold", "sleep 25", "go on"}));
}

// A drain that finds nothing right after a picture is a frame's; the next
// one opens a wait, which asks the keeper for its board once and rests at
// every look until the next picture.
TEST_F(Shell, WaitsRestAndAskForTheBoardOnce) {
  struct Scores : records::ScoreStore {
    records::Table read() override { return records::Table(); }
    int enter(const records::Score &) override { return -1; }
  } scores;
  place.keeper_.keepscores(&scores);

  // After the picture, the first empty drain is the frame's and logs nothing. The second opens the
  // wait and rests, the third just rests, which makes one "wait with board" and two sleeps.
  around.flip();
  drain();
  EXPECT_FALSE(around.waiting());
  EXPECT_TRUE(place.log.empty());
  drain();
  drain();
  EXPECT_TRUE(around.waiting());
  EXPECT_EQ(place.log,
            std::vector<std::string>({"wait with board", "sleep 10", "sleep 10"}));

  place.log.clear();
  // The picture ends the wait and takes the board away, so the same two drains must open a new
  // wait and ask for the board again.
  around.flip();
  EXPECT_FALSE(around.waiting());
  EXPECT_FALSE(around.showing().board);
  drain();
  drain();
  EXPECT_EQ(place.log, std::vector<std::string>({"wait with board", "sleep 10"}));
  EXPECT_EQ(around.frames(), 2);
}

TEST_F(Shell, ALifeLostWaitsWithoutTheBoard) {
  struct Scores : records::ScoreStore {
    records::Table read() override { return records::Table(); }
    int enter(const records::Score &) override { return -1; }
  } scores;
  // The keeper has a store, so the board is missing here because a life was lost with others left,
  // and not for want of scores. No picture came first, so the very first empty drain opens the
  // wait.
  place.keeper_.keepscores(&scores);
  ded = 1;
  lives = 2;
  drain();
  EXPECT_EQ(place.log, std::vector<std::string>({"wait", "sleep 10"}));
}

// The sound switch the player left off is put back by a tap of the sound
// button in the game's first drain: the shell's own, not the player's.
TEST_F(Shell, PutsTheSoundSwitchBack) {
  // The tap is spread over two drains, like a player's, and the third drain shows that it is not
  // repeated. soundworked() stays false because the player has not touched the switch.
  place.sound_left_off = true;
  EXPECT_EQ(drain(), std::vector<std::string>({"+113"}));
  EXPECT_EQ(drain(), std::vector<std::string>({"-113"}));
  EXPECT_FALSE(around.soundworked());
  EXPECT_EQ(drain(), std::vector<std::string>());
}

TEST_F(Shell, LeavesTheSoundInAReplayOrWhenOff) {
  for (bool replaying : {true, false}) {
    // Each pass needs a new shell, since the switch is put back in a shell's first drain; these
    // two hide the fixture's own.
    TestPlace place;
    shell::Shell around(place);
    place.around = &around;
    place.sound_left_off = true;
    sound_on = replaying ? 1 : 0;
    // The recording has nothing before drain 5, so an event from the first poll could be nothing
    // but the shell's tap. The sound is on in this pass, which leaves the replay as the one reason
    // to hold the tap back.
    if (replaying) replay(place.keeper_, "5 +6\n");
    SDL_Event e;
    EXPECT_FALSE(around.poll(&e)) << (replaying ? "replay" : "sound off");
  }
}

TEST_F(Shell, CountsThePlayersTaps) {
  place.sound_left_off = true;
  // Looks 1 to 3 are the shell's press, the empty end of the first drain and the shell's release,
  // so look 4 is the first at which the player's tap cannot mix with the shell's.
  place.player = [](int look, input::Feed &feed) {
    if (look == 4) feed.give(button(true, button_sound));
    if (look == 5) feed.give(button(false, button_sound));
  };
  for (int i = 0; i < 4; i++) drain();
  EXPECT_TRUE(around.soundworked());
  int taps = 0;
  for (const std::string &l : place.log) taps += l == "tapped";
  EXPECT_EQ(taps, 2);
}

// The layers' commands by their keys, pressed over the start screen's
// wait, over a wait with a life lost, or in play.
struct Answer {
  const char *name;
  bool waiting;
  int ded;
  std::vector<SDLKey> keys;
  bool card, settings, paused;
  std::vector<std::string> log;
};
void PrintTo(const Answer &a, std::ostream *os) { *os << a.name; }

class Answering : public Shell, public ::testing::WithParamInterface<Answer> {};

TEST_P(Answering, TheCommands) {
  const Answer &a = GetParam();
  // With no picture before it, one empty drain is enough to open a wait.
  if (a.waiting) drain();
  EXPECT_EQ(around.waiting(), a.waiting);
  // Set after the wait has opened, so the life lost is judged when the key arrives. The log is
  // then cleared of the wait's own lines.
  ded = a.ded;
  place.log.clear();
  input::Translator translator;
  // Each key is released as well as pressed, and each logs a single command: the release must not
  // act again, or a card shown by F1 would be hidden at once.
  for (SDLKey k : a.keys) {
    around.take(key(true, k), translator);
    around.take(key(false, k), translator);
  }
  EXPECT_EQ(around.cardshown(), a.card);
  EXPECT_EQ(around.settingsopen(), a.settings);
  EXPECT_EQ(around.feed().paused(), a.paused);
  EXPECT_EQ(place.log, a.log);
}

// The shell's own change is logged before the command reaches the place, and the place is told the
// command even when the shell does nothing with it. Going from the card to the settings is one
// change of what lies over the game, so F2 after F1 logs "over changed" once.
INSTANTIATE_TEST_SUITE_P(Keys, Answering,
                         ::testing::Values(Answer{"card_over_start_screen",
                                                  true,
                                                  0,
                                                  {SDLK_F1},
                                                  true,
                                                  false,
                                                  false,
                                                  {"over changed", "command controls"}},
                                           Answer{"card_shown_and_hidden",
                                                  true,
                                                  0,
                                                  {SDLK_F1, SDLK_F1},
                                                  false,
                                                  false,
                                                  false,
                                                  {"over changed", "command controls",
                                                   "over changed", "command controls"}},
                                           Answer{"no_card_in_play",
                                                  false,
                                                  0,
                                                  {SDLK_F1},
                                                  false,
                                                  false,
                                                  false,
                                                  {"command controls"}},
                                           Answer{"no_card_over_life_lost",
                                                  true,
                                                  1,
                                                  {SDLK_F1},
                                                  false,
                                                  false,
                                                  false,
                                                  {"command controls"}},
                                           Answer{"settings_over_start_screen",
                                                  true,
                                                  0,
                                                  {SDLK_F2},
                                                  false,
                                                  true,
                                                  false,
                                                  {"over changed", "command settings"}},
                                           Answer{"settings_close_the_card",
                                                  true,
                                                  0,
                                                  {SDLK_F1, SDLK_F2},
                                                  false,
                                                  true,
                                                  false,
                                                  {"over changed", "command controls",
                                                   "over changed", "command settings"}},
                                           Answer{"no_settings_in_play",
                                                  false,
                                                  0,
                                                  {SDLK_F2},
                                                  false,
                                                  false,
                                                  false,
                                                  {"command settings"}},
                                           Answer{"no_settings_over_life_lost",
                                                  true,
                                                  1,
                                                  {SDLK_F2},
                                                  false,
                                                  false,
                                                  false,
                                                  {"command settings"}},
                                           Answer{"pause",
                                                  false,
                                                  0,
                                                  {SDLK_p},
                                                  false,
                                                  false,
                                                  true,
                                                  {"pause changed", "command pause"}},
                                           Answer{"full_screen_is_the_places",
                                                  true,
                                                  0,
                                                  {SDLK_F11},
                                                  false,
                                                  false,
                                                  false,
                                                  {"command fullscreen"}}),
                         [](const ::testing::TestParamInfo<Answer> &i) {
                           // gtest takes only letters, digits and underscores in these names, and
                           // no two alike, so new cases must be named that way.
                           return std::string(i.param.name);
                         });

TEST_F(Shell, TheCardClosesWithTheNextPicture) {
  // The card is shown only over a wait, so one is opened first.
  drain();
  input::Translator translator;
  around.take(key(true, SDLK_F1), translator);
  EXPECT_TRUE(around.cardshown());
  around.flip();
  EXPECT_FALSE(around.cardshown());
}

// The settings screen takes every key pressed while it is up: a key held
// as it opens is let go for the game, and the game sees nothing more but
// the window's close; the place's own events are still its own.  Leaving
// after a change uses the new keys at once, keeps them with what else the
// place kept, and says so until the next key.
TEST_F(Shell, TheSettingsScreenSetsAndKeepsTheKeys) {
  input::Translator translator;
  drain();
  around.take(key(true, SDLK_LEFT), translator);
  EXPECT_EQ(drain(), std::vector<std::string>({"+2"}));
  drain();
  around.take(key(true, SDLK_F2), translator);
  ASSERT_TRUE(around.settingsopen());
  EXPECT_EQ(drain(), std::vector<std::string>({"-2"}));
  // Changed while the screen is up: the save on leaving must carry this value along with the new
  // keys.
  place.kept.sound = 0;
  place.log.clear();
  around.take(key(false, SDLK_F2), translator);
  around.take(key(false, SDLK_LEFT), translator);
  SDL_Event own = {};
  own.type = SDL_VIDEOEXPOSE;
  around.take(own, translator);
  EXPECT_TRUE(around.feed().paused());
  // Given straight to the feed, the command does not pass through the place, so the log ends with
  // "command away". The pause has to be over before the game's next drain: no player is set here,
  // so nobody could end the hold.
  around.feed().command(input::back_command);
  EXPECT_EQ(place.log,
            std::vector<std::string>({"own event", "pause changed", "command away"}));
  place.log.clear();
  // Return picks the first row, which is the up button, the next key is set for it, and Escape
  // leaves. The new key goes in front of o and the up arrow, which both still work.
  for (SDLKey k : {SDLK_RETURN, SDLK_a, SDLK_ESCAPE}) {
    around.take(key(true, k), translator);
    around.take(key(false, k), translator);
  }
  EXPECT_FALSE(around.settingsopen());
  EXPECT_FALSE(around.feed().next(nullptr));
  EXPECT_EQ(translator.keys().button(SDLK_a), button_up);
  EXPECT_EQ(translator.keys().button(SDLK_UP), button_up);
  EXPECT_EQ(place.kept.sound, 0);
  EXPECT_EQ(place.kept.keys[button_up], std::vector<int>({SDLK_a, SDLK_o, SDLK_UP}));
  EXPECT_EQ(std::count(place.log.begin(), place.log.end(), "kept"), 1);
  EXPECT_EQ(around.notice(), "Settings kept");
  // The next key is the game's, and the word goes.
  around.take(key(true, SDLK_a), translator);
  EXPECT_EQ(around.notice(), "");
  EXPECT_EQ(drain(), std::vector<std::string>({"+0"}));
  around.take(quitevent(), translator);
  SDL_Event e;
  // An ASSERT, because the event is not initialised: with nothing in the feed its type would be
  // read unset.
  ASSERT_TRUE(around.feed().next(&e));
  EXPECT_EQ(e.type, SDL_QUIT);
}

// A new best at game over: the game's buttons name it, and the game sees
// none of them until the name is given; then they are the game's again.
TEST_F(Shell, ANewBestIsNamedWithTheGamesButtons) {
  struct Store : records::ScoreStore {
    records::Table table;
    records::Table read() override { return table; }
    int enter(const records::Score &s) override { return table.enter(s); }
  } store;
  place.keeper_.keepscores(&store);
  score = 120;
  // One picture is made in play with 120 points, the next with the game over. Of the two drains
  // after it, the first is the frame's and the second opens the wait in which the name is asked
  // for.
  around.flip();
  ded = 1, lives = 0;
  around.flip();
  drain();
  drain();
  ASSERT_TRUE(place.keeper_.naming());
  EXPECT_EQ(around.showing().cursor, 0);
  // Up changes the letter at the cursor and start moves the cursor on, from 0 to 1 to 2. The
  // middle letter gets no up of its own, yet stands as B, and the last up makes the third a C.
  for (int b : {button_up, button_start, button_start, button_up}) {
    around.feed().give(button(true, b));
    around.feed().give(button(false, b));
    EXPECT_TRUE(drain().empty()) << b;
    // The release of a button waits for the drain after its press, so a second drain clears it
    // before the next button.
    drain();
  }
  EXPECT_EQ(around.showing().cursor, 2);
  EXPECT_EQ(around.showing().table.scores()[0].name, "BBC");
  around.feed().give(button(true, button_start));
  drain();
  EXPECT_FALSE(place.keeper_.naming());
  ASSERT_EQ(store.table.scores().size(), 1u);
  EXPECT_EQ(store.table.scores()[0].name, "BBC");
  EXPECT_EQ(store.table.scores()[0].points, 120);
  // The press that gave the name was kept from the game, but its release is not. A release
  // followed by a new press can be read in one drain; it is a press followed by its release that
  // is split.
  around.feed().give(button(false, button_start));
  around.feed().give(button(true, button_start));
  EXPECT_EQ(drain(), std::vector<std::string>({"-8", "+8"}));
  // The store is a local and is gone before the fixture's keeper, so the keeper is made to let go
  // of it first.
  place.keeper_.keepscores(nullptr);
}

// Leaving with nothing changed keeps nothing, and says that too.
TEST_F(Shell, TheSettingsScreenLeftAsItWasKeepsNothing) {
  input::Translator translator;
  drain();
  around.take(key(true, SDLK_F2), translator);
  // The press alone closes the screen. The drain below must then be empty, so that neither F2 nor
  // Escape reaches the game as a button.
  around.take(key(true, SDLK_ESCAPE), translator);
  EXPECT_FALSE(around.settingsopen());
  EXPECT_EQ(std::count(place.log.begin(), place.log.end(), "kept"), 0);
  EXPECT_EQ(around.notice(), "Settings closed, nothing changed");
  EXPECT_TRUE(drain().empty());
  around.flip();
  EXPECT_EQ(around.notice(), "");
}

}  // namespace
