// What the game's drains read from the feed: every button's quick tap
// over two drains, held buttons as they came, and nothing new while paused.

#include "input/feed.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "buttons.h"

namespace {

SDL_Event button(bool press, int b) {
  SDL_Event e = SDL_Event();
  e.jbutton.type = press ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
  e.jbutton.button = b;
  e.jbutton.state = press ? SDL_PRESSED : SDL_RELEASED;
  return e;
}

// Gives the feed one drain's worth of what the player did ("+6" pressed
// button 6, "-6" let it go, "q" closed the window, "p" the pause key), then
// reads as the game's drain does: a look first, then until there is
// nothing.  Returns what the drain read, in the same words; a paused game
// is held by its host and reads nothing.
std::string drain(input::Feed *feed, const std::string &did) {
  std::istringstream words(did);
  for (std::string w; words >> w;) {
    if (w == "p") {
      feed->command(input::pause_command);
    } else if (w == "q") {
      SDL_Event e = SDL_Event();
      e.type = SDL_QUIT;
      feed->give(e);
    } else {
      feed->give(button(w[0] == '+', std::stoi(w.substr(1))));
    }
  }
  std::string read;
  if (feed->paused()) return read;
  feed->next(NULL);
  for (SDL_Event e; feed->next(&e);) {
    if (!read.empty()) read += " ";
    if (e.type == SDL_QUIT)
      read += "q";
    else
      read +=
          (e.type == SDL_JOYBUTTONDOWN ? "+" : "-") + std::to_string(e.jbutton.button);
  }
  return read;
}

TEST(Feed, QuickTapsReachTheGameOverTwoDrains) {
  struct Case {
    const char *name;
    std::vector<std::string> did;   // before each drain
    std::vector<std::string> read;  // what that drain read
  } cases[] = {
      {"a direction tapped", {"+6 -6", "", ""}, {"+6", "-6", ""}},
      {"held over drains, as it came", {"+6", "", "-6", ""}, {"+6", "", "-6", ""}},
      {"start tapped", {"+8 -8", ""}, {"+8", "-8"}},
      {"let go as another is pressed", {"+6", "-6 +0", ""}, {"+6", "-6 +0", ""}},
      // Whatever came after the quick release waits with it, in order.
      {"two taps in one drain", {"+6 -6 +0 -0", "", ""}, {"+6", "-6 +0", "-0"}},
      {"tapped twice", {"+6 -6 +6 -6", "", ""}, {"+6", "-6 +6", "-6"}},
      {"a tap among held buttons", {"+4", "+6 -6 -4", "", ""}, {"+4", "+6", "-6 -4", ""}},
      {"pressed last drain, let go and tapped",
       {"+4", "-4 +4 -4", ""},
       {"+4", "-4 +4", "-4"}},
      {"closing after a tap", {"+6 -6 q", ""}, {"+6", "-6 q"}},
      // A release with no press before it goes through at once.
      {"released only", {"-6", ""}, {"-6", ""}},
      // The sound button goes by its own taps: one drain's worth a press.
      {"sound tapped with a direction",
       {"+113 -113 +6 -6", "", ""},
       {"+113 +6", "-113 -6", ""}},
      {"pressed in a pause is lost", {"p +6 -6", "p", ""}, {"", "-6", ""}},
  };
  for (const Case &c : cases) {
    input::Feed feed;
    std::vector<std::string> read;
    for (const std::string &did : c.did) read.push_back(drain(&feed, did));
    EXPECT_EQ(read, c.read) << c.name;
  }
}

}  // namespace
