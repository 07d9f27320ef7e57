// The handheld's button device as the game's buttons (buttons.c).
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// The device's buttons, numbered as the handheld's own SDL numbers them.
#define HANDHELD_DEVICE_BUTTONS 19
#define HANDHELD_Y_BUTTON 15
#define HANDHELD_VOLUME_UP 16
#define HANDHELD_VOLUME_DOWN 17
// The game's sound switch, which the Y button is as well.
#define HANDHELD_SOUND_BUTTON 113

// Whether the device's word, as one read gives it, holds the button of
// that number down (0-18, or the sound switch); any other number, never.
int handheld_button_held(unsigned long word, int button);

#ifdef __cplusplus
}
#endif
