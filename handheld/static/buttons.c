/* The handheld's built-in controls as SDL joystick 0, ahead of whatever
   SDL's Linux joystick driver finds (USB pads), which come after.

   The controls are a character device, /dev/GPIO (mmsp2-key.c in the
   handheld maker's 2.4 kernel): every read of four bytes gives the
   buttons held now, one bit each, 1 for held: bits 0-7 the stick's eight
   directions, 8-15 the buttons, 16 volume up, 17 volume down, 18 the
   stick's push.  The bits above stay 1 whatever is held (on the first
   model the driver widens an inverted byte to a long), so they are no
   buttons.  The driver names bit 14 X and bit 15 Y (GPIO C14 and C15),
   as the buttons are marked.  Which bit is which button number is the
   maker's first SDL 1.2.9 (its joystick/linux/SDL_sysjoystick.c), which
   the handheld's programs of its time follow: bit n is button n, but for
   buttons 14 and 15, which it reads from bits 15 (Y) and 14 (X).  Button
   15, so the button marked X, is the game's sound switch, button 113, as
   well; the volume buttons also set the sound's volume (volume.c).

   BLOBMAZE_BUTTON_DEVICE names another file to read in its place (the
   tests' stand-in). */
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "../../joystick/SDL_joystick_c.h"
#include "../../joystick/SDL_sysjoystick.h"
#include "SDL_config.h"
#include "SDL_events.h"
#include "SDL_joystick.h"
#include "SDL_timer.h"
#include "controls.h"
#include "volume.h"

/* SDL's Linux joystick driver, built with these names (CMakeLists.txt). */
int LINUX_JoystickInit(void);
const char *LINUX_JoystickName(int index);
int LINUX_JoystickOpen(SDL_Joystick *joystick);
void LINUX_JoystickUpdate(SDL_Joystick *joystick);
void LINUX_JoystickClose(SDL_Joystick *joystick);
void LINUX_JoystickQuit(void);

#define BUTTON_DEVICE "/dev/GPIO"
#define BUTTONS (HANDHELD_SOUND_BUTTON + 1)

int handheld_button_held(unsigned long word, int button) {
  if (button == HANDHELD_SOUND_BUTTON) return (int)(word >> HANDHELD_SOUND_BIT & 1);
  if (button == 14) return (int)(word >> HANDHELD_BIT_Y & 1);
  if (button == 15) return (int)(word >> HANDHELD_BIT_X & 1);
  if (button < 0 || button >= HANDHELD_DEVICE_BUTTONS) return 0;
  return (int)(word >> button & 1);
}

static int device = -1;        /* the controls, or -1: none */
static SDL_Joystick *controls; /* joystick 0 while open */
static unsigned long held;     /* the word of the last read */

static int others(void) { return device >= 0 ? 1 : 0; }

int SDL_SYS_JoystickInit(void) {
  const char *path = getenv("BLOBMAZE_BUTTON_DEVICE");
  int found;
  device = open(path && *path ? path : BUTTON_DEVICE, O_RDONLY | O_NONBLOCK);
  /* Not for the menu, which the game starts when the player quits. */
  if (device >= 0) fcntl(device, F_SETFD, FD_CLOEXEC);
  found = LINUX_JoystickInit();
  if (found < 0) found = 0;
  return found + others();
}

const char *SDL_SYS_JoystickName(int index) {
  if (index < others()) return "handheld buttons";
  return LINUX_JoystickName(index - others());
}

int SDL_SYS_JoystickOpen(SDL_Joystick *joystick) {
  int result;
  if (joystick->index < others()) {
    joystick->nbuttons = BUTTONS;
    joystick->hwdata = NULL;
    controls = joystick;
    held = 0;
    return 0;
  }
  /* The Linux driver counts its own devices from 0. */
  joystick->index -= others();
  result = LINUX_JoystickOpen(joystick);
  joystick->index += others();
  return result;
}

static void report(SDL_Joystick *joystick, int button, int down) {
  if (joystick->buttons[button] != down)
    SDL_PrivateJoystickButton(joystick, (Uint8)button, down ? SDL_PRESSED : SDL_RELEASED);
}

void SDL_SYS_JoystickUpdate(SDL_Joystick *joystick) {
  unsigned long now = 0;
  Uint32 word;
  int button;
  if (joystick != controls) {
    LINUX_JoystickUpdate(joystick);
    return;
  }
  /* The device answers every read with the buttons held now; a plain
     file (the stand-in) is read from its start again. */
  lseek(device, 0, SEEK_SET);
  if (read(device, &word, sizeof word) == sizeof word)
    now = word;
  else
    now = held;
  handheld_volume_buttons(handheld_button_held(now, HANDHELD_VOLUME_UP),
                          handheld_button_held(now, HANDHELD_VOLUME_DOWN),
                          SDL_GetTicks());
  if (now == held) return;
  for (button = 0; button < HANDHELD_DEVICE_BUTTONS; button++)
    report(joystick, button, handheld_button_held(now, button));
  report(joystick, HANDHELD_SOUND_BUTTON,
         handheld_button_held(now, HANDHELD_SOUND_BUTTON));
  held = now;
}

void SDL_SYS_JoystickClose(SDL_Joystick *joystick) {
  if (joystick == controls) {
    controls = NULL;
    return;
  }
  LINUX_JoystickClose(joystick);
}

void SDL_SYS_JoystickQuit(void) {
  if (device >= 0) close(device);
  device = -1;
  LINUX_JoystickQuit();
}
