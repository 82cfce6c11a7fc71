// The computer's orders for land units: where MoveTo, MoveToward, MoveAside
// and the walk to an ultimate target send a unit, approach hexes, order
// paths, hop counts and the strategic transfer's hex. The main thread's walk
// of each move is played on the spot by a stand-in for the worker's wait.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "rules/move_path.h"
#include "files/fatal_catch.h"
#include "shell/log_capture.h"
#include "shell/settings.h"
#include "unit_fixture.h"
#include "world/city_graph.h"
#include "world/topography.h"
#include "world/worker_waits.h"

using unittest::UnitGame;

namespace {

struct sOrdersWaitRecord {
  int waits = 0;
  std::vector<unsigned> sleeps;
};
sOrdersWaitRecord g_ordersWaits;
uint32_t g_ordersClock = 0;

uint32_t OrdersClock() { return g_ordersClock += 100000; }

// The main thread's part of the move, played to its end at once.
bool OrdersWalkAtOnce() {
  ++g_ordersWaits.waits;
  for (int guard = 0; guard < 1000 && g_Game->GetGameState() == kStateComputerMove; ++guard) AnimateUnitMove();
  return true;
}

bool OrdersRecordSleep(unsigned ms, const char*, int) {
  g_ordersWaits.sleeps.push_back(ms);
  return true;
}

// Land controlled by country 1 everywhere but water; 2 is its enemy, 3 a
// neutral. The computer's phase is running (state 9).
class LandOrdersGame {
public:
  explicit LandOrdersGame(std::vector<std::string> rows)
      : game_(3, std::move(rows), unittest::Rules({{15, "Move cost;1;2;2;3;2;3;1;99;1"}})),
        previousWait_(InstalledComputerMoveWait()),
        previousSleep_(InstalledWorkerSleep()),
        previousAfter_(g_DelayValues[DELAY_AI_MOVE_AFTER]) {
    game_.War(1, 2);
    for (sHex& hex : game_.game().map->hexes)
      if (hex.IsLand()) hex.controller = 1;
    game_.game().SetGameState(kStateComputerPhase);
    g_ordersWaits = {};
    g_DelayValues[DELAY_AI_MOVE_AFTER] = 7;
    SetWorkerWaits(&OrdersWalkAtOnce, &OrdersRecordSleep);
    SetMoveClock(&OrdersClock);
  }
  ~LandOrdersGame() {
    SetMoveClock(nullptr);
    SetWorkerWaits(previousWait_, previousSleep_);
    g_DelayValues[DELAY_AI_MOVE_AFTER] = previousAfter_;
  }

  UnitGame& g() { return game_; }
  cJednostkaLadowa* Unit(int x, int y, int ap) { return game_.Land(1, 0, x, y, ap); }
  // Where the unit stands, checked against the hexes' own references.
  std::pair<int, int> At(cJednostkaLadowa* u) {
    EXPECT_EQ(game_.hex(u->x, u->y).unit, u);
    return {u->x, u->y};
  }

private:
  UnitGame game_;
  ComputerMoveWaitFn previousWait_;
  WorkerSleepFn previousSleep_;
  float previousAfter_;
};

using Hex = std::pair<int, int>;

// A 7 x 5 plain with the unit at (2,2) and 1 action point: its range is its
// six neighbours, listed (2,1), (1,2), (3,2), (1,3), (2,3), (3,3).
const std::vector<std::string> kPlain = {".......", ".......", ".......", ".......", "......."};

}  // namespace

