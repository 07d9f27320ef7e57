// What a layer keeps of the games played.

#include "records/keeper.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <utility>

#include "buttons.h"
#include "state.h"

namespace records {

void Keeper::startrecording(const std::function<bool(const std::string &)> &write,
                            const std::string &game,
                            const std::vector<std::string> &options) {
  mode_ = record;
  write_ = write;
  // Draws given before it stay in the header.
  header_.game = game;
  header_.options = options;
}

void Keeper::startreplay(Recording recording) {
  mode_ = replay;
  replay_ = std::move(recording);
  // The recording's draws are given from where they are: a recording of
  // millions of them is held once.
  draws_.forget();
  next_draw_ = 0;
  next_drain_ = 0;
}

void Keeper::givedraws(const std::vector<int> &draws) {
  draws_.give(draws);
  header_.draws.insert(header_.draws.end(), draws.begin(), draws.end());
}

void Keeper::line(const std::string &text) {
  if (!write_) return;
  if (write_(text)) return;
  fprintf(stderr, "blobmaze: the recording stops here: %s\n", strerror(errno));
  write_ = nullptr;
}

int Keeper::draw() {
  if (mode_ == replay && next_draw_ < replay_.draws.size())
    return replay_.draws[next_draw_++];
  return draws_.next();
}

void Keeper::seed(unsigned seed) { draws_.seed(seed); }

int64_t Keeper::clock(int64_t now) {
  if (mode_ == replay) return replay_.time;
  // The game reads the clock once, to seed its draws: the recording
  // begins with it.
  if (mode_ == record && !timed_) {
    header_.time = now;
    line(header(header_));
  }
  timed_ = true;
  return now;
}

void Keeper::gave(const SDL_Event &event) {
  if (mode_ != record) return;
  switch (event.type) {
    case SDL_JOYBUTTONDOWN:
      drain_changes_.changes.push_back({Change::press, event.jbutton.button});
      break;
    case SDL_JOYBUTTONUP:
      drain_changes_.changes.push_back({Change::release, event.jbutton.button});
      break;
    case SDL_QUIT:
      drain_changes_.changes.push_back({Change::quit, 0});
      break;
  }
}

bool Keeper::replayevent(SDL_Event *event) {
  if (mode_ != replay) return false;
  if (!replay_drain_begun_) {
    replay_drain_begun_ = true;
    const Drains &drains = replay_.drains;
    bool over = next_drain_ >= drains.size();
    if (!stop_ && !over && drains.indexof(next_drain_) == drain_) {
      Drain next = drains[next_drain_];
      for (const Change &c : next.changes) {
        SDL_Event e;
        memset(&e, 0, sizeof e);
        if (c.kind == Change::quit) {
          e.type = SDL_QUIT;
        } else {
          bool press = c.kind == Change::press;
          e.type = press ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
          e.jbutton.which = 0;
          e.jbutton.button = (Uint8)c.button;
          e.jbutton.state = press ? SDL_PRESSED : SDL_RELEASED;
        }
        replay_events_.push_back(e);
      }
      next_drain_++;
    } else if (stop_ || (over && (drains.empty() || drain_ > drains.back().index)) ||
               drain_ > drain_most) {
      if (stop_ && !over) stopped_ = true;
      // The recording is over, or the player has seen enough.
      SDL_Event e;
      memset(&e, 0, sizeof e);
      e.type = SDL_QUIT;
      replay_events_.push_back(e);
    }
  }
  if (replay_events_.empty()) return false;
  *event = replay_events_.front();
  replay_events_.pop_front();
  return true;
}

void Keeper::drained() {
  if (mode_ == record && !drain_changes_.changes.empty()) {
    drain_changes_.index = drain_;
    line(drainline(drain_changes_) + "\n");
  }
  drain_changes_.changes.clear();
  replay_drain_begun_ = false;
  replay_events_.clear();
  drain_++;
}

void Keeper::shown() {
  // The game went on by itself: the name as far as given.
  if (naming_) entername();
  frames_++;
  last_score_ = score;
  // A new game: its score is not in the table yet.
  if (score == 0) entered_ = false;
  // Past the start screen that follows game over, another game has begun.
  if (frames_ > over_frames_ + 1) marked_ = -1;
  if (ded == 1 && lives <= 0) {
    // Game over: the game waits for start in the next drain.  Closing the
    // window there ends the program on this picture.
    over_frames_ = frames_;
    if (mode_ == record && finished_) {
      Drain closed = {drain_, {{Change::quit, 0}}};
      finished_(drainline(closed) + "\n" + endline(frames_, last_score_) + "\n");
    }
  }
}

void Keeper::enterscore() {
  if (entered_ || mode_ == replay || scores_ == NULL || last_score_ <= 0) return;
  if (naming_) return entername();
  entered_ = true;
  int rank = scores_->enter({last_score_, today(), ""});
  if (rank >= 0) marked_ = rank;
}

void Keeper::entername() {
  naming_ = false;
  entered_ = true;
  int rank = scores_->enter({last_score_, today(), letters_});
  if (rank >= 0) marked_ = rank;
}

void Keeper::name(int button) {
  if (!naming_) return;
  char &letter = letters_[cursor_];
  switch (button) {
    case button_up:
      letter = letter == 'Z' ? 'A' : (char)(letter + 1);
      break;
    case button_down:
      letter = letter == 'A' ? 'Z' : (char)(letter - 1);
      break;
    case button_left:
      if (cursor_ > 0) letters_.resize(cursor_--);
      break;
    case button_right:
    case button_start:
      if (cursor_ + 1 < name_letters) {
        letters_ += letter;
        cursor_++;
      } else if (button == button_start) {
        entername();
      }
      break;
    case button_quit:
      entername();
      break;
  }
}

Keeper::Showing Keeper::waits() {
  Showing s;
  if (ded == 1 && lives > 0) return s;  // a life lost, the game goes on
  if (scores_ == NULL) return s;
  if (ded == 1) {
    // Game over: the game's score is final.  Among the best, it first
    // asks the player's name.
    s.place = Place::game_over;
    if (!entered_ && !naming_ && mode_ != replay && last_score_ > 0) {
      Table t = scores_->read();
      if (t.enter({last_score_, today(), ""}) >= 0) {
        naming_ = true;
        letters_ = "A";
        cursor_ = 0;
      }
    }
    if (naming_) {
      s.table = scores_->read();
      s.marked = s.table.enter({last_score_, today(), letters_});
      s.cursor = (int)cursor_;
      s.board = true;
      return s;
    }
    enterscore();
  } else {
    s.place = Place::start_screen;
  }
  // The new best stays marked until another game begins.
  s.marked = marked_;
  s.board = true;
  s.table = scores_->read();
  return s;
}

void Keeper::ends() {
  if (ended_) return;
  ended_ = true;
  // A game that ended before it read the clock never began: there is
  // nothing to record.
  if (mode_ == record && timed_) {
    line(endline(frames_, last_score_) + "\n");
    // More than the start screen after game over: a game was played since.
    if (finished_ && frames_ > over_frames_ + 1) finished_("");
  }
  // Quitting ends the game in play, on a wait, or between levels; a name
  // asked is entered as far as given.
  if (quit || naming_) enterscore();
}

}  // namespace records
