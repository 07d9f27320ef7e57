// What every place the game plays does around it, written once: the
// game's event drains routed through the pause, a replay and the
// recording; the sound switch the player left put back; the waits for a
// button, resting, with the board of best scores over the picture; and
// the pictures counted for the keeper.
//
// A place (the desktop's window, the web page, the handheld, a test)
// implements Place: how it rests, where its keeper is, how it reads its
// own buttons into the feed, and what it does at each of the shell's
// steps.  Its SDL_PollEvent and SDL_Flip forward to Shell::poll and
// Shell::flip; a place that reads its buttons its own way (the handheld,
// through its taps) forwards what it found to Shell::polled instead.
// Plain bookkeeping: the shell calls nothing of SDL's itself.
#pragma once

#include <SDL.h>

#include "input/feed.h"
#include "input/kept.h"
#include "input/keymap.h"
#include "input/remap.h"
#include "records/keeper.h"

namespace shell {

// How long a poll that finds nothing rests while the game only waits for
// a button, as it does on the start screen.
const Uint32 wait_ms = 10;
// How long the place rests between looks at its events while the game is
// paused: the machine rests, and a key still takes no time to notice.
const Uint32 paused_rest_ms = 25;

class Place {
 public:
  virtual ~Place() {}

  // Rests for ms: the machine sleeps, or the browser has its turn.
  virtual void sleep(Uint32 ms) = 0;
  // The keeper of the place's games.
  virtual records::Keeper &keeper() = 0;

  // A place whose buttons go through the shell's feed (Shell::poll):
  //
  // Reads the place's own events (its keys, pads, window or page) and
  // gives the shell's feed what they mean for the game.
  virtual void readbuttons() {}
  // Whether the player left the sound off last time.
  virtual bool soundleftoff() { return false; }
  // The player's settings as the place keeps them between runs, and
  // keeping new ones.
  virtual input::Kept settings() { return input::Kept(); }
  virtual void keepsettings(const input::Kept &kept) { (void)kept; }

  // The shell's steps, where a place may do its own part; nothing unless
  // it says.
  //
  // The game's first look for events, before the sound is put back.
  virtual void begins() {}
  // A drain of the game's begins.
  virtual void drainbegins() {}
  // The place's events of this look have been read: what it shows is
  // brought up to date before the game reads.
  virtual void show() {}
  // The game is held paused (true), and goes on (false).
  virtual void hold(bool held) { (void)held; }
  // A press of the sound key has reached the game.
  virtual void soundtapped() {}
  // The game has read this event.
  virtual void gave(const SDL_Event &event) { (void)event; }
  // The game begins to wait for a button: Shell::showing says whether the
  // board of best scores goes over its picture.
  virtual void waitbegins() {}
  // The game goes on waiting: a rest is next.
  virtual void waits() {}
  // What a test may ask about has changed (a poll, a look in the pause).
  virtual void changed() {}
};

class Shell {
 public:
  explicit Shell(Place &place) : place_(place) {}

  // SDL_PollEvent of the game's: reads the place's events, holds a paused
  // game right here, and gives the game the next event of the drain (the
  // player's, or the recording's in a replay), noting it for the
  // recording.  A poll that finds nothing ends the drain; with no picture
  // since the last such poll the game only waits, and the place rests.
  int poll(SDL_Event *event);
  // The rest of a poll, for a place that gives the game its events
  // itself: got says whether it gave one, in event.
  int polled(SDL_Event *event, bool got);

  // SDL_Flip of the game's screen: a new picture, the wait (if any) over.
  void flip();

  // The settings screen's turn at one of the place's events while it is
  // up: a key or pad button pressed sets the next of the handheld's
  // buttons, and once the last is set the translator takes the new keys
  // and pad buttons at once, and the place keeps them.  False for any
  // other event, which is the place's to deal with.
  bool setting(const SDL_Event &in, input::Remap &remap, input::Translator &translator);

  // What the place's buttons go into.
  input::Feed &feed() { return feed_; }

  // Whether the game waits for a button, and with what over its picture.
  bool waiting() const { return waiting_; }
  const records::Keeper::Showing &showing() const { return showing_; }
  // The pictures the game has shown.
  int frames() const { return frames_; }
  // Whether the player has worked the sound key, beyond the shell's own
  // tap that put the switch back.
  bool soundworked() const { return sound_taps_ > own_taps_; }

  // Counts the pictures from 0 again, the game not waiting, as a place's
  // report to a test begins again.
  void recount() {
    frames_ = 0;
    waiting_ = false;
  }

 private:
  void putbacksound();
  void holdwhilepaused();
  bool route(SDL_Event *event);

  Place &place_;
  input::Feed feed_;
  bool begun_ = false;
  bool draining_ = false;  // the game's drain has begun and found events so far
  bool flipped_ = false;   // a picture since the last poll that found nothing
  bool waiting_ = false;
  records::Keeper::Showing showing_;
  int frames_ = 0;
  int own_taps_ = 0, sound_taps_ = 0;
};

}  // namespace shell
