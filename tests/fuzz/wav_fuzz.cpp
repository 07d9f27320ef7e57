// A libFuzzer target: the fuzzed bytes are a sound file, given to the look
// the game takes at a WAV file's header before the mixer sees it.  What the
// look lets through is then loaded by the real mixer, as the game would,
// and must load without harm: that is what the look is for.

#include <SDL.h>
#include <SDL_mixer.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "sound/sound.h"

namespace {

// The format the game opens the mixer with.
const WavTarget mixer = {22050, 2, 2};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (SDL_Init(SDL_INIT_AUDIO) < 0 ||
      Mix_OpenAudio(mixer.rate, AUDIO_S16LSB, mixer.channels, 2048) < 0) {
    fprintf(stderr, "SDL: %s\n", SDL_GetError());
    exit(1);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t length) {
  if (length == 0) return 0;
  FILE *file = fmemopen((void *)bytes, length, "rb");
  if (file == NULL) return 0;
  char why[200];
  const char *refusal = wavrefusal(file, &mixer, why, sizeof why);
  fclose(file);
  if (refusal != NULL) return 0;
  Mix_Chunk *chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes, (int)length), 1);
  if (chunk != NULL) Mix_FreeChunk(chunk);
  return 0;
}
