// The player's step, the pickups and the power-pill timer.

#include "game.h"
#include "graphics/graphics.h"
#include "maze/maze.h"
#include "sound/sound.h"

namespace {

const int32_t blob_points = 1;
const int32_t pill_points = 10;
const int32_t pill_frames = 100;       // a pill eaten while the timer is out
const int32_t pill_extra_frames = 50;  // a pill eaten while it runs

struct Step {
  const int32_t *flag;
  int dx, dy;
};

// The buttons in the order they are looked at, and the step each gives.
const Step steps[] = {
    {&e_down, -1, 0},
    {&d_down, 1, 0},
    {&o_down, 0, -1},
    {&k_down, 0, 1},
};

void eat(int x, int y) {
  square[x][y] = cell_floor;
  squaren[x][y] = cell_eaten;
  blobs--;
}

}  // namespace

extern "C" {

void playerstep(void) {
  const Step *chosen = nullptr;
  for (const Step &s : steps) {
    if (!*s.flag) continue;
    // Two buttons at once: no step at all.
    if (chosen) return;
    chosen = &s;
  }
  if (!chosen) return;

  int x = dudex + chosen->dx, y = dudey + chosen->dy;
  if (cellcode(x, y) == cell_wall) return;
  dudex = x;
  dudey = y;
  // The camera follows, so the player's cell stays on its spot on the screen.
  offx -= 16 * (chosen->dx - chosen->dy);
  offy += 8 * (chosen->dx + chosen->dy);
}

void pickups(void) {
  if (squaren[dudex][dudey] == cell_blob) {
    eat(dudex, dudey);
    score += blob_points;
    blobeffect();
  }
  if (squaren[dudex][dudey] == cell_pill) {
    eat(dudex, dudey);
    powerpill = powerpill > 0 ? powerpill + pill_extra_frames : pill_frames;
    score += pill_points;
    pilleffect();
  }
}

void powerpilltimer(void) {
  if (powerpill > 0) {
    powerpill--;
    if (powerpill == 0) pillhalt();
  }
}

}  // extern "C"
