// The volume buttons: the sound's volume on the OSS mixer, and how long
// its new level shows on the screen (volume.c).
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// The mixer's levels go from 0 to 100 in steps of this.
#define HANDHELD_VOLUME_STEP 10
// A held button steps once on the press, again after the first wait and
// then after every repeat, while it stays held; its level shows this long
// after the last step.
#define HANDHELD_VOLUME_FIRST_MS 500
#define HANDHELD_VOLUME_REPEAT_MS 200
#define HANDHELD_VOLUME_SHOWN_MS 1000

// The next level from the current one, a step up (direction 1) or down
// (-1), onto the steps' grid and within 0-100.
int handheld_volume_next(int level, int direction);

// When the buttons held are up or down alone: the step to make now (1,
// -1), or 0 for none, given the time in milliseconds.
struct handheld_volume_keys {
  int direction;          // the button held at the last look: 1, -1, 0
  unsigned long next_ms;  // when a held button steps again
};
int handheld_volume_repeat(struct handheld_volume_keys *keys, int up, int down,
                           unsigned long now_ms);

// Each look at the buttons (buttons.c): steps the mixer's PCM volume
// when it is time.
void handheld_volume_buttons(int up, int down, unsigned long now_ms);

// The level to show at that time, or -1 for none.
int handheld_volume_shown(unsigned long now_ms);

#ifdef __cplusplus
}
#endif
