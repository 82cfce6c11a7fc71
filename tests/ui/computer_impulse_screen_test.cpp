// What the player sees of a computer impulse, through the real entry and
// frame loop: he starts the demo as Germany and ends his turn; when his
// new-turn banner is back, every country at war has played its turn of war
// and the map after it is written to
// <build>/screenshots/computer_impulse.png. The countries at war have moved,
// fought, bought and deployed by then.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "screen_driver.h"
#include "shell/game_lock.h"
#include "shell/settings.h"
#include "ui/dialog_stack.h"
#include "ui/new_turn_dialog.h"
#include "world/country.h"
#include "world/game.h"

namespace {

// Where each unit on the map stands, by kind (0 land, 1 air) and id, with
// its country.
struct sPlaced {
  int country, x, y;
};
using Placement = std::map<std::pair<int, int>, sPlaced>;

Placement UnitsOnTheMap(const cGame& game) {
  Placement out;
  for (const auto& u : game.landUnits) out[{0, u->id}] = {u->country, u->x, u->y};
  for (const auto& u : game.airUnits) out[{1, u->id}] = {u->country, u->x, u->y};
  return out;
}

TEST(ComputerImpulseOnScreen, AfterGermanysTurnEveryCountryAtWarPlaysItsTurnOfWar) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));
  std::atomic<int> steps{0};
  bool shot = false;
  std::set<std::wstring> atWar;
  std::set<int> atWarIds;
  Placement before, after;
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    if (p.StartDemoGame() != 5) return;
    if (!screendriver::WaitForTheMapInAHumanTurn())
      return;
    screendriver::InstallFrameShots();
    {
      // The player's preferences: the computer's pauses off, its results
      // closing themselves.
      cGameLockGuard lock;
      for (float& d : g_DelayValues) d = 0;
      g_DelayValues[DELAY_AI_COMBAT_RESULT] = 1;
      before = UnitsOnTheMap(*g_Game);
    }
    steps = 1;
    const bool ended = screendriver::EndTurnByKeys();
    if (!ended) return;
    steps = 2;
    screendriver::cImpulseDialogAnswerer answer;
    if (!screendriver::WaitUnderGameLock(
            [&] {
              if (answer()) return false;
              auto* banner = dynamic_cast<cDialogNowejTury*>(TopDialog.load());
              return banner && banner->countryId == 1 && g_Game->GetGameState() == kStateHumanTurn;
            },
            3000))
      return;
    steps = 3;
    {
      cGameLockGuard lock;
      for (const cCountry* c : g_Game->countries) {
        if (c->id != 1 && c->isActive && c->IsAtWar()) {
          atWar.insert(c->name);
          atWarIds.insert(c->id);
        }
      }
      after = UnitsOnTheMap(*g_Game);
    }
    shot = screendriver::FrameShot("computer_impulse.png");
    for (int attempt = 0; attempt < 20; ++attempt) {
      screendriver::PushClick(100, 100);
      if (screendriver::WaitUnderGameLock([] { return ModalDialogStack.empty(); }, 20)) break;
    }
    steps = 4;
  });
  EXPECT_EQ(code, 0);
  ASSERT_EQ(steps.load(), 4) << "1 set up, 2 turn ended, 3 Germany's banner back, 4 banner closed";
  EXPECT_TRUE(shot);
  ASSERT_FALSE(atWar.empty());
  // The log starts afresh when the player ends his turn: these are the
  // computer's turns after it.
  for (const std::wstring& name : atWar) {
    SCOPED_TRACE(text::WideToUtf8(name));
    EXPECT_EQ(screendriver::CountInLog((L"[AI]: " + name + L" ma wojne").c_str()), 1);
    EXPECT_GE(screendriver::CountInLog((L"[AI " + name + L"] Wyznaczam listy jednostek").c_str()), 1);
  }
  // What the player watched them do: move, fight, buy and deploy.
  int moved = 0, deployed = 0, upgrades = 0;
  for (const auto& [key, now] : after) {
    if (!atWarIds.contains(now.country)) continue;
    const auto was = before.find(key);
    if (was == before.end()) {
      ++deployed;
    } else if (was->second.x != now.x || was->second.y != now.y) {
      ++moved;
    }
  }
  for (const std::wstring& name : atWar) upgrades += screendriver::CountInLog((L"[AI]: " + name + L" - upgrading ").c_str());
  EXPECT_GT(moved, 0);
  EXPECT_GT(screendriver::CountInLog(L"Adding hex ("), 0) << "no move walked its path";
  EXPECT_GT(screendriver::CountInLog(L"===BATTLE END==="), 0);
  EXPECT_GT(upgrades, 0) << "no purchase";
  EXPECT_GT(deployed, 0);
  EXPECT_EQ(screendriver::CountInLog(L"Koniec impulsu wykonany"), 1);
  EXPECT_EQ(screendriver::CountInLog(L"==== AI THREAD FINISHED ====="), 1);
}

}  // namespace
