// A small game for the player's orders: a plain map with a lake, three
// countries (1 and 3 allied, both at war with 2), a recorder in place of the
// screens, a view that makes screen pixels map pixels, and clicks on hexes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../units/unit_fixture.h"
#include "rules/player_controller.h"
#include "shell/settings.h"
#include "world/combat_result.h"
#include "world/game_screens.h"
#include "world/map.h"

namespace ctltest {

class RecordingScreens : public cGameScreens {
public:
  void RefreshUnitPanel() override { ++unitPanelRefreshes; }
  void UpdateAttackOdds() override { ++oddsUpdates; }
  bool SetInfoMessage(const std::wstring& text) override {
    message = text;
    return true;
  }
  bool IsDialogOpen() override { return dialogOpen; }
  int TopDialogId() override { return topDialogId; }
  void OpenFleetsDialog(int seaNodeId) override { fleetsDialogs.push_back(seaNodeId); }
  cUnit* UnitToDeploy() override { return toDeploy; }
  bool ShiftHeld() override { return shift; }
  bool CursorOffTheMap() override { return offTheMap; }
  void EndOrderInput() override { ++ordersEnded; }
  uint64_t ShowCombatResult(const sCombatResult& result, float delay) override {
    combatResults.push_back({result.defenderKilled, delay});
    return 0;
  }

  int unitPanelRefreshes = 0, oddsUpdates = 0, ordersEnded = 0;
  std::wstring message;
  bool dialogOpen = false, shift = false, offTheMap = false;
  int topDialogId = -1;
  std::vector<int> fleetsDialogs;
  cUnit* toDeploy = nullptr;
  // Each combat-result dialog: whether its defender was killed, and its delay.
  std::vector<std::pair<bool, float>> combatResults;
};

// "Move cost": plain 1, forest 2 (the fixture's terrain table, row 15).
inline sRulesConstants ControllerRules() {
  return unittest::Rules({{15, "Move cost;1;2;2;3;2;3;1;99;1"}, {152, "10;political margin"}});
}

class ControllerTest : public ::testing::Test {
protected:
  // 8 x 6, water in the top-left corner (two sea zones), forest at (5,2).
  ControllerTest()
      : game_(3, {"~~......", "~~......", ".....f..", "........", "........", "........"}, ControllerRules()) {
    SetGameScreens(&screens_);
    for (int id : {1, 3}) game_.country(id).alliance = 1;
    game_.country(2).alliance = 2;
    game_.War(1, 2);
    game_.War(3, 2);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x) {
        sHex& h = game_.hex(x, y);
        if (!h.IsLand()) continue;
        h.controller = h.owner = h.originalOwner = x < 4 ? 1 : 2;
      }
    g_Settings.resolutionX = 1024;
    g_Settings.resolutionY = 768;
    g_MapScale = 1.0f;
    map().viewX = 512;
    map().viewY = 384;
    c().SetCurrentCountry(&game_.country(1));
    game_.game().SetGameState(kStateHumanTurn);
  }
  ~ControllerTest() override { SetGameScreens(nullptr); }

  cMap& map() { return *game_.game().map; }
  cPlayerController& c() { return game_.game().controller; }
  cJednostkaLadowa* Land(int country, int x, int y, int ap) { return game_.Land(country, 0, x, y, ap); }

  // The middle of a hex on the screen, with the view above.
  static int ScreenX(int x) { return 83 * x + 80; }
  static int ScreenY(int x, int y) { return 98 * y + 85 + ((x & 1) ? 0 : 49); }
  void Click(int x, int y) {
    game_.game().ExecutePlayerAction(true, false, false, false, false, 0, ScreenX(x), ScreenY(x, y));
  }

  unittest::UnitGame game_;
  RecordingScreens screens_;
};

}  // namespace ctltest
