// The handheld's button device as the game's buttons (buttons.c).
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// The device's bits for the buttons marked X and Y, as its driver names
// them (GPIO C14 and C15: mmsp2-key.c of the maker's 2.4.26 kernel).
#define HANDHELD_BIT_X 14
#define HANDHELD_BIT_Y 15

// The device's buttons, numbered as the maker's first SDL 1.2.9 numbers
// them: button n from bit n, but button 14 from Y's bit and button 15
// from X's.
#define HANDHELD_DEVICE_BUTTONS 19
#define HANDHELD_VOLUME_UP 16
#define HANDHELD_VOLUME_DOWN 17
// The game's sound switch: button 15 as that SDL numbers it, so the
// button marked X.  docs/HANDHELD.md and the card's README.txt name it
// (tests/handheld/sound_button_docs.py holds them to this line).
#define HANDHELD_SOUND_BIT HANDHELD_BIT_X
#define HANDHELD_SOUND_BUTTON 113

// Whether the device's word, as one read gives it, holds the button of
// that number down (0-18, or the sound switch); any other number, never.
int handheld_button_held(unsigned long word, int button);

#ifdef __cplusplus
}
#endif
