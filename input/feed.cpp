// What the game's event drains read.

#include "input/feed.h"

namespace input {

// Queues incoming events and hands them to the game's drains, with the reasons for a pause kept as
// bits in paused_. The sound button bypasses the queue: its presses go to tap_, whose steps next
// turns into events ahead of the others. A queued release whose press went out in the same drain
// waits for the next one, and holds back what is queued behind it. A drain ends when next, given
// an event to fill, returns false.
bool Feed::command(Command c) {
  int before = paused_;
  switch (c) {
    case pause_command:
      // Pausing by hand while away clears both reasons, not just the player's.
      paused_ = paused_ ? 0 : by_player;
      break;
    case away_command:
      paused_ |= away;
      break;
    case back_command:
      paused_ &= ~away;
      break;
    default:
      break;
  }
  return paused_ != before;
}

void Feed::give(const SDL_Event &e) {
  bool press = e.type == SDL_JOYBUTTONDOWN;
  bool button = press || e.type == SDL_JOYBUTTONUP;
  // Quitting lifts the pause. Otherwise presses are dropped while paused, but releases are still
  // queued, so a button held before the pause can be let go.
  if (e.type == SDL_QUIT || (press && e.jbutton.button == button_quit))
    paused_ = 0;
  else if (paused_ && press)
    return;
  if (button && e.jbutton.button == button_sound) {
    // Letting go of the key needs no word: the tap brings its release.
    if (press) tap_.pressed();
    return;
  }
  pending_.push_back(e);
}

bool Feed::tooquick(const SDL_Event &e) const {
  return e.type == SDL_JOYBUTTONUP && pressed_now_.test(e.jbutton.button);
}

bool Feed::next(SDL_Event *e) {
  SDL_Event got;
  Tap::Step step = tap_.next();
  if (step != Tap::none) {
    bool press = step == Tap::press;
    got = SDL_Event();
    got.jbutton.type = press ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    got.jbutton.which = 0;
    got.jbutton.button = button_sound;
    got.jbutton.state = press ? SDL_PRESSED : SDL_RELEASED;
    if (press) tapped_ = true;
  } else if (!pending_.empty() && !tooquick(pending_.front())) {
    got = pending_.front();
    pending_.pop_front();
  } else {
    // Only a look does not end the drain.
    if (e != NULL) {
      tap_.drained();
      pressed_now_.reset();
    }
    return false;
  }
  if (e != NULL) {
    *e = got;
    if (got.type == SDL_JOYBUTTONDOWN) pressed_now_.set(got.jbutton.button);
  } else
    pending_.push_front(got);
  return true;
}

bool Feed::tapped() {
  bool was = tapped_;
  tapped_ = false;
  return was;
}

}  // namespace input
