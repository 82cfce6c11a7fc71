// The computer's sea invasions on the small sea of the navy tests: country 1
// holds ports A and B on the North Sea, its enemy 2 holds port C on the East
// Sea. Planning picks C, gathers units in A and B, checks the invasion
// points and loads; the landing bombards, unloads and builds a harbour.
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "ai/country_ai.h"
#include "rules/move_path.h"
#include "shell/helpers.h"
#include "shell/log_capture.h"
#include "shell/settings.h"
#include "units/navy_fixture.h"
#include "world/city_graph.h"
#include "world/country.h"
#include "world/map.h"
#include "world/topography.h"
#include "world/worker_waits.h"

namespace {

// Sea-graph node ids on the fixture's map. The planner reports its chosen port as a node id, so
// `kPortC` is matched against `CurrentSeaInvasionTarget` and the log. Fleets sit at and head for
// `kEastSea`, and `InvasionFleet` loads its transport at `kPortA`.
constexpr int kPortA = 4, kPortC = 6, kEastSea = 3;

// Ships always seen; every unit costs 2 invasion points.
sRulesConstants InvasionRules(std::map<int, std::string> rows = {}) {
  // `std::map::emplace` leaves a row the caller already passed untouched, so a test's own rows win
  // over these defaults. For example, passing row 70 would replace the cost of 2 per unit.
  rows.emplace(15, "Move cost;1;2;2;3;2;3;1;99;1");
  rows.emplace(70, "AIP cost;2;2;2;2;2;2;2");
  rows.emplace(146, "100;friendly ship");
  rows.emplace(147, "100;enemy ship");
  return unittest::Rules(rows);
}

class SeaInvasionGame : public navytest::NavyGame {
public:
  // Zeroes the AI's move and combat delays so AI calls run without pauses. The old values are kept
  // in `saved_` in `kDelays` order, and the destructor restores them by the same index.
  explicit SeaInvasionGame(const sRulesConstants& rules = InvasionRules()) : NavyGame(rules) {
    for (int i : kDelays) {
      saved_.push_back(g_DelayValues[i]);
      g_DelayValues[i] = 0;
    }
    // The walk hook is set for the fixture's lifetime and cleared again in the destructor.
    SetComputerMoveWalk(&WalkComputerMoveHere);
    // Country 2 holds port C and the hex above it; the rest of the east
    // shore is country 1's foothold. Both shores are coast.
    for (auto [x, y] : {std::pair{7, 2}, {7, 3}}) hex(x, y).controller = hex(x, y).owner = 2;
    // Columns 0 and 1 get sea node 1 and columns 6 and 7 get `kEastSea`. For example, C's hex
    // (7,3) gets node 3. A test that resets it to 0 therefore turns C's hex into an inland one.
    for (auto [x, y] : {std::pair{0, 2}, {1, 2}, {0, 3}, {1, 3}, {6, 2}, {7, 2}, {6, 3}, {7, 3}}) {
      hex(x, y).seaNode = static_cast<uint16_t>(x < 3 ? 1 : kEastSea);
      hex(x, y).coastal = true;
    }
    // Runs after the hex edits because `AssignHexesToNearestCities` reads the finished map.
    BuildCityGraph();
    game().controller.showActions = false;
    country(1).aiSettings.MakesSeaInvasions = true;
    ai_ = std::make_unique<cCountryAI>(&country(1));
  }
  ~SeaInvasionGame() {
    SetComputerMoveWalk(nullptr);
    for (size_t k = 0; k < saved_.size(); ++k) g_DelayValues[kDelays[k]] = saved_[k];
  }

