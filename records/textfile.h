// How a layer keeps a small text file between runs: the best scores, the
// settings, a recording.  One set of rules, whatever the file holds:
//
// - only a regular file is opened, without waiting on it, and what was
//   opened is checked (never the name first): a FIFO, a device, a folder
//   or a link loop in the file's place is left as it is, and said;
// - a file that cannot be read, or is no file of its kind, is never
//   replaced: an unreadable one is left alone, a damaged one set aside
//   under a new name (path.damaged, then .1, .2, ...), said in one line;
// - a change is made under a lock on the file (path.lock), waited for at
//   that moment, to the text as it is then, and written whole to a new
//   file of its own (path.new-...), flushed to the disk, that then takes
//   the old one's place: two games never mix their texts nor lose each
//   other's changes, and a crash leaves the old text or the new one.
//
// The files differ only in what reads as one of them (the check given).
#pragma once

#include <stddef.h>
#include <stdio.h>

#include <functional>
#include <string>

namespace records {

// Makes the folders on the way to path's folder, as mkdir -p does.
bool makefolders(const std::string &path);

// Writes all of text to fd, however many writes it takes.
bool writeall(int fd, const std::string &text);

// Opens path without waiting on it, as a regular file only.  -1 with errno
// when it cannot be had (EISDIR for a folder, EINVAL for anything else
// that is no regular file).
int openregular(const std::string &path, int flags, int mode = 0);

// The same open, for reading, as a stream whose reads wait for the disk
// as a regular file's do: the file looked at is the file read, whatever
// is put in its place meanwhile.  NULL with openregular's errno.
FILE *readregular(const std::string &path);

// A new file beside path that no other game writes (path.new-PID-N),
// open for writing; -1 with errno when none can be made.
int opennew(const std::string &path, std::string *name);

// What errno says of a kept file, in words.
std::string trouble(int error);

class TextFile {
 public:
  // What a text reads as: "" when it is one of the file's kind, else why
  // it is none.
  typedef std::function<std::string(const std::string &text)> Check;

  // most: the longest text of the kind; a longer file is damaged.
  TextFile(const std::string &path, size_t most, const Check &check)
      : path_(path), most_(most), check_(check) {}
  ~TextFile() { unlock(); }

  enum Kind {
    good,        // the text read (or the change written)
    absent,      // no file: nothing kept yet
    setaside,    // damaged: set aside as aside, the text read as ""
    unreadable,  // left as it was: a file that cannot be read (error)
    stuck,       // damaged, and cannot be set aside (error, or none: too many)
    unlockable,  // the lock cannot be had (error; EWOULDBLOCK: held too long)
    unwritten,   // the new text could not be written (error), the old stays
  };
  struct Outcome {
    Kind kind = good;
    int error = 0;
    std::string why;    // what the check said of a damaged text
    std::string aside;  // where it went
    std::string file;   // the file a trouble is about
  };

  // The text as it is now, without the lock: each change replaces the
  // file whole.  A damaged text is set aside under the lock.
  Outcome read(std::string *text);

  // Under the lock, change is given the text as it is now ("" for none,
  // a damaged one set aside first) and returns the new text, or false to
  // write nothing.  Its folders are made first.  The outcome is the read's
  // when that failed, else the write's.
  Outcome update(
      const std::function<bool(const std::string &now, std::string *fresh)> &change);

  const std::string &path() const { return path_; }

  // How long a change waits for the lock that another game holds.
  static int lock_wait_ms;
  // Called before each flush to the disk, for a test to make it slow.
  static void (*flushing)();

 private:
  TextFile(const TextFile &) = delete;
  TextFile &operator=(const TextFile &) = delete;
  bool lock(Outcome *outcome);
  void unlock();
  // The file's text; setaside when damaged and under the lock.
  Outcome readfile(std::string *text, bool locked);
  Outcome write(const std::string &text);
  std::string path_;
  size_t most_;
  Check check_;
  int lock_ = -1;
};

}  // namespace records
