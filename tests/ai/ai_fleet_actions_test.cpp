// The computer at sea: carrier strikes by priority, the patrol zones, cargo
// fleets unloading, and tactical bombers striking enemy ships.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "ai/ai_at_sea.h"
#include "ai/country_ai.h"
#include "shell/helpers.h"
#include "shell/log_capture.h"
#include "shell/settings.h"
#include "units/land_unit.h"
#include "units/navy_fixture.h"

namespace {

using navytest::NavyGame;

// No pause and no dialog while a test runs.
class NoCombatDelays {
public:
  // Zeroes the combat and move delays listed below and restores the saved values in the
  // destructor, in the same order.
  NoCombatDelays() {
    for (int i : kDelays) saved_.push_back(g_DelayValues[i]), g_DelayValues[i] = 0;
  }
  ~NoCombatDelays() {
    for (size_t i = 0; i < saved_.size(); ++i) g_DelayValues[kDelays[i]] = saved_[i];
  }

private:
  static constexpr int kDelays[] = {DELAY_AI_COMBAT_BEFORE, DELAY_AI_COMBAT_AFTER, DELAY_AI_COMBAT_RESULT,
                                    DELAY_AI_MOVE_BEFORE, DELAY_AI_MOVE_AFTER};
  std::vector<float> saved_;
};

// Zone 1's coast: the port city A at (0,2) and B at (1,3), plain at (1,2) and (0,3).
void MakeCoastOfZone1(NavyGame& g) {
  // These four hexes get sea node 1, which makes them the coast that zone 1's strikes can reach.
  for (auto [x, y] : {std::pair{0, 2}, {1, 2}, {1, 3}, {0, 3}}) g.hex(x, y).seaNode = 1;
}

// Keeps only the log lines that contain " strikes (", one per strike.
std::vector<std::wstring> StrikeLines(const testutil::LogCapture& log) {
  std::vector<std::wstring> out;
  for (const std::wstring& l : log.Lines()) {
    if (l.find(L" strikes (") != std::wstring::npos) out.push_back(l);
  }
  return out;
}

}  // namespace

