// The computer's operations on small maps: the garrison cases and who fills
// them, attacks on neighbouring cities, the build-up against current
// targets, front rebalancing, the executor's passes and the ring search for
// the nearest enemy city.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ai/ai_operations.h"
#include "ai_fixture.h"
#include "rules/move_path.h"
#include "shell/log_capture.h"
#include "shell/settings.h"
#include "world/country.h"
#include "world/map.h"

using aitest::AIGame;

namespace {

// Moves nobody watches are walked at once; a plain costs 2 action points.
class OpsGame : public AIGame {
public:
  explicit OpsGame(int width = 12, int height = 3)
      : AIGame(width, height, unittest::Rules({{15, "Move cost;1;2;2;3;2;3;1;99;1"}})) {
    // Computer moves are walked at once through the given walk; the destructor sets the walk back
    // to nullptr.
    SetComputerMoveWalk(&WalkComputerMoveHere);
    game().controller.showActions = false;
    game().map->AllocateGridBytes();
    // Fog of war stays on for the fixture's life; the saved value is put back in the destructor,
    // so later tests see the global as it was.
    fog_ = g_Settings.fogOfWar;
    g_Settings.fogOfWar = 1;
    // 100 strategic movement points pay for the rail moves the tests expect.
    g().country(1).strategicMovementPoints = 100;
  }
  ~OpsGame() {
    SetComputerMoveWalk(nullptr);
    g_Settings.fogOfWar = fog_;
  }
  // Every hex of the columns [from, to] held by the country.
  void Hold(int from, int to, int country) {
    for (int y = 0; y < game().map->height; ++y)
      for (int x = from; x <= to; ++x) g().hex(x, y).controller = g().hex(x, y).owner = static_cast<uint8_t>(country);
  }
  // An own unit that the computer may move by rail: hidden, supplied from
  // its region city.
  cJednostkaLadowa* Own(int type, int x, int y, int ap = 3, int percent = 100) {
    // Land places the unit with the given strength percent and action points; its type is set
    // afterwards.
    cJednostkaLadowa* u = Land(1, x, y, percent, ap);
    u->SetType(type);
    u->visibility = 0;
    // A unit with no region city keeps whatever supply source Land gave it.
    if (cCity* region = u->GetRegionCity()) {
      u->supplySourceX = region->x;
      u->supplySourceY = region->y;
    }
    return u;
  }
  void Plan() {
    // The operational cases need the fronts and unit lists, so the analysis has to run first.
    Analyse();
    ai().AssignOperationalCases();
  }

private:
  aitest::AIDelays delays_{0};
  int fog_;
};

// Both helpers turn coordinates into a HexCoord, so a single EXPECT_EQ compares the pair and
// prints both halves on failure.
HexCoord Target(const cJednostkaLadowa* u) { return {u->aiTargetX, u->aiTargetY}; }
HexCoord At(const cJednostkaLadowa* u) { return {u->x, u->y}; }

}  // namespace

TEST(AIOperations, AHomeSupplyCityKeepsItsDivisionAndCallsACorps) {
  struct sCase {
    const char* name;
    int freeType;
    int expectedOrder;
  };
  // The two cases differ only in the type of the free unit standing in the second city.
  for (const sCase& c : {sCase{"a corps is called", UNIT_INFANTRY_CORPS, AI_ORDER_GARRISON},
                         sCase{"an airborne division never is", UNIT_AIRBORNE_DIVISION, AI_ORDER_IDLE}}) {
    SCOPED_TRACE(c.name);
    OpsGame a;
    a.Hold(0, 11, 1);
    cCity* home = a.City(1, 1, 1);
    // Making the first city a regular supply city is what gives it a garrison case.
    home->type = cCity::kRegularSupply;
    a.City(6, 1, 1);
    a.Link({{0, 1}});
    a.Rail({0, 1});
    cJednostkaLadowa* division = a.Own(UNIT_INFANTRY_DIVISION, 1, 1);
    cJednostkaLadowa* free = a.Own(c.freeType, 6, 1);
    a.Plan();
    // The division already in the city holds it only temporarily, while the case is offered to a
    // free unit.
    EXPECT_EQ(division->aiOrder, AI_ORDER_TEMPORARY_GARRISON);
    EXPECT_EQ(Target(division), HexCoord(1, 1));
    EXPECT_EQ(free->aiOrder, c.expectedOrder);
    if (c.expectedOrder == AI_ORDER_GARRISON) {
      EXPECT_EQ(Target(free), HexCoord(1, 1));
    }
  }
}

