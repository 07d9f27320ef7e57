/* The handheld's built-in controls as SDL joystick 0, ahead of whatever
   SDL's Linux joystick driver finds (USB pads), which come after.

   The controls are a character device, /dev/GPIO: every read of four
   bytes gives the buttons held now, one bit each, in the numbering the
   game's buttons use (0 up, 1 up-left, 2 left, 3 down-left, 4 down,
   5 down-right, 6 right, 7 up-right, 8 start, 9 select, 10 L, 11 R,
   12 A, 13 B, 14 X, 15 Y, 22 volume down, 23 volume up, 27 the stick's
   push).  Each bit is reported as the button of its number; the game's
   sound switch, button 113, is the Y button as well.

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

/* SDL's Linux joystick driver, built with these names (CMakeLists.txt). */
int LINUX_JoystickInit(void);
const char *LINUX_JoystickName(int index);
int LINUX_JoystickOpen(SDL_Joystick *joystick);
void LINUX_JoystickUpdate(SDL_Joystick *joystick);
void LINUX_JoystickClose(SDL_Joystick *joystick);
void LINUX_JoystickQuit(void);

#define BUTTON_DEVICE "/dev/GPIO"
#define SOUND_BUTTON 113
#define Y_BIT 15
#define BUTTONS (SOUND_BUTTON + 1)

static int device = -1;        /* the controls, or -1: none */
static SDL_Joystick *controls; /* joystick 0 while open */
static Uint32 held;            /* the bits of the last read */

static int others(void) { return device >= 0 ? 1 : 0; }

int SDL_SYS_JoystickInit(void) {
  const char *path = getenv("BLOBMAZE_BUTTON_DEVICE");
  int found;
  device = open(path && *path ? path : BUTTON_DEVICE, O_RDONLY | O_NONBLOCK);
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
  Uint32 now;
  int bit;
  if (joystick != controls) {
    LINUX_JoystickUpdate(joystick);
    return;
  }
  /* The device answers every read with the buttons held now; a plain
     file (the stand-in) is read from its start again. */
  lseek(device, 0, SEEK_SET);
  if (read(device, &now, sizeof now) != sizeof now || now == held) return;
  for (bit = 0; bit < 32; bit++) report(joystick, bit, now >> bit & 1);
  report(joystick, SOUND_BUTTON, now >> Y_BIT & 1);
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
