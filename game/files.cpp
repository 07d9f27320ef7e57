// A look at each data file before it is read.
//
// The game reads its levels, pictures and sounds by name from the working
// folder, and a name can stand for something that is no file at all: a
// FIFO or a terminal blocks the first read until someone writes to it,
// which for a game that nobody feeds is forever.  So a file is opened
// first without waiting, and only a regular file is read.

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "game.h"

extern "C" {

int regularfile(const char *path) {
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return errno != 0 ? errno : EIO;
  struct stat about;
  int trouble = 0;
  if (fstat(fd, &about) != 0)
    trouble = errno != 0 ? errno : EIO;
  else if (S_ISDIR(about.st_mode))
    trouble = EISDIR;
  else if (!S_ISREG(about.st_mode))
    trouble = not_regular;
  close(fd);
  return trouble;
}

const char *filetrouble(int trouble) {
  if (trouble == not_regular) return "Not a regular file";
  return strerror(trouble);
}

}  // extern "C"
