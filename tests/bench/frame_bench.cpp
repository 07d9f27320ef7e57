// What one frame of play costs, without its pacing: the ghost pass, the
// drain, the steps, the pickups, the drawing of the maze and the HUD, and
// the flip, on the dummy video driver with the game's own pictures and
// levels, read from the source tree it was built from (from any folder).
//
//   frame_bench                   Google Benchmark timings
//   frame_bench --frames N        just N frames, for callgrind to count

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "game.h"
#include "ghosts/ghosts.h"
#include "graphics/graphics.h"
#include "maze/maze.h"

namespace {

void startgame() {
  if (chdir(BLOBMAZE_SOURCE_DIR) != 0) abort();
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (SDL_Init(SDL_INIT_VIDEO) < 0) abort();
  screen = SDL_SetVideoMode(
      256, 128, 16, SDL_HWSURFACE | SDL_HWPALETTE | SDL_DOUBLEBUF | SDL_FULLSCREEN);
  if (!screen) abort();
  graphicssetup();
  srand(1);
  GetLevel();
  projectionsetup();
  lives = 3;
}

// The player walks back and forth along the start row, so that the view
// scrolls and blobs are eaten; the ghosts wander as they do.
void frame(long n) {
  d_down = (n / 8) % 2 == 0;
  e_down = !d_down;
  framesteps();
  if (blobs <= 0) GetLevel();
}

void BM_Frame(benchmark::State &state) {
  long n = 0;
  for (auto _ : state) frame(n++);
}
BENCHMARK(BM_Frame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char **argv) {
  startgame();
  if (argc == 3 && strcmp(argv[1], "--frames") == 0) {
    long frames = atol(argv[2]);
    for (long n = 0; n < frames; n++) frame(n);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
