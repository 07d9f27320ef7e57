// The best scores on the card: the table and the board that the desktop
// and the web page keep and show (records/), in the file "scores" in the
// game's folder.  Written as records::ScoreFile writes: a new file,
// fsync, then renamed over the old one, and the card synced after each
// entry, so that a card pulled at any moment holds the old table or the
// new one.
#include "keeping.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "records/board.h"
#include "records/keeper.h"
#include "records/scores.h"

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
records::Keeper::Showing showing;
bool drawn;

}  // namespace

extern "C" {

void handheld_keeping_start(void) {
  char folder[PATH_MAX];
  if (scores != NULL || getcwd(folder, sizeof folder) == NULL) return;
  scores = new CardScores(std::string(folder) + "/scores");
  keeper.keepscores(scores);
  atexit(handheld_keeping_ends);
}

void handheld_keeping_shown(void) {
  keeper.shown();
  drawn = false;
  showing.board = false;
}

void handheld_keeping_gave(const SDL_Event *event) { keeper.gave(*event); }

void handheld_keeping_drained(void) { keeper.drained(); }

int handheld_keeping_waits(void) {
  showing = keeper.waits();
  drawn = false;
  return showing.board;
}

int handheld_keeping_due(void) { return showing.board && !drawn; }

void handheld_keeping_draw(SDL_Surface *screen) {
  if (!handheld_keeping_due() || screen == NULL) return;
  board.draw(screen, showing.table, showing.marked, showing.place);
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
