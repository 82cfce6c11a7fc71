// The computer's air rebasing and its supply convoys: the two choices of a
// new base, the enemy counts they rest on, a retreat on the map, and the
// convoys to cut-off ports on the small sea.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai_fixture.h"
#include "shell/log_capture.h"
#include "shell/text_base.h"
#include "units/convoy_manager.h"
#include "units/navy_fixture.h"
#include "world/country.h"
#include "world/map.h"

using aitest::AIGame;

namespace rebasetest {

// The rebasing distance D is 4 (row 4 field 6).
sRulesConstants RebaseRules() { return unittest::Rules({{4, "AP doctrine 2;3;4;4;5;4;6;3"}}); }

// Each candidate sits at y 0, so the cases tell hexes apart by x alone; the fields are x, y,
// distance and the enemy count.
sAirRebaseHex Hex(int x, int distance, int enemies) { return {x, 0, distance, enemies}; }

}  // namespace rebasetest

TEST(AIRebasing, ARetreatTakesTheNearestHexAtLeastDTimes13AwayPreferringMoreTargets) {
  AIGame g(12, 3, rebasetest::RebaseRules());
  using rebasetest::Hex;
  struct Case {
    const char* what;
    std::vector<sAirRebaseHex> candidates;
    int chosen;
  } cases[] = {
      {"4.0 x 1.3 = 5.2 counts as 5", {Hex(1, 4, 9), Hex(2, 7, 0), Hex(3, 5, 0)}, 3},
      {"equal distance: strictly more targets", {Hex(1, 5, 1), Hex(2, 5, 1), Hex(3, 5, 2)}, 3},
      {"none far enough", {Hex(1, 4, 0), Hex(2, 2, 0)}, -1},
      {"none at all", {}, -1},
  };
  // Traced for the first case: hex 1 at distance 4 falls short of 5, and of hexes 2 at 7 and 3 at
  // 5 the nearer is 3; when nothing qualifies the returned x is -1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(g.ai().ChooseRetreatRebaseHex(c.candidates).x, c.chosen);
  }
}

TEST(AIRebasing, AnOffensiveRebaseTakesTheHexBeyondDWithTheMostTargets) {
  AIGame g(12, 3, rebasetest::RebaseRules());
  using rebasetest::Hex;
  struct Case {
    const char* what;
    std::vector<sAirRebaseHex> candidates;
    int chosen, count;
  } cases[] = {
      {"at D is too near", {Hex(1, 4, 9), Hex(2, 5, 7)}, 2, 7},
      {"the first of equals", {Hex(1, 6, 3), Hex(2, 5, 3)}, 1, 3},
      {"no targets anywhere", {Hex(1, 6, 0)}, -1, 0},
  };
  // Distance 4 equals D and is left out, so hex 2 wins with 7 targets; among equal counts the
  // first listed stays; with no targets at all x is -1 and the count 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const sAirRebaseHex h = g.ai().ChooseOffensiveRebaseHex(c.candidates);
    EXPECT_EQ(h.x, c.chosen);
    EXPECT_EQ(h.enemiesInRange, c.count);
  }
}

TEST(AIRebasing, EnemyQueriesReadTheEnemyListAndLeaveOutStrongForts) {
  AIGame g(12, 3);
  // With no enemy unit listed the distance is INT_MAX.
  EXPECT_EQ(g.ai().GetDistanceToNearestEnemyLandUnit(0, 0), INT_MAX) << "no enemy at all";
  g.Land(2, 5, 1);
  g.Land(2, 8, 1);
  g.Land(2, 7, 1);
  g.g().hex(7, 1).fort = 5;
  g.Land(3, 2, 1);  // an ally
  g.Land(5, 3, 1);  // a neutral
  // The lists are built after every unit is placed, since both queries read the enemy list and not
  // the map.
  g.ai().BuildUnitLists();
  // The ally at (2,1) is nearer but ignored; the nearest enemy, at (5,1), is 4 away.
  EXPECT_EQ(g.ai().GetDistanceToNearestEnemyLandUnit(1, 1), 4);
  EXPECT_EQ(g.ai().CountEnemyLandUnitsNear(5, 1, 3), 2) << "the unit on the level-5 fort does not count";
  // A radius of 0 counts only the unit on (5,1) itself.
  EXPECT_EQ(g.ai().CountEnemyLandUnitsNear(5, 1, 0), 1);
  g.g().hex(7, 1).fort = 4;
  // Lowering the fort to 4 lets the unit on (7,1) count again, making 3.
  EXPECT_EQ(g.ai().CountEnemyLandUnitsNear(5, 1, 3), 3);
}