TEST(LandOrders, MoveToGoesToTheHexOrTheNearestFreeEntryStrictlyNearer) {
  struct sCase {
    const char* name;
    Hex target;
    std::vector<Hex> held;  // by friends
    bool moves;
    Hex end;
  };
  const sCase cases[] = {
      {"in range and free", {1, 3}, {}, true, {1, 3}},
      {"out of range: the first of two equally near", {6, 2}, {}, true, {3, 2}},
      {"the first one held: the second", {6, 2}, {{3, 2}}, true, {3, 3}},
      {"both held: none nearer than the unit", {6, 2}, {{3, 2}, {3, 3}}, false, {2, 2}},
      {"in range but held", {3, 2}, {{3, 2}}, false, {2, 2}},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.name);
    LandOrdersGame o(kPlain);
    cJednostkaLadowa* u = o.Unit(2, 2, 1);
    for (const Hex& h : c.held) o.g().Land(1, 0, h.first, h.second);
    u->ComputeMovementRange(true);
    EXPECT_EQ(u->MoveTo(c.target.first, c.target.second), c.moves);
    EXPECT_EQ(o.At(u), c.end);
    EXPECT_EQ(g_ordersWaits.waits, c.moves ? 1 : 0);
    EXPECT_EQ(o.g().game().GetGameState(), kStateComputerPhase);
    if (c.moves) {
      EXPECT_EQ(o.g().hex(2, 2).unit, nullptr);
      EXPECT_EQ(u->actionPoints, 0);
    }
  }
}

TEST(LandOrders, MoveToTheUnitsOwnHexIsRefused) {
  testutil::LogCapture log;
  LandOrdersGame o(kPlain);
  cJednostkaLadowa* u = o.Unit(2, 2, 1);
  u->ComputeMovementRange(true);
  EXPECT_FALSE(u->MoveTo(2, 2));
  EXPECT_EQ(log.Count(L"Jednostka dostała rozkaz by iść na pole na którym już stoi. No to stoi dalej."), 1);
  EXPECT_EQ(o.At(u), Hex(2, 2));
  EXPECT_EQ(u->actionPoints, 1);
  EXPECT_EQ(g_ordersWaits.waits, 0);
}

TEST(LandOrders, TheViewAndThePauseAfterFollowOnlyAMoveThePlayerSees) {
  struct sCase {
    int visibility;
    bool showActions;
    bool shown;
  };
  for (const sCase& c : {sCase{6, true, true}, sCase{0, true, false}, sCase{6, false, false}}) {
    SCOPED_TRACE(testing::Message() << c.visibility << " " << c.showActions);
    testutil::LogCapture log;
    LandOrdersGame o(kPlain);
    o.g().game().controller.showActions = c.showActions;
    cJednostkaLadowa* u = o.Unit(2, 2, 1);
    u->visibility = c.visibility;
    u->ComputeMovementRange(true);
    ASSERT_TRUE(u->MoveTo(2, 3));
    EXPECT_EQ(log.Count(L"CenterAtHex"), c.shown ? 1 : 0);
    EXPECT_EQ(g_ordersWaits.sleeps, c.shown ? std::vector<unsigned>{7} : std::vector<unsigned>{});
  }
}

TEST(LandOrders, MoveTowardTakesTheNearestEntryThatLeavesPointsTheDearerOnEqualDistance) {
  // Column 4 is water: nothing gets nearer the targets than column 3. With 3
  // points from (2,2), column 3 costs 2, 1, 1, 2, 3 on rows 1 to 5.
  const std::vector<std::string> rows(7, "....~..");
  struct sCase {
    Hex target;
    Hex end;
  };
  // (6,2): rows 1 to 4 are equally near; (3,1) and (3,4) cost 2, the first wins.
  // (6,4): rows 3 to 5; (3,5) would leave no points, so (3,4) beats the cheaper (3,3).
  for (const sCase& c : {sCase{{6, 2}, {3, 1}}, sCase{{6, 4}, {3, 4}}}) {
    SCOPED_TRACE(testing::Message() << c.target.first << "," << c.target.second);
    LandOrdersGame o(rows);
    cJednostkaLadowa* u = o.Unit(2, 2, 3);
    u->MoveToward(c.target.first, c.target.second);
    EXPECT_EQ(o.At(u), c.end);
    EXPECT_EQ(u->actionPoints, 1);

    cJednostkaLadowa* still = o.Unit(5, 2, 3);
    still->MoveToward(5, 2);
    EXPECT_EQ(o.At(still), Hex(5, 2));
    EXPECT_EQ(g_ordersWaits.waits, 1);
  }
}

