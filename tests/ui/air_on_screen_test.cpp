// Air orders in the started demo game, given through the real entry and frame
// loop: each German air unit is selected with a click, the order's targets are
// marked and its mode set as the unit panel sets them, and a click on a marked
// hex carries it out. A bomber strikes a Polish unit (its result dialog is
// written to <build>/screenshots/air_strike_result.png), the heavy bomber a
// Polish city, a fighter fights a Polish fighter, a fighter reconnoitres and
// the heavy bomber drops a nuclear bomb.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

#include "platform/device.h"
#include "platform/gfx_offscreen.h"
#include "rules/player_controller.h"
#include "screen_driver.h"
#include "shell/game_lock.h"
#include "ui/dialog_stack.h"
#include "ui/game_dialog.h"
#include "units/air_unit.h"
#include "world/city.h"
#include "world/country.h"
#include "world/game.h"
#include "world/hex.h"
#include "world/map.h"
#include "world/report_manager.h"

namespace {

constexpr int kAirGermany = 1, kAirPoland = 5;

cJednostkaLotnicza* AirUnitOf(int country, int type) {
  for (const auto& u : g_Game->airUnits)
    if (u->country == country && u->type == type && u->IsOnMap() && u->actionPoints > 0) return u.get();
  return nullptr;
}

bool AirIsLive(const cJednostkaLotnicza* unit) {
  for (const auto& u : g_Game->airUnits)
    if (u.get() == unit) return true;
  return false;
}

// An order as the unit panel's icon gives it: the unit's targets marked
// with `bit` and the order mode set.
struct sAirOrder {
  cJednostkaLotnicza* unit;
  int mode;
  std::function<int(cJednostkaLotnicza*)> mark;
  int32_t bit;
};

// Under the game lock: the marks laid again and the mode set; the count of targets.
int AirArm(const sAirOrder& order) {
  g_Game->map->ClearMarks(~kMarkSelected, true);
  const int n = order.mark(order.unit);
  g_Game->controller.orderMode = order.mode;
  return n;
}

// Selects the unit with a click and arms the order; the marked hex nearest
// the unit that `wanted` accepts, or (-1, -1).
std::pair<int, int> AirPrepareOrder(const sAirOrder& order, const std::function<bool(const sHex&)>& wanted) {
  cJednostkaLotnicza* unit = order.unit;
  int ux = 0, uy = 0;
  {
    cGameLockGuard lock;
    ux = unit->x;
    uy = unit->y;
    // The click must be seen to select the unit: a selection left from its
    // last order goes first.
    g_Game->controller.ClearSelection();
  }
  // A busy machine may drop a click given before the screen was ready.
  bool selected = false;
  for (int attempt = 0; attempt < 4 && !selected; ++attempt) {
    screendriver::CenterAndClickHex(ux, uy);
    selected = screendriver::WaitUnderGameLock([&] { return g_Game->controller.selectedUnit == unit; }, 50);
  }
  if (!selected) return {-1, -1};
  cGameLockGuard lock;
  if (AirArm(order) <= 0) return {-1, -1};
  std::pair<int, int> best{-1, -1};
  for (const sHex& h : g_Game->map->hexes) {
    if (!(h.markBits & order.bit) || !wanted(h)) continue;
    if (best.first < 0 || HexDistance(ux, uy, h.x, h.y) < HexDistance(ux, uy, best.first, best.second))
      best = {h.x, h.y};
  }
  return best;
}

bool AirLogHasLineStarting(const testutil::LogCapture& log, const std::wstring& prefix) {
  for (const std::wstring& line : log.Lines())
    if (line.rfind(prefix, 0) == 0) return true;
  return false;
}

// Clicks the hex until `done` (read under the lock) says the order ran. A
// late click on the unit's own hex may have taken the order's mode and
// marks away: they are laid again before each further click.
template <typename F>
bool AirOrderClick(const sAirOrder& order, int x, int y, F done) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    if (attempt > 0) {
      cGameLockGuard lock;
      if (!AirIsLive(order.unit)) return false;
      if (g_Game->controller.selectedUnit != order.unit) g_Game->controller.SelectHex(order.unit->x, order.unit->y);
      if (AirArm(order) <= 0) return false;
    }
    screendriver::CenterAndClickHex(x, y);
    if (screendriver::WaitUnderGameLock([&] { return done() || g_Game->controller.orderMode != order.mode; }, 50) &&
        screendriver::WaitUnderGameLock(done, 20))
      return true;
  }
  return false;
}

