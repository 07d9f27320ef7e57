// What showing one frame costs: the game's picture blown up into the
// window, and the window shown.  Runs on whatever display SDL finds (an X
// server, or SDL_VIDEODRIVER=dummy for the scaling alone).
//
//   host_flip_bench [--benchmark_repetitions=9 ...]

#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>

#include <vector>

#include "host/host.h"
#include "host/scale.h"
#include "state.h"

// The game's state, which the host reads (its sound switch for the sign),
// here without the game.
extern "C" {
GAME_STATE(STATE_DEFINE)
}

namespace {

void Scale(benchmark::State &state) {
  int factor = (int)state.range(0);
  std::vector<Uint16> picture(256 * 128), window(256 * 128 * factor * factor);
  for (size_t i = 0; i < picture.size(); i++) picture[i] = (Uint16)(i * 2654435761u);
  for (auto _ : state) {
    host::scalepixels(picture.data(), 256 * 2, 256, 128, 2, window.data(),
                      256 * factor * 2, factor);
    benchmark::DoNotOptimize(window.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(Scale)->Arg(1)->Arg(3)->Arg(8)->Unit(benchmark::kMicrosecond);

// The game's screen is the one of its state.
void Flip(benchmark::State &state) {
  for (auto _ : state) {
    if (__wrap_SDL_Flip(screen) != 0) state.SkipWithError(SDL_GetError());
  }
}
BENCHMARK(Flip)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (__wrap_SDL_Init(SDL_INIT_VIDEO) < 0) {
    fprintf(stderr, "Couldn't initialize SDL: %s\n", SDL_GetError());
    return 1;
  }
  atexit(SDL_Quit);
  screen = __wrap_SDL_SetVideoMode(256, 128, 16, SDL_HWSURFACE | SDL_FULLSCREEN);
  if (screen == NULL) {
    fprintf(stderr, "Couldn't open the window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_FillRect(screen, NULL, SDL_MapRGB(screen->format, 40, 90, 160));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
