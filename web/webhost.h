// The SDL, SDL_mixer and C library calls of the game that the web host
// takes over (wrap/wrap.h says how; web/CMakeLists.txt links with this list).
// Most put right one way in which the browser's SDL 1.2 emulation behaves
// otherwise than SDL 1.2 on the handheld; the rest make the draws the same
// everywhere and keep the games played.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>
#include <stdlib.h>
#include <time.h>

#include "wrap/wrap.h"

// The emulation turns a palette screen into one that cannot be drawn on,
// ignores the depth asked for, and starts the screen see-through.
WRAP(SDL_SetVideoMode);
// Missing from the emulation: a copy in the screen's colours, opaque,
// keeping the colour key.
WRAP(SDL_DisplayFormat);
// A no-op in the emulation: here the key's pixels become see-through.
WRAP(SDL_SetColorKey);
// Brings the finished picture to the screen's depth.
WRAP(SDL_Flip);
// The keyboard and the page's buttons as the handheld's buttons, the sound
// key by taps; hands the browser its turn while the game only waits for
// one, and holds the game here while it is paused.
WRAP(SDL_PollEvent);
// The emulation has no joystick without a gamepad; the keyboard, the
// page's buttons and the browser's pad (in its standard layout, plugged
// in whenever) stand for joystick 0.
WRAP(SDL_JoystickOpen);
WRAP(SDL_JoystickClose);
// The emulation hides the pointer only in full screen.
WRAP(SDL_ShowCursor);
// The emulation opens the mixer even where the browser has no Web Audio,
// and closing it leaves its sounds playing.
WRAP(Mix_OpenAudio);
WRAP(Mix_CloseAudio);
// The game's draws come from glibc's generator, as on a desktop, and not
// from the browser's C library, which draws other numbers from the same
// seed; or from a recording.  So a game recorded on the page plays the
// same on the desktop, and one recorded there the same here
// (web/keeping.h).
WRAP(rand);
WRAP(srand);
// The clock reading that seeds the draws: noted in the recording, and the
// recorded one in a replay.
WRAP(time);

extern "C" {
// For the page: whether a key (an SDL key code) is one of the game's, so
// that the page passes it on and keeps every other key for the browser.
int webwantskey(int key);
}
