// What every place the game plays does around it, written once: the
// game's event drains routed through the pause, a replay and the
// recording; the sound switch the player left put back; the waits for a
// button, resting, with the board of best scores over the picture; the
// pictures counted for the keeper; and the player's commands (the pause,
// the card of the controls, the settings screen) answered.
//
// A place (the desktop's window, the web page, the handheld, a test)
// implements Place: how it rests, where its keeper is, how it reads its
// own buttons into the feed, and what it does at each of the shell's
// steps.  Its SDL_PollEvent and SDL_Flip forward to Shell::poll and
// Shell::flip, and each event it reads to Shell::take; a place that
// reads its buttons its own way (the handheld, through its taps) forwards
// what it found to Shell::polled instead.  Plain bookkeeping: the shell
// calls nothing of SDL's itself.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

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
  // Where the settings are kept, as the screen says when it closes.
  virtual std::string keptwhere() { return ""; }
  // A key by the place's number, as the settings screen names it.
  virtual std::string keyname(int key) {
    (void)key;
    return "";
  }
  // The pad buttons that the settings screen's "Back to the defaults"
  // gives back; NULL for the usual desktop pad's.  (A pointer: the
  // handheld, which has no settings screen, links none of the maps' code.)
  virtual const input::PadMap *defaultpad() { return NULL; }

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

  // An event of the place's own that no translator knows (the page's
  // focus, a resized window): true when the place has answered it, with
  // the command it stands for, if any, in c.
  virtual bool ownevent(const SDL_Event &in, input::Command *c) {
    (void)in;
    (void)c;
    return false;
  }
  // Every command of the player's, after the shell has answered those it
  // answers (the pause, the card, the settings screen): one that only
  // this place has (the desktop's full screen) is answered here.
  virtual void command(input::Command c) { (void)c; }
  // The pause began or ended.
  virtual void pausechanged() {}
  // What goes over the game's picture has changed: the card of the
  // controls came or went, or the settings screen opened, took a key or
  // closed.
  virtual void overchanged() {}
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

  // A new best score's name is asked on the game-over screen with the
  // game's own buttons (records::Keeper::name), which the game then does
  // not see; the board shows it as it grows.
  //
  // SDL_Flip of the game's screen: a new picture, the wait (if any) over.
  void flip();

  // One of the place's events, read by its translator: the game's
  // buttons go into the feed, and the player's commands are answered.
  // The pause is the feed's; the card of the controls (F1) comes and goes
  // only over the start screen's wait, and closes with the game's next
  // picture; the settings screen (F2) opens only there, and while it is
  // up every event but the window's close is its own (input/remap.h);
  // the buttons held as it opens are let go for the game.  When it closes
  // having changed something, the translator takes the new keys and pad
  // buttons at once and the place keeps them; a line over the picture
  // says so (notice) until the next key or picture.  Every other command
  // is the place's.
  void take(const SDL_Event &in, input::Translator &translator);

  // Whether the card of the controls is over the picture, and the settings
  // screen with what it has set so far.
  bool cardshown() const { return card_shown_; }
  bool settingsopen() const { return remap_ && remap_->isopen(); }
  // Once the player has opened it.
  const input::Remap &settingsscreen() const { return *remap_; }
  // The line over the picture once the settings screen has closed, or "".
  const std::string &notice() const { return notice_; }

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
  bool naming(const SDL_Event &event);
  void setting(const SDL_Event &in, input::Translator &translator);
  void answer(input::Command c, input::Translator &translator);

  Place &place_;
  input::Feed feed_;
  bool begun_ = false;
  bool draining_ = false;  // the game's drain has begun and found events so far
  bool flipped_ = false;   // a picture since the last poll that found nothing
  bool waiting_ = false;
  records::Keeper::Showing showing_;
  int frames_ = 0;
  int own_taps_ = 0, sound_taps_ = 0;
  bool card_shown_ = false;
  std::string notice_;
  // Made when the player first opens it: the handheld, which has no
  // settings screen, has none of the key and pad maps' code.
  std::unique_ptr<input::Remap> remap_;
};

}  // namespace shell
