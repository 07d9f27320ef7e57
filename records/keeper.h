// What a layer keeps of the games played, as the layer sees them go: the
// best scores, a recording of the game, or a recorded game played again.
//
// The layer tells the keeper what the game does at the seams it takes
// over (the draws, the clock reading at start-up, each event the game
// reads, each drain's end, each picture, each wait for a button, the end),
// and asks it what to give the game in a replay and what to show when it
// waits.  Where the scores are kept and where a recording goes are the
// layer's: a file on the desktop, the browser's storage on the web page.
// The keeper reads the game's state (its score, lives and flags); it never
// writes it.
#pragma once

#include <SDL.h>
#include <stdint.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "records/board.h"
#include "records/draws.h"
#include "records/recording.h"
#include "records/scores.h"

namespace records {

// Where a layer keeps the table of best scores.
class ScoreStore {
 public:
  virtual ~ScoreStore() {}
  virtual Table read() = 0;
  // The score's rank from 0, or -1 when it is not among the best, or -2
  // when it could not be kept.
  virtual int enter(const Score &score) = 0;
};

class Keeper {
 public:
  enum Mode { play, record, replay };

  // Play keeps the best scores in store (none when NULL).
  void keepscores(ScoreStore *store) { scores_ = store; }

  // Records the game: each line of the recording goes to write as it is
  // made (false when it could not be written: the recording stops, said
  // once on standard error).  game is the game's version, options the
  // game's own options.
  void startrecording(const std::function<bool(const std::string &)> &write,
                      const std::string &game, const std::vector<std::string> &options);

  // A finished game's whole recording is every line written so far, then
  // tail: at game over, the window closed in the wait that follows and the
  // end line; at the end of the program, nothing more, unless no game was
  // played since the last game over (the last finished game is that one).
  // For a layer that offers the last game played.
  void onfinished(const std::function<void(const std::string &tail)> &finished) {
    finished_ = finished;
  }

  // Plays the recording instead of the player's buttons.  The game must
  // be given the recording's options.
  void startreplay(Recording recording);

  Mode mode() const { return mode_; }

  // Draws to give the game before the generator's, as a test scripts
  // them; a recording made after it notes them in its header, so that it
  // plays the same game again.  Before the game reads the clock.
  void givedraws(const std::vector<int> &draws);

  // rand() and srand(): the draws the recording gives, then the
  // generator's, which is glibc's wherever the game plays.
  int draw();
  void seed(unsigned seed);

  // time(): what the C library says, now; in a replay what it said then.
  int64_t clock(int64_t now);

  // An event the game has read in the drain going on.
  void gave(const SDL_Event &event);
  // A replay's next event for the drain going on; false once the drain
  // has none left.  After the recording's last drain comes the window's
  // close, so that every replay ends.
  bool replayevent(SDL_Event *event);
  // The player asks a replay to stop: the window's close comes next.
  void stopreplay() { stop_ = true; }
  // Whether the player stopped the replay before the recording was over.
  bool stopped() const { return stopped_; }
  // The drain going on has ended: its poll found nothing more.
  void drained();

  // The game has shown a picture.
  void shown();

  // The game waits for a button after its last picture; whether to show
  // the board, and how.
  // A new best score at game over first asks the player's name: the
  // table shows the score in its place, its name as far as given, and
  // cursor says which letter the player sets.
  struct Showing {
    bool board = false;
    Place place = Place::start_screen;
    int marked = -1;
    int cursor = -1;  // the name's letter being set, or -1
    Table table;
  };
  Showing waits();

  // Whether the game-over screen asks the player's name: the game's
  // buttons are then the name's, given to name() and not to the game.
  // Replays and timedemos never ask.
  bool naming() const { return naming_; }
  // A press of one of the game's buttons while naming, arcade style: up
  // and down turn the letter, right and start go on to the next, left
  // back; start on the last letter, or quit, enters the score with its
  // name.
  void name(int button);

  // The program ends: the recording's end, and a game that ended by
  // quitting enters the table.
  void ends();

  uint64_t frames() const { return frames_; }
  int32_t lastscore() const { return last_score_; }
  uint64_t drains() const { return drain_; }
  const Recording &replaying() const { return replay_; }

 private:
  void enterscore();
  void entername();
  void line(const std::string &text);

  Mode mode_ = play;
  ScoreStore *scores_ = NULL;
  ScriptedDraws draws_;
  bool timed_ = false;

  std::function<bool(const std::string &)> write_;
  Recording header_;
  Drain drain_changes_;
  uint64_t drain_ = 0;

  Recording replay_;
  size_t next_drain_ = 0;
  size_t next_draw_ = 0;  // the recording's next draw to give
  std::deque<SDL_Event> replay_events_;
  bool replay_drain_begun_ = false;
  bool stop_ = false;
  bool stopped_ = false;
  bool ended_ = false;
  std::function<void(const std::string &)> finished_;

  uint64_t frames_ = 0;
  int32_t last_score_ = 0;
  bool entered_ = false;      // this game's score is in the table
  uint64_t over_frames_ = 0;  // pictures shown up to the last game over
  int marked_ = -1;           // the last game's rank in the table
  bool naming_ = false;       // its name is being asked
  std::string letters_;       // the name so far, a letter at each place reached
  size_t cursor_ = 0;
};

}  // namespace records
