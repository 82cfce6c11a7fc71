// Move paths from the movement range, the steps with the change of hex
// control on the way, the animation's pace and the undo of the last move.
#include "controller_fixture.h"
#include "rules/move_path.h"
#include "rules/turn_order.h"
#include "shell/log_capture.h"
#include "shell/text_base.h"

using ctltest::ControllerTest;

namespace {

uint32_t g_pathNow = 0;
uint32_t PathClock() { return g_pathNow; }

class MovePathTest : public ControllerTest {
protected:
  MovePathTest() {
    SetMoveClock(&PathClock);
    g_pathNow = 0;
    g_MoveAnimation = {};
    g_DelayValues[DELAY_HUMAN_MOVE_BETWEEN] = 1000;
    g_DelayValues[DELAY_AI_MOVE_BETWEEN] = 300;
  }
  ~MovePathTest() override { SetMoveClock(nullptr); }

  // The player's way: the unit's hex empties while it moves.
  void Move(cJednostkaLadowa* u, int x, int y) {
    u->ComputeMovementRange(true);
    game_.hex(u->x, u->y).unit = nullptr;
    c().BuildMovePath(u, x, y);
  }
  void Walk() {
    while (c().movePath.StepMove()) {
    }
  }
  std::vector<std::tuple<int, int, int>> Steps() {
    std::vector<std::tuple<int, int, int>> out;
    for (const sPathStep& s : c().movePath.steps) out.emplace_back(s.x, s.y, s.cost);
    return out;
  }
};

}  // namespace

TEST_F(MovePathTest, APathFollowsTheRangeBackToTheUnitWithEachStepsOwnCost) {
  testutil::LogCapture log;
  cJednostkaLadowa* u = Land(1, 3, 2, 4);
  Move(u, 5, 3);  // through the forest at (5,2) or round it: the range decides
  const auto steps = Steps();
  ASSERT_FALSE(steps.empty());
  int total = 0;
  int px = 3, py = 2;
  for (auto [x, y, cost] : steps) {
    EXPECT_EQ(HexDistance(px, py, x, y), 1);
    EXPECT_EQ(cost, game_.hex(x, y).terrain == TERRAIN_FOREST ? 2 : 1);
    EXPECT_EQ(log.Count(text::Format(L"Adding hex (%i,%i) to path (cost %i)", x, y, cost)), 1);
    total += cost;
    px = x;
    py = y;
  }
  EXPECT_EQ(std::make_tuple(px, py), std::make_tuple(5, 3));
  EXPECT_EQ(c().undo.unit, u);
  EXPECT_EQ(c().undo.actionPoints, 4);
  Walk();
  EXPECT_EQ(u->actionPoints, 4 - total);
  EXPECT_EQ(game_.hex(5, 3).unit, u);
  EXPECT_EQ(game_.hex(3, 2).unit, nullptr);
  EXPECT_EQ(c().movePath.unit, nullptr);
}

TEST_F(MovePathTest, AnAdjacentTargetIsOneStepAndAZeroPointUnitIsMarkedAsMoved) {
  struct Case {
    int ap, startAp;
    bool listed;
    int cost;
    bool moved;
  };
  const Case cases[] = {
      {3, 3, true, 1, false},   // listed: its cost from the range
      {3, 3, false, 3, false},  // not listed: every point it has
      {0, 0, true, 0, true},    // the one-hex move of a unit without points
  };
  for (const Case& k : cases) {
    cJednostkaLadowa* u = Land(1, 1, 4, k.ap);
    u->startingActionPoints = k.startAp;
    u->ComputeMovementRange(true);
    if (!k.listed) u->movementRange.clear();
    game_.hex(1, 4).unit = nullptr;
    c().BuildMovePath(u, 2, 4);
    EXPECT_EQ(Steps(), (std::vector<std::tuple<int, int, int>>{{2, 4, k.cost}})) << k.ap << " " << k.listed;
    EXPECT_EQ(u->movedWithoutActionPoints, k.moved);
    Walk();
    EXPECT_EQ(game_.hex(2, 4).unit, u);
    u->Kill();
  }
}