TEST(AIOperations, ANearerWrongSizeUnitHoldsTheCityOnlyUntilTheRightOneCanArrive) {
  struct sCase {
    const char* name;
    bool corpsInCity;
    bool nearCorpsGarrisons;
  };
  for (const sCase& c : {sCase{"the city is empty", false, true}, sCase{"a corps stands in it already", true, false}}) {
    SCOPED_TRACE(c.name);
    OpsGame a;
    a.Hold(0, 11, 1);
    cCity* port = a.City(1, 1, 1);
    port->type = cCity::kPort;
    a.City(5, 1, 1);
    a.City(9, 1, 1);
    a.Link({{0, 1}, {1, 2}});
    a.Rail({0, 1, 2});
    // With a corps in the port, that corps takes the temporary garrison, so the nearer corps
    // outside is no longer needed there.
    cJednostkaLadowa* inCity = c.corpsInCity ? a.Own(UNIT_INFANTRY_CORPS, 1, 1) : nullptr;
    cJednostkaLadowa* nearCorps = a.Own(UNIT_INFANTRY_CORPS, 5, 1);
    cJednostkaLadowa* farDivision = a.Own(UNIT_INFANTRY_DIVISION, 9, 1);
    a.Plan();
    // Two hops away: its order runs through the middle city.
    EXPECT_EQ(farDivision->aiOrder, AI_ORDER_GARRISON);
    EXPECT_EQ(Target(farDivision), HexCoord(5, 1));
    // The ultimate target is the port; the immediate target is the city in between.
    EXPECT_EQ(HexCoord(farDivision->aiUltimateTargetX, farDivision->aiUltimateTargetY), HexCoord(1, 1));
    EXPECT_EQ(nearCorps->aiOrder == AI_ORDER_TEMPORARY_GARRISON && Target(nearCorps) == HexCoord(1, 1),
              c.nearCorpsGarrisons);
    if (inCity) {
      EXPECT_EQ(inCity->aiOrder, AI_ORDER_TEMPORARY_GARRISON);
    }
  }
}

// The hop count ignores who holds the cities between: the nearer unit's way
// runs through an enemy city, so the case goes to the one whose way is open.
TEST(AIOperations, AGarrisonGoesToTheUnitWhoseWayOverOwnCitiesIsOpen) {
  OpsGame a;
  a.Hold(0, 11, 1);
  cCity* port = a.City(1, 1, 1);  // 0
  port->type = cCity::kPort;
  a.City(4, 0, 2);   // 1: the enemy's
  a.City(4, 2, 1);   // 2
  a.City(7, 0, 1);   // 3: the cut unit's region
  a.City(10, 2, 1);  // 4: the open unit's region
  // The cut unit's way runs 3-1-0 through the enemy city 1; the open unit's way runs 4-2-0 over
  // own cities only, and the rail leaves out city 1.
  a.Link({{0, 1}, {1, 3}, {0, 2}, {2, 4}});
  a.Rail({0, 2, 3, 4});
  cJednostkaLadowa* cut = a.Own(UNIT_INFANTRY_DIVISION, 7, 1);
  cJednostkaLadowa* open = a.Own(UNIT_INFANTRY_DIVISION, 10, 1);
  testutil::LogCapture log;
  a.Plan();
  EXPECT_EQ(open->aiOrder, AI_ORDER_GARRISON);
  EXPECT_EQ(Target(open), HexCoord(4, 2)) << "by the own city between";
  EXPECT_NE(HexCoord(cut->aiUltimateTargetX, cut->aiUltimateTargetY), HexCoord(1, 1));
  // No missing-path error is logged for order 1, so the case was not given to the unit with the
  // cut way.
  EXPECT_EQ(log.Count(L"ERROR: Nie znaleziono sciezki dla rozkazu nr 1"), 0);
}

