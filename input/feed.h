// What the game's event drains read: the handheld's buttons that the
// player's keys and pad stand for, the sound button one tap at a time, a
// quick tap of any other button over two drains, and nothing new while the
// game is paused.
//
// The game looks at its buttons once a drain, after reading them all: a
// button pressed and let go within one drain would be up again before the
// game looked, and the tap lost.  So the drain that reads a button's press
// ends before that button's release, which (with whatever came after it)
// waits for the next drain.  A button held for longer goes down in one
// drain and up in a later one anyway, exactly as it came.
//
// Plain bookkeeping with no calls into SDL: the desktop's event pump and
// the web page's feed the game through it alike, each reading its own
// events and holding the game in its own way while it is paused.
#pragma once

#include <SDL.h>

#include <bitset>
#include <deque>

#include "input/keymap.h"
#include "input/tap.h"

namespace input {

class Feed {
 public:
  // Works the translator's commands that pause and go on: P (or the pad's
  // pause button) pauses, or goes on from any pause; the window or page in
  // the background pauses until it is back.  Other commands are the
  // host's own and change nothing here.  Returns whether the pause began
  // or ended.
  bool command(Command c);

  // One of the translator's events for the game.  Quitting works at any
  // time, and ends a pause to do it; nothing else new reaches a paused
  // game, so a press made during a pause is lost and its release goes
  // through.  The sound button goes by taps.
  void give(const SDL_Event &e);

  // The game's next event: the sound button's tap first, then the rest in
  // the order they came, up to the release of a button pressed in this
  // same drain.  Asked without a place to put it (NULL), the event stays
  // for the next read.  False when there is nothing more for this drain:
  // a drain that finds nothing has ended.
  bool next(SDL_Event *e);

  // The layer's own press of the sound button, as if the player had
  // pressed it: the switch the player left off last time is put back so.
  void tapsound() { tap_.pressed(); }

  bool paused() const { return paused_ != 0; }

  // Whether a press of the sound button has reached the game since the
  // last time this was asked.
  bool tapped();

 private:
  // A release that must wait for the next drain: its press was read in
  // this one.
  bool tooquick(const SDL_Event &e) const;

  // Why the game is paused: the player's key, the background, or both.
  enum { by_player = 1, away = 2 };

  std::deque<SDL_Event> pending_;
  // The buttons whose press the drain going on has read.
  std::bitset<256> pressed_now_;
  Tap tap_;
  int paused_ = 0;
  bool tapped_ = false;
};

}  // namespace input
