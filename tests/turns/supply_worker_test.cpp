// Supply worked out by the worker thread at the end of an impulse, while the
// main thread reads units and cities under the game lock as a frame does.
#include <gtest/gtest.h>

#include <chrono>

#include "rules/player_controller.h"
#include "rules/turn_order.h"
#include "shell/game_lock.h"
#include "shell/log_capture.h"
#include "turns/turn_fixture.h"
#include "world/map.h"
#include "worker_stop.h"

namespace {

using turntest::LiveGameLock;
using turntest::RecordingHooks;
using turntest::Spec;
using turntest::TurnGame;

TEST(SupplyOnTheWorker, TheEndOfTheImpulseSuppliesUnitsBesideTheFramesThatShowThem) {
  testutil::LogCapture log;
  LiveGameLock lock;
  RecordingHooks hooks;
  // Axis computer (1), Allied human (2), the dummy (3).
  TurnGame g({Spec(5, 100), Spec(4, 50, true), Spec(0, -1, false, 1)});
  cGame& game = g.game();
  for (sHex& h : game.map->hexes) h.controller = h.owner = 1;
  cCity& city = g.AddCity(0, 0, cCity::kRegularSupply, 1.0f, 1, 1, 1);
  cJednostkaLadowa* unit = g.Land(1, 3, 1, 0, 0);
  unit->supply = 0;
  game.controller.CreateSupplyCalculator();
  g.Act(1);
  StartWorkerThread();
  SwitchToComputerTurn();
  ASSERT_TRUE(g.WaitForState(kStateHumanTurn));

  // The human ends the turn; the worker closes the impulse.
  EndPlayerTurn();
  const auto end = std::chrono::steady_clock::now() + testutil::Seconds(60);
  // What a frame reads of the counter and the hex panel.
  volatile int shown = 0;
  while (game.GetGameState() != kStateHumanTurn && std::chrono::steady_clock::now() < end) {
    cGameLockGuard frame;
    shown = unit->supply + unit->supplySourceX + (city.supplyByCountry.empty() ? 0 : city.supplyByCountry[0]);
  }
  (void)shown;
  EXPECT_TRUE(testutil::WorkerStops());
  ASSERT_EQ(game.GetGameState(), kStateHumanTurn);
  EXPECT_EQ(log.Count(L"Rozpoczynam obliczanie zaopatrzenia..."), 1);
  EXPECT_EQ(unit->supplySourceX, 0);
  EXPECT_EQ(unit->supply, city.supplyByCountry.at(0) - HexDistance(3, 1, 0, 0));
}

}  // namespace
