// What the desktop keeps of the games played, and how it plays a recorded
// one: the best scores in $XDG_DATA_HOME/blobmaze/scores, --record,
// --replay and --timedemo (docs/RECORDINGS.md).  The game is told nothing
// of it: the desktop layer tells the keeper (records/keeper.h) what the
// game does, at the calls it takes over (host/host.h).
#pragma once

#include "records/keeper.h"

namespace host {

// The keeper of the desktop's games.
records::Keeper &keeper();

// --timedemo: the game's clock runs as fast as the game does: its waits
// for the next frame, and the layer's own rests, take no time.
void fastclock();

// SIGTERM, SIGINT and SIGHUP from here on end the game as closing its
// window does: from the program's first step, before any file is read.
void catchquitsignals();
// The first of those signals that came, or 0.
int quitsignal();

// The program ends: what the keeper keeps is written, and with
// BLOBMAZE_REPORT the last picture's line.
void ending();

}  // namespace host
