// The maze: level files, the two grids, the player's step and the pickups.
#pragma once

#include <stdint.h>

#include "state.h"

// Cell codes as the level files spell them.
enum {
  cell_blob = '1',
  cell_wall = '2',
  cell_floor = '3',
  cell_pill = '4',
  cell_tile = '5',
  cell_eaten = 0  // logic code of a cell the player has eaten
};

enum {
  maze_size = 20,  // cells 1..20 along each index
  start_x = 10,
  start_y = 17,
  pill_start = 10  // power-pill frames at every level start and lost life
};

extern "C" {
void GetLevel(void);
// Logic code of (x, y); anything outside the maze reads as wall.
int32_t cellcode(int x, int y);
void playerstep(void);
void pickups(void);
void powerpilltimer(void);
}
