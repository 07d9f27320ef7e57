// The logic every place shares around the game.

#include "shell/shell.h"

#include "buttons.h"
#include "state.h"

namespace shell {

// The switch as the player left it last time: the game starts with its
// sound on, and a press of its key turns it off.  A replay's switch is the
// recording's.
void Shell::putbacksound() {
  if (place_.soundleftoff() && sound_on &&
      place_.keeper().mode() != records::Keeper::replay) {
    feed_.tapsound();
    own_taps_++;
  }
}

// Keeps the game right here, inside its poll, until the player goes on or
// quits: it sees no events and plays no frame.
void Shell::holdwhilepaused() {
  place_.hold(true);
  place_.changed();
  while (feed_.paused()) {
    place_.sleep(paused_rest_ms);
    place_.readbuttons();
    place_.show();
    place_.changed();
  }
  place_.hold(false);
}

// The game's next event of this drain, if there is one.
bool Shell::route(SDL_Event *event) {
  records::Keeper &keeper = place_.keeper();
  if (keeper.mode() == records::Keeper::replay) {
    // The game's buttons are the recording's; the player's own go no
    // further, but quitting ends the replay.
    SDL_Event mine;
    while (feed_.next(&mine))
      if (mine.type == SDL_QUIT ||
          (mine.type == SDL_JOYBUTTONDOWN && mine.jbutton.button == button_quit))
        keeper.stopreplay();
    return event != NULL && keeper.replayevent(event);
  }
  bool got = feed_.next(event);
  if (feed_.tapped()) {
    sound_taps_++;
    place_.soundtapped();
  }
  return got;
}

int Shell::poll(SDL_Event *event) {
  if (!draining_) {
    draining_ = true;
    place_.drainbegins();
  }
  if (!begun_) {
    begun_ = true;
    place_.begins();
    putbacksound();
  }
  place_.readbuttons();
  if (feed_.paused()) holdwhilepaused();
  place_.show();
  // The buttons that name a new best are not the game's: the drain goes
  // on past them.
  bool got = route(event);
  while (got && event != NULL && naming(*event)) got = route(event);
  return polled(event, got);
}

int Shell::polled(SDL_Event *event, bool got) {
  if (got && event != NULL && naming(*event)) got = false;
  if (got && event != NULL) {
    place_.gave(*event);
    place_.keeper().gave(*event);
  }
  if (got || event == NULL) {
    place_.changed();
    return got;
  }
  draining_ = false;
  place_.keeper().drained();
  // Nothing to read.  Without a new picture since the last time that was
  // so, the game is only waiting for a button: let the machine rest.
  if (!flipped_) {
    if (!waiting_) {
      showing_ = place_.keeper().waits();
      waiting_ = true;
      place_.waitbegins();
    }
    place_.changed();
    place_.waits();
    place_.sleep(wait_ms);
  }
  flipped_ = false;
  return 0;
}

// While the game-over screen asks the player's name, the game's buttons
// are the name's: the game sees none of them, and the board shows the
// name as it grows.
bool Shell::naming(const SDL_Event &event) {
  records::Keeper &keeper = place_.keeper();
  if (!keeper.naming() || !waiting_) return false;
  if (event.type != SDL_JOYBUTTONDOWN && event.type != SDL_JOYBUTTONUP) return false;
  if (event.type == SDL_JOYBUTTONDOWN) {
    keeper.name(event.jbutton.button);
    showing_ = keeper.waits();
    place_.overchanged();
  }
  return true;
}

void Shell::take(const SDL_Event &in, input::Translator &translator) {
  input::Command c = input::no_command;
  std::vector<SDL_Event> out;
  if (!place_.ownevent(in, &c)) {
    if (settingsopen() && in.type != SDL_QUIT) {
      setting(in, translator);
      return;
    }
    if (!notice_.empty() && (in.type == SDL_KEYDOWN || in.type == SDL_JOYBUTTONDOWN)) {
      notice_.clear();
      place_.overchanged();
    }
    c = translator.translate(in, &out);
  }
  if (feed_.command(c)) place_.pausechanged();
  // Quitting ends a pause: the hold that ends shows the picture again.
  for (const SDL_Event &e : out) feed_.give(e);
  answer(c, translator);
}

// The settings screen and the card of the controls go over the start
// screen only while the game waits there for a button: the start screen
// is the only wait with no life lost.
void Shell::answer(input::Command c, input::Translator &translator) {
  bool startscreen = waiting_ && ded == 0;
  if (c == input::settings_command && startscreen) {
    card_shown_ = false;
    notice_.clear();
    if (!remap_) remap_.reset(new input::Remap);
    Place &place = place_;
    const input::PadMap *defaults = place_.defaultpad();
    remap_->open(translator.keys(), translator.pad(),
                 defaults ? *defaults : input::PadMap(),
                 [&place](int key) { return place.keyname(key); });
    std::vector<SDL_Event> out;
    translator.letgoall(&out);
    for (const SDL_Event &e : out) feed_.give(e);
    place_.overchanged();
  }
  if (c == input::controls_command && (card_shown_ || startscreen)) {
    card_shown_ = !card_shown_;
    place_.overchanged();
  }
  if (c != input::no_command) place_.command(c);
}

void Shell::setting(const SDL_Event &in, input::Translator &translator) {
  input::Remap::Result r = input::Remap::going;
  if (in.type == SDL_KEYDOWN) {
    r = remap_->key(in.key.keysym.sym, in.key.keysym.mod);
  } else if (in.type == SDL_JOYBUTTONDOWN) {
    r = remap_->padbutton(in.jbutton.button);
  } else if (in.type == SDL_JOYHATMOTION) {
    int d = input::hatdirections(in.jhat.value);
    if (d & input::dir_up) remap_->move(-1);
    if (d & input::dir_down) remap_->move(1);
  } else {
    return;
  }
  if (r == input::Remap::kept) {
    translator.usemaps(remap_->keys(), remap_->pad());
    input::Kept kept = place_.settings();
    kept.keep(remap_->keys(), remap_->pad());
    place_.keepsettings(kept);
    std::string where = place_.keptwhere();
    notice_ = "Settings kept" + (where.empty() ? "" : " " + where);
  } else if (r == input::Remap::left) {
    notice_ = "Settings closed, nothing changed";
  }
  place_.overchanged();
}

void Shell::flip() {
  flipped_ = true;
  frames_++;
  waiting_ = false;
  showing_.board = false;
  card_shown_ = false;
  notice_.clear();
  place_.keeper().shown();
}

}  // namespace shell