TEST(AIOperations, UnitsOnAHoldingFrontAttackTheLeastAttackedNeighbourTheScenarioAllows) {
  struct sCase {
    const char* name;
    bool spareTheFirst;
    HexCoord first, second;
  };
  // In the first case the sent strengths are equal, so the two attackers split between the two
  // enemy cities; in the second the west city is on the do-not-attack list, so both go east.
  for (const sCase& c : {sCase{"equal sent strength", false, {1, 1}, {9, 1}},
                         sCase{"the first is not to be attacked", true, {9, 1}, {9, 1}}}) {
    SCOPED_TRACE(c.name);
    testutil::LogCapture log;
    OpsGame a;
    a.Hold(0, 11, 1);
    cCity* own = a.City(5, 1, 1);
    cCity* west = a.City(1, 1, 2);
    a.City(9, 1, 2);
    a.Link({{0, 1}, {0, 2}});
    if (c.spareTheFirst) a.g().country(1).aiSettings.DoNotAttackCities.push_back(west);
    a.ai().ResetCityAttackFlags();
    // The 99 is set after the reset, yet in the first case the first attacker still goes west, so
    // the stale value does not steer the choice.
    west->sentStrength = 99;  // left from an earlier turn
    cJednostkaLadowa* garrison = a.Own(UNIT_INFANTRY_DIVISION, 5, 1);
    cJednostkaLadowa* first = a.Own(UNIT_INFANTRY_DIVISION, 5, 0);
    cJednostkaLadowa* second = a.Own(UNIT_INFANTRY_DIVISION, 5, 2);
    a.Plan();
    ASSERT_TRUE(a.ai().IsCityOnFrontInState(own, 0));
    EXPECT_EQ(garrison->aiOrder, AI_ORDER_GARRISON);
    EXPECT_EQ(first->aiOrder, AI_ORDER_ATTACK_CITY);
    EXPECT_EQ(second->aiOrder, AI_ORDER_ATTACK_CITY);
    EXPECT_EQ(Target(first), c.first);
    EXPECT_EQ(Target(second), c.second);
    // The log line appears once per planning run, in both cases.
    EXPECT_EQ(log.Count(L"bu bu 7"), 1);
  }
}

TEST(AIOperations, UnitsOfAWeakFrontReinforceTheNearestFriendlyFrontCity) {
  OpsGame a;
  a.Hold(0, 7, 1);
  a.Hold(8, 11, 2);
  a.City(1, 1, 1);
  a.City(5, 1, 1);
  a.City(9, 1, 2);
  a.Link({{0, 1}, {1, 2}});
  a.Land(2, 9, 0, 100);
  a.Land(2, 9, 2, 100);
  // At 10 percent strength against two full enemy units, the front through the own city at (5,1)
  // is weak.
  cJednostkaLadowa* u = a.Own(UNIT_INFANTRY_DIVISION, 6, 0, 3, 10);
  a.Plan();
  EXPECT_EQ(u->aiOrder, AI_ORDER_REINFORCE);
  EXPECT_EQ(Target(u), HexCoord(5, 1));
}

TEST(AIOperations, CurrentTargetsWaitForTheirWarAndGatherUnitsAtTheNearestOwnCity) {
  testutil::LogCapture log;
  OpsGame a;
  a.Hold(0, 7, 1);
  a.Hold(8, 11, 5);
  a.City(1, 1, 1);
  a.City(5, 1, 1);
  a.City(9, 1, 5);
  a.Link({{0, 1}, {1, 2}});
  a.Rail({0, 1});
  auto& targets = a.g().country(1).aiSettings.CurrentTargets;
  // Two current targets: one on the map at (9,1), held by country 5, which is not yet at war with
  // the computer, and one off the 12 x 3 map.
  targets = {{9, 1, 1}, {40, 40, -1}};
  cJednostkaLadowa* first = a.Own(UNIT_INFANTRY_DIVISION, 1, 0);
  cJednostkaLadowa* second = a.Own(UNIT_INFANTRY_DIVISION, 1, 2);
  a.Plan();
  // Planning alone gives the gathering unit no order.
  ASSERT_EQ(first->aiOrder, AI_ORDER_IDLE);
  a.ai().BuildUpForCurrentTargets();
  // Before the war, the unit is sent to gather at (5,1), the own city nearest the target.
  EXPECT_EQ(first->aiOrder, AI_ORDER_BUILD_UP);
  EXPECT_EQ(Target(first), HexCoord(5, 1));
  EXPECT_EQ(second->aiOrder, AI_ORDER_IDLE) << "the wanted strength is sent already";
  // Before the war, both targets stay listed and only the off-map one is warned about.
  EXPECT_EQ(targets.size(), 2u);
  EXPECT_EQ(log.Count(L"WARNING: current target (40,40) is off the map; skipped"), 1);

  a.g().War(1, 5);
  // Once at war, the on-map target leaves the list; the off-map one stays, and the no-city warning
  // is logged once.
  a.ai().BuildUpForCurrentTargets();
  ASSERT_EQ(targets.size(), 1u);
  EXPECT_EQ(targets.front().x, 40);
  EXPECT_EQ(log.Count(L"WARNING: cannot build up forces for invasion! No own/allied cities near invasion target!"), 1);
}

