// Each key's name as the settings screen and the cards give it: "Up",
// "Return", "KP Enter" (the keypad's), "F2", a letter or sign as it is printed on the
// key.  The same words on the desktop and the web page, whose keyboards
// number their keys otherwise (SDL 1.2's numbers, the browser's).
#pragma once

#include <string>

namespace input {

// The key's name, or "" for a key this table does not know.
std::string keyname(int key);

}  // namespace input
