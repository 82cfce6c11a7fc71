// The demo with every country under the computer: one impulse played on
// the worker, then saved; the saved land units carry the computer's orders
// and the units sent somewhere went that way.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "files/demo_load_fixture.h"
#include "rules/player_controller.h"
#include "rules/worker_thread.h"
#include "shell/game_lock.h"
#include "shell/settings.h"
#include "ui/game_frame.h"
#include "units/land_unit.h"
#include "world/country.h"
#include "world/game.h"
#include "world/game_saving.h"
#include "world/hex.h"
#include "worker_stop.h"

namespace {

// Adds nothing to the loader fixture; the test uses its Load() and its log_ capture, whose
// directory also receives the saved game.
class DemoOperations : public demoload::GameLoaderTest {};

// One saved land unit: its hex, its computer order, its immediate target and its ultimate target,
// in that order.
struct sSavedUnit {
  int x, y, order, tx, ty, ux, uy;
};

// land_units.csv by unit id.
std::map<int, sSavedUnit> ReadSavedUnits(const std::string& bytes) {
  std::map<int, sSavedUnit> out;
  std::istringstream in(bytes);
  std::string line;
  while (std::getline(in, line)) {
    // Blank lines and lines starting with '#' carry no unit.
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    std::stringstream fields(line);
    for (std::string v; std::getline(fields, v, ';');) f.push_back(v);
    // A row needs at least 24 fields because column 23 is read below; shorter rows are skipped
    // rather than indexed past the end.
    if (f.size() < 24) continue;
    auto n = [&](size_t i) { return std::stoi(f[i]); };
    // Columns 0 (id), 3 and 4 (hex), 19 (order), 20 and 21 (target), 22 and 23 (ultimate target)
    // are kept. A repeated id keeps the later row; std::stoi throws on a field that is not a
    // number.
    out[n(0)] = {n(3), n(4), n(19), n(20), n(21), n(22), n(23)};
  }
  return out;
}

}  // namespace

TEST_F(DemoOperations, EveryComputerCountryOrdersItsUnitsAndTheSaveKeepsTheOrders) {
  CreateGameLock();
  ASSERT_EQ(Load(), -1);
  cGame& game = *g_Game;
  cCountry* germany = game.countries[0];
  // With every country under the computer, nobody human is left to end the impulse.
  for (cCountry* c : game.countries) c->humanControlled = false;
  std::map<int, std::pair<int, int>> before;
  for (const auto& u : game.landUnits) before[u->id] = {u->x, u->y};
  // The delays are copied, zeroed so the computer turn does not wait, and copied back once the
  // worker has stopped.
  std::vector<float> saved(g_DelayValues, g_DelayValues + kDelayCount);
  for (float& d : g_DelayValues) d = 0;

  game.controller.country = germany;
  game.SetGameState(kStateHumanTurn);
  StartWorkerThread();
  SwitchToComputerTurn();
  // With nobody human the first end of the impulse ends the game, and the
  // worker hands back.
  const auto start = std::chrono::steady_clock::now();
  double t = 0.0;
  // Frames are pumped 0.02 apart until the state is back at the human turn with the worker idle,
  // or until 240 seconds pass.
  while (!(game.GetGameState() == kStateHumanTurn && WorkerIdle()) &&
         std::chrono::steady_clock::now() - start < testutil::Seconds(240)) {
    t += 0.02;
    OnGameFrameMove(nullptr, t, 0.02f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(testutil::WorkerStops());
  std::copy(saved.begin(), saved.end(), g_DelayValues);
  ASSERT_EQ(game.GetGameState(), kStateHumanTurn);
  EXPECT_EQ(log_.Count(L"[AI]: Germany - Operational planning..."), 1);

  ASSERT_TRUE(GameSaving().SaveGame(L"Orders", true));
  const std::map<int, sSavedUnit> units =
      ReadSavedUnits(testutil::ReadBytes((log_.dir().path() / "data/save/Orders/land_units.csv").string()));
  ASSERT_FALSE(units.empty());
  int garrisons = 0, attacksOrReinforcements = 0, movedOnTheirWay = 0, buildUps = 0;
  for (const auto& [id, u] : units) {
    garrisons += u.order == AI_ORDER_GARRISON;
    attacksOrReinforcements += u.order == AI_ORDER_ATTACK_CITY || u.order == AI_ORDER_REINFORCE;
    buildUps += u.order == AI_ORDER_BUILD_UP || u.order == AI_ORDER_BUILD_UP_ARRIVED;
    // Only units going to the front or building up are checked for progress; units not present
    // before the impulse have no starting hex and are skipped.
    if (u.order != AI_ORDER_GO_TO_FRONT && u.order != AI_ORDER_BUILD_UP) continue;
    auto was = before.find(id);
    if (was == before.end()) continue;
    // The ultimate target counts only when both of its coordinates are set; otherwise the
    // immediate target does. A unit that was 5 hexes from it and is now 3 adds one.
    const bool ultimate = u.ux != -1 && u.uy != -1;
    const int tx = ultimate ? u.ux : u.tx, ty = ultimate ? u.uy : u.ty;
    movedOnTheirWay += HexDistance(u.x, u.y, tx, ty) < HexDistance(was->second.first, was->second.second, tx, ty);
  }
  EXPECT_GT(garrisons, 0);
  EXPECT_GT(attacksOrReinforcements, 0);
  EXPECT_GT(movedOnTheirWay, 0);
  EXPECT_GT(buildUps, 0) << "Germany gathers against its current target";
  // After the worker stops, no hold on the game lock may remain.
  EXPECT_EQ(TheGameLock().holdCount.load(), 0);
  DeleteGameLock();
}
