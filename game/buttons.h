// The handheld's buttons as SDL reports them on joystick 0: what the game
// reads, and what the layers around it turn their keys and pads into.
#pragma once

enum {
  button_up = 0,      // o_down: towards the lower second grid index
  button_left = 2,    // e_down: towards the lower first grid index
  button_down = 4,    // k_down: towards the higher second grid index
  button_right = 6,   // d_down: towards the higher first grid index
  button_start = 8,   // spacebar
  button_quit = 9,    // quit
  button_sound = 113  // q_down: the sound switch
};