// A country with no current target gathers nothing and warns of nothing: the
// warning is for a target with no own or allied city near it.
TEST(AIOperations, NoCurrentTargetGathersNothingAndWarnsOfNothing) {
  testutil::LogCapture log;
  OpsGame a;
  a.Hold(0, 11, 1);
  a.City(1, 1, 1);
  a.City(5, 1, 1);
  a.Link({{0, 1}});
  a.Rail({0, 1});
  a.g().country(1).aiSettings.CurrentTargets.clear();
  cJednostkaLadowa* u = a.Own(UNIT_INFANTRY_DIVISION, 1, 0);
  a.Plan();
  // The order is read after planning, so the comparison below shows that the build-up left it
  // unchanged.
  const int order = u->aiOrder;
  a.ai().BuildUpForCurrentTargets();
  EXPECT_EQ(u->aiOrder, order);
  EXPECT_EQ(log.Count(L"WARNING: cannot build up forces for invasion! No own/allied cities near invasion target!"), 0);
}

TEST(AIOperations, RebalancingMovesUnitsByRailUntilTheFrontIsEvenEnough) {
  struct sCase {
    const char* name;
    int strongUnits, weakUnits;
    int moved;
  };
  // One unit moves when the strong city has three against one or one against none; two against one
  // is even enough and nothing moves.
  for (const sCase& c : {sCase{"3.0 against 1.0", 3, 1, 1}, sCase{"1.0 against nothing", 1, 0, 1},
                         sCase{"2.0 against 1.0", 2, 1, 0}}) {
    SCOPED_TRACE(c.name);
    OpsGame a;
    a.Hold(0, 3, 1);
    a.Hold(4, 6, 2);
    a.Hold(7, 11, 1);
    a.City(1, 1, 1);  // the weak city comes first in the front
    a.City(5, 1, 2);
    a.City(9, 1, 1);
    a.Link({{0, 1}, {1, 2}});
    // Rail runs only between the two own cities, around the enemy city in the middle.
    a.Rail({0, 2});
    a.Land(3, 5, 0);
    a.Land(3, 5, 2);  // allies keep the enemy's city from being the weakest
    std::vector<cJednostkaLadowa*> strong;
    const HexCoord strongHexes[] = {{9, 0}, {9, 2}, {10, 1}};
    for (int i = 0; i < c.strongUnits; ++i) strong.push_back(a.Own(0, strongHexes[i].first, strongHexes[i].second));
    for (int i = 0; i < c.weakUnits; ++i) a.Own(0, 1, 0);
    a.Analyse();
    a.ai().RebalanceFronts();
    int moved = 0;
    for (cJednostkaLadowa* u : strong) {
      // A strong unit counts as moved when it now stands in the weak city, with that city as its
      // target.
      if (At(u) == HexCoord(1, 1)) {
        ++moved;
        EXPECT_EQ(Target(u), HexCoord(1, 1));
      }
    }
    EXPECT_EQ(moved, c.moved);
  }
}

TEST(AIOperationalMoves, AUnitOnAFortAboveTheLimitHoldsInsteadOfAttacking) {
  // With a fort level of 6 the unit switches to holding and stays on its hex; with 5 it keeps
  // attacking and leaves.
  for (const int fort : {6, 5}) {
    SCOPED_TRACE(fort);
    OpsGame a;
    a.Hold(0, 3, 1);
    a.Hold(4, 11, 2);
    a.City(9, 1, 2);
    a.Link({});
    a.g().hex(1, 1).fort = static_cast<uint8_t>(fort);
    cJednostkaLadowa* u = a.Own(0, 1, 1);
    a.ai().BuildUnitLists();
    // The order is set directly, without planning, so only the executor's handling of it is
    // tested.
    u->BuildOrderPath(AI_ORDER_ATTACK_CITY, 9, 1, 0);
    a.ai().ExecuteOperationalMoves();
    EXPECT_EQ(u->aiOrder, fort == 6 ? AI_ORDER_HOLD : AI_ORDER_ATTACK_CITY);
    EXPECT_EQ(At(u) == HexCoord(1, 1), fort == 6);
  }
}

