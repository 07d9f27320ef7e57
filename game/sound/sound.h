// The three sound effects and the sound switch.
#pragma once

#include <SDL_mixer.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "state.h"

// The format the mixer takes every sound to.
struct WavTarget {
  long rate;     // Hz
  int channels;  // 1 or 2
  int bytes;     // a sample's
};

// The most memory the mixer may need for a sound while it converts it: far
// above what the game's own short effects take, far below what breaks the
// converter.
const uint64_t wav_most_bytes = 16 * 1024 * 1024;

extern "C" {
void audiosetup(void);
// Why the mixer must not be given the WAV file open at file, for a mixer
// working in the format to: NULL when its header says plain PCM that SDL
// can convert, nothing in it runs past the file and its conversion stays
// within wav_most_bytes; else the reason, written into why.
const char *wavrefusal(FILE *file, const WavTarget *to, char *why, size_t size);
void blobeffect(void);
void pilleffect(void);
void catcheffect(void);
// Stops the power-pill loop (or whatever else channel 1 plays).
void pillhalt(void);
void audioclose(void);
}
