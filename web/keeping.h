// What the web page keeps of the games played, and how it plays a recorded
// one: the best scores in the browser's storage, every game recorded as it
// goes for the page to offer as a file, and a recording the page hands over
// played again.  The game is told nothing of it: the web layer tells the
// keeper (records/keeper.h) what the game does, at the calls it takes over
// (web/webhost.h).
//
// The browser keeps, for the page's own address, under the keys that the
// page's table names (web/page.js: storagekeys):
//   localStorage  blobmaze.scores          the table of best scores, in the
//                                          desktop's file format
//                 blobmaze.scores.damaged  a table that could not be read,
//                                          set aside
//                 blobmaze.settings        the player's settings, in the
//                                          desktop's file format: the sound
//                                          switch
//                 blobmaze.settings.damaged  settings that could not be read
//   sessionStorage blobmaze.recording      the last game played in the tab
//                 blobmaze.replay          a recording handed over to the
//                                          next load of the page, to watch
#pragma once

#include <stdint.h>

#include <vector>

#include "input/kept.h"
#include "records/keeper.h"

namespace web {

// The keeper of the page's games.
records::Keeper &keeper();

// What a test build of the page gives the game in place of the clock and
// the random draws (tests/web/testmode.cpp hands it over as the page
// starts); the page as shipped has none, and the game gets the browser's
// clock and glibc's draws.
struct Script {
  bool timed = false;
  int64_t time = 0;
  std::vector<int> draws;
};
void usescript(const Script &script);

// How many random draws the game has made.
uint64_t drawsmade();

// The game shows the board of best scores (web/webhost.cpp); the layer
// asks the keeper when, and this is where it is kept.
records::ScoreStore &scores();

// The player's settings kept in the browser; none when they cannot be read
// (damaged ones are set aside, with a line under the picture).
input::Kept keptsettings();
// Keeps the sound switch as the player left it.
void keepsound(bool on);
// Keeps the settings whole.
void keepsettings(const input::Kept &kept);

}  // namespace web

extern "C" {
// Called by the page before the game starts: plays the recording the page
// handed over, if there is one and it can be played, or else records the
// game; the best scores are kept either way.
void webbegin(void);
// Whether the recording the page holds out (Module.recordingToCheck) can
// be played; when it cannot, the page is told why in one line.
int webcheckrecording(void);
}