TEST(CarrierStrikes, TakeTheKindOfHighestPriorityThenTheStrongestUnit) {
  // Each target kind put on its own hex of zone 1's coast.
  auto put = [](NavyGame& g, int kind, int strength = 100) {
    switch (kind) {
      case 0:  // an enemy fleet in port A, an enemy unit on its hex
        g.hex(0, 2).controller = 2;
        g.Fleet(2, 4, {UNIT_CRUISER});
        g.Land(2, 0, 0, 2)->strength = strength;
        break;
      case 5:  // an enemy city holding an air unit
        g.hex(1, 3).controller = 2;
        g.Air(2, UNIT_TACTICAL_BOMBER, 1, 3, strength)->visibility = 0;
        break;
      case 6:  // a visible enemy air unit on open coast
        g.Air(2, UNIT_TACTICAL_BOMBER, 0, 3, strength);
        break;
      case 7:  // an enemy city holding a land unit
        g.hex(0, 2).controller = 2;
        g.Land(2, 0, 0, 2)->strength = strength;
        break;
      case 8:  // a visible enemy land unit on open coast
        g.Land(2, 0, 1, 2)->strength = strength;
        break;
    }
  };
  // With equal priorities the lower kind wins: 0 before 6 and 8, 5 before 6 and 8, 7 before 8.
  // `onlyNever` gives kind 8 priority 0, yet kind 8 is still struck when it is the only target.
  const std::vector<int> equal(9, 50), eightFirst{10, 60, 60, 60, 60, 20, 30, 40, 90}, onlyNever{0, 90, 90, 90, 90, 0, 0, 0, 0};
  // The defaults fall as the kind rises, so kind 6 (30) beats kind 8 (10).
  const std::vector<int> defaults{90, 80, 70, 60, 50, 40, 30, 20, 10};
  struct Case {
    const char* what;
    std::vector<int> priorities;
    std::function<void(NavyGame&)> targets;
    int kind, x, y;
  } cases[] = {
      {"equal priorities: kind 0 first", equal, [&](NavyGame& g) { put(g, 0), put(g, 6), put(g, 8); }, 0, 0, 2},
      {"equal priorities: then 5", equal, [&](NavyGame& g) { put(g, 8), put(g, 6), put(g, 5); }, 5, 1, 3},
      {"equal priorities: 7 before 8", equal, [&](NavyGame& g) { put(g, 8), put(g, 7); }, 7, 0, 2},
      {"the defaults", defaults, [&](NavyGame& g) { put(g, 8), put(g, 6); }, 6, 0, 3},
      {"kind 8 ranked first", eightFirst, [&](NavyGame& g) { put(g, 7), put(g, 8); }, 8, 1, 2},
      {"kinds 1-4 never give a target", onlyNever, [&](NavyGame& g) { put(g, 8); }, 8, 1, 2},
      {"the strongest unit of the kind", defaults,
       [&](NavyGame& g) {
         // A 50-strength unit at (0,3) and a 100-strength unit at (1,2); the strike must go to
         // (1,2).
         g.Land(2, 0, 0, 3)->strength = 50;
         put(g, 8, 100);
       },
       8, 1, 2},
  };
  NoCombatDelays delays;
  for (const Case& c : cases) {
    // Rule 156 sets the carrier minimum to 1, and the carrier below has 5 hit points.
    NavyGame g(unittest::Rules({{156, "1;carrier minimum"}}));
    MakeCoastOfZone1(g);
    std::copy(c.priorities.begin(), c.priorities.end(), g.country(1).aiSettings.CarrierTargetsPriorities);
    cFleet* fleet = g.Fleet(1, 1, {UNIT_AIRCRAFT_CARRIER});
    fleet->ships.front()->hitPoints = 5;
    c.targets(g);
    cCountryAI ai(&g.country(1));
    testutil::LogCapture log;
    ai.MakeCarrierStrikes();
    const auto lines = StrikeLines(log);
    // Each case must give exactly one strike.
    ASSERT_EQ(lines.size(), 1u) << c.what;
    EXPECT_NE(lines[0].find(L"strikes (" + std::to_wstring(c.x) + L"," + std::to_wstring(c.y) +
                            L"), target kind " + std::to_wstring(c.kind)),
              std::wstring::npos)
        << c.what << ": " << testing::PrintToString(lines[0]);
  }
}

TEST(CarrierStrikes, OnePerFitCarrierAndNeverASecondTime) {
  NoCombatDelays delays;
  // With minimum 4, the carrier with 3 hit points stays idle and the one with 4 strikes, so a
  // carrier exactly at the minimum counts as fit.
  NavyGame g(unittest::Rules({{156, "4;carrier minimum"}}));
  MakeCoastOfZone1(g);
  cFleet* fleet = g.Fleet(1, 1, {UNIT_AIRCRAFT_CARRIER, UNIT_AIRCRAFT_CARRIER});
  cJednostkaMorska* weak = fleet->ships[0];
  cJednostkaMorska* fit = fleet->ships[1];
  weak->hitPoints = 3;
  fit->hitPoints = 4;
  g.Land(2, 0, 1, 2);
  cCountryAI ai(&g.country(1));
  testutil::LogCapture log;
  ai.MakeCarrierStrikes();
  // The second call adds no strike: `airstrikeDone` on the fit carrier blocks it.
  ai.MakeCarrierStrikes();
  const auto lines = StrikeLines(log);
  ASSERT_EQ(lines.size(), 1u);
  // rfind at position 0 tests that the line starts with the carrier's name.
  EXPECT_EQ(lines[0].rfind(fit->name + L" strikes", 0), 0u);
  EXPECT_TRUE(fit->airstrikeDone);
  EXPECT_FALSE(weak->airstrikeDone);
}