TEST(AIRebasing, AnAirUnitTooNearTheEnemyFallsBackAndOneThatActedStays) {
  for (const bool acted : {false, true}) {
    SCOPED_TRACE(acted);
    aitest::AIDelays delays(0);
    AIGame g(12, 3, rebasetest::RebaseRules());
    g.game().controller.showActions = false;
    for (int x = 0; x < 9; ++x) {
      // Country 1 controls every hex from x 0 to 8, so the fighter can fall back anywhere west of
      // the enemy at (11,1).
      for (int y = 0; y < 3; ++y) g.g().hex(x, y).controller = 1;
    }
    g.City(4, 1, 1);
    g.Land(2, 11, 1);
    cJednostkaLotnicza* fighter = g.Air(1, UNIT_FIGHTER, 8, 1, 10);
    g.g().hex(8, 1).unit = fighter;
    fighter->supply = 20;
    fighter->startingActionPoints = 3;
    // A fighter with 2 of its 3 action points has already acted this turn and is left where it is.
    fighter->actionPoints = acted ? 2 : 3;
    g.ai().BuildUnitLists();
    ASSERT_LT(g.ai().GetDistanceToNearestEnemyLandUnit(8, 1), 4);
    g.ai().RebaseAirUnits();
    if (acted) {
      EXPECT_EQ(std::make_pair(fighter->x, fighter->y), std::make_pair(8, 1));
    } else {
      // The new hex is 5 from the enemy, the least distance at or above 4 times 1.3 after rounding
      // down; the hex pointers move with the unit.
      EXPECT_EQ(g.ai().GetDistanceToNearestEnemyLandUnit(fighter->x, fighter->y), 5) << "the nearest safe hex";
      EXPECT_EQ(g.g().hex(fighter->x, fighter->y).unit, fighter);
      EXPECT_EQ(g.g().hex(8, 1).unit, nullptr);
    }
  }
}

namespace rebasetest {

// The enemy as the test tells it: every hex 6 away with no target in range,
// the unit's own hex and one candidate as given.
class ScriptedEnemyAI : public cCountryAI {
public:
  using cCountryAI::cCountryAI;
  // The unit's own hex at (8,1) is 5 from the enemy and every other hex 6.
  int GetDistanceToNearestEnemyLandUnit(int x, int y) const override {
    return x == 8 && y == 1 ? 5 : 6;
  }
  int CountEnemyLandUnitsNear(int x, int y, int) const override {
    // The own hex has 2 targets in range, the candidate (6,1) as many as the test sets, and every
    // other hex none.
    if (x == 8 && y == 1) return 2;
    return x == 6 && y == 1 ? targetsAtCandidate : 0;
  }
  int targetsAtCandidate = 0;
};

}  // namespace rebasetest

TEST(AIRebasing, AnAirUnitWithTwoTargetsMovesOnlyWhereItFindsMoreThanThreeTimesAsMany) {
  for (const int targets : {6, 7}) {
    SCOPED_TRACE(targets);
    aitest::AIDelays delays(0);
    AIGame g(12, 3, rebasetest::RebaseRules());
    g.game().controller.showActions = false;
    for (int x = 0; x < 9; ++x) {
      for (int y = 0; y < 3; ++y) g.g().hex(x, y).controller = 1;
    }
    g.City(4, 1, 1);
    cJednostkaLotnicza* fighter = g.Air(1, UNIT_FIGHTER, 8, 1, 10);
    g.g().hex(8, 1).unit = fighter;
    fighter->supply = 20;
    fighter->startingActionPoints = fighter->actionPoints = 3;
    rebasetest::ScriptedEnemyAI ai(&g.g().country(1));
    ai.targetsAtCandidate = targets;
    ai.BuildUnitLists();
    ai.RebaseAirUnits();
    // Three times the own hex's 2 targets is 6, so 6 at (6,1) keeps the fighter at (8,1) and 7
    // moves it.
    EXPECT_EQ(std::make_pair(fighter->x, fighter->y), targets > 6 ? std::make_pair(6, 1) : std::make_pair(8, 1));
  }
}

TEST(AIRebasing, TheScenarioBaseOffTheMapIsRefusedWithAWarning) {
  testutil::LogCapture log;
  AIGame g(12, 3);
  // The first country's id and the scenario name select the scenario rule; the id is put back
  // right after the call.
  g.game().countries[0]->id = 53;
  g.game().scenarioName = L"EUROPE 1940";
  cJednostkaLotnicza* u = g.Air(1, UNIT_FIGHTER, 2, 1, 10);
  g.ai().BuildUnitLists();
  g.ai().ApplyScenarioAirRule();
  g.game().countries[0]->id = 1;
  // The base lies outside the 12 by 3 map, so the fighter stays at (2,1) and the warning is logged
  // once.
  EXPECT_EQ(std::make_pair(u->x, u->y), std::make_pair(2, 1));
  EXPECT_EQ(log.Count(L"WARNING: the scenario's air base (37, 78) is off the map; no air unit moves there"), 1);
}

