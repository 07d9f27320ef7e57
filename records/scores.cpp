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

namespace records {

namespace {

const char magic[] = "blobmaze scores 1";

bool isdate(const std::string &d) {
  if (d.size() != 10 || d[4] != '-' || d[7] != '-') return false;
  for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (d[i] < '0' || d[i] > '9') return false;
  int month = (d[5] - '0') * 10 + (d[6] - '0'), day = (d[8] - '0') * 10 + (d[9] - '0');
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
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

// Makes the folders on the way to path's folder.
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

}  // namespace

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
    size_t space = l.find(' ');
    Score s;
    if (space == std::string::npos || !points(l.substr(0, space), &s.points) ||
        !isdate(l.substr(space + 1))) {
      *why = "line " + std::to_string(line) + " is no score";
      return false;
    }
    s.date = l.substr(space + 1);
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
  for (const Score &s : scores_) out += std::to_string(s.points) + " " + s.date + "\n";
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

bool ScoreFile::readfile(Table *table) {
  FILE *file = fopen(path_.c_str(), "rb");
  if (file == NULL) {
    *table = Table();
    return errno == ENOENT;
  }
  std::string text;
  char buffer[4096];
  size_t n;
  // A table is a few hundred bytes; a file far longer is none.
  while ((n = fread(buffer, 1, sizeof buffer, file)) > 0 && text.size() < 65536)
    text.append(buffer, n);
  bool failed = ferror(file) != 0;
  fclose(file);
  std::string why;
  if (!failed && Table::parse(text, table, &why)) return true;
  if (failed) why = strerror(EIO);
  std::string aside = path_ + ".damaged";
  if (rename(path_.c_str(), aside.c_str()) == 0)
    fprintf(stderr, "blobmaze: %s is %s: set aside as %s, and a new table begun\n",
            path_.c_str(), why.c_str(), aside.c_str());
  else
    fprintf(stderr, "blobmaze: %s is %s, and cannot be set aside: %s\n", path_.c_str(),
            why.c_str(), strerror(errno));
  *table = Table();
  return true;
}

Table ScoreFile::read() {
  Table table;
  readfile(&table);
  return table;
}

int ScoreFile::enter(const Score &score) {
  if (score.points <= 0) return -1;
  auto failed = [&](const char *what) {
    fprintf(stderr, "blobmaze: could not %s %s: %s\n", what, path_.c_str(),
            strerror(errno));
    return -2;
  };
  if (!makefolders(path_)) return failed("make the folder of");
  // The lock is a file of its own: the table itself is replaced.
  std::string lockpath = path_ + ".lock";
  int lock = open(lockpath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lock < 0) return failed("lock");
  while (flock(lock, LOCK_EX) != 0)
    if (errno != EINTR) {
      close(lock);
      return failed("lock");
    }
  Table table;
  readfile(&table);
  int rank = table.enter(score);
  if (rank >= 0) {
    std::string fresh = path_ + ".new";
    int fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool written = fd >= 0 && writeall(fd, table.text()) && fsync(fd) == 0;
    if (fd >= 0 && close(fd) != 0) written = false;
    if (!written || rename(fresh.c_str(), path_.c_str()) != 0) {
      int error = errno;
      unlink(fresh.c_str());
      errno = error;
      rank = failed("write");
    }
  }
  close(lock);
  return rank;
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
