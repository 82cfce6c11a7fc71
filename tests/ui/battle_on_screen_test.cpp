// A land battle of the started demo game, played through the real entry and
// frame loop: a German unit is selected beside a Polish one, a second one
// is moved next to the defender and added, the attack panel shows the plan
// and its odds, and a click on the defender overruns it: the result dialog
// shows over the map with the destroyed defender's icon, and the unit is gone
// from the map, the plan and the selection. Both screens are written to
// <build>/screenshots/attack_panel.png and combat_result.png.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "gui/edit_box.h"
#include "gui/memo.h"
#include "platform/device.h"
#include "platform/gfx_offscreen.h"
#include "world/assault_plan.h"
#include "rules/player_controller.h"
#include "screen_driver.h"
#include "shell/game_lock.h"
#include "shell/helpers.h"
#include "shell/settings.h"
#include "ui/dialog_stack.h"
#include "ui/panels.h"
#include "units/land_unit.h"
#include "world/game.h"
#include "world/hex.h"
#include "world/map.h"

namespace {

constexpr int kBattleGermany = 1, kBattlePoland = 5;

cJednostkaLadowa* BattleUnitAt(int x, int y) {
  const sHex* h = g_Game->map->IsInside(x, y) ? g_Game->map->GetHex(x, y) : nullptr;
  return h ? dynamic_cast<cJednostkaLadowa*>(h->unit) : nullptr;
}

bool BattleIsLive(const cUnit* u) {
  for (const auto& l : g_Game->landUnits)
    if (l.get() == u) return true;
  return false;
}

struct sBattleFound {
  int dx = -1, dy = -1, ax = -1, ay = -1;
  std::vector<std::pair<int, int>> seconds;  // German units two hexes from the defender
};

// A Polish land unit with a German one beside it that has action points,
// and the German units with points two hexes away, the strongest mover first.
sBattleFound BattleFindUnits() {
  sBattleFound f;
  cGameLockGuard lock;
  for (const auto& d : g_Game->landUnits) {
    if (d->country != kBattlePoland || !d->IsOnMap()) continue;
    f = {};
    std::vector<std::pair<int, const cJednostkaLadowa*>> far;
    for (const auto& a : g_Game->landUnits) {
      if (a->country != kBattleGermany || !a->IsOnMap() || a->actionPoints <= 0) continue;
      const int distance = HexDistance(a->x, a->y, d->x, d->y);
      if (distance == 1 && f.ax < 0) {
        f.ax = a->x;
        f.ay = a->y;
      } else if (distance == 2) {
        far.push_back({-a->actionPoints, a.get()});
      }
    }
    if (f.ax < 0 || far.empty()) continue;
    std::stable_sort(far.begin(), far.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    for (const auto& [ap, u] : far) f.seconds.push_back({u->x, u->y});
    f.dx = d->x;
    f.dy = d->y;
    return f;
  }
  return {};
}

// The attack planned by clicks: the attacker, then the defender. A map
// click is answered at the next frame: the defender is clicked only once the
// attacker is the selection, or both clicks land in one frame.
bool BattlePlan(screendriver::Player& p, const sBattleFound& f) {
  auto attackerSelected = [&f] {
    const sHex* hex = g_Game->controller.selectedHex;
    return hex && hex->x == f.ax && hex->y == f.ay;
  };
  return p.Until(L"Player action: new assault plan created", [&] {
    if (!screendriver::WaitUnderGameLock(attackerSelected, 1)) {
      screendriver::ClickHex(f.ax, f.ay);
      screendriver::WaitUnderGameLock(attackerSelected, 50);
    }
    screendriver::ClickHex(f.dx, f.dy);
  });
}

TEST(BattleOnScreen, APlanOfTwoAttackersShowsItsOddsAndTheBattleItsResult) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));
  // The result waits for the player, so that its screenshot can be taken.
  screendriver::AddSettings(log, "[Delay]\r\nHumanCombatResult=-1\r\nHumanMoveBetween=100\r\n");

  std::atomic<int> reached{0}, steps{0};
  std::wstring panelOdds;
  bool defenderGone = false, killedIcon = false;
  bool attackPanelShot = false, resultShot = false, deadUnitForgotten = false, closed = false;
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    reached = p.StartDemoGame();
    if (reached != 5) return;
    if (!screendriver::WaitForTheMapInAHumanTurn()) return;
    screendriver::InstallFrameShots();

    const sBattleFound f = BattleFindUnits();
    if (f.dx < 0) return;
    ++steps;  // 1: units found
    const cJednostkaLadowa* defender = nullptr;
    {
      cGameLockGuard lock;
      // Worn down by earlier fighting: two attackers overrun it, so the
      // result shows the destroyed defender and the map loses its counter.
      cJednostkaLadowa* d = BattleUnitAt(f.dx, f.dy);
      d->strength = 10;
      defender = d;
      g_Game->map->CenterAtHex(f.dx, f.dy);
    }
    screendriver::WaitForViewAtRest();

    // A second attacker is moved beside the defender first.
    int bx = -1, by = -1;
    for (const auto& [sx, sy] : f.seconds) {
      cJednostkaLadowa* second = nullptr;
      {
        cGameLockGuard lock;
        second = BattleUnitAt(sx, sy);
      }
      // A slow frame may take a click as a mere hover: each click is given
      // again when nothing came of it.
      auto clickUntil = [](int x, int y, const std::function<bool()>& done) {
        for (int attempt = 0; attempt < 3; ++attempt) {
          screendriver::ClickHex(x, y);
          if (screendriver::WaitUnderGameLock(done, 50)) return true;
        }
        return false;
      };
      if (!clickUntil(sx, sy, [&] { return g_Game->controller.selectedUnit == second; })) continue;
      int tx = -1, ty = -1;
      {
        cGameLockGuard lock;
        for (int d = 1; d <= 6 && tx < 0; ++d) {
          for (int x = f.dx - 1; x <= f.dx + 1; ++x)
            for (int y = f.dy - 1; y <= f.dy + 1; ++y) {
              if (tx >= 0 || !g_Game->map->IsInside(x, y) || cMap::GetDirectionCode(f.dx, f.dy, x, y) != d) continue;
              const sHex* h = g_Game->map->GetHex(x, y);
              if (h->IsLand() && !h->unit && (h->markBits & kMarkOrderTargets) != 0) tx = x, ty = y;
            }
        }
      }
      if (tx < 0) continue;
      if (!clickUntil(tx, ty, [&] {
            return g_Game->GetGameState() == kStateHumanMove || (second->x == tx && second->y == ty);
          }))
        return;
      if (!screendriver::WaitUnderGameLock([&] {
            return g_Game->GetGameState() == kStateHumanTurn && second->x == tx && second->y == ty;
          }, 600))
        return;
      {
        cGameLockGuard lock;
        if (second->actionPoints <= 0) continue;
      }
      bx = tx;
      by = ty;
      break;
    }
    if (bx < 0) return;
    ++steps;  // 2: the second attacker stands beside the defender

    // The first attacker, then the defender, then the second attacker.
    if (!BattlePlan(p, f)) return;
    ++steps;  // 3
    if (!p.Until(L"Player action: Unit added to assault plan", [&] { screendriver::ClickHex(bx, by); })) return;
    ++steps;  // 4
    // The panel's toggle on the information bar shows it.
    screendriver::PushClick(432, 728);
    screendriver::WaitUnderGameLock([] { return g_AttackPanel && !g_AttackPanel->hidden; }, 50);
    {
      cGameLockGuard lock;
      if (auto* e = static_cast<CDXUTEditBox*>(g_AttackPanel->dialog.FindControlOfType(473, kControlEditBox)))
        panelOdds = e->GetText();
    }
    attackPanelShot = screendriver::FrameShot("attack_panel.png");

    if (!p.Until(L"===BATTLE END===", [&] { screendriver::ClickHex(f.dx, f.dy); })) return;
    ++steps;  // 5
    screendriver::WaitUnderGameLock([] { return TopDialog.load() && TopDialog.load()->id == 900; }, 50);
    resultShot = screendriver::FrameShot("combat_result.png");
    {
      cGameLockGuard lock;
      const cJednostka* selected = g_Game->controller.selectedUnit;
      const sHex* hex = g_Game->map->GetHex(f.dx, f.dy);
      defenderGone = !BattleIsLive(defender) && hex->unit != defender;
      deadUnitForgotten = !g_Game->controller.assaultPlan && (!selected || BattleIsLive(selected));
      if (const cDialog* top = TopDialog.load())
        killedIcon = top->id == 900 && top->dialog.FindControl(7501) != nullptr;
    }
    screendriver::PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
    closed = screendriver::WaitUnderGameLock([] { return ModalDialogStack.empty(); }, 50);
    screendriver::RemoveFrameShots();
  });

  EXPECT_EQ(code, 0);
  ASSERT_EQ(reached.load(), 5);
  ASSERT_EQ(steps.load(), 5) << "1 units found, 2 second attacker moved, 3 plan, 4 added, 5 battle";
  EXPECT_EQ(log.Count(L"Player action: new assault plan created"), 1);
  EXPECT_EQ(log.Count(L"Player action: Unit added to assault plan"), 1);
  EXPECT_EQ(log.Count(L"===BATTLE END==="), 1);
  EXPECT_EQ(panelOdds, L"7 : 1") << "two attackers against a tenth of a division";
  EXPECT_TRUE(defenderGone);
  EXPECT_TRUE(killedIcon);
  EXPECT_TRUE(attackPanelShot);
  EXPECT_TRUE(resultShot);
  EXPECT_TRUE(deadUnitForgotten);
  EXPECT_TRUE(closed);
}