TEST(CarrierStrikes, TheSearchLeavesTheHumansShipCountersAsTheyWere) {
  NavyGame g;
  cFleet* carrier = g.Fleet(1, 1, {UNIT_AIRCRAFT_CARRIER});
  g.Fleet(2, 1, {UNIT_CRUISER, UNIT_SUBMARINE});
  g.Fleet(2, 4, {UNIT_BATTLESHIP});
  g.game().humanViewCountry = &g.country(2);
  // Counters for nodes 1 and 4 are computed for country 2's view before the search, then compared
  // after it.
  for (int id : {1, 4}) g.game().seaGraph.GetNode(id)->CalculateNavalVisibilityFor(2, false);
  auto counters = [&](int id) {
    const sWezelGrafuMorz* n = g.game().seaGraph.GetNode(id);
    std::vector<int> v(n->ownShips, n->ownShips + kShipTypeCount);
    v.insert(v.end(), n->enemyShips, n->enemyShips + kShipTypeCount);
    return v;
  };
  const auto zone = counters(1), port = counters(4);
  std::vector<sHex*> targets;
  for (int kind : {0, 8}) CollectCarrierTargets(carrier, targets, kind);
  EXPECT_EQ(g.game().seaGraph.viewingCountry, 2);
  EXPECT_EQ(counters(1), zone);
  EXPECT_EQ(counters(4), port);
  // After the search the viewing country is still 2 and the port restriction is on.
  EXPECT_TRUE(cSeaGraph::portRestriction.load());
}

TEST(Patrols, ShareTheShipsByHitPointsSplitTheFleetAndSkipUnknownZones) {
  NoCombatDelays delays;
  NavyGame g;
  auto& zones = g.country(1).aiSettings.SeaZonesToPatrol;
  // Zone 99 is not a node, so it is warned about and skipped. The second field of each zone shows
  // up as the fleet's formation: 0 for zone 1, 1 for zone 3.
  zones = {{1, 0}, {99, 7}, {3, 1}};
  cFleet* main = g.Fleet(1, 2, {UNIT_BATTLESHIP, UNIT_BATTLESHIP, UNIT_BATTLESHIP});
  for (cJednostkaMorska* s : main->ships) s->hitPoints = 10;
  cFleet* cargo = g.Fleet(1, 5, {UNIT_CARGO_SHIP});
  // A fleet that already has an order takes no part in patrols.
  cargo->aiOrder = 3;
  cCountryAI ai(&g.country(1));
  testutil::LogCapture log;
  ai.AssignPatrolZones();

  EXPECT_EQ(log.Count(L"WARNING: C1: sea zone 99 to patrol is no node of the sea graph; no fleet goes there"), 1);
  std::list<cFleet*> fleets;
  ai.CollectOwnFleets(fleets);
  ASSERT_EQ(fleets.size(), 3u);
  // The main fleet stays first, and the ship split off is appended as a new fleet at the end.
  EXPECT_EQ(fleets.front(), main);
  cFleet* split = fleets.back();
  // 30 hit points over two zones: 15 each, so two ships for zone 1, one for zone 3.
  EXPECT_EQ(main->ships.size(), 2u);
  EXPECT_EQ(main->aiOrder, 5);
  EXPECT_EQ(main->aiDestinationNode, 1);
  EXPECT_EQ(main->formation, 0);
  EXPECT_EQ(main->seaNode, 1);
  ASSERT_EQ(split->ships.size(), 1u);
  EXPECT_EQ(split->ships.front()->fleet, split);
  EXPECT_EQ(split->aiOrder, 5);
  EXPECT_EQ(split->aiDestinationNode, 3);
  EXPECT_EQ(split->formation, 1);
  EXPECT_EQ(split->seaNode, 3);
  // A fleet with an order is left alone.
  EXPECT_EQ(cargo->aiOrder, 3);
  EXPECT_EQ(cargo->ships.front()->seaZoneAssignment, -1);
  EXPECT_EQ(cargo->seaNode, 5);

  // The next assignment starts over from the patrols: nothing splits again.
  for (cFleet* f : fleets) f->moved = false;
  ai.AssignPatrolZones();
  ai.CollectOwnFleets(fleets);
  EXPECT_EQ(fleets.size(), 3u);
  EXPECT_EQ(main->aiDestinationNode, 1);
  EXPECT_EQ(split->aiDestinationNode, 3);
}