TEST(AIOperationalMoves, ABuildUpUnitArrivesOnlyWhenItHadActionPointsToSpend) {
  struct sCase {
    int ap;
    HexCoord target;
    int order;
  };
  // Arrival needs action points at the start and a current target at the gathering hex itself;
  // with none left, or with the target elsewhere, the order stays a build-up.
  for (const sCase& c : {sCase{0, {1, 1}, AI_ORDER_BUILD_UP}, sCase{3, {1, 1}, AI_ORDER_BUILD_UP_ARRIVED},
                         sCase{3, {9, 1}, AI_ORDER_BUILD_UP}}) {
    SCOPED_TRACE(testing::Message() << c.ap << " " << c.target.first);
    OpsGame a;
    a.Hold(0, 11, 1);
    a.City(1, 1, 1);
    a.Link({});
    cJednostkaLadowa* u = a.Own(0, 1, 1);
    u->startingActionPoints = 3;
    u->actionPoints = c.ap;
    a.g().country(1).aiSettings.CurrentTargets = {{c.target.first, c.target.second, -1}};
    a.ai().BuildUnitLists();
    u->BuildOrderPath(AI_ORDER_BUILD_UP, 1, 1, 0);
    a.ai().ExecuteOperationalMoves();
    EXPECT_EQ(u->aiOrder, c.order);
  }
}

TEST(AIOperationalMoves, AGarrisonReleasesTheTemporaryOneThatStepsAside) {
  OpsGame a;
  a.Hold(0, 11, 1);
  a.City(5, 1, 1);
  a.Link({});
  cJednostkaLadowa* temporary = a.Own(0, 5, 1);
  // The garrison starts two hexes off with 5 action points, enough to reach the city in one pass.
  cJednostkaLadowa* garrison = a.Own(1, 3, 1, 5);
  a.ai().BuildUnitLists();
  temporary->BuildOrderPath(AI_ORDER_TEMPORARY_GARRISON, 5, 1, 0);
  garrison->BuildOrderPath(AI_ORDER_GARRISON, 5, 1, 0);
  a.ai().ExecuteOperationalMoves();
  EXPECT_EQ(At(garrison), HexCoord(5, 1));
  // The temporary garrison loses its order and steps off the city hex to make room.
  EXPECT_EQ(temporary->aiOrder, AI_ORDER_NONE);
  EXPECT_NE(At(temporary), HexCoord(5, 1));
}

TEST(AIOperationalMoves, ReinforcementsTakeTheFreeLineHexNearestTheirCityAndStop) {
  OpsGame a;
  a.Hold(0, 11, 1);
  a.City(6, 1, 1);
  a.Link({});
  // The line hexes are marked 3 in the grid, as CalculateLineOfDefence leaves them.
  a.ai().lineOfDefence = {{4, 0}, {4, 1}, {4, 2}};
  for (const auto& [x, y] : a.ai().lineOfDefence) a.game().map->SetGridByte(x, y, 3);
  cJednostkaLadowa* u = a.Own(0, 2, 1, 5);
  // No action points with 3 at the start: the unit has spent its turn and cannot move.
  cJednostkaLadowa* stuck = a.Own(0, 0, 1, 0);
  stuck->startingActionPoints = 3;  // spent already
  a.ai().BuildUnitLists();
  u->BuildOrderPath(AI_ORDER_REINFORCE, 6, 1, 0);
  stuck->BuildOrderPath(AI_ORDER_REINFORCE, 6, 1, 0);
  a.ai().ExecuteOperationalMoves();
  int nearest = 99;
  for (const auto& [x, y] : a.ai().lineOfDefence) nearest = std::min(nearest, HexDistance(x, y, 6, 1));
  EXPECT_EQ(a.game().map->GetGridByte(u->x, u->y), 3);
  // The reinforcing unit stops on a line hex as near to its city as any line hex, and keeps its
  // order.
  EXPECT_EQ(HexDistance(u->x, u->y, 6, 1), nearest);
  EXPECT_EQ(u->aiOrder, AI_ORDER_REINFORCE);
  EXPECT_EQ(At(stuck), HexCoord(0, 1)) << "the loop ends although it is off its target";
  // The hex the unit stands on is taken, so the free hex returned is another marked line hex.
  const HexCoord free = a.ai().FindFreeDefenceLineHexNear(6, 1);
  EXPECT_NE(free, At(u));
  EXPECT_EQ(a.game().map->GetGridByte(free.first, free.second), 3);
  // Without a free line hex the target itself is the way.
  a.ai().lineOfDefence = {At(u)};
  EXPECT_EQ(a.ai().FindFreeDefenceLineHexNear(6, 1), HexCoord(-1, -1));
}