TEST_F(MovePathTest, EnteredHexesChangeHandsOnlyFromEnemiesAndAlliesGetTheirOwnLandBack) {
  // 1 and 3 allied, both at war with 2. Columns 0-3 are 1's, 4-7 are 2's.
  game_.hex(2, 4).controller = 3;           // an ally's hex: it keeps it
  game_.hex(4, 4).owner = 3;                // 3's own land that 2 holds
  game_.hex(6, 4).controller = 2;           // plain enemy land
  game_.country(1).politicalStrength = 5;
  game_.country(3).politicalStrength = 5;
  struct Case {
    int fromX, toX;
    int fromController;
    int expected;
  };
  const Case cases[] = {
      {1, 2, 1, 3},  // allied at peace: unchanged
      {3, 4, 1, 3},  // the ally's own land comes back to it
      {5, 6, 1, 1},  // enemy land goes to whoever held the hex left behind
      {5, 6, 3, 3},
  };
  for (const Case& k : cases) {
    game_.hex(6, 4).controller = 2;
    game_.hex(4, 4).controller = 2;
    game_.hex(k.fromX, 4).controller = static_cast<uint8_t>(k.fromController);
    cJednostkaLadowa* u = Land(1, k.fromX, 4, 3);
    Move(u, k.toX, 4);
    Walk();
    EXPECT_EQ(game_.hex(k.toX, 4).controller, k.expected) << k.fromX << "->" << k.toX;
    EXPECT_EQ(game_.hex(k.toX, 4).owner, k.toX == 4 ? 3 : (k.toX < 4 ? 1 : 2)) << "owners never change";
    u->Kill();
  }
}

TEST_F(MovePathTest, AMuchStrongerMoverTakesEnemyLandForItself) {
  game_.country(1).politicalStrength = 20;  // margin 10 over 3's 5
  game_.country(3).politicalStrength = 5;
  game_.hex(5, 4).controller = 3;
  cJednostkaLadowa* u = Land(1, 5, 4, 3);
  Move(u, 6, 4);
  Walk();
  EXPECT_EQ(game_.hex(6, 4).controller, 1);
}

TEST_F(MovePathTest, CaptureTakesEmptyUndefendedNeighboursButNeverCitiesOrDefendedHexes) {
  // (4,2)'s enemy neighbours: (4,1), (4,3), (5,2) and (5,3).
  game_.City(5, 2, 0, 2);
  cJednostkaLadowa* guard = Land(2, 6, 3, 0);  // beside (5,3)
  cJednostkaLadowa* u = Land(1, 3, 2, 3);
  Move(u, 4, 2);
  Walk();
  EXPECT_EQ(game_.hex(4, 2).controller, 1);
  EXPECT_EQ(game_.hex(4, 1).controller, 1) << "empty, no enemy beside it";
  EXPECT_EQ(game_.hex(4, 3).controller, 1);
  EXPECT_EQ(game_.hex(5, 2).controller, 2) << "a city is never taken by the neighbour rule";
  EXPECT_EQ(game_.hex(5, 3).controller, 2) << "an enemy unit stands beside it";
  EXPECT_EQ(c().undo.changeCount, 3);
  guard->Kill();
  c().undo.Clear();
  // A neighbour held by a country at peace with the mover stays its own.
  game_.hex(4, 5).controller = 3;
  game_.hex(3, 5).controller = 2;
  cJednostkaLadowa* v = Land(1, 3, 4, 3);
  Move(v, 3, 5);
  Walk();
  EXPECT_EQ(game_.hex(3, 5).controller, 1);
  EXPECT_EQ(game_.hex(4, 5).controller, 3);
}

