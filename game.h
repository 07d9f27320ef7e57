// The game shell: start-up, the game flow, the frame loop and the buttons.
#pragma once

#include <SDL.h>
#include <stdint.h>

#include "state.h"

// The handheld's buttons as SDL reports them on joystick 0.
enum {
  button_up = 0,      // o_down: towards the lower second grid index
  button_left = 2,    // e_down: towards the lower first grid index
  button_down = 4,    // k_down: towards the higher second grid index
  button_right = 6,   // d_down: towards the higher first grid index
  button_start = 8,   // spacebar
  button_quit = 9,    // quit
  button_sound = 113  // q_down: the sound switch
};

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