// The player's battle is fought on the main thread, at his click: its dice
// are seeded there, once, at the next frame.
std::atomic<fw::FrameRenderFn> g_battleRender{nullptr};
std::atomic<bool> g_battleSeeded{false};
void BattleSeedingRender(Device* device, double time, float elapsed) {
  if (!g_battleSeeded.exchange(true)) SeedRandom(1939);
  if (fw::FrameRenderFn render = g_battleRender.load()) render(device, time, elapsed);
}
bool BattleSeedMainThread() {
  g_battleSeeded = false;
  g_battleRender = fw::GetCallbackFrameRender();
  fw::SetCallbackFrameRender(&BattleSeedingRender);
  const bool seeded = screendriver::WaitUnderGameLock([] { return g_battleSeeded.load(); }, 50);
  fw::SetCallbackFrameRender(g_battleRender.load());
  return seeded;
}

// An attack weaker than 1 : 1 takes strength from the attackers and nothing
// from the defender: the attack panel says so before the player fights, and
// the result box after, rather than show the first column as if the
// defender would lose by it. A German unit worn down to a tenth attacks a
// Polish one at full strength.
TEST(BattleOnScreen, AnAttackWeakerThanOneToOneSaysBeforeAndAfterThatTheDefenderLosesNothing) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));
  screendriver::AddSettings(log, "[Delay]\r\nHumanCombatResult=-1\r\n");

  std::atomic<int> reached{0}, steps{0};
  bool weak = false, defenderKept = false, closed = false;
  std::wstring panelOdds, panelHint, result;
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    reached = p.StartDemoGame();
    if (reached != 5 || !screendriver::WaitForTheMapInAHumanTurn()) return;
    const sBattleFound f = BattleFindUnits();
    if (f.dx < 0) return;
    cJednostkaLadowa* defender = nullptr;
    float before = 0.0f;
    {
      cGameLockGuard lock;
      BattleUnitAt(f.ax, f.ay)->strength = 10;
      defender = BattleUnitAt(f.dx, f.dy);
      before = defender->GetStrengthPoints();
      g_Game->map->CenterAtHex(f.dx, f.dy);
    }
    screendriver::WaitForViewAtRest();
    if (!BattleSeedMainThread()) return;
    ++steps;  // 1: the units found, the dice seeded

    if (!BattlePlan(p, f)) return;
    ++steps;  // 2: planned
    // The panel's toggle on the information bar shows it.
    screendriver::PushClick(432, 728);
    if (!screendriver::WaitUnderGameLock([] { return g_AttackPanel && !g_AttackPanel->hidden; }, 50)) return;
    {
      cGameLockGuard lock;
      weak = g_Game->controller.assaultPlan && g_Game->controller.assaultPlan->GetBattleOdds().weak;
      if (auto* e = static_cast<CDXUTEditBox*>(g_AttackPanel->dialog.FindControlOfType(473, kControlEditBox))) {
        panelOdds = e->GetText();
        panelHint = e->Hint() ? e->Hint() : L"";
      }
    }
    ++steps;  // 3: the panel read

    if (!p.Until(L"===BATTLE END===", [&] { screendriver::ClickHex(f.dx, f.dy); })) return;
    if (!screendriver::WaitUnderGameLock([] { return TopDialog.load() && TopDialog.load()->id == 900; }, 50)) return;
    ++steps;  // 4: fought, the result shows
    {
      cGameLockGuard lock;
      for (const auto& c : TopDialog.load()->dialog.controls)
        if (c->type == kControlMemo) result += static_cast<const CDXUTMemo*>(c.get())->GetText() + std::wstring(L"\n");
      defenderKept = BattleIsLive(defender) && defender->GetStrengthPoints() == before;
    }
    screendriver::PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
    closed = screendriver::WaitUnderGameLock([] { return ModalDialogStack.empty(); }, 50);
  });

  EXPECT_EQ(code, 0);
  ASSERT_EQ(reached.load(), 5);
  ASSERT_EQ(steps.load(), 4) << "1 units found, 2 plan, 3 panel read, 4 battle";
  ASSERT_TRUE(weak) << "a tenth of a division against a whole one";
  EXPECT_EQ(panelOdds, L"< 1 : 1, no loss");
  EXPECT_NE(panelHint.find(L"weaker than 1 : 1: the defender will lose nothing"), std::wstring::npos) << panelHint;
  EXPECT_NE(result.find(L"Odds weaker than 1 : 1: the defender loses nothing"), std::wstring::npos) << result;
  EXPECT_EQ(result.find(L"Odds column"), std::wstring::npos) << result;
  EXPECT_TRUE(defenderKept);
  EXPECT_TRUE(closed);
}

}  // namespace
