// The game shell: start-up, the game flow, the frame loop and the buttons.
#pragma once

#include <SDL.h>
#include <stdint.h>

#include "buttons.h"
#include "state.h"

// regularfile's answer for what is there but no regular file.
enum { not_regular = -1 };

extern "C" {
// 1..n from the one generator that start-up seeds.
int randoon(int n);

// Reads every pending event into the button flags, then works the
// sound switch.
void eventdrain(void);
// Waits until 80 ms have passed since the previous frame began.
void framepace(void);
// One whole frame of play: the pacing, then its steps.
void playframe(void);
// A frame's steps, from the ghost pass to the flip.
void framesteps(void);

// Whether path names a file that can be read without waiting on it: 0 for
// a regular file; else an errno value, EISDIR for a folder, or not_regular
// for a FIFO, a device or a socket.
int regularfile(const char *path);
// What is wrong, in words, for an answer of regularfile.
const char *filetrouble(int trouble);
}
