// The SDL and SDL_mixer calls of the game that the desktop host takes over.
//
// The game is linked with --wrap=SDL_X for each of these, so its calls to
// SDL_X come to __wrap_SDL_X, and SDL's own is reached as __real_SDL_X.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

extern "C" {
// Says plainly when there is no display to open a window on; starts
// without sound when only the sound cannot start.  From here on SIGTERM,
// SIGINT and SIGHUP close the window, and a display that goes away ends
// the program at once, with a line that says so.
int __wrap_SDL_Init(Uint32 flags);
// Opens a window some whole times the size asked for (BLOBMAZE_SCALE, as
// far as the screen takes it), or the full screen, and hands back a
// surface of the size asked for, in the window's pixel format.
SDL_Surface *__wrap_SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags);
// Blows that surface up into the window, centred, with the host's signs
// over it, and shows it.
int __wrap_SDL_Flip(SDL_Surface *surface);
// The keyboard and pad as the handheld's buttons, the sound key by taps;
// rests while the game only waits for one, and holds the game here while
// it is paused.  Resizing and full screen are done here too.
int __wrap_SDL_PollEvent(SDL_Event *event);
// The first pad plugged in, whichever joystick the game asks for.
SDL_Joystick *__wrap_SDL_JoystickOpen(int index);
// Says why there is no sound when the mixer finds no device.
int __wrap_Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunksize);

int __real_SDL_Init(Uint32 flags);
SDL_Surface *__real_SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags);
int __real_SDL_Flip(SDL_Surface *surface);
int __real_SDL_PollEvent(SDL_Event *event);
SDL_Joystick *__real_SDL_JoystickOpen(int index);
int __real_Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunksize);
}
