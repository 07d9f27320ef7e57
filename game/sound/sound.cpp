// The three sound effects: a blob on channel 0, the power-pill loop and the
// catch on channel 1.

#include "sound/sound.h"

#include <errno.h>
#include <stdio.h>

#include "game.h"

namespace {

enum { blob_channel = 0, pill_channel = 1 };
enum { play_once = 0, play_forever = -1 };
const int no_time_limit = -1;

const int mixer_rate = 22050;
const int mixer_channels = 2;

// The mixer takes every sound to the format the game opens it with.
const WavTarget mixer_format = {mixer_rate, mixer_channels, 2};

// Why the header of the regular file at path keeps it from the mixer, or
// NULL.
const char *headerrefusal(const char *path, char *why, size_t size) {
  FILE *file = fopen(path, "rb");
  // Gone since it was looked at: the mixer will find that out too.
  if (file == NULL) return NULL;
  const char *refusal = wavrefusal(file, &mixer_format, why, size);
  fclose(file);
  return refusal;
}

// Whether the file at path must be kept from the mixer, which would wait
// on it forever or be broken by it; says why when so.  A missing file is
// the mixer's to answer, as it always was: it finds no file either, and
// gives no sound.
bool refused(const char *path) {
  int trouble = regularfile(path);
  if (trouble == ENOENT) return false;
  char why[200];
  const char *refusal =
      trouble != 0 ? filetrouble(trouble) : headerrefusal(path, why, sizeof why);
  if (refusal == NULL) return false;
  fprintf(stderr, "warning: %s: %s\n", path, refusal);
  return true;
}

// A file the mixer could not take stays unloaded, like one that is missing.
Mix_Chunk *loadsound(const char *path) {
  if (refused(path)) return NULL;
  return Mix_LoadWAV_RW(SDL_RWFromFile(path, "rb"), 1);
}

void play(int channel, Mix_Chunk *chunk, int loops) {
  if (sound_on) Mix_PlayChannelTimed(channel, chunk, loops, no_time_limit);
}

}  // namespace

extern "C" {

void audiosetup(void) {
  if (!sound_on) return;
  // Without a device the game plays silent; nothing is said about it.
  if (Mix_OpenAudio(mixer_rate, AUDIO_S16LSB, mixer_channels, 2048) < 0) {
    sound_on = 0;
    return;
  }
  audio_open = 1;
  eatblob_sound = loadsound("./sounds/blip.wav");
  powerpill_sound = loadsound("./sounds/goopy.wav");
  snuffedit_sound = loadsound("./sounds/cyber.wav");
}

void blobeffect(void) { play(blob_channel, eatblob_sound, play_once); }

void pilleffect(void) { play(pill_channel, powerpill_sound, play_forever); }

void catcheffect(void) { play(pill_channel, snuffedit_sound, play_once); }

void pillhalt(void) {
  // With no device there is nothing to stop.
  if (sound_on && audio_open) Mix_HaltChannel(pill_channel);
}

void audioclose(void) {
  Mix_CloseAudio();
  audio_open = 0;
}

}  // extern "C"
