// The sound key, handed to the game one tap at a time.
//
// The game flips its sound switch at the end of every event drain that
// finds the sound button held, so a key held for a while would flip it on
// and off again.  Here each press of the key reaches the game as exactly
// one drain's worth of the button: the press in one drain, the release at
// the start of the next, however long the key is held.  A press that comes
// while another is being handed over waits for the next drain, so every
// press flips the switch once.
//
// Plain bookkeeping with no calls into SDL: any host that feeds the
// game's drains can use it.
#pragma once

namespace input {

class Tap {
 public:
  enum Step { none, press, release };

  // The player pressed the key (or a pad button that stands for it).
  // Letting go of it needs no word: the game gets its release anyway.
  void pressed() { waiting_++; }

  // What the game reads next in its drain, before any other event: the
  // release of a press handed over in an earlier drain, else one waiting
  // press, else nothing.
  Step next();

  // The game's drain found nothing more to read: it has ended, and with
  // it the switch has been worked.
  void drained() { fresh_ = false; }

  // Whether the game holds the button now.
  bool held() const { return held_; }

 private:
  int waiting_ = 0;
  bool held_ = false;
  bool fresh_ = false;  // the press was handed over in the drain going on
};

}  // namespace input
