// How the player's settings read, the same for every one of them: a
// yes/no setting takes the usual words for yes and no, a number is digits
// alone, spaces round a value never matter, and a value that does not read
// is told back to the player in a line of its own, however long or odd it
// is.
//
// Plain functions of the text, with no calls into SDL and nothing read
// from the environment, so that anything can be tried on them.
#pragma once

#include <string>

namespace input {

// Whether the text is nothing but spaces (or nothing, or NULL): a setting
// so written is as good as unset.
bool blank(const char *text);

// "1", "yes", "true" and "on" are yes; "0", "no", "false" and "off" are
// no; in any case, with spaces round them.  Returns false, and leaves *on
// alone, for anything else.
bool parseswitch(const char *text, bool *on);

// A whole number from lowest to highest (both at least 0), written in
// digits alone, with spaces round it: no sign, no point, nothing after it.
// Returns false, and leaves *number alone, for anything else.
bool parsenumber(const char *text, int lowest, int highest, int *number);

// NAME=VALUE as a complaint quotes it: on one line, every byte that does
// not print shown as '?', and a long value cut short, with its length.
// A NULL value is quoted as empty.
std::string quotesetting(const char *name, const char *value);

// How much of a value a complaint quotes.
const size_t quoted_length = 40;

// A yes/no setting's value: fallback when it is unset or blank, and also
// when it does not read, which sets *complaint to a line for the player;
// *complaint is emptied otherwise.
bool switchsetting(const char *name, const char *text, bool fallback,
                   std::string *complaint);

// The one line that names every BLOBMAZE_ variable of the environment
// (NAME=VALUE strings, NULL-ended, as environ) that nothing here reads,
// most likely a setting misspelled; "" when there is none.  Each is quoted
// as a complaint quotes.
std::string unknownsettings(const char *const *environment);

}  // namespace input