TEST(LandOrders, TheWalkToTheUltimateTargetMovesOnlyWhenItGetsThere) {
  // Water in column 4 but for a bridge at (4,2).
  const std::vector<std::string> rows = {"....~..", "....~..", ".......", "....~..", "....~.."};
  struct sCase {
    const char* name;
    Hex target;
    int bridgeController;
    bool moves;
    Hex end;
  };
  const sCase cases[] = {
      {"unset", {-1, -1}, 1, false, {2, 2}},
      {"off the map", {9, 2}, 1, false, {2, 2}},
      {"over the own bridge", {6, 2}, 1, true, {4, 2}},
      {"over an enemy's bridge", {6, 2}, 2, true, {4, 2}},
      {"a neutral's bridge: no way on", {6, 2}, 3, false, {2, 2}},
      {"nobody's bridge: no way on", {6, 2}, 0, false, {2, 2}},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.name);
    LandOrdersGame o(rows);
    o.g().hex(4, 2).controller = static_cast<uint8_t>(c.bridgeController);
    cJednostkaLadowa* u = o.Unit(2, 2, 2);
    u->aiUltimateTargetX = c.target.first;
    u->aiUltimateTargetY = c.target.second;
    EXPECT_EQ(u->TryMoveToUltimateTarget(), c.moves);
    EXPECT_EQ(o.At(u), c.end);
    EXPECT_EQ(g_ordersWaits.waits, c.moves ? 1 : 0);
  }
}

TEST(LandOrders, ApproachHexesAreTheCheapestFreeOnesNotNextToTheTargetAndNotTaken) {
  // The target at (4,2); (2,1) is forest, a friend holds (1,3).
  LandOrdersGame o({".......", "..f....", ".......", ".......", "......."});
  o.g().Land(2, 0, 4, 2);
  o.g().Land(1, 0, 1, 3);
  cJednostkaLadowa* u = o.Unit(2, 2, 2);
  std::array<sReachableHex, 6> taken;
  for (sReachableHex& t : taken) t.x = t.y = -1;
  std::vector<Hex> found;
  sReachableHex out;
  for (int side = 0; side < 6 && u->FindApproachHex(4, 2, taken, out, side); ++side) {
    EXPECT_EQ(out.unit, u);
    EXPECT_EQ(taken[side].x, out.x);
    EXPECT_EQ(taken[side].y, out.y);
    EXPECT_EQ(cMap::GetDirectionCode(out.x, out.y, 4, 2), 0) << out.x << "," << out.y;
    found.emplace_back(out.x, out.y);
    if (found.size() <= 2) {
      EXPECT_EQ(out.cost, 1);
    }
  }
  // Cost 1 first, in list order: (3,2) and (3,3) are next to the target.
  ASSERT_GE(found.size(), 2u);
  EXPECT_EQ(found[0], Hex(1, 2));
  EXPECT_EQ(found[1], Hex(2, 3));
  EXPECT_EQ(found.size(), 6u);  // each side a hex of its own

  cJednostkaLadowa* spent = o.Unit(6, 4, 0);
  spent->startingActionPoints = 2;
  EXPECT_FALSE(spent->FindApproachHex(4, 2, taken, out, 0));
}