bool AirResultShown() { return TopDialog.load() && TopDialog.load()->id == 900; }

bool AirCloseResult() {
  if (!screendriver::WaitUnderGameLock(AirResultShown, 100)) return false;
  screendriver::PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
  return screendriver::WaitUnderGameLock([] { return ModalDialogStack.empty(); }, 50);
}

bool AirPolishLandUnitOn(const sHex& h) {
  return h.unit && h.unit->country == kAirPoland && h.unit->category == UNIT_CATEGORY_LAND;
}

TEST(AirOnScreen, BombersFightersAndANuclearStrikeActOnTheMarkedHexes) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));
  // The result waits for the player, so that its screenshot can be taken.
  screendriver::AddSettings(log, "[Delay]\r\nHumanCombatResult=-1\r\n");

  std::atomic<int> reached{0}, steps{0};
  bool strikeShot = false, reconSpent = false, bombSpent = false, cityReported = false;
  std::string closedResults;
  std::wstring heavyName;
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    reached = p.StartDemoGame();
    if (reached != 5) return;
    if (!screendriver::WaitForTheMapInAHumanTurn()) return;
    screendriver::InstallFrameShots();

    cJednostkaLotnicza *bomber = nullptr, *heavy = nullptr, *fighter = nullptr;
    {
      cGameLockGuard lock;
      bomber = AirUnitOf(kAirGermany, UNIT_TACTICAL_BOMBER);
      heavy = AirUnitOf(kAirGermany, UNIT_STRATEGIC_BOMBER);
      fighter = AirUnitOf(kAirGermany, UNIT_FIGHTER);
      if (!bomber || !heavy || !fighter) return;
      heavyName = heavy->name;
      // Poland's fighters, spotted earlier, are too worn to intercept: every
      // strike gets through.
      for (const auto& u : g_Game->airUnits) {
        if (u->country != kAirPoland) continue;
        u->visibility = 6;
        if (u->type == UNIT_FIGHTER) u->strength = 1;
      }
      g_Game->GetCountry(kAirGermany)->nuclearBombs = 1;
      // A Polish bomber based within the fighter's reach.
      cJednostkaLotnicza* pole = AirUnitOf(kAirPoland, UNIT_TACTICAL_BOMBER);
      if (!pole) return;
      for (const sHex& h : g_Game->map->hexes) {
        if (h.IsLand() && !h.unit && HexDistance(h.x, h.y, fighter->x, fighter->y) == 3) {
          pole->Teleport(h.x, h.y);
          break;
        }
      }
      if (HexDistance(pole->x, pole->y, fighter->x, fighter->y) != 3) return;
    }
    ++steps;  // 1: the German air units

    // A bomber strikes a Polish unit.
    const sAirOrder strike{bomber, ORDER_AIR_BOMBARDMENT,
                           [](cJednostkaLotnicza* u) { return u->MarkBombardmentTargets(true); }, kMarkBombard};
    auto [tx, ty] = AirPrepareOrder(strike, AirPolishLandUnitOn);
    if (tx < 0) return;
    if (!AirOrderClick(strike, tx, ty, AirResultShown)) return;
    ++steps;  // 2
    strikeShot = screendriver::FrameShot("air_strike_result.png");
    closedResults += AirCloseResult() ? "y" : "n";

    // The heavy bomber strikes a Polish city.
    const sAirOrder cityStrike{heavy, ORDER_AIR_BOMBARDMENT,
                               [](cJednostkaLotnicza* u) { return u->MarkBombardmentTargets(true); }, kMarkBombard};
    std::tie(tx, ty) = AirPrepareOrder(cityStrike, [](const sHex& h) { return h.city && h.controller == kAirPoland; });
    if (tx < 0) return;
    AirOrderClick(cityStrike, tx, ty, AirResultShown);
    closedResults += AirCloseResult() ? "y" : "n";
    {
      cGameLockGuard lock;
      for (const sReport& r : g_Game->reportManager->Reports())
        cityReported = cityReported || (r.type == 12 && r.country == kAirGermany);
    }
    ++steps;  // 3

    // A fighter fights a Polish air unit.
    const sAirOrder fight{fighter, ORDER_AIR_FIGHT, [](cJednostkaLotnicza* u) { return u->MarkAirfightTargets(true); },
                          kMarkAirfight};
    std::tie(tx, ty) = AirPrepareOrder(fight, [](const sHex& h) { return h.unit && h.unit->country == kAirPoland; });
    if (tx < 0) return;
    AirOrderClick(fight, tx, ty, AirResultShown);
    closedResults += AirCloseResult() ? "y" : "n";
    ++steps;  // 4

    // A fighter reconnoitres a Polish land hex: no dialog, its point and flag are spent.
    cJednostkaLotnicza* scout = nullptr;
    int scoutPoints = 0;
    {
      cGameLockGuard lock;
      scout = AirIsLive(fighter) ? fighter : AirUnitOf(kAirGermany, UNIT_FIGHTER);
      if (!scout) return;
      scoutPoints = scout->actionPoints;
    }
    const sAirOrder recon{scout, ORDER_RECON, [](cJednostkaLotnicza* u) { return u->MarkReconTargets(true); },
                          kMarkRecon};
    std::tie(tx, ty) = AirPrepareOrder(recon, [](const sHex& h) { return h.IsLand(); });
    if (tx < 0) return;
    if (AirOrderClick(recon, tx, ty, [&] { return !AirIsLive(scout) || scout->reconDone; })) {
      cGameLockGuard lock;
      reconSpent = AirIsLive(scout) && scout->actionPoints == scoutPoints - 1;
    }
    ++steps;  // 5

    // The heavy bomber drops the bomb.
    {
      cGameLockGuard lock;
      if (!AirIsLive(heavy)) return;
    }
    const sAirOrder nuclear{heavy, ORDER_NUCLEAR_BOMBARDMENT,
                            [](cJednostkaLotnicza* u) { return u->MarkNuclearTargets(true); }, kMarkNuclear};
    std::tie(tx, ty) = AirPrepareOrder(nuclear, [](const sHex& h) { return h.controller == kAirPoland; });
    if (tx < 0) return;
    AirOrderClick(nuclear, tx, ty, AirResultShown);
    closedResults += AirCloseResult() ? "y" : "n";
    bombSpent = screendriver::WaitUnderGameLock([] { return g_Game->GetCountry(kAirGermany)->nuclearBombs == 0; }, 50);
    ++steps;  // 6
    screendriver::RemoveFrameShots();
  });

  EXPECT_EQ(code, 0);
  if (steps.load() != 6) screendriver::PrintLogTail(log);
  ASSERT_EQ(reached.load(), 5);
  ASSERT_EQ(steps.load(), 6) << "1 units, 2 strike, 3 city, 4 air fight, 5 recon, 6 nuclear";
  EXPECT_TRUE(strikeShot);
  EXPECT_EQ(closedResults, "yyyy") << "strike, city, air fight, nuclear";
  EXPECT_GE(log.Count(L"Bombowanie skonczone"), 1);
  EXPECT_TRUE(cityReported);
  EXPECT_TRUE(AirLogHasLineStarting(log, L"Modifiers: Strength("));
  EXPECT_TRUE(AirLogHasLineStarting(log, L"Column = "));
  EXPECT_TRUE(reconSpent);
  EXPECT_TRUE(bombSpent);
  EXPECT_TRUE(AirLogHasLineStarting(log, L"Player action: Nuclear bombardment / " + heavyName + L" on ("));
}

}  // namespace
