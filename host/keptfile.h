// Where the desktop keeps the player's settings between runs: a small text
// file (input/kept.h), kept as every file the layers keep is
// (records/textfile.h).
#pragma once

#include <string>

#include "input/kept.h"

namespace host {

// $XDG_CONFIG_HOME/blobmaze/settings, with ~/.config for $XDG_CONFIG_HOME;
// "" when neither can be known.
std::string settingspath();

// The settings at path; none kept when there is no file.  A file that is
// no settings is set aside (as path.damaged, .damaged.1, ...); one that
// cannot be read (a FIFO, a folder, a file the player may not read) is
// left as it is.  Either is said in *complaint, one line; *complaint is
// emptied otherwise.
input::Kept readsettings(const std::string &path, std::string *complaint);

// Keeps what this run changed, the settings that differ between began
// and now, over the settings as the file holds them then: what another
// game kept meanwhile stays, and of a setting both changed, this run's
// change, the later, wins.  *kept is the file's new settings.  False with
// why in *complaint, and the file as it was, when it cannot: a file that
// cannot be read is never replaced.
bool keepsettings(const std::string &path, const input::Kept &began,
                  const input::Kept &now, input::Kept *kept, std::string *complaint);

}  // namespace host
