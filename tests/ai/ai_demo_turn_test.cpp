// The demo loaded through the real loader with Germany under the player:
// when he ends his turn, every other country plays its computer turn on the
// worker, at war or at peace, and the game comes back to him.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "ai_demo_turns.h"
#include "files/demo_load_fixture.h"
#include "rules/turn_order.h"
#include "rules/worker_thread.h"
#include "shell/game_lock.h"
#include "shell/settings.h"
#include "ui/game_frame.h"
#include "units/land_unit.h"
#include "world/country.h"
#include "world/game.h"
#include "worker_stop.h"

namespace {

class DemoComputerTurn : public demoload::GameLoaderTest {};

}  // namespace

TEST_F(DemoComputerTurn, EndingGermanysTurnPlaysEveryComputerCountryAndGivesTheTurnBack) {
  CreateGameLock();
  ASSERT_EQ(Load(), -1);
  cGame& game = *g_Game;
  cCountry* germany = game.countries[0];
  ASSERT_EQ(germany->name, L"Germany");
  for (cCountry* c : game.countries) c->humanControlled = c == germany;
  // The human watches every move, deployment and replacement: no pauses.
  std::vector<float> saved(g_DelayValues, g_DelayValues + kDelayCount);
  for (float& d : g_DelayValues) d = 0;
  game.controller.country = germany;
  game.SetGameState(kStateHumanTurn);
  StartWorkerThread();
  EndPlayerTurn();
  // The main thread's frames until the game is Germany's again.
  const auto start = std::chrono::steady_clock::now();
  double t = 0.0;
  while (!(game.GetGameState() == kStateHumanTurn && game.controller.country == germany && WorkerIdle()) &&
         std::chrono::steady_clock::now() - start < testutil::Seconds(120)) {
    t += 0.02;
    OnGameFrameMove(nullptr, t, 0.02f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(game.GetGameState(), kStateHumanTurn);
  EXPECT_EQ(game.controller.country, germany);
  EXPECT_TRUE(testutil::WorkerStops());
  std::copy(saved.begin(), saved.end(), g_DelayValues);

  const std::vector<std::wstring> lines = log_.Lines();
  for (const wchar_t* name : {L"Poland", L"France", L"United Kingdom"}) {
    SCOPED_TRACE(testing::Message() << text::WideToUtf8(name));
    EXPECT_EQ(log_.Count(L"[AI]: " + std::wstring(name) + L" ma wojne"), 1);
    EXPECT_TRUE(testutil::AnyLineStartsWith(lines, L"Kraj ID = ") &&
                log_.Count(L"[AI " + std::wstring(name) + L"] Wyznaczam listy jednostek") >= 2);
  }
  EXPECT_EQ(log_.Count(L"[AI]: Italy nie ma wojny"), 1);
  // Every country that takes turns, but Germany, ended one; the fronts were
  // drawn.
  long players = 0;
  for (const cCountry* c : game.countries) players += c != germany && c->isActive && c->politicalStrength != -1;
  EXPECT_EQ(log_.Count(L"[AI]: Ending turn"), players);
  EXPECT_TRUE(testutil::AnyLineStartsWith(lines, L"FRONT: Front miasta "));
  // Nothing the computer's turns reach is missing (the end of the impulse
  // has parts of its own still to come).
  bool inTurn = false;
  for (const std::wstring& line : lines) {
    if (line.starts_with(L"[AI")) inTurn = true;
    if (inTurn) {
      EXPECT_EQ(line.find(L"not available yet"), std::wstring::npos) << text::WideToUtf8(line);
    }
    if (line == L"[AI]: Ending turn") inTurn = false;
  }
  EXPECT_EQ(TheGameLock().holdCount.load(), 0);
  DeleteGameLock();
}

TEST_F(DemoComputerTurn, PolandAndFranceAttackGermanUnitsWhenTheirThresholdsLetThem) {
  CreateGameLock();
  ASSERT_EQ(Load(), -1);
  cGame& game = *g_Game;
  cCountry* germany = game.countries[0];
  for (cCountry* c : game.countries) {
    c->humanControlled = c == germany;
    if (c->name == L"Poland" || c->name == L"France") {
      // Any odds will do, and no attack counts as exposed.
      c->aiSettings.MultipleSideAttackPreferences[0] = 1;
      c->aiSettings.OneSideAttackPreferences[0] = 1;
      c->aiSettings.MaxSafeMoveCost = 999;
      // Nothing bought: the battle met is the one these units make.
      c->productionPoints = 0;
    }
  }
  std::map<std::wstring, int> before;
  for (const auto& u : game.landUnits) {
    if (u->country == germany->id) before[u->name] = u->strength;
  }
  std::vector<float> saved(g_DelayValues, g_DelayValues + kDelayCount);
  for (float& d : g_DelayValues) d = 0;
  const bool back = aitest::PlayComputerTurnsUntilBack(game, germany);
  std::copy(saved.begin(), saved.end(), g_DelayValues);
  EXPECT_TRUE(back);

  const std::vector<std::wstring> lines = log_.Lines();
  EXPECT_GE(log_.Count(L"[AI] ATAKI WIELOKIERUNKOWE"), 2);
  // The plan carried out is printed last before its battle; its target is
  // German, and the battle left its mark on it.
  std::wstring target;
  bool fought = false;
  for (const std::wstring& line : lines) {
    if (line.starts_with(L"Cel: ")) target = line.substr(5, line.find(L" (") - 5);
    if (line == L"===BATTLE END===") {
      fought = true;
      break;
    }
  }
  ASSERT_TRUE(fought);
  EXPECT_TRUE(testutil::AnyLineStartsWith(lines, L"[AI Poland] == Wydruk planu ataku ==") ||
              testutil::AnyLineStartsWith(lines, L"[AI France] == Wydruk planu ataku =="));
  ASSERT_TRUE(before.count(target)) << text::WideToUtf8(target);
  const cJednostkaLadowa* after = nullptr;
  for (const auto& u : game.landUnits) {
    if (u->name == target && u->country == germany->id) after = u.get();
  }
  EXPECT_TRUE(!after || after->strength < before[target]) << text::WideToUtf8(target);
  EXPECT_EQ(TheGameLock().holdCount.load(), 0);
  DeleteGameLock();
}
