// Where the desktop keeps the player's settings between runs: a small text
// file (input/kept.h), written whole or not at all.
#pragma once

#include <string>

#include "input/kept.h"

namespace host {

// $XDG_CONFIG_HOME/blobmaze/settings, with ~/.config for $XDG_CONFIG_HOME;
// "" when neither can be known.
std::string settingspath();

// The settings at path; none kept when there is no file.  A file that is
// no settings is set aside (as path.damaged) and said so in *complaint,
// one line; *complaint is emptied otherwise.
input::Kept readsettings(const std::string &path, std::string *complaint);

// Writes the settings to a new file beside path, flushed to the disk, which
// then takes path's place: a crash leaves the old file or the new one,
// never half of either.  False with why in *complaint, and the old file as
// it was, when it cannot.
bool writesettings(const std::string &path, const input::Kept &kept,
                   std::string *complaint);

}  // namespace host
