// The best scores on the card: the table and the board that the desktop
// and the web page keep and show (records/), in the file "scores" in the
// game's folder, written as records::ScoreFile writes (records/textfile.h):
// a new file, fsync, then renamed over the old one, and the card synced
// after each entry, so that a card pulled at any moment holds the old table
// or the new one.
// And the shell around the game that every place shares (shell/), for the
// waits and the board's turn.
#include "keeping.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "pace.h"
#include "records/board.h"
#include "records/keeper.h"
#include "records/scores.h"
#include "shell/shell.h"

namespace {

class CardScores : public records::ScoreStore {
 public:
  explicit CardScores(const std::string &path) : file_(path) {}
  records::Table read() override { return file_.read(); }
  int enter(const records::Score &score) override {
    int rank = file_.enter(score);
    sync();
    return rank;
  }

 private:
  records::ScoreFile file_;
};

records::Keeper keeper;
CardScores *scores;
records::Board board;
bool drawn;

// The handheld as a place the game plays (shell/shell.h).  Its buttons
// reach the game through its taps (taps.c), not the shell's feed: the
// shell takes over from there.  No pause, no replay, no settings screen.
class Handheld : public shell::Place {
 public:
  void sleep(Uint32 ms) override {
    // A sleep, not a wait to the millisecond: that would give the
    // processor away for as long as the kernel's sleeps come late.
    handheld_rest(ms);
  }
  records::Keeper &keeper() override { return ::keeper; }
  // A button in a wait: the game may draw next, on its picture as it
  // left it.
  void gave(const SDL_Event &) override;
  void waitbegins() override { drawn = false; }
  // The name asked on the board grew: drawn again at the next rest.
  void overchanged() override { handheld_uncover(); }
  // While the game waits, what shows over its picture changes by itself:
  // the board drawn (again), the volume's level come or gone.
  void waits() override { handheld_refresh(handheld_keeping_due()); }
};
Handheld handheld;
shell::Shell around(handheld);

void Handheld::gave(const SDL_Event &) {
  if (around.waiting()) handheld_uncover();
}

}  // namespace

extern "C" {

void handheld_keeping_start(void) {
  char folder[PATH_MAX];
  if (scores != NULL || getcwd(folder, sizeof folder) == NULL) return;
  scores = new CardScores(std::string(folder) + "/scores");
  keeper.keepscores(scores);
  atexit(handheld_keeping_ends);
}

int handheld_shell_polled(SDL_Event *event, int got) {
  handheld_keeping_start();
  return around.polled(event, got != 0);
}

void handheld_shell_flip(void) {
  handheld_keeping_start();
  around.flip();
  drawn = false;
}

int handheld_shell_waiting(void) { return around.waiting(); }

int handheld_keeping_due(void) { return around.showing().board && !drawn; }

void handheld_keeping_draw(SDL_Surface *screen) {
  if (!handheld_keeping_due() || screen == NULL) return;
  const records::Keeper::Showing &showing = around.showing();
  board.draw(screen, showing.table, showing.marked, showing.place, showing.cursor);
  drawn = true;
}

int handheld_keeping_restore(SDL_Surface *screen) {
  if (!drawn || screen == NULL) return 0;
  board.restore(screen);
  drawn = false;
  return 1;
}

void handheld_keeping_ends(void) { keeper.ends(); }

}  // extern "C"
