// The SDL and SDL_mixer calls of the game that the web host takes over.
//
// The game is linked with --wrap=X for each of these, so its calls to X
// come to __wrap_X, and the emulation's own is reached as __real_X.  Each
// wrap puts right one way in which the browser's SDL 1.2 emulation behaves
// otherwise than SDL 1.2 on the handheld.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

extern "C" {
// The emulation turns a palette screen into one that cannot be drawn on,
// ignores the depth asked for, and starts the screen see-through.
SDL_Surface *__wrap_SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags);
// Missing from the emulation: a copy in the screen's colours, opaque,
// keeping the colour key.
SDL_Surface *__wrap_SDL_DisplayFormat(SDL_Surface *surface);
// A no-op in the emulation: here the key's pixels become see-through.
int __wrap_SDL_SetColorKey(SDL_Surface *surface, Uint32 flag, Uint32 key);
// Brings the finished picture to the screen's depth.
int __wrap_SDL_Flip(SDL_Surface *surface);
// The keyboard and the page's buttons as the handheld's buttons, the sound
// key by taps; hands the browser its turn while the game only waits for
// one, and holds the game here while it is paused.
int __wrap_SDL_PollEvent(SDL_Event *event);
// The emulation has no joystick without a gamepad; the keyboard and the
// page's buttons stand for joystick 0.
SDL_Joystick *__wrap_SDL_JoystickOpen(int index);
void __wrap_SDL_JoystickClose(SDL_Joystick *joystick);
// The emulation hides the pointer only in full screen.
int __wrap_SDL_ShowCursor(int toggle);
// The emulation opens the mixer even where the browser has no Web Audio,
// and closing it leaves its sounds playing.
int __wrap_Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunksize);
void __wrap_Mix_CloseAudio(void);

SDL_Surface *__real_SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags);
int __real_SDL_Flip(SDL_Surface *surface);
int __real_SDL_PollEvent(SDL_Event *event);
SDL_Joystick *__real_SDL_JoystickOpen(int index);
void __real_SDL_JoystickClose(SDL_Joystick *joystick);
int __real_SDL_ShowCursor(int toggle);
int __real_Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunksize);
void __real_Mix_CloseAudio(void);

// For the page: whether a key (an SDL key code) is one of the game's, so
// that the page passes it on and keeps every other key for the browser.
int webwantskey(int key);
}
