// The table of best scores.

#include "records/scores.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>

namespace records {

namespace {

const char magic[] = "blobmaze scores 1";

bool isdate(const std::string &d) {
  if (d.size() != 10 || d[4] != '-' || d[7] != '-') return false;
  for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (d[i] < '0' || d[i] > '9') return false;
  int year = ((d[0] - '0') * 10 + (d[1] - '0')) * 100 + (d[2] - '0') * 10 + (d[3] - '0');
  int month = (d[5] - '0') * 10 + (d[6] - '0'), day = (d[8] - '0') * 10 + (d[9] - '0');
  if (month < 1 || month > 12 || day < 1) return false;
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= days[month - 1] + (month == 2 && leap ? 1 : 0);
}

bool points(const std::string &text, int32_t *value) {
  if (text.empty() || text.size() > 10) return false;
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v > INT32_MAX || v == 0) return false;
  *value = (int32_t)v;
  return true;
}

// One to three letters A to Z.
bool isname(const std::string &n) {
  if (n.empty() || n.size() > name_letters) return false;
  for (char c : n)
    if (c < 'A' || c > 'Z') return false;
  return true;
}

}  // namespace

// Makes the folders on the way to path's folder, as mkdir -p does.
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
    if (n <= 0) return false;
    done += (size_t)n;
  }
  return true;
}

bool Table::parse(const std::string &text, Table *table, std::string *why) {
  table->scores_.clear();
  size_t at = 0;
  int line = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) {
      *why = "cut short in line " + std::to_string(line + 1);
      return false;
    }
    std::string l = text.substr(at, end - at);
    at = end + 1;
    line++;
    if (line == 1) {
      if (l != magic) {
        *why = "not a table of blobmaze scores";
        return false;
      }
      continue;
    }
    // POINTS DATE, and the name where there is one.
    size_t space = l.find(' ');
    size_t second = space == std::string::npos ? space : l.find(' ', space + 1);
    Score s;
    if (second != std::string::npos) s.name = l.substr(second + 1);
    if (space == std::string::npos || !points(l.substr(0, space), &s.points) ||
        !isdate(l.substr(space + 1,
                         second == std::string::npos ? second : second - space - 1)) ||
        (second != std::string::npos && !isname(s.name))) {
      *why = "line " + std::to_string(line) + " is no score";
      return false;
    }
    s.date = l.substr(space + 1, 10);
    if (!table->scores_.empty() && s.points > table->scores_.back().points) {
      *why = "line " + std::to_string(line) + " is out of order";
      return false;
    }
    if (table->scores_.size() == places) {
      *why = "more than " + std::to_string(places) + " scores";
      return false;
    }
    table->scores_.push_back(s);
  }
  if (line == 0) {
    *why = "empty";
    return false;
  }
  return true;
}

std::string Table::text() const {
  std::string out = std::string(magic) + "\n";
  for (const Score &s : scores_)
    out += std::to_string(s.points) + " " + s.date +
           (isname(s.name) ? " " + s.name : "") + "\n";
  return out;
}

int Table::enter(const Score &score) {
  if (score.points <= 0) return -1;
  size_t rank = 0;
  while (rank < scores_.size() && scores_[rank].points >= score.points) rank++;
  if (rank >= places) return -1;
  scores_.insert(scores_.begin() + (long)rank, score);
  if (scores_.size() > places) scores_.pop_back();
  return (int)rank;
}

std::string today() {
  time_t now = time(NULL);
  struct tm day;
  char text[16];
  if (localtime_r(&now, &day) == NULL ||
      strftime(text, sizeof text, "%Y-%m-%d", &day) == 0)
    return "1970-01-01";
  return text;
}

