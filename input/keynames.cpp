// Each key's name.

#include "input/keynames.h"

#include <SDL.h>
#include <ctype.h>

namespace input {

namespace {

// Gives the words for a key number from a table, and the character itself for keys numbered by
// what they print. keyname() tries the table first, so a key listed there has its listed name even
// if it is also printable. The macros choose SDL's constants when the program is built, which lets
// one table serve both numberings.
struct Named {
  int key;
  const char *name;
};

// SDL 1.2 and the web page's SDL (1.3's numbers) name a few keys apart.
#if SDL_VERSION_ATLEAST(1, 3, 0)
#define KEYPAD(n) SDLK_KP_##n
#define LEFT_META SDLK_LGUI
#define RIGHT_META SDLK_RGUI
#define NUM_LOCK SDLK_NUMLOCKCLEAR
#define SCROLL_LOCK SDLK_SCROLLLOCK
#define PRINT SDLK_PRINTSCREEN
#else
// The digit is pasted on to the name, so KEYPAD(5) is SDLK_KP5 here and SDLK_KP_5 above; it must
// be written as a bare digit.
#define KEYPAD(n) SDLK_KP##n
#define LEFT_META SDLK_LSUPER
#define RIGHT_META SDLK_RSUPER
#define NUM_LOCK SDLK_NUMLOCK
#define SCROLL_LOCK SDLK_SCROLLOCK
#define PRINT SDLK_PRINT
#endif

const Named names[] = {
    {SDLK_UP, "Up"},
    {SDLK_DOWN, "Down"},
    {SDLK_LEFT, "Left"},
    {SDLK_RIGHT, "Right"},
    {SDLK_SPACE, "Space"},
    {SDLK_RETURN, "Return"},
    {SDLK_ESCAPE, "Escape"},
    {SDLK_TAB, "Tab"},
    {SDLK_BACKSPACE, "Backspace"},
    {SDLK_DELETE, "Delete"},
    {SDLK_INSERT, "Insert"},
    {SDLK_HOME, "Home"},
    {SDLK_END, "End"},
    {SDLK_PAGEUP, "Page Up"},
    {SDLK_PAGEDOWN, "Page Down"},
    {SDLK_F1, "F1"},
    {SDLK_F2, "F2"},
    {SDLK_F3, "F3"},
    {SDLK_F4, "F4"},
    {SDLK_F5, "F5"},
    {SDLK_F6, "F6"},
    {SDLK_F7, "F7"},
    {SDLK_F8, "F8"},
    {SDLK_F9, "F9"},
    {SDLK_F10, "F10"},
    {SDLK_F11, "F11"},
    {SDLK_F12, "F12"},
    {SDLK_LSHIFT, "Left Shift"},
    {SDLK_RSHIFT, "Right Shift"},
    {SDLK_LCTRL, "Left Ctrl"},
    {SDLK_RCTRL, "Right Ctrl"},
    {SDLK_LALT, "Left Alt"},
    {SDLK_RALT, "Right Alt"},
    {LEFT_META, "Left Meta"},
    {RIGHT_META, "Right Meta"},
    {SDLK_CAPSLOCK, "Caps Lock"},
    {NUM_LOCK, "Num Lock"},
    {SCROLL_LOCK, "Scroll Lock"},
    {PRINT, "Print"},
    {SDLK_PAUSE, "Pause"},
    {SDLK_MENU, "Menu"},
    {KEYPAD(0), "KP 0"},
    {KEYPAD(1), "KP 1"},
    {KEYPAD(2), "KP 2"},
    {KEYPAD(3), "KP 3"},
    {KEYPAD(4), "KP 4"},
    {KEYPAD(5), "KP 5"},
    {KEYPAD(6), "KP 6"},
    {KEYPAD(7), "KP 7"},
    {KEYPAD(8), "KP 8"},
    {KEYPAD(9), "KP 9"},
    {SDLK_KP_PERIOD, "KP ."},
    {SDLK_KP_DIVIDE, "KP /"},
    {SDLK_KP_MULTIPLY, "KP *"},
    {SDLK_KP_MINUS, "KP -"},
    {SDLK_KP_PLUS, "KP +"},
    {SDLK_KP_ENTER, "KP Enter"},
};

}  // namespace

std::string keyname(int key) {
  // Space (32) and Delete (127) lie just outside the range below, so their names can only come
  // from here; 97 is not listed and becomes "A".
  for (const Named &n : names)
    if (n.key == key) return n.name;
  // The keys that print a letter or a sign are numbered by it.
  if (key > ' ' && key < 127) return std::string(1, (char)toupper(key));
  // The settings screen and the card show "key" and the number in place of this.
  return "";
}

}  // namespace input