TEST(LandOrders, MoveAsideTakesTheCheapestFreeEntry) {
  testutil::LogCapture log;
  LandOrdersGame o({".......", "..f....", ".......", ".......", "......."});
  o.g().Land(1, 0, 1, 2);
  cJednostkaLadowa* u = o.Unit(2, 2, 2);
  EXPECT_TRUE(u->MoveAside());
  EXPECT_EQ(o.At(u), Hex(3, 2));  // (2,1) is dearer, (1,2) held
  EXPECT_EQ(g_ordersWaits.waits, 1);
  EXPECT_FALSE(testutil::AnyLineStartsWith(log.Lines(), L"WARNING"));

  // Hemmed in by water and friends: nowhere to go.
  LandOrdersGame boxed({"~~~", "~..", "~~~"});
  cJednostkaLadowa* w = boxed.Unit(1, 1, 2);
  boxed.g().Land(1, 0, 2, 1);
  EXPECT_FALSE(w->MoveAside());
  EXPECT_EQ(boxed.At(w), Hex(1, 1));
}

namespace {

// Cities A (0,0), B (2,0), C (4,0), D (6,0) joined by land A-B-C, and D
// alone; units stand in the second row.
class OrderPathGame : public LandOrdersGame {
public:
  OrderPathGame() : LandOrdersGame({".......", ".......", "......."}) {
    for (int i = 0; i < 4; ++i) cities_.push_back(g().City(2 * i, 0, 1, 1));
    cCityGraph& graph = g().game().cityGraph;
    graph.BuildNodes(g().game().cities);
    auto link = [&](int a, int b) {
      graph.GetNode(a)->edges.push_back({graph.GetNode(b), 0});
      graph.GetNode(b)->edges.push_back({graph.GetNode(a), 0});
    };
    link(0, 1);
    link(1, 2);
    for (const auto& c : g().game().cities) c->ComputeHopCounts();
    g().game().controller.worldGroups.AssignHexesToNearestCities(g().game().cities, *g().game().map);
  }
  cCity& city(int i) { return *cities_[i]; }

private:
  std::vector<cCity*> cities_;
};

}  // namespace

TEST(LandOrders, OrderPathsGoOverTheCityGraphFromTheSupplyOrRegionCity) {
  testutil::LogCapture log;
  OrderPathGame o;
  cJednostkaLadowa* u = o.Unit(0, 1, 2);  // region city A
  EXPECT_EQ(u->GetRegionCity(), &o.city(0));

  u->BuildOrderPath(4, 4, 0, 1);
  EXPECT_EQ(std::vector<int>({u->aiOrder, u->aiTargetX, u->aiTargetY, u->aiUltimateTargetX, u->aiUltimateTargetY}),
            std::vector<int>({4, 4, 0, -1, -1}));

  u->BuildOrderPath(5, 4, 0, 2);
  EXPECT_EQ(std::vector<int>({u->aiOrder, u->aiTargetX, u->aiTargetY, u->aiUltimateTargetX, u->aiUltimateTargetY}),
            std::vector<int>({5, 2, 0, 4, 0}));

  // From the supply city B the path starts at C.
  u->supplySourceX = 2;
  u->supplySourceY = 0;
  u->BuildOrderPath(6, 4, 0, 3);
  EXPECT_EQ(std::vector<int>({u->aiOrder, u->aiTargetX, u->aiTargetY}), std::vector<int>({6, 4, 0}));

  // The supply city B is the destination itself: the order stands, aimed at it.
  u->BuildOrderPath(6, 2, 0, 2);
  EXPECT_EQ(std::vector<int>({u->aiOrder, u->aiTargetX, u->aiTargetY, u->aiUltimateTargetX, u->aiUltimateTargetY}),
            std::vector<int>({6, 2, 0, 2, 0}));

  u->BuildOrderPath(7, 6, 0, 3);  // D has no land link
  EXPECT_EQ(std::vector<int>({u->aiOrder, u->aiTargetX, u->aiTargetY, u->aiUltimateTargetX, u->aiUltimateTargetY}),
            std::vector<int>({0, -1, -1, -1, -1}));
  EXPECT_EQ(log.Count(L"ERROR: Nie znaleziono sciezki dla rozkazu nr 7"), 1);
}

