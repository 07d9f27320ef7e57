// The SDL and SDL_mixer calls of the game that the desktop host takes over
// (wrap/wrap.h says how; host/CMakeLists.txt links with this list).
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "wrap/wrap.h"

// Says plainly when there is no display to open a window on; starts
// without sound when only the sound cannot start.  From here on SIGTERM,
// SIGINT and SIGHUP close the window, and a display that goes away ends
// the program at once, with a line that says so.
WRAP(SDL_Init);
// Opens a window some whole times the size asked for (BLOBMAZE_SCALE, as
// far as the screen takes it), or the full screen, and hands back a
// surface of the size asked for, in the window's pixel format.
WRAP(SDL_SetVideoMode);
// Blows that surface up into the window, centred, with the host's signs
// over it, and shows it.
WRAP(SDL_Flip);
// The keyboard and pad as the handheld's buttons, the sound key by taps;
// rests while the game only waits for one, and holds the game here while
// it is paused.  Resizing and full screen are done here too.
WRAP(SDL_PollEvent);
// The first pad plugged in, whichever joystick the game asks for.
WRAP(SDL_JoystickOpen);
// Says why there is no sound when the mixer finds no device.
WRAP(Mix_OpenAudio);
// The game's draws come from glibc's generator wherever it plays (the
// same numbers as glibc's rand on a desktop), or from a recording: so a
// recorded game plays the same anywhere.
WRAP(rand);
WRAP(srand);
// The clock reading that seeds the draws: noted in a recording, and the
// recorded one in a replay.
WRAP(time);
// The game's messages on standard error, noted: one it left without its
// line end (a picture it could not load) gets one at the end, so that the
// next line in the terminal starts on a line of its own.
WRAP(fprintf);
// The frame's pace: skipped, the clock counted instead, in a timedemo.
WRAP(SDL_Delay);
WRAP(SDL_GetTicks);
// The data files read as they were looked at (datafiles.cpp): each open
// for reading is the look, without waiting, at a regular file only, so a
// FIFO or a folder put in a file's place after the game looked at it is
// refused, never waited on.  The levels' and pictures' fopen, the
// pictures' IMG_Load and the sounds' SDL_RWFromFile.
WRAP(fopen);
WRAP(IMG_Load);
WRAP(SDL_RWFromFile);
// not_regular, given as errno by those, in the game's own words.
WRAP(strerror);
