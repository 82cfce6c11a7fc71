// The loaded demo with Germany under the computer: its orders, given on the
// worker thread, move German units through the game frame's animation, and
// an order toward a Polish city finds its way over the city graph once the
// city is German.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "files/demo_load_fixture.h"
#include "rules/player_controller.h"
#include "shell/settings.h"
#include "turn_fixture.h"
#include "ui/game_frame.h"
#include "world/city.h"
#include "world/map.h"
#include "worker_stop.h"

namespace {

class DemoComputerMoves : public demoload::GameLoaderTest {
protected:
  cJednostkaLadowa* UnitAt(int x, int y) {
    cJednostka* u = g_Game->map->GetHex(x, y)->unit;
    return u && u->country == 1 ? dynamic_cast<cJednostkaLadowa*>(u) : nullptr;
  }
};

struct sDemoMoveResult {
  std::pair<int, int> from, to;
  int distanceBefore = 0, distanceAfter = 0;
  bool result = false;
};

}  // namespace

TEST_F(DemoComputerMoves, GermanOrdersOnTheWorkerAreWalkedByTheFrameAndFindTheirCityPaths) {
  turntest::LiveGameLock lock;
  ASSERT_EQ(Load(), -1);
  cGame& game = *g_Game;
  cCountry* germany = game.countries[0];
  cCountry* poland = game.countries[4];
  ASSERT_EQ(poland->name, L"Poland");
  for (cCountry* c : game.countries) c->humanControlled = c == poland;
  game.countryAIs.clear();
  for (cCountry* c : game.countries) game.countryAIs.push_back(new turntest::ScriptedAI(c));
  auto* germanAI = static_cast<turntest::ScriptedAI*>(game.countryAIs[0]);
  const float between = g_DelayValues[DELAY_AI_MOVE_BETWEEN], after = g_DelayValues[DELAY_AI_MOVE_AFTER];
  g_DelayValues[DELAY_AI_MOVE_BETWEEN] = 0;
  g_DelayValues[DELAY_AI_MOVE_AFTER] = 0;
  game.controller.showActions = true;

  // From the scenario: infantry at (42,20), armour at (45,24) supplied from
  // Prague, infantry at (46,27); Warsaw (50,22), Lodz (48,23), Breslau (44,24).
  cJednostkaLadowa* infantry = UnitAt(42, 20);
  cJednostkaLadowa* armour = UnitAt(45, 24);
  cJednostkaLadowa* aside = UnitAt(46, 27);
  ASSERT_TRUE(infantry && armour && aside);
  for (cJednostkaLadowa* u : {infantry, armour, aside}) u->visibility = 6;
  // Supplied from Prague rather than Breslau, so that its order path runs
  // through a city before Lodz.
  armour->supplySourceX = 40;
  armour->supplySourceY = 25;
  sDemoMoveResult moveTo, toward, moveAside;
  int refusedOrder = -1;
  std::vector<int> order;
  auto run = [](cJednostkaLadowa* u, int tx, int ty, sDemoMoveResult& r, auto&& move) {
    r.from = {u->x, u->y};
    r.distanceBefore = HexDistance(u->x, u->y, tx, ty);
    r.result = move();
    r.to = {u->x, u->y};
    r.distanceAfter = HexDistance(u->x, u->y, tx, ty);
  };
  germanAI->turn = [&](cCountry&) {
    run(infantry, 50, 22, moveTo, [&] {
      infantry->ComputeMovementRange(true);
      return infantry->MoveTo(50, 22);
    });
    run(armour, 48, 23, toward, [&] {
      armour->MoveToward(48, 23);
      return true;
    });
    run(aside, 46, 27, moveAside, [&] { return aside->MoveAside(); });

    armour->BuildOrderPath(6, 48, 23, 2);
    refusedOrder = armour->aiOrder;
    {
      cGameLockGuard guard;
      game.map->GetHex(48, 23)->controller = 1;  // Lodz taken
    }
    armour->BuildOrderPath(6, 48, 23, 2);
    order = {armour->aiOrder, armour->aiTargetX, armour->aiTargetY, armour->aiUltimateTargetX,
             armour->aiUltimateTargetY};
  };
  game.controller.country = germany;
  germany->finishedTurn = false;
  StartWorkerThread();
  SwitchToComputerTurn();
  // The main thread's frames until the game comes back to the human.
  const auto start = std::chrono::steady_clock::now();
  double t = 0.0;
  while (game.GetGameState() != kStateHumanTurn && std::chrono::steady_clock::now() - start < testutil::Seconds(120)) {
    t += 0.02;
    OnGameFrameMove(nullptr, t, 0.02f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(game.GetGameState(), kStateHumanTurn);
  EXPECT_TRUE(testutil::WorkerStops());
  g_DelayValues[DELAY_AI_MOVE_BETWEEN] = between;
  g_DelayValues[DELAY_AI_MOVE_AFTER] = after;
  ASSERT_EQ(germanAI->turns.load(), 1);

  EXPECT_TRUE(moveTo.result);
  EXPECT_LT(moveTo.distanceAfter, moveTo.distanceBefore) << "MoveTo goes as near Warsaw as it can";
  EXPECT_LT(toward.distanceAfter, toward.distanceBefore) << "MoveToward closes on Lodz";
  EXPECT_GT(armour->actionPoints, 0) << "and leaves points";
  EXPECT_TRUE(moveAside.result);
  EXPECT_EQ(HexDistance(moveAside.from.first, moveAside.from.second, moveAside.to.first, moveAside.to.second), 1);
  for (cJednostkaLadowa* u : {infantry, armour, aside}) EXPECT_EQ(game.map->GetHex(u->x, u->y)->unit, u);
  EXPECT_EQ(log_.Count(L"---- Game state = 10"), 3);
  // Each watched move has the view follow the unit before it is handed over.
  const std::vector<std::wstring> lines = log_.Lines();
  int handOvers = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != L"---- Game state = 10") continue;
    ++handOvers;
    // Back to the move before (or the start of the phase): the path's lines
    // and the animation's hand-back may come in between.
    bool centred = false;
    for (size_t j = i; j-- > 0 && lines[j] != L"---- Game state = 10" && lines[j] != L"==== STARTING AI THREAD =====";)
      centred = centred || lines[j] == L"CenterAtHex";
    EXPECT_TRUE(centred) << "move " << handOvers;
  }
  EXPECT_TRUE(testutil::AnyLineStartsWith(log_.Lines(), L"Adding hex ("));
  EXPECT_EQ(log_.Count(L"Pole jest poza zasięgiem ruchu jednostki"), 1) << "Warsaw is beyond the infantry's reach";

  EXPECT_EQ(refusedOrder, 0) << "no path into a city Poland holds";
  EXPECT_EQ(log_.Count(L"ERROR: Nie znaleziono sciezki dla rozkazu nr 6"), 1);
  // Prague, Breslau, Lodz: the first city on the way is the target.
  EXPECT_EQ(order, (std::vector<int>{6, 44, 24, 48, 23}));
  EXPECT_EQ(TheGameLock().holdCount.load(), 0);
}
