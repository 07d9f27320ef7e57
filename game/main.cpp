// blobmaze: the program's entry, the game flow and the frame loop.

#include <SDL_mixer.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "game.h"
#include "ghosts/ghosts.h"
#include "graphics/graphics.h"
#include "maze/maze.h"
#include "sound/sound.h"

namespace {

const uint32_t frame_ms = 80;  // at most 12.5 frames a second
const int32_t new_lives = 3;

// The handheld's menu, started in place of the game when the player quits.
const char menu_dir[] = "/usr/gp2x";
const char menu_program[] = "/usr/gp2x/gp2xmenu";

struct ButtonFlag {
  int button;
  int32_t *flag;
  bool released;  // whether letting go of the button clears the flag
};

// Start and quit stay set after their buttons are let go: the flow clears
// spacebar itself, and nothing ever clears quit.
const ButtonFlag button_flags[] = {
    {button_up, &o_down, true},       {button_left, &e_down, true},
    {button_down, &k_down, true},     {button_right, &d_down, true},
    {button_start, &spacebar, false}, {button_quit, &quit, false},
    {button_sound, &q_down, true},
};

void setbutton(int button, bool pressed) {
  for (const ButtonFlag &b : button_flags)
    if (b.button == button && (pressed || b.released)) *b.flag = pressed;
}

// The seed mixes the clock with the generator's first, unseeded draw.
void seedrandom() {
  int32_t t = (int32_t)(uint32_t)time(NULL);
  int32_t r = rand();
  // A clock reading of 0 leaves nothing to divide by; the draw is used
  // whole then.
  int32_t mixed = t != 0 ? r % t : r;
  srand((uint32_t)t + (uint32_t)mixed);
}

// Waits for the start button on the start screen.  Returns false when
// the player quits instead.
bool startscreen() {
  stringplot("Press Space!", 50, 376);
  SDL_Flip(screen);
  spacebar = 0;
  for (;;) {
    if (spacebar) return true;
    if (quit) return false;
    eventdrain();
  }
}

enum FrameEnd { frame_quit, frame_caught, frame_cleared };

FrameEnd playframes() {
  for (;;) {
    playframe();
    if (quit) return frame_quit;
    if (ded == 1) return frame_caught;
    if (blobs <= 0) return frame_cleared;
  }
}

// The banners of a lost life, and of game over with it; waits for start
// or quit.
void lifelost() {
  lives = lives - 1;
  offx = camera_start_x;
  offy = camera_start_y;
  stringplot(" life lost!", 50, 430);
  if (lives <= 0) {
    GetLevel();
    stringplot(" Game Over!", 50, 400);
  }
  dudey = start_y;
  powerpill = pill_start;
  dudex = start_x;
  SDL_Flip(screen);
  spacebar = 0;
  while (!spacebar && !quit) eventdrain();
}

void menuhandover(SDL_Joystick *joystick) {
  SDL_JoystickClose(joystick);
  audioclose();
  if (chdir(menu_dir) != 0) {
    // The menu is still tried from wherever we are.
  }
  execl(menu_program, menu_program, (char *)NULL);
}

// Start screen, play, lost lives and new games, until the player quits.
// Returns the exit status when the program ends without starting the menu.
int gameflow(SDL_Joystick *joystick) {
  for (;;) {
    lives = new_lives;
    for (;;) {
      // After a lost life ded is still 1 and play resumes at once.
      if (ded == 0 && !startscreen()) return 0;
      if (quit) return 0;
      ded = 0;
      sec = SDL_GetTicks();

      FrameEnd end = playframes();
      if (end == frame_cleared) {
        GetLevel();
        continue;
      }
      if (end == frame_quit) {
        GetLevel();
      } else {
        lifelost();
        if (!quit && lives > 0) continue;
      }
      // The end of a game.
      lives = new_lives;
      score = 0;
      ded = 0;
      if (quit) {
        menuhandover(joystick);
        return 0;
      }
      break;
    }
  }
}

}  // namespace

extern "C" {

int randoon(int n) { return rand() % n + 1; }

void eventdrain(void) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_JOYBUTTONDOWN:
        setbutton(event.jbutton.button, true);
        break;
      case SDL_JOYBUTTONUP:
        setbutton(event.jbutton.button, false);
        break;
      case SDL_QUIT:
        quit = 1;
        break;
    }
  }
  // Held down, the sound button flips the switch on every drain.
  if (q_down) sound_on = sound_on ? 0 : 1;
}

void framepace(void) {
  uint32_t now = SDL_GetTicks();
  if (now < sec + frame_ms) SDL_Delay(sec + frame_ms - now);
  sec = SDL_GetTicks();
}

void playframe(void) {
  framepace();
  framesteps();
}

void framesteps(void) {
  ghostpass();
  if (ded == 0) {
    eventdrain();
    playerstep();
    // The ghosts move on every fourth frame in which nobody was caught.
    if (gcount == 0) ghostmove();
    gcount = gcount == 3 ? 0 : gcount + 1;
  }
  pickups();
  powerpilltimer();
  drawmaze();
  drawhud();
  SDL_Flip(screen);
}

}  // extern "C"

int main(int argc, char **argv) {
  for (int i = 1; i < argc; i++) {
    // "-f" and "-fullscreen" are accepted too: the game is always full
    // screen.
    if (strcmp(argv[i], "-n") == 0 || strcmp(argv[i], "-nosound") == 0) sound_on = 0;
  }

  if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0) {
    fprintf(stderr, "Couldn't initialize SDL: %s\n", SDL_GetError());
    return 1;
  }
  atexit(SDL_Quit);

  printf("Iniciada la SDL, Intentando poner el modo de Video...");
  screen = SDL_SetVideoMode(
      256, 128, 16, SDL_HWSURFACE | SDL_HWPALETTE | SDL_DOUBLEBUF | SDL_FULLSCREEN);
  if (screen == NULL) {
    fprintf(stderr, "Couldn't set 640x480x8 video mode: %s\n", SDL_GetError());
    return 1;
  }
  printf("Modo de video puesto");

  SDL_Joystick *joystick = SDL_JoystickOpen(0);
  graphicssetup();
  if (sound_on) audiosetup();
  seedrandom();
  GetLevel();
  projectionsetup();
  SDL_ShowCursor(SDL_DISABLE);

  return gameflow(joystick);
}