TEST(FleetStep, ACargoFleetSailsUnloadsAndIsGone) {
  NoCombatDelays delays;
  NavyGame g;
  cJednostkaLadowa* unit = g.Land(1, 0, 1, 3, 3);
  cFleet* fleet = unit->LoadOntoTransport(UNIT_CARGO_SHIP, 5, 3);
  ASSERT_NE(fleet, nullptr);
  // The fleet is marked unmoved so that PlayFleetActions lets it sail to node 4.
  fleet->moved = false;
  fleet->aiDestinationNode = 4;
  cCountryAI ai(&g.country(1));
  ai.PlayFleetActions();

  // After unloading, the fleet and its ship are removed, and the unit is back on the map as an
  // ordinary land unit.
  EXPECT_TRUE(g.game().fleets.empty());
  EXPECT_TRUE(g.game().navalUnits.empty());
  EXPECT_EQ(unit->transporter, nullptr);
  EXPECT_EQ(unit->x, 0);
  EXPECT_EQ(unit->y, 2);
  EXPECT_EQ(g.hex(0, 2).unit, unit);
  EXPECT_EQ(g.game().landUnits.size(), 1u);
  EXPECT_TRUE(g.game().landUnitsOnTransports.empty());
}

TEST(NavalAirStrikes, StrikeTheDrawnNodeOnlyWithActionPointsAndShipsInRange) {
  NoCombatDelays delays;
  struct Case {
    const char* what;
    int ap;
    bool enemyShips;
    uint32_t seed;
  } cases[] = {
      {"no action points", 0, true, 1},
      {"no enemy ship in range", 2, false, 1},
      {"seed 1", 1, true, 1},
      {"seed 7", 1, true, 7},
      {"seed 12345", 1, true, 12345},
  };
  for (const Case& c : cases) {
    // Rule 145 sets the naval air range to 10.
    NavyGame g(unittest::Rules({{145, "10;naval air range"}}));
    cJednostkaLotnicza* bomber = g.Air(1, UNIT_TACTICAL_BOMBER, 3, 2);
    bomber->actionPoints = c.ap;
    // The ally's ship at node 2 must not count, so the expected nodes are 1 and 3.
    g.Fleet(4, 2, {UNIT_CRUISER});  // an ally's ships are no target
    if (c.enemyShips) {
      g.Fleet(2, 1, {UNIT_CRUISER});
      g.Fleet(2, 3, {UNIT_CRUISER});
    }
    cCountryAI ai(&g.country(1));
    ai.BuildUnitLists();
    std::set<int> inRange;
    bomber->CollectSeaNodesInRange(inRange);
    std::vector<int> nodes;
    CollectSeaNodesWithEnemyShips(inRange, nodes, 1);
    testutil::LogCapture log;
    // Seeding again at the same value before RandomRaw repeats the first draw, so the expected
    // node is drawn with the same modulo over the node list.
    SeedRandom(c.seed);
    ai.MakeNavalAirStrikes();
    std::vector<std::wstring> strikes;
    for (const std::wstring& l : log.Lines()) {
      if (l.find(L"strikes the ships at sea node") != std::wstring::npos) strikes.push_back(l);
    }
    // With no action points or no enemy ships there is no strike, and the action points stay
    // unchanged.
    if (c.ap == 0 || !c.enemyShips) {
      EXPECT_TRUE(strikes.empty()) << c.what;
      EXPECT_EQ(bomber->actionPoints, c.ap) << c.what;
      continue;
    }
    ASSERT_EQ(nodes, (std::vector<int>{1, 3})) << c.what;
    SeedRandom(c.seed);
    const int drawn = nodes[static_cast<size_t>(RandomRaw()) % nodes.size()];
    ASSERT_FALSE(strikes.empty()) << c.what;
    EXPECT_EQ(strikes[0], bomber->name + L" strikes the ships at sea node " + g.game().seaGraph.GetNode(drawn)->name)
        << c.what;
  }
}
