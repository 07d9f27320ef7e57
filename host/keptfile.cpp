// Where the desktop keeps the player's settings between runs.

#include "host/keptfile.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include "records/textfile.h"

namespace host {

namespace {

// Settings are a few lines; a file far longer is none.
const size_t settings_most = 65536;

// The check handed to TextFile: "" for text that parses as settings, otherwise the reason it does
// not. What it parses is thrown away, so readsettings and keepsettings parse the text again.
std::string checksettings(const std::string &text) {
  input::Kept kept;
  std::string why;
  return input::Kept::parse(text, &kept, &why) ? "" : why;
}

// What became of the file, in one line; "" when all is well.
std::string said(const std::string &path, const records::TextFile::Outcome &o,
                 bool keeping) {
  using records::TextFile;
  std::string in = "the settings in " + path;
  // The first two tests split kinds whose wording depends on whether the caller reads or keeps.
  // The switch's unlockable case is therefore reached only when keeping, and its unreadable and
  // stuck cases only when reading.
  if (!keeping && o.kind == TextFile::unlockable)
    return in + " do not read, and could not be set aside (" +
           (o.error == EWOULDBLOCK ? std::string("another game holds them")
                                   : o.file + ": " + records::trouble(o.error)) +
           "): the defaults used";
  if (keeping && (o.kind == TextFile::unreadable || o.kind == TextFile::stuck))
    return "could not keep the settings in " + path + ": " +
           (o.kind == TextFile::stuck
                ? "they do not read (" + o.why + ")"
                : "they cannot be read (" + records::trouble(o.error) + ")") +
           ", and are left as they are";
  switch (o.kind) {
    case TextFile::good:
    case TextFile::absent:
      return "";
    case TextFile::setaside:
      return in + " could not be read (" + o.why + "): set aside as " + o.aside +
             ", and the defaults used";
    case TextFile::unreadable:
      return in + " cannot be read (" + records::trouble(o.error) +
             "): the defaults used, and the file left as it is";
    case TextFile::stuck:
      return in + " could not be read (" + o.why + "), nor set aside: " +
             (o.error == 0 ? std::string("too many set aside already")
                           : strerror(o.error)) +
             "; the defaults used";
    case TextFile::unlockable:
      // The wait is rounded up to whole seconds, so that 1500 ms would give (1500 + 999) / 1000 =
      // 2 s, not 1.
      return "could not keep the settings in " + path + ": " +
             (o.error == EWOULDBLOCK
                  ? "another game held them for more than " +
                        std::to_string((TextFile::lock_wait_ms + 999) / 1000) + " s"
                  : o.file + ": " + records::trouble(o.error));
    case TextFile::unwritten:
      return "could not keep the settings in " + path + ": " + records::trouble(o.error);
  }
  return "";
}

}  // namespace

std::string settingspath() {
  const char *config = getenv("XDG_CONFIG_HOME");
  // An XDG_CONFIG_HOME that is not absolute is to be ignored.
  if (config != NULL && config[0] == '/')
    return std::string(config) + "/blobmaze/settings";
  // HOME must be absolute as well; without it the path would hang on the working folder.
  const char *home = getenv("HOME");
  if (home != NULL && home[0] == '/')
    return std::string(home) + "/.config/blobmaze/settings";
  return "";
}

input::Kept readsettings(const std::string &path, std::string *complaint) {
  records::TextFile file(path, settings_most, checksettings);
  std::string text, why;
  records::TextFile::Outcome o = file.read(&text);
  *complaint = said(path, o, false);
  input::Kept kept;
  // Only a good file is parsed. After any other outcome the caller gets a Kept as constructed, and
  // the complaint built above tells why.
  if (o.kind == records::TextFile::good) input::Kept::parse(text, &kept, &why);
  return kept;
}

bool keepsettings(const std::string &path, const input::Kept &began,
                  const input::Kept &now, input::Kept *kept, std::string *complaint) {
  records::TextFile file(path, settings_most, checksettings);
  // Declared outside the callback, which fills it by reference, because the result is needed once
  // update has returned.
  input::Kept merged;
  records::TextFile::Outcome o =
      file.update([&](const std::string &there, std::string *fresh) {
        input::Kept theirs;
        std::string why;
        // Empty text leaves theirs as constructed, so this run's changes are merged over the
        // defaults.
        if (!there.empty()) input::Kept::parse(there, &theirs, &why);
        merged = input::Kept::merge(began, now, theirs);
        *fresh = merged.text();
        // Tells update whether the merged text differs from what the file holds.
        return *fresh != there;
      });
  *complaint = said(path, o, true);
  using records::TextFile;
  // Setting a damaged file aside counts as success here, though said still gives a complaint for
  // it. On failure *kept is left untouched, so the caller's copy stands.
  bool kept_now = o.kind == TextFile::good || o.kind == TextFile::absent ||
                  o.kind == TextFile::setaside;
  if (kept_now) *kept = merged;
  return kept_now;
}

}  // namespace host
