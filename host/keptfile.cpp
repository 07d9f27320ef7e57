// Where the desktop keeps the player's settings between runs.

#include "host/keptfile.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "records/scores.h"

namespace host {

using records::makefolders;
using records::writeall;

std::string settingspath() {
  const char *config = getenv("XDG_CONFIG_HOME");
  // An XDG_CONFIG_HOME that is not absolute is to be ignored.
  if (config != NULL && config[0] == '/')
    return std::string(config) + "/blobmaze/settings";
  const char *home = getenv("HOME");
  if (home != NULL && home[0] == '/')
    return std::string(home) + "/.config/blobmaze/settings";
  return "";
}

input::Kept readsettings(const std::string &path, std::string *complaint) {
  complaint->clear();
  input::Kept kept;
  FILE *file = fopen(path.c_str(), "rbe");
  if (file == NULL) return kept;
  std::string text;
  char buffer[4096];
  size_t n;
  // Settings are a few lines; a file far longer is none.
  while ((n = fread(buffer, 1, sizeof buffer, file)) > 0 && text.size() < 65536)
    text.append(buffer, n);
  bool failed = ferror(file) != 0;
  fclose(file);
  std::string why;
  if (!failed && input::Kept::parse(text, &kept, &why)) return kept;
  if (failed) why = strerror(EIO);
  std::string aside = path + ".damaged";
  if (rename(path.c_str(), aside.c_str()) == 0)
    *complaint = "the settings in " + path + " could not be read (" + why +
                 "): set aside as " + aside + ", and the defaults used";
  else
    *complaint = "the settings in " + path + " could not be read (" + why +
                 "), nor set aside: " + strerror(errno) + "; the defaults used";
  return input::Kept();
}

bool writesettings(const std::string &path, const input::Kept &kept,
                   std::string *complaint) {
  complaint->clear();
  std::string fresh = path + ".new";
  bool written = false;
  if (makefolders(path)) {
    int fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    written = fd >= 0 && writeall(fd, kept.text()) && fsync(fd) == 0;
    if (fd >= 0 && close(fd) != 0) written = false;
    written = written && rename(fresh.c_str(), path.c_str()) == 0;
  }
  if (written) return true;
  int error = errno;
  unlink(fresh.c_str());
  *complaint = "could not keep the settings in " + path + ": " + strerror(error);
  return false;
}

}  // namespace host