TEST_F(MovePathTest, AnEnemyOnTheWayStopsTheMoveOnTheLastFreeHexReached) {
  // A hidden enemy at (5,4) sits on the way along row 4, and a friend at
  // (4,4) just before it: the mover must not end on the friend's hex.
  cJednostkaLadowa* friendUnit = Land(1, 4, 4, 0);
  cJednostkaLadowa* hidden = Land(2, 5, 4, 0);
  hidden->visibility = 0;
  cJednostkaLadowa* u = Land(1, 3, 4, 4);
  game_.hex(3, 4).unit = nullptr;
  c().BuildMovePath(u, 6, 4);
  c().movePath.steps = {{4, 4, 1}, {5, 4, 1}, {6, 4, 1}};
  Walk();
  EXPECT_EQ(std::make_pair(u->x, u->y), std::make_pair(3, 4));
  EXPECT_EQ(game_.hex(3, 4).unit, u);
  EXPECT_EQ(game_.hex(4, 4).unit, friendUnit);
  EXPECT_EQ(game_.hex(5, 4).unit, hidden);
  EXPECT_EQ(game_.hex(6, 4).controller, 2);
}

TEST_F(MovePathTest, AMoveWithoutAWayLeavesTheUnitOnItsHex) {
  cJednostkaLadowa* u = Land(1, 1, 4, 2);
  Move(u, 7, 0);  // far beyond its points: no route
  EXPECT_TRUE(Steps().empty());
  Walk();
  EXPECT_EQ(game_.hex(1, 4).unit, u);
}

TEST_F(MovePathTest, TheAnimationStepsOnlyAfterTheDelayAndHandsTheStateBack) {
  cJednostkaLadowa* u = Land(1, 1, 4, 3);
  game_.country(1).humanControlled = true;
  Move(u, 3, 4);
  ASSERT_EQ(Steps().size(), 2u);
  game_.game().SetGameState(kStateHumanMove);
  g_pathNow = 1000;
  AnimateUnitMove();  // exactly the delay since the last step: not yet
  EXPECT_EQ(u->x, 1);
  g_pathNow = 1001;
  AnimateUnitMove();
  EXPECT_EQ(u->x, 2);
  g_pathNow = 1500;
  AnimateUnitMove();
  EXPECT_EQ(u->x, 2);
  g_pathNow = 2002;
  AnimateUnitMove();  // the last step ends the move at once
  EXPECT_EQ(u->x, 3);
  EXPECT_EQ(game_.game().GetGameState(), kStateHumanTurn);
  EXPECT_EQ(c().selectedHex, &game_.hex(3, 4));
  EXPECT_EQ(c().orderMode, ORDER_MOVE) << "points are left, so it may move on";

  // The computer's move: its own delay, and state 10 drops to 9.
  cJednostkaLadowa* ai = Land(2, 6, 1, 3);
  Move(ai, 6, 2);
  game_.game().SetGameState(kStateComputerMove);
  g_MoveAnimation.lastStepTime = 5000;
  g_pathNow = 5000 + 300;
  AnimateUnitMove();
  EXPECT_EQ(ai->y, 1);
  g_pathNow = 5000 + 301;
  AnimateUnitMove();
  EXPECT_EQ(ai->y, 2);
  EXPECT_EQ(game_.game().GetGameState(), kStateComputerPhase);
}

TEST_F(MovePathTest, EndingTheTurnDuringAWalkPutsTheUnitOnItsTargetHex) {
  cJednostkaLadowa* u = Land(1, 0, 3, 5);
  Land(1, 2, 5, 0);  // a bystander, on its own hex throughout
  game_.country(1).humanControlled = true;
  Move(u, 3, 1);
  const auto steps = Steps();
  ASSERT_GE(steps.size(), 3u);
  int total = 0;
  for (auto [x, y, cost] : steps) total += cost;
  game_.game().SetGameState(kStateHumanMove);
  g_pathNow = 1001;
  AnimateUnitMove();
  ASSERT_EQ(std::make_pair(u->x, u->y), std::make_pair(std::get<0>(steps[0]), std::get<1>(steps[0])));
  ASSERT_EQ(game_.game().GetGameState(), kStateHumanMove) << "still walking";

  EndPlayerTurn();
  EXPECT_EQ(std::make_pair(u->x, u->y), std::make_pair(3, 1));
  EXPECT_EQ(u->actionPoints, 5 - total);
  EXPECT_EQ(c().movePath.unit, nullptr);
  EXPECT_NE(game_.game().GetGameState(), kStateHumanMove);
  for (const auto& unit : game_.game().landUnits) EXPECT_EQ(game_.hex(unit->x, unit->y).unit, unit.get());
}