TEST(LandOrders, HopsRunFromTheRegionCityAndAHexWithoutACityClearsTheOrder) {
  testutil::LogCapture log;
  OrderPathGame o;
  cJednostkaLadowa* u = o.Unit(1, 1, 2);
  EXPECT_EQ(u->CountHopsToCity(4, 0), 2);
  EXPECT_EQ(u->CountHopsToCity(6, 0), -1);
  u->BuildOrderPath(3, 4, 0, 1);
  EXPECT_EQ(u->CountHopsToCity(3, 0), -1);
  EXPECT_EQ(log.Count(L"ERROR (Returining no. of hops - land unit): City is null"), 1);
  EXPECT_EQ(std::vector<int>({u->aiOrder, u->aiTargetX, u->aiTargetY}), std::vector<int>({0, -1, -1}));
}

TEST(LandOrders, AStrategicTransferChoosesTheCityOrItsFirstFreeFriendlyNeighbour) {
  struct sCase {
    const char* name;
    int ap, visibility, fog, smp;
    std::vector<Hex> held;
    bool goes;
    Hex to;
  };
  // Row 68 of the fixture asks this many points of an infantry division.
  const int cost = unittest::Rules().Int(68, 2);
  const sCase cases[] = {
      {"to the city", 3, 0, 1, cost, {}, true, {4, 0}},
      // (5,0) held and (5,1) the enemy's: (4,1) is next in direction order.
      {"the city held: its first free friendly neighbour", 3, 0, 1, cost, {{4, 0}, {5, 0}}, true, {4, 1}},
      {"too few points", 3, 0, 1, cost - 1, {}, false, {}},
      {"points spent", 2, 0, 1, cost, {}, false, {}},
      {"seen by the player", 3, 6, 1, cost, {}, false, {}},
      {"hidden but no fog", 3, 0, 0, cost, {}, false, {}},
  };
  const int fog = g_Settings.fogOfWar;
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.name);
    testutil::LogCapture log;
    OrderPathGame o;
    o.g().country(1).alliance = 1;
    o.g().country(1).strategicMovementPoints = c.smp;
    g_Settings.fogOfWar = c.fog;
    auto* manager = new cStrategicMovesManager();
    o.g().game().strategicMovesManager = manager;
    manager->Init();
    sTopographyGroup group;
    group.cities = {&o.city(0), &o.city(1), &o.city(2)};
    manager->SetCountryGroups(1, {group});
    o.g().hex(5, 1).controller = 2;
    for (const Hex& h : c.held) o.g().Land(1, 0, h.first, h.second);
    cJednostkaLadowa* u = o.Unit(0, 1, 3);
    u->startingActionPoints = 3;
    u->actionPoints = c.ap;
    u->visibility = c.visibility;
    u->supplySourceX = 0;
    u->supplySourceY = 0;
    int tx = -1, ty = -1;
    EXPECT_EQ(u->TransferStrategically(&o.city(2), tx, ty), c.goes);
    EXPECT_TRUE(testutil::AnyLineStartsWith(
        log.Lines(), L"[AI] Sprawdzamy czy jednostka o wsp[0,1] moze zostac przeniesiona strategicznie w poblize"));
    if (c.goes) {
      EXPECT_EQ(Hex(tx, ty), c.to);
    } else {
      EXPECT_EQ(log.Count(L"[AI] Jednostka nie moze zostac przeniesiona strategicznie"), 1);
    }
    EXPECT_EQ(o.At(u), Hex(0, 1)) << "the caller moves the unit";
    // D lies in no group of the country: not even asked.
    const size_t lines = log.Lines().size();
    EXPECT_FALSE(u->TransferStrategically(&o.city(3), tx, ty));
    EXPECT_EQ(log.Lines().size(), lines);
  }
  g_Settings.fogOfWar = fog;
}
