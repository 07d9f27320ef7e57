// The three sound effects and the sound switch.
#pragma once

#include <SDL_mixer.h>
#include <stdint.h>

extern "C" {
extern int32_t sound_on;
extern Mix_Chunk *eatblob_sound, *powerpill_sound, *snuffedit_sound;
// 1 while the mixer holds an open device.
extern int32_t audio_open;

void audiosetup(void);
// Whether the mixer can be given the WAV file at path: its header says
// plain PCM that SDL can convert, and nothing in it runs past the file.
int wavusable(const char *path);
void blobeffect(void);
void pilleffect(void);
void catcheffect(void);
// Stops the power-pill loop (or whatever else channel 1 plays).
void pillhalt(void);
void audioclose(void);
}