namespace {

// How long a game waits for another to finish with the table.
const int lock_wait_ms = 1000;
const int lock_try_ms = 10;
// A table is a few hundred bytes; a file far longer is none.
const size_t table_most = 65536;

// Opens a file of the table's folder without waiting on it, as a regular
// file only: a FIFO there would hold the game for ever.  -1 with errno
// when it cannot be had (EISDIR for a folder, EINVAL for anything else that
// is no regular file).
int openregular(const std::string &path, int flags, mode_t mode = 0) {
  int fd = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  struct stat about;
  int trouble = 0;
  if (fstat(fd, &about) != 0)
    trouble = errno;
  else if (S_ISDIR(about.st_mode))
    trouble = EISDIR;
  else if (!S_ISREG(about.st_mode))
    trouble = EINVAL;
  if (trouble == 0) return fd;
  close(fd);
  errno = trouble;
  return -1;
}

// What errno says of a file of the table's folder, in words.
std::string trouble(int error) {
  if (error == EISDIR) return "it is a folder";
  if (error == EINVAL) return "it is not a regular file";
  return strerror(error);
}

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

// A name for a damaged table that no earlier one has: path.damaged, then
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

// One line on standard error, with the table's path.
void ScoreFile::say(const std::string &what) {
  const char *space = what.empty() || what[0] == ':' ? "" : " ";
  fprintf(stderr, "blobmaze: %s%s%s\n", path_.c_str(), space, what.c_str());
}

// No more scores this run: said once.
void ScoreFile::givesup(const std::string &why) {
  if (!keeping_) return;
  keeping_ = false;
  say(why + "; no best scores are kept this time");
}

bool ScoreFile::lock(bool make) {
  if (!keeping_) return false;
  if (!make) {
    // Only looking: a folder that is not there holds no table, and is not
    // made for a look.
    std::string folder = path_.substr(0, path_.rfind('/') + 1);
    struct stat about;
    if (!folder.empty() && stat(folder.c_str(), &about) != 0 && errno == ENOENT)
      return false;
  } else if (!makefolders(path_)) {
    givesup("cannot be kept: its folder cannot be made: " + std::string(strerror(errno)));
    return false;
  }
  // The lock is a file of its own: the table itself is replaced.
  std::string lockpath = path_ + ".lock";
  lock_ = openregular(lockpath, O_RDWR | O_CREAT, 0644);
  if (lock_ < 0) {
    givesup("cannot be locked: " + lockpath + ": " + trouble(errno));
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
  int error = errno;
  close(lock_);
  lock_ = -1;
  givesup(error == EWOULDBLOCK ? "is held by another game for more than a second"
                               : "cannot be locked: " + std::string(strerror(error)));
  return false;
}

void ScoreFile::unlock() {
  if (lock_ >= 0) close(lock_);
  lock_ = -1;
}

bool ScoreFile::readfile(Table *table) {
  *table = Table();
  int fd = openregular(path_, O_RDONLY);
  if (fd < 0) {
    if (errno == ENOENT) return true;
    givesup("cannot be read: " + trouble(errno));
    return false;
  }
  std::string text;
  bool read_whole = readall(fd, &text, table_most);
  int error = errno;
  close(fd);
  if (!read_whole) {
    givesup("cannot be read: " + std::string(strerror(error)));
    return false;
  }
  std::string why;
  if (text.size() > table_most)
    why = "far too long for a table";
  else if (Table::parse(text, table, &why))
    return true;
  *table = Table();
  // The damaged table is kept beside, never lost, and never over an
  // earlier one.
  std::string aside = asidename(path_);
  if (!aside.empty() && rename(path_.c_str(), aside.c_str()) == 0) {
    say(": " + why + ": set aside as " + aside + ", and a new table begun");
    return true;
  }
  givesup(": " + why + ", and cannot be set aside: " +
          (aside.empty() ? std::string("too many set aside already") : strerror(errno)));
  return false;
}

Table ScoreFile::read() {
  Table table;
  if (lock(false)) {
    readfile(&table);
    unlock();
  }
  return table;
}

int ScoreFile::enter(const Score &score) {
  if (score.points <= 0) return -1;
  if (!lock(true)) return -2;
  Table table;
  int rank = -2;
  if (readfile(&table)) {
    rank = table.enter(score);
    if (rank >= 0 && !write(table)) rank = -2;
  }
  unlock();
  return rank;
}

// Written in full to a new file that then takes the table's place.
bool ScoreFile::write(const Table &table) {
  std::string fresh = path_ + ".new";
  // What a crash left there is ours to remove, as we hold the lock;
  // anything else there is no file of ours, and stays.
  unlink(fresh.c_str());
  int fd = openregular(fresh, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
  bool written = fd >= 0 && writeall(fd, table.text()) && fsync(fd) == 0;
  if (fd >= 0 && close(fd) != 0) written = false;
  if (written && rename(fresh.c_str(), path_.c_str()) == 0) return true;
  int error = errno;
  if (fd >= 0) unlink(fresh.c_str());
  givesup("could not be written (" + fresh + "): " + trouble(error));
  return false;
}

std::string desktopscores() {
  const char *data = getenv("XDG_DATA_HOME");
  // An XDG_DATA_HOME that is not absolute is to be ignored.
  if (data != NULL && data[0] == '/') return std::string(data) + "/blobmaze/scores";
  const char *home = getenv("HOME");
  if (home != NULL && home[0] == '/')
    return std::string(home) + "/.local/share/blobmaze/scores";
  return "";
}

}  // namespace records
