// Plays the computer countries' turns of a loaded demo on the worker while
// this thread serves the main thread's frames.
#pragma once

#include <chrono>
#include <thread>

#include "rules/turn_order.h"
#include "rules/worker_thread.h"
#include "ui/game_frame.h"
#include "world/country.h"
#include "world/game.h"
#include "worker_stop.h"

namespace aitest {

// The turns of the computer countries after the human's, the main thread's
// frames served until his turn is back; false after two minutes.
inline bool PlayComputerTurnsUntilBack(cGame& game, cCountry* human) {
  game.controller.country = human;
  game.SetGameState(kStateHumanTurn);
  StartWorkerThread();
  EndPlayerTurn();
  const auto start = std::chrono::steady_clock::now();
  double t = 0.0;
  while (!(game.GetGameState() == kStateHumanTurn && game.controller.country == human && WorkerIdle()) &&
         std::chrono::steady_clock::now() - start < testutil::Seconds(120)) {
    t += 0.02;
    OnGameFrameMove(nullptr, t, 0.02f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const bool back = game.GetGameState() == kStateHumanTurn && game.controller.country == human;
  return testutil::WorkerStops() && back;
}

}  // namespace aitest
