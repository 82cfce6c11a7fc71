// Picking the hex under the cursor, selecting hexes and sea zones, the
// fleets dialog of a port, the acting country and the order-mode hints.
#include <tuple>

#include "controller_fixture.h"
#include "shell/text_base.h"

using ctltest::ControllerTest;

namespace {

// Each test starts from the same small sea graph: zones 1 and 2 on the two top rows of the lake
// and a port node 3 ashore. Node ids are one above their vector index, which is why later tests
// reach a node as nodes[id - 1].
class SelectionTest : public ControllerTest {
protected:
  SelectionTest() {
    // Zone 1 on the top row of the lake, zone 2 below it with a way into 1,
    // and a port (node 3) on the land hex (2,1).
    auto& nodes = game_.game().seaGraph.nodes;
    nodes.resize(3);
    for (int i = 0; i < 3; ++i) nodes[i].id = i + 1;
    nodes[0].isSeaZone = nodes[1].isSeaZone = 1;
    // This edge is zone 2's way into zone 1. Selecting zone 1's water relies on it to mark zone
    // 2's water as a zone that leads in.
    nodes[1].edges.push_back({1, -1, -1});
    // (2,1) is the port's main hex, so selecting that land hex is what can open the port's fleets
    // dialog.
    nodes[2].mainHexX = 2;
    nodes[2].mainHexY = 1;
    // seaNode ties a water hex to its zone: row 0 of columns 0 and 1 is zone 1, row 1 is zone 2.
    game_.hex(0, 0).seaNode = game_.hex(1, 0).seaNode = 1;
    game_.hex(0, 1).seaNode = game_.hex(1, 1).seaNode = 2;
  }
};

}  // namespace

TEST_F(SelectionTest, HoverPicksTheHexUnderTheCursorWithTheSlantedEdgesAndNothingOffTheMap) {
  struct Case {
    const char* what;
    int px, py;
    bool hit;
    int x, y;
  };
  // The view shows map pixels 1:1; column 3 (odd) starts at x 279 + 0..82,
  // column 4 (even) half a row lower.
  const Case cases[] = {
      {"interior of (3,1)", ScreenX(3), ScreenY(3, 1), true, 3, 1},
      {"interior of (4,2)", ScreenX(4), ScreenY(4, 2), true, 4, 2},
      {"odd column, upper-left corner", 279 + 1, 36 + 98 + 5, true, 2, 0},
      {"odd column, lower-left corner", 279 + 1, 36 + 98 + 93, true, 2, 1},
      {"even column, upper-left corner", 362 + 1, 36 + 49 + 98 + 5, true, 3, 1},
      {"even column, lower-left corner", 362 + 1, 36 + 49 + 98 + 93, true, 3, 2},
      {"above the map", 100, 36 + 49 - 3, false, 0, 0},
      {"left of the map", 29, 200, false, 0, 0},
      {"right of the map", 83 * 8 + 60, 200, false, 0, 0},
      {"below the map", 300, 98 * 6 + 140, false, 0, 0},
  };
  // Hover is driven through the player-action entry point with every flag off, so only the cursor
  // position changes from case to case.
  for (const Case& k : cases) {
    game_.game().ExecutePlayerAction(false, false, false, false, false, 0, k.px, k.py);
    if (k.hit) {
      EXPECT_EQ(c().hoveredHex, &game_.hex(k.x, k.y)) << k.what;
    } else {
      EXPECT_EQ(c().hoveredHex, nullptr) << k.what;
    }
  }
  // A control or a panel under the cursor hides the map beneath it.
  screens_.offTheMap = true;
  game_.game().ExecutePlayerAction(false, false, false, false, false, 0, ScreenX(3), ScreenY(3, 1));
  EXPECT_EQ(c().hoveredHex, nullptr);
}

TEST_F(SelectionTest, SelectingASeaHexMarksItsZoneAndTheZonesThatLeadIntoItAndSelectsNoUnit) {
  // A land unit is selected first, so the sea selection must drop both its mark and its unit.
  Land(1, 3, 3, 2);
  c().SelectHex(3, 3);
  c().SelectHex(0, 0);
  EXPECT_EQ(c().selectedHex, &game_.hex(0, 0));
  EXPECT_EQ(c().selectedUnit, nullptr);
  EXPECT_EQ(game_.hex(3, 3).markBits, 0) << "the earlier selection's mark goes";
  // Exact equality: zone 1's water gets only the zone mark, and zone 2's water, which leads into
  // zone 1, gets only the reachable mark.
  for (int x : {0, 1}) {
    EXPECT_EQ(game_.hex(x, 0).markBits, kMarkSeaZone);
    EXPECT_EQ(game_.hex(x, 1).markBits, kMarkReachableSeaZones);
  }
  EXPECT_EQ(game_.hex(0, 0).markBits & kMarkSelected, 0);
}

TEST_F(SelectionTest, SelectingALandHexMarksItAndSelectsItsUnit) {
  cJednostkaLadowa* u = Land(1, 3, 3, 2);
  // This leftover mark far from the click checks that a new selection clears marks across the
  // whole map, not just near the old selection.
  map().GetHex(5, 5)->SetMark(4, 1);  // an earlier order's mark
  c().SelectHex(3, 3);
  EXPECT_EQ(c().selectedUnit, u);
  EXPECT_EQ(game_.hex(3, 3).markBits, kMarkSelected);
  EXPECT_EQ(game_.hex(5, 5).markBits, 0);
  EXPECT_GE(screens_.unitPanelRefreshes, 1);
}

