// The start of a benchmark that loads or plays the game.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "shell/console_log.h"

// No window and no sound device are needed; the log opens where the
// benchmark starts, never inside a game folder, and stays off the terminal.
inline int RunHeadlessBenchmarks(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  ConsoleLog();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