namespace rebasetest {

// The small sea with port A a supply source in one land group with port B,
// and C (with D beside it, once made) cut off in another; B also reaches the
// Middle Sea, so its route to C is the shorter.
class ConvoyGame : public navytest::NavyGame {
public:
  // Row 48 makes 20 the maximum supply level, the value C is compared with in the convoy tests.
  ConvoyGame() : NavyGame(unittest::Rules({{48, "20;maximum supply level"}})) {
    TextBase().Clear();
    game().convoyManager = new cConvoyManager();
    cSeaGraph& g = game().seaGraph;
    // The two added edges link the nodes given by these ids; through them B reaches C by the
    // shorter route.
    g.nodes[4].edges.push_back({2, -1, -1});
    g.nodes[1].edges.push_back({5, -1, -1});
    // Each city gets four zeroed supply entries before A and B are given 20 for the first country.
    for (const auto& c : game().cities) c->supplyByCountry.assign(4, 0);
    A().type = cCity::kPortSupply;
    A().supplyByCountry[0] = 20;
    B().supplyByCountry[0] = 20;
    game().strategicMovesManager = new cStrategicMovesManager();
    game().strategicMovesManager->Init();
    ai_ = std::make_unique<cCountryAI>(&country(1));
  }
  // Port D at (6,2) on the East Sea, in C's land group.
  cCity& MakeD() {
    cSeaGraph& g = game().seaGraph;
    // Index 6 carries id 7; the hex marker and the edge added from node index 2 both refer to it
    // by that id.
    g.nodes.resize(7);
    sWezelGrafuMorz& d = g.nodes[6];
    d.id = 7;
    d.name = L"Port D";
    d.maxPortSize = d.portSize = 2;
    d.mainHexX = d.ownMarkerX = d.enemyMarkerX = 6;
    d.mainHexY = d.ownMarkerY = d.enemyMarkerY = 2;
    hex(6, 2).markerSeaNode = 7;
    d.edges.push_back({3, -1, -1});
    g.nodes[2].edges.push_back({7, -1, -1});
    cCity* city = City(6, 2, cCity::kPort, 1);
    city->supplyByCountry.assign(4, 0);
    d_ = city;
    return *city;
  }
  // Call after MakeD when D is wanted, since D joins C's group only if it already exists.
  void Groups() {
    TopographyGroups groups(2);
    groups.front().cities = {&A(), &B()};
    groups.back().cities = {&C()};
    if (d_) groups.back().cities.push_back(d_);
    game().strategicMovesManager->SetCountryGroups(1, groups);
  }
  cCity& A() { return *hex(0, 2).city; }
  cCity& B() { return *hex(1, 3).city; }
  cCity& C() { return *hex(7, 3).city; }
  std::vector<sConvoy>& Convoys() { return *game().convoyManager->CountryList(1); }
  cCountryAI& ai() { return *ai_; }

private:
  std::unique_ptr<cCountryAI> ai_;
  cCity* d_ = nullptr;
};

}  // namespace rebasetest

TEST(AIConvoys, ACutOffPortShortOfSupplyGetsOneConvoyOverTheShortestRoute) {
  struct Case {
    int supplyAtC;
    size_t convoys;
  } cases[] = {{19, 1}, {20, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.supplyAtC);
    rebasetest::ConvoyGame sea;
    sea.Groups();
    sea.C().supplyByCountry[0] = c.supplyAtC;
    std::list<cCity*> sources;
    // Both A and B are listed as sources, in that order.
    sea.ai().CollectConvoySourcePorts(sources);
    EXPECT_EQ(sources, (std::list<cCity*>{&sea.A(), &sea.B()}));
    sea.ai().PlanConvoys();
    // C at 19 is below the maximum of 20 and gets one convoy; at 20 it gets none.
    ASSERT_EQ(sea.Convoys().size(), c.convoys);
    if (c.convoys) {
      EXPECT_TRUE(sea.game().convoyManager->HasConvoyTo(&sea.C(), 1));
      EXPECT_EQ(sea.Convoys()[0].DepartureNode(), 5) << "from B, the shorter way";
    }
    // Next turn the first convoy goes and the one still needed comes back.
    sea.ai().PlanConvoys();
    EXPECT_EQ(sea.Convoys().size(), c.convoys);
  }
}

TEST(AIConvoys, AGroupAlreadyServedGetsNoSecondConvoy) {
  rebasetest::ConvoyGame sea;
  cCity& d = sea.MakeD();
  sea.Groups();
  d.supplyByCountry[0] = 3;
  sea.C().supplyByCountry[0] = 3;
  sea.ai().PlanConvoys();
  // C and D both stand at 3 in one group, yet only C, the first in that group's list, gets a
  // convoy, and no destination is left for the sources.
  ASSERT_EQ(sea.Convoys().size(), 1u);
  EXPECT_TRUE(sea.game().convoyManager->HasConvoyTo(&sea.C(), 1)) << "the group's first port";
  EXPECT_EQ(sea.ai().FindConvoyDestination({&sea.A(), &sea.B()}), nullptr);
}