TEST_F(SelectionTest, APortWithOwnShipsOpensTheFleetsDialogUnlessBombardingOrADialogIsOpen) {
  auto& port = game_.game().seaGraph.nodes[2];
  struct Case {
    int ships, mode;
    bool dialog, opens;
  };
  const Case cases[] = {{1, ORDER_NONE, false, true},
                        {0, ORDER_NONE, false, false},
                        {1, ORDER_AIR_BOMBARDMENT, false, false},
                        {1, ORDER_NONE, true, false}};
  for (const Case& k : cases) {
    port.ownShips[0] = k.ships;
    c().orderMode = k.mode;
    screens_.dialogOpen = k.dialog;
    screens_.fleetsDialogs.clear();
    c().SelectHex(2, 1);
    // The dialog is asked for with the node id 3, not its vector index 2. Only the first case,
    // with ships, no bombardment mode and no open dialog, opens it.
    EXPECT_EQ(screens_.fleetsDialogs, k.opens ? std::vector<int>{3} : std::vector<int>{})
        << k.ships << " ships, mode " << k.mode << ", dialog " << k.dialog;
  }
}

TEST_F(SelectionTest, TheWaterHexWhereANodesOwnShipsAreDrawnOpensItsFleetsDialog) {
  // The port's own ships are drawn at (1, 1), the zone's at (0, 0).
  auto& nodes = game_.game().seaGraph.nodes;
  nodes[2].ownMarkerX = 1;
  nodes[2].ownMarkerY = 1;
  nodes[0].mainHexX = nodes[0].ownMarkerX = 0;
  nodes[0].mainHexY = nodes[0].ownMarkerY = 0;
  // markerSeaNode names the node whose ships are drawn on that hex; only such a hex opens a sea
  // node's dialog.
  game_.hex(1, 1).markerSeaNode = 3;
  game_.hex(0, 0).markerSeaNode = 1;
  struct Case {
    int x, y, node, ships, mode;
    bool opens;
  };
  const Case cases[] = {{1, 1, 3, 1, ORDER_NONE, true},  {0, 0, 1, 2, ORDER_NONE, true},
                        {1, 0, 1, 2, ORDER_NONE, false},  // water of the zone, not where its ships are
                        {0, 0, 1, 0, ORDER_NONE, false},  {0, 0, 1, 2, ORDER_AIR_BOMBARDMENT, false}};
  for (const Case& k : cases) {
    // Every node's count is zeroed first, so only the case's node has ships.
    for (auto& n : nodes) n.ownShips[1] = 0;
    nodes[static_cast<size_t>(k.node - 1)].ownShips[1] = k.ships;
    c().orderMode = k.mode;
    screens_.fleetsDialogs.clear();
    c().SelectHex(k.x, k.y);
    EXPECT_EQ(screens_.fleetsDialogs, k.opens ? std::vector<int>{k.node} : std::vector<int>{})
        << "(" << k.x << ", " << k.y << ") " << k.ships << " ships, mode " << k.mode;
  }
}

TEST_F(SelectionTest, ShowActionsIsOffForAllianceMembersOnlyWhenAlliesActionsAreHidden) {
  // g_Settings is shared global state, so the flag is restored at the end for the tests that
  // follow.
  const bool saved = g_Settings.showAlliesActions;
  // With no alliance, country 2's showActions stays true whatever the setting is.
  game_.country(2).alliance = 0;  // neutral
  for (bool show : {true, false}) {
    g_Settings.showAlliesActions = show;
    c().SetCurrentCountry(&game_.country(1));
    EXPECT_EQ(c().showActions, show);
    c().SetCurrentCountry(&game_.country(2));
    EXPECT_TRUE(c().showActions);
  }
  g_Settings.showAlliesActions = saved;
}

TEST_F(SelectionTest, TheHintFollowsTheOrderModeAndShowsLineFeedsAsSpaces) {
  EXPECT_STREQ(OrderModeHintKey(ORDER_MOVE), "statusbar_hint_move_destination_hex");
  EXPECT_STREQ(OrderModeHintKey(ORDER_DEPLOY_AIR), "statusbar_hint_deploy_land_air_destination_hex");
  EXPECT_STREQ(OrderModeHintKey(ORDER_SEA_RECON), "statusbar_hint_recon_from_sea_hex");
  // -1, 19 and 100 lie outside the hint table, and each falls back to the no-action key.
  for (int outside : {-1, 19, 100}) EXPECT_STREQ(OrderModeHintKey(outside), "statusbar_hint_no_action");
  c().orderMode = ORDER_ASSAULT_PLAN;
  ShowOrderModeHint();
  EXPECT_EQ(screens_.message, TextBase().GetText("statusbar_hint_planning_attack"));
  // The status bar shows a line feed as a space.
  c().ShowInfoText(L"two\nlines");
  EXPECT_EQ(screens_.message, L"two lines");
}