TEST_F(MovePathTest, UndoPutsTheUnitPointsAndControllersBackAndSelectsItAgain) {
  testutil::LogCapture log;
  cJednostkaLadowa* u = Land(1, 3, 3, 3);
  cJednostkaLadowa* other = Land(1, 0, 5, 3);
  Move(u, 5, 3);
  Walk();
  ASSERT_EQ(game_.hex(4, 3).controller, 1);
  const int changes = c().undo.changeCount;
  ASSERT_GT(changes, 0);

  c().undo.UndoLastMove(other);
  EXPECT_EQ(log.Count(TextBase().GetText("undo_impossible._only_last_unit_moved_may_undo_its_movement.")), 1);
  EXPECT_EQ(u->x, 5);

  c().undo.UndoLastMove(u);
  EXPECT_EQ(std::make_pair(u->x, u->y), std::make_pair(3, 3));
  EXPECT_EQ(game_.hex(3, 3).unit, u);
  EXPECT_EQ(game_.hex(5, 3).unit, nullptr);
  EXPECT_EQ(u->actionPoints, 3);
  for (int x = 4; x < 8; ++x)
    for (int y = 0; y < 6; ++y) EXPECT_EQ(game_.hex(x, y).controller, 2) << x << "," << y;
  EXPECT_EQ(c().selectedHex, &game_.hex(3, 3));
  EXPECT_EQ(c().orderMode, ORDER_MOVE);
  EXPECT_NE(game_.hex(4, 3).markBits & kMarkOrderTargets, 0) << "its range is shown again";
  EXPECT_EQ(log.Count(text::Format(TextBase().GetText("conducting_undo_movement._hexes_to_change:%i,_start_coords(%i,%i)"),
                                   changes, 3, 3)),
            1);

  c().undo.UndoLastMove(u);
  EXPECT_EQ(log.Count(TextBase().GetText("undo_impossible._no_unit_has_moved_yet!")), 1);
}

TEST_F(MovePathTest, TheUndoRecordIsForgottenAtTheTurnsEndAndWhenItsUnitDies) {
  cJednostkaLadowa* u = Land(1, 3, 3, 3);
  Move(u, 4, 3);
  Walk();
  c().ClearUndoRecord();
  c().undo.UndoLastMove(u);
  EXPECT_EQ(u->x, 4) << "nothing to undo after the turn's end";

  Move(u, 3, 3);
  Walk();
  c().SetCurrentCountry(&game_.country(3));
  c().SetCurrentCountry(&game_.country(1));
  c().undo.UndoLastMove(u);
  EXPECT_EQ(u->x, 3) << "nor once another country has acted";

  Move(u, 4, 3);
  Walk();
  c().SelectHex(4, 3);
  u->Kill();
  EXPECT_EQ(c().undo.unit, nullptr);
  EXPECT_EQ(c().selectedUnit, nullptr);
  c().undo.UndoLastMove(nullptr);  // would otherwise touch the dead unit
  EXPECT_EQ(game_.hex(4, 3).unit, nullptr);
  EXPECT_EQ(game_.hex(3, 3).unit, nullptr);
}

TEST_F(MovePathTest, UndoIsRefusedWhenAnotherUnitHasTakenTheStartHex) {
  cJednostkaLadowa* u = Land(1, 3, 3, 3);
  Move(u, 4, 3);
  Walk();
  cJednostkaLadowa* newcomer = Land(1, 3, 3, 0);  // placed by a scripted event
  c().undo.UndoLastMove(u);
  EXPECT_EQ(game_.hex(3, 3).unit, newcomer);
  EXPECT_EQ(game_.hex(4, 3).unit, u);
  EXPECT_EQ(std::make_pair(u->x, u->y), std::make_pair(4, 3));
}