namespace {

// The ring search as written, each hex listed as often as the walk meets it.
cCity* LiteralNearestEnemyCity(cMap& map, int x, int y, const cCountry& country, int radius) {
  // The list grows while it is walked: each hex nearer than the radius appends every on-map
  // neighbour that is strictly farther from the start. With radius 0 the start hex itself is not
  // expanded, so only it is checked.
  std::vector<HexCoord> list{{x, y}};
  for (size_t i = 0; i < list.size(); ++i) {
    const auto [hx, hy] = list[i];
    const int d = HexDistance(x, y, hx, hy);
    if (d >= radius) continue;
    for (int dir = 0; dir < 6; ++dir) {
      const HexCoord n = cMap::GetNeighbourCoords(hx, hy, dir);
      if (map.IsInside(n.first, n.second) && HexDistance(x, y, n.first, n.second) > d) list.push_back(n);
    }
  }
  cCity* resources = nullptr;
  for (const auto& [hx, hy] : list) {
    cCity* c = map.GetHex(hx, hy)->city;
    // Only cities whose controller is at war with the country count.
    if (!c || !country.HasWarWithCountry(c->GetControllerId())) continue;
    // The first at-war city in list order that is not a resource site wins at once; otherwise the
    // first resource site met is returned, or null.
    if (c->type != cCity::kResources) return c;
    if (!resources) resources = c;
  }
  return resources;
}

}  // namespace

TEST(AIOperationalMoves, TheRingSearchPrefersARealCityToANearerResourceSite) {
  OpsGame a(12, 9);
  a.Hold(0, 11, 2);
  cCity* mine = a.City(5, 4, 2);
  mine->type = cCity::kResources;
  cCity* far = a.City(8, 4, 2);
  far->type = cCity::kRegularSupply;
  cCity* otherMine = a.City(3, 4, 2);
  otherMine->type = cCity::kResources;
  a.City(2, 8, 5);  // neutral: never
  // From (5,3) the resource site at (5,4) is one hex away, yet with radius 4 the regular city at
  // (8,4) is chosen; with radius 2 only resource sites lie in reach.
  EXPECT_EQ(FindNearestEnemyCity(5, 3, &a.g().country(1), 4), far);
  EXPECT_EQ(FindNearestEnemyCity(5, 3, &a.g().country(1), 2), mine) << "only resource sites in reach";
  // Radius 0 checks only the start hex, which holds no city.
  EXPECT_EQ(FindNearestEnemyCity(5, 3, &a.g().country(1), 0), nullptr);
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 12; ++x) {
      // Over every hex and radii 1, 3 and 5, the function must give the same city as the walk
      // above.
      for (int r : {1, 3, 5}) {
        ASSERT_EQ(FindNearestEnemyCity(x, y, &a.g().country(1), r),
                  LiteralNearestEnemyCity(*a.game().map, x, y, a.g().country(1), r))
            << x << "," << y << " r" << r;
      }
    }
  }
}

TEST(AIOperationalMoves, IdleUnitsWithActionPointsGoForTheNearestEnemyCity) {
  OpsGame a;
  a.Hold(0, 5, 1);
  a.Hold(6, 11, 2);
  a.City(9, 1, 2);
  a.Link({});
  cJednostkaLadowa* idle = a.Own(0, 3, 1);
  cJednostkaLadowa* tired = a.Own(0, 3, 0, 0);
  cJednostkaLadowa* garrison = a.Own(0, 3, 2);
  a.ai().BuildUnitLists();
  // The idle order is given no target, so the unit is free for the attack search.
  idle->BuildOrderPath(AI_ORDER_IDLE, -1, -1, 0);
  garrison->BuildOrderPath(AI_ORDER_GARRISON, 3, 2, 0);
  // Only the idle unit with action points is sent; the tired unit stays without an order and the
  // garrison keeps its own.
  EXPECT_EQ(a.ai().OrderAttacksOnNearestEnemyCities(), 1);
  EXPECT_EQ(idle->aiOrder, AI_ORDER_ATTACK_CITY);
  EXPECT_EQ(Target(idle), HexCoord(9, 1));
  EXPECT_EQ(tired->aiOrder, AI_ORDER_NONE);
  EXPECT_EQ(garrison->aiOrder, AI_ORDER_GARRISON);
}
