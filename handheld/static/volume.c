// The volume buttons set the PCM volume of the OSS mixer, /dev/mixer, as
// the handheld's own programs do (its maker's kernel offers it in
// mp2520f-ac97.c): both channels at one level, in even steps from the
// level the mixer has now.
#include "volume.h"

#include <fcntl.h>
#include <linux/soundcard.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

int handheld_volume_next(int level, int direction) {
  if (level < 0) level = 0;
  if (level > 100) level = 100;
  if (direction > 0)
    level = (level / HANDHELD_VOLUME_STEP + 1) * HANDHELD_VOLUME_STEP;
  else if (direction < 0)
    level = ((level + HANDHELD_VOLUME_STEP - 1) / HANDHELD_VOLUME_STEP - 1) *
            HANDHELD_VOLUME_STEP;
  if (level < 0) level = 0;
  if (level > 100) level = 100;
  return level;
}

int handheld_volume_repeat(struct handheld_volume_keys *keys, int up, int down,
                           unsigned long now_ms) {
  int direction = up && !down ? 1 : down && !up ? -1 : 0;
  if (direction != keys->direction) {
    keys->direction = direction;
    keys->next_ms = now_ms + HANDHELD_VOLUME_FIRST_MS;
    return direction;
  }
  if (direction == 0 || (long)(now_ms - keys->next_ms) < 0) return 0;
  keys->next_ms += HANDHELD_VOLUME_REPEAT_MS;
  // After a long gap between looks, one step and the pace from now.
  if ((long)(now_ms - keys->next_ms) >= 0)
    keys->next_ms = now_ms + HANDHELD_VOLUME_REPEAT_MS;
  return direction;
}

static struct handheld_volume_keys keys;
static int mixer = -1;
static int shown = -1;
static unsigned long shown_until;

static int open_mixer(void) {
  const char *path = getenv("BLOBMAZE_MIXER_DEVICE");
  if (mixer >= 0) return mixer;
  mixer = open(path && *path ? path : "/dev/mixer", O_RDWR);
  // Not for the menu, which the game starts when the player quits.
  if (mixer >= 0) fcntl(mixer, F_SETFD, FD_CLOEXEC);
  return mixer;
}

void handheld_volume_buttons(int up, int down, unsigned long now_ms) {
  int direction = handheld_volume_repeat(&keys, up, down, now_ms);
  int both, level;
  if (direction == 0 || open_mixer() < 0) return;
  if (ioctl(mixer, SOUND_MIXER_READ_PCM, &both) < 0) return;
  // The louder channel is the level a player hears.
  level = both & 0xff;
  if ((both >> 8 & 0xff) > level) level = both >> 8 & 0xff;
  level = handheld_volume_next(level, direction);
  both = level | level << 8;
  if (ioctl(mixer, SOUND_MIXER_WRITE_PCM, &both) < 0) return;
  shown = level;
  shown_until = now_ms + HANDHELD_VOLUME_SHOWN_MS;
}

int handheld_volume_shown(unsigned long now_ms) {
  if (shown < 0 || (long)(now_ms - shown_until) >= 0) return -1;
  return shown;
}
