// The game's data files, opened once: the game looks at each file by name
// before it reads it, then opens it again by name to read it.  Here that
// second open is the look as well, so that a FIFO or a folder put in the
// file's place in between is refused as the look would have refused it,
// never waited on.

#include <SDL.h>
#include <SDL_image.h>
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "game.h"
#include "host/host.h"
#include "records/textfile.h"

namespace {

// Only reading is taken over: the game writes no data file.
bool reading(const char *path, const char *mode) {
  return path != NULL && mode != NULL && mode[0] == 'r' && strchr(mode, '+') == NULL;
}

// A data file open for reading, or NULL with the errno that the game's own
// look gives for what is there: EISDIR for a folder, not_regular for
// anything else that is no regular file.
FILE *opendata(const char *path) {
  FILE *file = records::readregular(path);
  if (file == NULL && errno == EINVAL) errno = not_regular;
  return file;
}

}  // namespace

extern "C" {

FILE *__wrap_fopen(const char *path, const char *mode) {
  if (!reading(path, mode)) return __real_fopen(path, mode);
  return opendata(path);
}

SDL_RWops *__wrap_SDL_RWFromFile(const char *path, const char *mode) {
  if (!reading(path, mode) || *path == '\0') return __real_SDL_RWFromFile(path, mode);
  FILE *file = opendata(path);
  if (file == NULL) {
    SDL_SetError("Couldn't open %s", path);
    return NULL;
  }
  SDL_RWops *source = SDL_RWFromFP(file, 1);
  if (source == NULL) fclose(file);
  return source;
}

// As SDL_image's own: the type from the name's extension, else from the
// file's first bytes.
SDL_Surface *__wrap_IMG_Load(const char *path) {
  SDL_RWops *source = __wrap_SDL_RWFromFile(path, "rb");
  if (source == NULL) return NULL;
  const char *extension = strrchr(path, '.');
  if (extension != NULL) extension++;
  return IMG_LoadTyped_RW(source, 1, const_cast<char *>(extension));
}

// The game's own words for not_regular, which the opens above give as
// errno where the game's look would have answered it: the same words
// whichever of its messages says them.
char *__wrap_strerror(int error) {
  if (error == not_regular) return const_cast<char *>(filetrouble(error));
  return __real_strerror(error);
}

}  // extern "C"
