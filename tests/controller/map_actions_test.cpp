// Left clicks on the map by order mode: selecting a unit shows its range and
// a click on a marked hex moves it; deployment, strategic moves and swaps;
// and no order acts on a hex that was not marked for it.
#include <map>

#include "controller_fixture.h"
#include "shell/log_capture.h"

using ctltest::ControllerTest;

namespace {

// Everything an order could change: units' places and points, the reserve
// pool, hex controllers, the plan, the undo record and the game state.
struct sWorld {
  std::map<const cUnit*, std::tuple<int, int, int>> units;
  size_t reserve = 0;
  std::vector<int> controllers;
  bool plan = false;
  const cUnit* undo = nullptr;
  int state = 0;
  bool operator==(const sWorld&) const = default;
};

class MapActionsTest : public ControllerTest {
protected:
  MapActionsTest() {
    own_ = Land(1, 2, 3, 3);
    enemy_ = Land(2, 5, 3, 3);
    game_.City(1, 1, 0, 1, {1000, 0, 0});
    reserve_ = game_.Reserve(1, 0);
    screens_.toDeploy = reserve_;
  }
  sWorld Snapshot() {
    sWorld w;
    for (const auto& u : game_.game().landUnits) w.units[u.get()] = {u->x, u->y, u->actionPoints};
    w.reserve = game_.game().reservePool.size();
    for (const sHex& h : map().hexes) w.controllers.push_back(h.controller);
    w.plan = c().assaultPlan != nullptr;
    w.undo = c().undo.unit;
    w.state = game_.game().GetGameState();
    return w;
  }

  cJednostkaLadowa *own_, *enemy_, *reserve_;
};

}  // namespace

TEST_F(MapActionsTest, ClickingAnOwnUnitShowsItsRangeAndAMarkedHexMovesItThere) {
  testutil::LogCapture log;
  Click(2, 3);
  EXPECT_EQ(c().selectedUnit, own_);
  EXPECT_EQ(c().orderMode, ORDER_MOVE);
  ASSERT_NE(game_.hex(3, 3).markBits & kMarkOrderTargets, 0);
  Click(3, 3);
  EXPECT_EQ(log.Count(L"Player action: Move / " + own_->name + L" from (2, 3) to (3, 3)"), 1);
  EXPECT_EQ(game_.game().GetGameState(), kStateHumanMove);
  EXPECT_EQ(game_.hex(2, 3).unit, nullptr) << "off the map while it moves";
  EXPECT_EQ(c().movePath.unit, own_);
  EXPECT_EQ(c().orderMode, ORDER_NONE);
  EXPECT_GE(screens_.ordersEnded, 1);
  // Clicks wait while the unit moves.
  Click(2, 5);
  EXPECT_EQ(c().selectedHex, &game_.hex(3, 3));
}

TEST_F(MapActionsTest, AForeignUnitIsOnlyLookedAtAndARightClickChangesNothing) {
  Click(5, 3);
  EXPECT_EQ(c().selectedUnit, enemy_);
  EXPECT_EQ(c().orderMode, ORDER_NONE);
  EXPECT_TRUE(enemy_->movementRange.empty());
  game_.game().ExecutePlayerAction(false, true, false, false, false, 0, ScreenX(2), ScreenY(2, 3));
  EXPECT_EQ(c().selectedUnit, enemy_);
  EXPECT_EQ(c().hoveredHex, &game_.hex(2, 3));
}

TEST_F(MapActionsTest, AClickOnAnUnmarkedHexInAnyOrderModeChangesNothingInTheWorld) {
  for (int mode = ORDER_DEPLOY_LAND; mode < ORDER_MODE_COUNT; ++mode) {
    c().SelectHex(2, 3);
    c().orderMode = mode;
    game_.hex(1, 3).SetMark(0x40, -1);  // some other hex is the order's target
    const sWorld before = Snapshot();
    Click(1, 2);  // free, own, next to a city: a deployment would take it
    EXPECT_TRUE(Snapshot() == before) << "mode " << mode;
    c().ClearSelection();
  }
}

TEST_F(MapActionsTest, ADeploymentPlacesTheChosenUnitOnTheMarkedHexAndForgetsTheLastMove) {
  c().undo.Record(own_, 3, 2, 3);
  EXPECT_GT(reserve_->MarkDeploymentHexes(true), 0);
  ASSERT_NE(game_.hex(1, 2).markBits & 0x40, 0);
  c().orderMode = ORDER_DEPLOY_LAND;
  Click(1, 2);
  EXPECT_EQ(game_.hex(1, 2).unit, reserve_);
  EXPECT_EQ(reserve_->visibility, 6);
  EXPECT_EQ(c().undo.unit, nullptr);
  EXPECT_EQ(c().orderMode, ORDER_NONE);
}

TEST_F(MapActionsTest, AStrategicMoveGoesToTheMarkedHexAndForgetsTheLastMove) {
  c().SelectHex(2, 3);
  c().undo.Record(own_, 3, 2, 3);
  game_.hex(0, 5).SetMark(0x20, -1);
  c().orderMode = ORDER_STRATEGIC_MOVE;
  Click(0, 5);
  EXPECT_EQ(game_.hex(0, 5).unit, own_);
  EXPECT_EQ(own_->actionPoints, 0);
  EXPECT_EQ(c().undo.unit, nullptr);
  EXPECT_EQ(game_.hex(0, 5).markBits & kMarkOrderTargets, 0);
}

TEST_F(MapActionsTest, ShiftSwapsTwoFreshOwnUnitsButNeverAnotherCountrysUnits) {
  cJednostkaLadowa* second = Land(1, 2, 4, 3);
  Land(2, 5, 4, 3);
  screens_.shift = true;
  Click(2, 3);
  Click(2, 4);
  EXPECT_EQ(game_.hex(2, 3).unit, second);
  EXPECT_EQ(game_.hex(2, 4).unit, own_);
  EXPECT_EQ(own_->actionPoints, 0);
  EXPECT_EQ(c().selectedHex, nullptr);

  const sWorld before = Snapshot();
  Click(5, 3);
  Click(5, 4);
  EXPECT_TRUE(Snapshot() == before);
}
