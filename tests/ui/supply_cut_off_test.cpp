// The started demo game through the real entry and frame loop: supply was
// worked out at load, and a German unit whose every neighbour falls to the
// enemy counts its turns without supply until it is cut off. The map around
// it, with its low-supply marker, is written to
// <build>/screenshots/supply_cut_off.png.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>

#include "platform/device.h"
#include "platform/gfx_offscreen.h"
#include "rules/player_controller.h"
#include "rules/supply_calculator.h"
#include "screen_driver.h"
#include "shell/game_lock.h"
#include "shell/settings.h"
#include "units/land_unit.h"
#include "world/city.h"
#include "world/game.h"
#include "world/hex.h"
#include "world/map.h"

namespace {

constexpr int kSupplyGermany = 1, kSupplyPoland = 5;


// A German land unit off every city with action points, drawing supply now.
cJednostkaLadowa* SupplyFindGermanUnit() {
  cMap& map = *g_Game->map;
  for (const auto& u : g_Game->landUnits) {
    if (u->country != kSupplyGermany || !u->IsOnMap() || u->IsMulberry() || u->supply <= 0) continue;
    const sHex* hex = map.GetHex(u->x, u->y);
    // Off the coast: no ship may supply it instead.
    if (hex->city || hex->IsCoastalLand() || u->supplySourceX < 0 || u->turnsWithoutSupply != 0) continue;
    return u.get();
  }
  return nullptr;
}

TEST(SupplyCutOff, AGermanUnitSurroundedByPolishLandCountsItsTurnsAndIsCutOff) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));
  // Who holds each hex shows in its colour, with red borders between holders.
  screendriver::AddSettings(log,
                            "[MapDisplay]\r\nOwnershipMode=1\r\n[Border]\r\nMode=1\r\nColorR=224\r\nColorG=48\r\nColorB=32\r\n");

  std::atomic<int> reached{0};
  bool found = false, shot = false;
  int levelAtLoad = -1, sourceAtLoad = -1;
  int turnsAfter[3] = {-1, -1, -1}, levelAfter[3] = {-1, -1, -1};
  int finalSourceX = 0, finalSourceY = 0, runsAtLoad = 0;
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    reached = p.StartDemoGame();
    if (reached != 5) return;
    if (!screendriver::WaitForTheMapInAHumanTurn()) return;
    runsAtLoad = screendriver::CountInLog(L"Rozpoczynam obliczanie zaopatrzenia...");
    screendriver::InstallFrameShots();

    cJednostkaLadowa* unit = nullptr;
    {
      cGameLockGuard lock;
      unit = SupplyFindGermanUnit();
      if (!unit) return;
      found = true;
      levelAtLoad = unit->supply;
      sourceAtLoad = unit->supplySourceX;
      // Poland takes every hex around it.
      cMap& map = *g_Game->map;
      for (int d = 0; d < 6; ++d) {
        if (sHex* n = map.GetNeighbourHex(unit->x, unit->y, d); n && n->IsLand())
          map.SetHexController(*n, kSupplyPoland);
      }
      map.CenterAtHex(unit->x, unit->y);
    }
    // Three ends of impulses' supply passes, as the worker runs them.
    cSupplyCalculator& supply = *g_Game->controller.supplyCalculator;
    for (int run = 0; run < 3; ++run) {
      supply.Run();
      supply.DrawMulberrySupply();
      supply.DrawShipSupply();
      cGameLockGuard lock;
      turnsAfter[run] = unit->turnsWithoutSupply;
      levelAfter[run] = unit->supply;
    }
    {
      cGameLockGuard lock;
      finalSourceX = unit->supplySourceX;
      finalSourceY = unit->supplySourceY;
    }
    screendriver::WaitForViewAtRest();
    screendriver::LetFramesPass(screendriver::kSecondOfFrames / 3);
    shot = screendriver::FrameShot("supply_cut_off.png");
    screendriver::RemoveFrameShots();
  });

  EXPECT_EQ(code, 0);
  ASSERT_EQ(reached.load(), 5);
  ASSERT_TRUE(found);
  // Loading worked supply out once, before the player's first turn.
  EXPECT_EQ(runsAtLoad, 1);
  EXPECT_GT(levelAtLoad, 0);
  EXPECT_GE(sourceAtLoad, 0);
  EXPECT_EQ(turnsAfter[0], 1);
  EXPECT_EQ(levelAfter[0], levelAtLoad);
  EXPECT_EQ(turnsAfter[1], 2);
  EXPECT_EQ(levelAfter[2], 0);
  EXPECT_EQ(finalSourceX, -1);
  EXPECT_EQ(finalSourceY, -1);
  EXPECT_TRUE(shot);
}

}  // namespace