  // A and B joined by land, and `seaLinks` by sea.
  void BuildCityGraph(const std::vector<std::pair<int, int>>& seaLinks = {}) {
    cCityGraph& graph = game().cityGraph;
    // Clearing first lets a test call this again after adding a city without getting duplicate
    // nodes.
    graph.graphNodes.clear();
    graph.BuildNodes(game().cities);
    // Each edge is pushed in both directions, so the graph stays symmetric. Type 0 is the land
    // link and type 1 the sea link.
    auto link = [&](int a, int b, int type) {
      graph.GetNode(a)->edges.push_back({graph.GetNode(b), type});
      graph.GetNode(b)->edges.push_back({graph.GetNode(a), type});
    };
    link(0, 1, 0);
    for (auto [a, b] : seaLinks) link(a, b, 1);
    // Hop counts are computed only after every edge exists; computing them earlier would miss the
    // sea links.
    for (const auto& c : game().cities) c->ComputeHopCounts();
    game().controller.worldGroups.AssignHexesToNearestCities(game().cities, *game().map);
  }
  // Cities are indexed in creation order: 0 is A, 1 is B, 2 is C. A test that adds a city makes it
  // index 3.
  cCity& A() { return *game().cities[0]; }
  cCity& C() { return *game().cities[2]; }
  cCountryAI& ai() { return *ai_; }
  cJednostkaLadowa* Unit(int countryId, int x, int y, int strength = 100, int ap = 3) {
    cJednostkaLadowa* u = Land(countryId, 0, x, y, ap);
    u->strength = strength;
    return u;
  }
  // A fleet of one amphibious ship with a unit of country 1 aboard, bound
  // for C's coast, at `node`.
  cFleet* InvasionFleet(int node, int hx = 7, int hy = 3) {
    cJednostkaLadowa* u = Unit(1, 0, 3);
    cFleet* f = u->LoadOntoTransport(UNIT_AMPHIBIOUS_SHIP, kPortA, 2);
    f->seaNode = node;
    f->aiDestinationNode = kEastSea;
    f->invasionHexX = hx;
    f->invasionHexY = hy;
    return f;
  }
  // Refreshes the AI's unit lists first, so units created after the fixture was built are seen by
  // the planner.
  void Plan() {
    ai().BuildUnitLists();
    ai().PlanSeaInvasion();
  }
  int Harbours() {
    int n = 0;
    // Counts the artificial harbours standing among the land units.
    for (const auto& u : game().landUnits) n += u->IsMulberry() ? 1 : 0;
    return n;
  }

private:
  static constexpr int kDelays[] = {DELAY_AI_MOVE_BEFORE, DELAY_AI_MOVE_BETWEEN, DELAY_AI_MOVE_AFTER,
                                    DELAY_AI_COMBAT_BEFORE, DELAY_AI_COMBAT_AFTER, DELAY_AI_COMBAT_RESULT};
  std::vector<float> saved_;
  std::unique_ptr<cCountryAI> ai_;
};

// True while the AI still lists the unit as its own. Loading onto a transport is expected to take
// it off this list.
bool OnOwnList(cCountryAI& ai, const cJednostkaLadowa* u) {
  return std::find(ai.ownLandUnits.begin(), ai.ownLandUnits.end(), u) != ai.ownLandUnits.end();
}

// --- Planning ------------------------------------------------------------------------

TEST(SeaInvasion, TooManyFrontsOrCurrentTargetsMeanNoPlanning) {
  // Both branches must stop planning before it starts. The current target is reset to -1, the
  // obligatory list is left with its one entry, and the target-search log line never appears.
  for (const bool fronts : {true, false}) {
    testutil::LogCapture log;
    SeaInvasionGame g;
    g.Unit(1, 0, 2);
    g.country(1).aiSettings.ObligatorySeaInvasionTargets = {&g.C()};
    g.country(1).aiSettings.CurrentSeaInvasionTarget = kPortC;
    if (fronts)
      const_cast<std::list<sAIFront>&>(g.ai().fronts()).resize(3);
    else
      g.country(1).aiSettings.CurrentTargets.push_back({});
    g.Plan();
    EXPECT_EQ(g.country(1).aiSettings.CurrentSeaInvasionTarget, -1);
    EXPECT_EQ(g.country(1).aiSettings.ObligatorySeaInvasionTargets.size(), 1u);
    EXPECT_EQ(log.Count(L"C1 plannning sea invasion. Determining target"), 0);
  }
}

TEST(SeaInvasion, ObligatoryTargetsKeepOnlyEnemyPorts) {
  testutil::LogCapture log;
  SeaInvasionGame g;
  cCity* neutral = g.City(6, 2, cCity::kPort, 3);  // a port of a country at peace
  cCity* inland = g.City(7, 2, cCity::kRegular, 2);
  std::list<cCity*> targets = {neutral, &g.A(), inland, &g.C(), nullptr};
  // Of five entries, only C survives: the port of a country at peace, the country's own port A,
  // the inland city and the null pointer are all dropped. Only the inland one is checked for its
  // warning.
  cCountryAI::PruneObligatorySeaInvasionTargets(targets, 1);
  EXPECT_EQ(targets, std::list<cCity*>{&g.C()});
  EXPECT_EQ(log.Count(L"WARNING: obligatory sea invasion target " + inland->name + L" is no port city and is dropped"),
            1);
}

// A second enemy port D next to C scores as C does; a sea link to A makes
// it better, unless its hex lies off the coast.
TEST(SeaInvasion, OfEqualTargetsTheEarlierIsKeptAndABetterOneOffTheCoastIsIgnored) {
  struct Case {
    bool seaLink, coastal;
    int target;
  };
  // Case 1: no sea link, so C and D tie and the earlier C (6) stays. Case 2: the A-to-D sea link
  // makes D (7) win. Case 3: the same link, but D's hex is inland, so C stays.
  for (const Case& c : {Case{false, true, kPortC}, Case{true, true, 7}, Case{true, false, kPortC}}) {
    testutil::LogCapture log;
    SeaInvasionGame g;
    cSeaGraph& sea = g.game().seaGraph;
    // Adds node 7 after node 3, which sits at index 2 in `nodes`. It is linked to `kEastSea` in
    // both directions.
    sea.nodes.push_back({});
    sWezelGrafuMorz& d = sea.nodes.back();
    d.id = 7;
    d.name = L"Port D";
    d.maxPortSize = d.portSize = 1;
    d.mainHexX = d.ownMarkerX = d.enemyMarkerX = 6;
    d.mainHexY = d.ownMarkerY = d.enemyMarkerY = 2;
    d.edges.push_back({kEastSea});
    sea.nodes[kEastSea - 1].edges.push_back({7});
    g.City(6, 2, cCity::kPort, 2);
    if (!c.coastal) g.hex(6, 2).seaNode = 0;
    // City index 3 is D, created just above, so the link joins A to D.
    g.BuildCityGraph(c.seaLink ? std::vector<std::pair<int, int>>{{0, 3}} : std::vector<std::pair<int, int>>{});
    g.Unit(1, 0, 2);
    g.Plan();
    EXPECT_EQ(g.country(1).aiSettings.CurrentSeaInvasionTarget, c.target) << c.seaLink << c.coastal;
    EXPECT_EQ(log.Count(L"Condition 2 passed"), 2);
  }
}

TEST(SeaInvasion, TheEnemyPortIsChosenAndUnitsAreGivenTillTwelveTimesItsDefence) {
  testutil::LogCapture log;
  SeaInvasionGame g;
  std::vector<cJednostkaLadowa*> own = {g.Unit(1, 0, 2), g.Unit(1, 1, 3), g.Unit(1, 1, 2), g.Unit(1, 0, 3)};
  cJednostkaLadowa* defender = g.Unit(2, 7, 3, 20);
  const float e = own[0]->GetEffectiveStrengthPoints();
  ASSERT_GT(e, 0);
  // Strength 20 of 100 gives the defender a fifth of one unit's strength e. This ratio is pinned
  // here because the order counts below depend on it.
  ASSERT_NEAR(defender->GetEffectiveStrengthPoints(), 0.2f * e, 1e-4f);
  g.Plan();
  EXPECT_EQ(g.country(1).aiSettings.CurrentSeaInvasionTarget, kPortC);
  EXPECT_EQ(log.Count(L"Target for invasion: 6"), 1);
  // 2.4 x one unit: the third crosses it and is still given the order.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(own[i]->aiOrder == 14 || own[i]->aiOrder == 15) << i;
  EXPECT_EQ(own[3]->aiOrder, 0);
  // The units in the ports are ready; no points yet, so an order to buy them.
  EXPECT_EQ(own[0]->aiOrder, 15);
  EXPECT_EQ(own[1]->aiOrder, 15);
}

TEST(SeaInvasion, TooFewInvasionPointsQueueAPurchaseAndEnoughLoadTheUnits) {
  testutil::LogCapture log;
  SeaInvasionGame g;
  cJednostkaLadowa* a = g.Unit(1, 0, 2);
  cJednostkaLadowa* b = g.Unit(1, 1, 3);
  g.Unit(2, 7, 3, 100);  // enough defence to want both
  // Two units at 2 points each need 4, so 3 falls one short.
  g.country(1).amphibiousInvasionPoints = 3;
  g.country(1).aiSettings.PurchaseQueue = {5, 0, 7, 0};
  g.Plan();
  EXPECT_EQ(log.Count(L"All units ready for invasion!"), 1);
  // The queue {5, 0, 7, 0} becomes {0, 5, 7}: the item for invasion points is moved to the front
  // and its duplicate dropped.
  EXPECT_EQ(g.country(1).aiSettings.PurchaseQueue, (std::list<int32_t>{0, 5, 7}));
  EXPECT_EQ(log.Count(L"Need to buy more AIP for invasion! Exiting sea invasion procedure"), 1);
  EXPECT_TRUE(g.game().landUnitsOnAmphibious.empty());
  EXPECT_EQ(g.country(1).amphibiousInvasionPoints, 3);

  // Exactly 4 points is enough. Loading both units spends 2 each, leaving 0.
  g.country(1).amphibiousInvasionPoints = 4;
  a->ClearAiOrder();  // as each turn's case assignment does
  b->ClearAiOrder();
  g.Plan();
  EXPECT_EQ(log.Count(L"We have enough AIP. Starting loading units."), 1);
  EXPECT_EQ(g.country(1).amphibiousInvasionPoints, 0);
  for (cJednostkaLadowa* u : {a, b}) {
    ASSERT_NE(u->transporter, nullptr);
    const cFleet* f = u->transporter->fleet;
    EXPECT_EQ(f->aiOrder, 2);
    EXPECT_EQ(f->aiDestinationNode, kEastSea);
    EXPECT_EQ(f->invasionHexX, 7);
    EXPECT_EQ(f->invasionHexY, 3);
    EXPECT_FALSE(OnOwnList(g.ai(), u));
  }
  EXPECT_EQ(g.game().landUnitsOnAmphibious.size(), 2u);
}

TEST(SeaInvasion, ATargetOffTheCoastCallsTheInvasionOffWithNothingLoadedOrPaid) {
  testutil::LogCapture log;
  SeaInvasionGame g;
  cJednostkaLadowa* a = g.Unit(1, 0, 2);
  // C's hex now has no sea node.
  g.hex(7, 3).seaNode = 0;  // data that names an inland hex as the port's
  g.country(1).aiSettings.ObligatorySeaInvasionTargets = {&g.C()};
  g.country(1).amphibiousInvasionPoints = 5;
  g.Plan();
  EXPECT_EQ(log.Count(L"Error! Hex(7,3) was targeted for amphib invasion but tasksIt has no seazone attribute"), 1);
  EXPECT_EQ(g.country(1).aiSettings.CurrentSeaInvasionTarget, -1);
  EXPECT_EQ(a->transporter, nullptr);
  // The unit was never lifted, so it still stands on its hex. The 5 points checked below are
  // likewise untouched.
  EXPECT_EQ(g.hex(0, 2).unit, a);
  EXPECT_EQ(g.country(1).amphibiousInvasionPoints, 5);
}

// --- Zone safety ----------------------------------------------------------------------

TEST(SeaInvasion, AZoneIsUnsafeOnlyAgainstTwoEnemyShipsThatOutweighTheTransports) {
  struct Case {
    const char* name;
    std::initializer_list<int> friendly, enemy;
    bool safe;
  };
  const Case cases[] = {
      {"one enemy ship", {}, {UNIT_BATTLESHIP}, true},
      {"no friendly strength", {}, {UNIT_CRUISER, UNIT_CRUISER}, false},
      {"outweighed, three transports",
       {UNIT_BATTLESHIP, UNIT_AMPHIBIOUS_SHIP, UNIT_AMPHIBIOUS_SHIP, UNIT_AMPHIBIOUS_SHIP},
       {UNIT_CRUISER, UNIT_CRUISER},
       false},
      {"far stronger, no transports",
       {UNIT_CRUISER, UNIT_CRUISER, UNIT_CRUISER, UNIT_CRUISER},
       {UNIT_BATTLESHIP, UNIT_BATTLESHIP},
       true},
  };
  for (const Case& c : cases) {
    SeaInvasionGame g;
    // Only one friendly fleet is ever created, so the loop below reads its value.
    if (c.friendly.size()) g.Fleet(1, kEastSea, c.friendly);
    cFleet* enemy = g.Fleet(2, kEastSea, c.enemy);
    float f = 0, e = enemy->GetTotalCombatValue();
    for (const auto& fl : g.game().fleets)
      if (fl->country == 1) f = fl->GetTotalCombatValue();
    // These two asserts pin each case's strength ratio against the 0.3 threshold, so the expected
    // result depends on the setup and not on ship values changing.
    if (std::string(c.name) == "outweighed, three transports") {
      ASSERT_TRUE(e >= 0.3f * f && e < f) << e << " " << f;
    }
    if (std::string(c.name) == "far stronger, no transports") {
      ASSERT_LT(e, 0.3f * f);
    }
    // A fixed seed makes any random draw in the check repeat from run to run.
    SeedRandom(3);
    EXPECT_EQ(g.ai().IsSeaZoneSafe(kEastSea), c.safe) << c.name;
  }
  // No invasion node: nothing to gather from, and safe.
  SeaInvasionGame g;
  g.Fleet(2, kEastSea, {UNIT_BATTLESHIP, UNIT_BATTLESHIP});
  // Neither -1 nor 99 is a node of this sea graph. Both are expected safe even with two enemy
  // battleships in `kEastSea`.
  EXPECT_TRUE(g.ai().IsSeaZoneSafe(-1));
  EXPECT_TRUE(g.ai().IsSeaZoneSafe(99));
}

// --- Landing ----------------------------------------------------------------------------

TEST(SeaInvasion, ALandingWithTheFleetsLastShipPutsTheUnitAshoreAndTheFleetIsGone) {
  // With one fleet and then two fleets at the same node, every fleet must vanish and every unit
  // must stand on a hex it now controls.
  for (const int fleets : {1, 2}) {
    testutil::LogCapture log;
    SeaInvasionGame g;
    std::vector<int> ids;
    std::vector<cJednostkaLadowa*> units;
    for (int i = 0; i < fleets; ++i) {
      cFleet* f = g.InvasionFleet(kEastSea);
      ids.push_back(f->id);
      units.push_back(f->ships.front()->carriedUnit);
    }
    SeedRandom(5);
    g.ai().ExecuteAmphibiousInvasions();
    for (int id : ids) EXPECT_EQ(g.ai().FindOwnFleet(id), nullptr);
    for (cJednostkaLadowa* u : units) {
      ASSERT_TRUE(g.game().map->IsInside(u->x, u->y));
      EXPECT_EQ(g.hex(u->x, u->y).unit, u);
      EXPECT_EQ(g.hex(u->x, u->y).controller, 1);
      EXPECT_EQ(log.Count(L"[AI] C1: Amphibious invasion - unloading " + u->name), 1);
    }
    // The first landing takes the empty invasion hex itself. A second unit must therefore find
    // another hex.
    EXPECT_EQ(units.front()->x, 7);  // the invasion hex itself, empty, first
    EXPECT_EQ(units.front()->y, 3);
    EXPECT_TRUE(g.game().landUnitsOnAmphibious.empty());
  }
}

TEST(SeaInvasion, TheBeachsWeakestDefenderIsBombardedFirstAndTheUnitLandsBesideIt) {
  // Row 117 supplies the bombardment table that the battleship below fires with.
  SeaInvasionGame g(InvasionRules({{117, "Shore bombardment;2;2;2;2;2;2;1;1;1;1;1;1;1.5"}}));
  // The strong defender holds the invasion hex and the weak one stands next to it. Only the weak
  // one is expected to be hit, and the unit lands on a hex at distance 1 from (7,3).
  cJednostkaLadowa* strong = g.Unit(2, 7, 3, 100);
  cJednostkaLadowa* weak = g.Unit(2, 7, 2, 30);
  cFleet* guns = g.Fleet(1, kEastSea, {UNIT_BATTLESHIP});
  // Gives the battleship fleet order 4; with that order it is expected to bombard.
  guns->aiOrder = 4;
  cFleet* f = g.InvasionFleet(kEastSea);
  cJednostkaLadowa* u = f->ships.front()->carriedUnit;
  SeedRandom(5);
  g.ai().ExecuteAmphibiousInvasions();
  EXPECT_TRUE(guns->ships.front()->shoreBombardmentDone);
  EXPECT_NE(weak->shoreBombardmentEffect, 0.0f);
  EXPECT_EQ(strong->shoreBombardmentEffect, 0.0f);
  EXPECT_TRUE(u->IsOnMap());
  EXPECT_EQ(HexDistance(u->x, u->y, 7, 3), 1);

  // A fleet still on its way fires at no beach out of its zone's reach.
  SeaInvasionGame far(InvasionRules({{117, "Shore bombardment;2;2;2;2;2;2;1;1;1;1;1;1;1.5"}}));
  cJednostkaLadowa* defender = far.Unit(2, 7, 2, 30);
  // Both fleets wait at node 2, not at `kEastSea`, so nothing lands and nothing fires.
  cFleet* distant = far.Fleet(1, 2, {UNIT_BATTLESHIP});
  far.InvasionFleet(2);
  far.ai().ExecuteAmphibiousInvasions();
  EXPECT_FALSE(distant->ships.front()->shoreBombardmentDone);
  EXPECT_EQ(defender->shoreBombardmentEffect, 0.0f);
}

// Every landing fails: the emptied beach is where the harbour goes, once
// per node, and only when it is paid for.
TEST(SeaInvasion, AfterTwoLandingsAtOneNodeOneHarbourStandsWhenTheCountryCanPayForIt) {
  for (const double pp : {120.0, 10.0}) {
    testutil::LogCapture log;
    // With every landing lost, both beaches empty and the harbour goes up on (7,3).
    SeaInvasionGame g(InvasionRules({{77, "Landing loss;100;100;100;100;100;100"}}));
    // The harbour is expected to cost 50: 120 leaves 70 and one harbour, while 10 buys nothing and
    // the production points stay at 10.
    g.country(1).productionPoints = pp;
    g.InvasionFleet(kEastSea);
    g.InvasionFleet(kEastSea);
    SeedRandom(5);
    g.ai().ExecuteAmphibiousInvasions();
    EXPECT_TRUE(g.game().landUnitsOnAmphibious.empty());
    int created = 0;
    // Calling `rfind` at position 0 counts only the lines that begin with this prefix.
    for (const std::wstring& line : log.Lines()) created += line.rfind(L"Mulberry created at (", 0) == 0;
    if (pp > 50) {
      EXPECT_EQ(g.Harbours(), 1);
      EXPECT_EQ(created, 1);
      EXPECT_DOUBLE_EQ(g.country(1).productionPoints, pp - 50);
      ASSERT_NE(g.hex(7, 3).unit, nullptr);
      EXPECT_TRUE(static_cast<cJednostkaLadowa*>(g.hex(7, 3).unit)->IsMulberry());
      EXPECT_EQ(g.hex(7, 3).unit->name, L"Artificial harbour");
    } else {
      EXPECT_EQ(g.Harbours(), 0);
      EXPECT_EQ(created, 0);
      EXPECT_EQ(log.Count(L"Not enough PP for Mulberry purcharse"), 1);
      EXPECT_DOUBLE_EQ(g.country(1).productionPoints, pp);
    }
  }
}

TEST(SeaInvasion, AnInvasionHexOffTheMapIsLoggedAndTheFleetKeepsItsUnitWithoutOrder) {
  testutil::LogCapture log;
  SeaInvasionGame g;
  // Column 40 lies beyond this map's width.
  cFleet* lost = g.InvasionFleet(kEastSea, 40, 2);
  cJednostkaLadowa* aboard = lost->ships.front()->carriedUnit;
  g.ai().ExecuteAmphibiousInvasions();
  EXPECT_EQ(log.Count(L"ERROR Amphibious invasion of " + lost->name + L" (ID=" + std::to_wstring(lost->id) +
                      L") destination hex (40, 2) out of map!"),
            1);
  // The fleet loses its order but keeps the unit aboard, so nothing is lost off the map.
  EXPECT_EQ(lost->aiOrder, 0);
  EXPECT_EQ(aboard->transporter, lost->ships.front());
}

}  // namespace
