// How a layer keeps a small text file between runs.

#include "records/textfile.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace records {

// A game that finds the file locked waits for the other's change, flushed
// to a slow card, however many games are at it: ten at once each taking a
// quarter of a second is two and a half.
int TextFile::lock_wait_ms = 10000;
void (*TextFile::flushing)() = NULL;

namespace {

const int lock_try_ms = 10;

// The whole of a file open at fd, up to a little past most; false when a
// read fails.
bool readall(int fd, std::string *text, size_t most) {
  char buffer[4096];
  while (text->size() <= most) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    text->append(buffer, (size_t)n);
  }
  return true;
}

// A name for a damaged file that no earlier one has: path.damaged, then
// path.damaged.1, .2, ...
std::string asidename(const std::string &path) {
  std::string base = path + ".damaged";
  struct stat about;
  for (int n = 0; n < 1000; n++) {
    std::string name = n == 0 ? base : base + "." + std::to_string(n);
    if (lstat(name.c_str(), &about) != 0 && errno == ENOENT) return name;
  }
  return "";
}

}  // namespace

bool makefolders(const std::string &path) {
  for (size_t at = path.find('/', 1); at != std::string::npos;
       at = path.find('/', at + 1)) {
    std::string folder = path.substr(0, at);
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return true;
}

bool writeall(int fd, const std::string &text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A full disk says so on the next write, with nothing written.
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += (size_t)n;
  }
  return true;
}

int openregular(const std::string &path, int flags, int mode) {
  int fd = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, (mode_t)mode);
  if (fd < 0) return -1;
  struct stat about;
  int error = 0;
  if (fstat(fd, &about) != 0)
    error = errno;
  else if (S_ISDIR(about.st_mode))
    error = EISDIR;
  else if (!S_ISREG(about.st_mode))
    error = EINVAL;
  if (error == 0) return fd;
  close(fd);
  errno = error;
  return -1;
}

FILE *readregular(const std::string &path) {
  int fd = openregular(path, O_RDONLY);
  if (fd < 0) return NULL;
  int flags = fcntl(fd, F_GETFL);
  if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  FILE *file = fdopen(fd, "rb");
  if (file == NULL) {
    int error = errno;
    close(fd);
    errno = error;
  }
  return file;
}

int opennew(const std::string &path, std::string *name) {
  static unsigned made;
  for (int tries = 0; tries < 100; tries++) {
    *name =
        path + ".new-" + std::to_string((long)getpid()) + "-" + std::to_string(made++);
    int fd = openregular(*name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

std::string trouble(int error) {
  if (error == EISDIR) return "it is a folder";
  if (error == EINVAL) return "it is not a regular file";
  return strerror(error);
}

bool TextFile::lock(Outcome *outcome) {
  // The lock is a file of its own: the text's file is replaced.
  std::string lockpath = path_ + ".lock";
  outcome->file = lockpath;
  lock_ = openregular(lockpath, O_RDWR | O_CREAT, 0644);
  if (lock_ < 0) {
    outcome->kind = unlockable;
    outcome->error = errno;
    return false;
  }
  for (int waited = 0;; waited += lock_try_ms) {
    if (flock(lock_, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    if (waited >= lock_wait_ms) {
      errno = EWOULDBLOCK;
      break;
    }
    // usleep, which every C library the game is built with declares.
    usleep(lock_try_ms * 1000);
  }
  outcome->kind = unlockable;
  outcome->error = errno;
  unlock();
  return false;
}

void TextFile::unlock() {
  if (lock_ >= 0) close(lock_);
  lock_ = -1;
}

TextFile::Outcome TextFile::readfile(std::string *text, bool locked) {
  Outcome outcome;
  text->clear();
  int fd = openregular(path_, O_RDONLY);
  if (fd < 0) {
    // No file, nor the folder for one: nothing kept yet.
    outcome.kind = errno == ENOENT || errno == ENOTDIR ? absent : unreadable;
    outcome.error = errno;
    outcome.file = path_;
    return outcome;
  }
  bool read_whole = readall(fd, text, most_);
  int error = errno;
  close(fd);
  if (!read_whole) {
    text->clear();
    outcome.kind = unreadable;
    outcome.error = error;
    outcome.file = path_;
    return outcome;
  }
  outcome.why = text->size() > most_ ? "far too long" : check_(*text);
  if (outcome.why.empty()) return outcome;
  text->clear();
  outcome.file = path_;
  if (!locked) {
    outcome.kind = stuck;
    return outcome;
  }
  // The damaged text is kept beside, never lost, and never over an
  // earlier one.
  outcome.aside = asidename(path_);
  if (!outcome.aside.empty() && rename(path_.c_str(), outcome.aside.c_str()) == 0) {
    outcome.kind = setaside;
    return outcome;
  }
  outcome.kind = stuck;
  outcome.error = outcome.aside.empty() ? 0 : errno;
  outcome.aside.clear();
  return outcome;
}

TextFile::Outcome TextFile::read(std::string *text) {
  Outcome outcome = readfile(text, false);
  if (outcome.kind != stuck) return outcome;
  // Damaged: set aside under the lock, unless another game has put a good
  // text in its place meanwhile.
  if (!lock(&outcome)) return outcome;
  outcome = readfile(text, true);
  unlock();
  return outcome;
}

TextFile::Outcome TextFile::update(
    const std::function<bool(const std::string &now, std::string *fresh)> &change) {
  Outcome outcome;
  if (!makefolders(path_)) {
    outcome.kind = unwritten;
    outcome.error = errno;
    outcome.file = path_;
    return outcome;
  }
  if (!lock(&outcome)) return outcome;
  std::string now, fresh;
  outcome = readfile(&now, true);
  if (outcome.kind == good || outcome.kind == absent || outcome.kind == setaside) {
    if (change(now, &fresh)) {
      Outcome written = write(fresh);
      // A text set aside is said even when the new one is written.
      if (written.kind != good || outcome.kind != setaside) outcome = written;
    }
  }
  unlock();
  return outcome;
}

// Written in full to a new file that then takes the old one's place.
TextFile::Outcome TextFile::write(const std::string &text) {
  Outcome outcome;
  std::string fresh;
  int fd = opennew(path_, &fresh);
  bool written = fd >= 0 && writeall(fd, text);
  if (written && flushing != NULL) flushing();
  written = written && fsync(fd) == 0;
  int error = errno;
  if (fd >= 0 && close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (written && rename(fresh.c_str(), path_.c_str()) == 0) return outcome;
  if (written) error = errno;
  if (fd >= 0) unlink(fresh.c_str());
  outcome.kind = unwritten;
  outcome.error = error;
  outcome.file = fd >= 0 ? fresh : path_ + ".new-...";
  return outcome;
}

}  // namespace records
