// Supply at the end of an impulse on small maps: the nearest city over
// friendly land and the level it gives, city groups and their sources, the
// cut-off count, neutrals, Mulberry harbours and ships.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../units/unit_fixture.h"
#include "rules/supply_calculator.h"
#include "shell/log_capture.h"
#include "units/air_unit.h"
#include "units/fleet.h"
#include "units/naval_unit.h"
#include "world/topography.h"

namespace supplytest {

// Country ids start at 1; Value below turns an id into an index of a city's supplyByCountry by
// subtracting 1.
constexpr int kLeader = 1, kAxis = 2, kMember = 3, kNeutral = 4;

// Path cost 1 on plain, 3 in forest, 2 elsewhere, 99 on water; M = 10;
// cut off after 3 turns; Mulberry range 3.5; ships: at most 8, search
// range 2, a cruiser gives 6, an enemy battleship takes 4.
std::map<int, std::string> SupplyRows(std::map<int, std::string> extra = {}) {
  // Each key is a row number of the rules data, and each value is that row's text, split by
  // semicolons; the trailing text on most rows is only a label.
  std::map<int, std::string> rows = {
      {16, "Supply cost;1;3;2;2;2;2;2;99;0"},
      {48, "10;maximum supply level"},
      {135, "50;3.5;10;6"},
      {137, "3;turns to cut off"},
      {168, "8;supply from ships"},
      {169, "2;sea zone search"},
      {170, "1;1;6;2;3;3"},
      {171, "1;4;2;2;3;3"},
      {181, "0;full sea supply"},
  };
  // A row in extra replaces the default row with the same number, so a test can change one rule,
  // such as M, and keep all the others.
  for (auto& [row, line] : extra) rows[row] = line;
  return rows;
}

// Country 1 leads the Allies with member 3, 2 leads the Axis and is at war
// with both, 4 is neutral. Every hex is held by the leader.
class SupplyWorld {
public:
  // The default map is one row of seven plain hexes, so (0,0) to (6,0) lie in a line and the path
  // cost between two of them is just the gap in x.
  explicit SupplyWorld(std::vector<std::string> map = {"......."}, std::map<int, std::string> rows = {})
      : g_(4, map, unittest::Rules(SupplyRows(rows))) {
    g_.country(kLeader).alliance = 4;
    g_.country(kAxis).alliance = 5;
    g_.country(kMember).alliance = 1;
    g_.country(kNeutral).alliance = 0;
    g_.War(kLeader, kAxis);
    g_.War(kMember, kAxis);
    // Every hex starts as the leader's land; a test gives a hex to the Axis to cut a path, or to
    // the neutral to make its own land.
    for (sHex& h : g_.game().map->hexes) h.controller = h.owner = kLeader;
    g_.game().strategicMovesManager = new cStrategicMovesManager();
    // The calculator must exist before calc() is used, since calc() dereferences the pointer
    // without a check.
    g_.game().controller.CreateSupplyCalculator();
  }

  cGame& game() { return g_.game(); }
  cCountry& country(int id) { return g_.country(id); }
  sHex& hex(int x, int y) { return g_.hex(x, y); }
  cSupplyCalculator& calc() { return *game().controller.supplyCalculator; }
  void War(int a, int b) { g_.War(a, b); }

  // ownSupply is the city's own value, which is what it gives when no supply city in its group
  // lifts it to M.
  cCity* City(int x, int y, int type, int controller, int ownSupply = 0) {
    cCity* c = g_.City(x, y, type, controller);
    c->supply = ownSupply;
    return c;
  }
  // Defaults give level 5 and no turns without supply; tests pass other values to see whether
  // supply raises, keeps or cuts them.
  cJednostkaLadowa* Land(int countryId, int x, int y, int supply = 5, int turns = 0) {
    cJednostkaLadowa* u = g_.Land(countryId, UNIT_INFANTRY_DIVISION, x, y);
    u->supply = supply;
    u->turnsWithoutSupply = turns;
    return u;
  }
  cJednostkaLotnicza* Air(int countryId, int x, int y, int supply = 5) {
    // The game's airUnits list takes ownership; the raw pointer stays valid for the test, and the
    // hex points at it.
    auto u = std::make_unique<cJednostkaLotnicza>();
    cJednostkaLotnicza* raw = u.get();
    raw->country = countryId;
    raw->SetType(UNIT_FIGHTER);
    raw->SetName(L"Air" + std::to_wstring(x));
    raw->x = x;
    raw->y = y;
    raw->supply = supply;
    hex(x, y).unit = raw;
    game().airUnits.push_back(std::move(u));
    return raw;
  }
  // Each ship is owned by game().navalUnits, while the fleet keeps only raw pointers to the same
  // ships.
  cFleet* Fleet(int countryId, int seaNode, std::initializer_list<int> types) {
    cFleet* f = cFleet::CreateNew(countryId, seaNode, 0, false);
    for (int t : types) {
      auto s = std::make_unique<cJednostkaMorska>();
      s->country = countryId;
      s->SetType(t);
      s->fleet = f;
      f->ships.push_back(s.get());
      game().navalUnits.push_back(std::move(s));
    }
    return f;
  }
  // The full end-of-impulse order.
  void Supply() {
    // Mulberry and ship supply run after the city pass, so they can only add to the levels that
    // Run has left.
    calc().Run();
    calc().DrawMulberrySupply();
    calc().DrawShipSupply();
  }

private:
  unittest::UnitGame g_;
};

// at() throws on an id past the end, so a bad id fails the test loudly.
int Value(const cCity& c, int countryId) { return c.supplyByCountry.at(static_cast<size_t>(countryId - 1)); }

// --- The nearest city and the level it gives -------------------------------

struct sNearestCase {
  const char* name;
  const char* map;
  std::map<int, std::string> rows;
  int cityController;  // of the supply city at (0,0)
  bool secondCity;     // a plain city at (6,0) as well
  int unitCountry;     // the unit stands at (3,0) with level 5 and 1 turn without supply
  // sourceX is -1 when no city is reached; turns is the count expected after one Supply, starting
  // from 1.
  int level, sourceX, turns;
};

TEST(Supply, TheUnitDrawsFromTheCheapestCityItReachesOverFriendlyLand) {
  // With M = 10 and a cost of 1 per plain hex, a city three hexes away gives 10 - 3 = 7. In the
  // forest case, the forest under (0,0) makes the supply city dearer, so the plain city at (6,0),
  // at cost 3, is the source. When the member owns the city, the leader's unit gets 9 - 3 = 6 from
  // the city's own value 9, and with no path cost the unit gets the full 10.
  const std::vector<sNearestCase> cases = {
      {"three plain hexes from a supply city", ".......", {}, kLeader, false, kLeader, 7, 0, 0},
      {"of two cities at one cost the later found", ".......", {}, kLeader, true, kLeader, 7, 0, 0},
      {"a dearer city found later keeps the cheaper", "f......", {}, kLeader, true, kLeader, 7, 6, 0},
      {"a city at a path cost of M", ".......", {{48, "3;M"}}, kLeader, false, kLeader, 1, 0, 0},
      {"a city at M + 1 is out of reach", ".......", {{48, "2;M"}}, kLeader, false, kLeader, 5, -1, 2},
      {"a member's supply city: the leader's unit gets its own value", ".......", {}, kMember, false, kLeader, 6, 0, 0},
      {"a member's unit draws full value from its own city", ".......", {}, kMember, false, kMember, 7, 0, 0},
      {"a member's unit draws full value from the leader's city", ".......", {}, kLeader, false, kMember, 7, 0, 0},
      {"no path cost at all", ".......", {{16, "Supply cost;0;0;0;0;0;0;0;0;0"}}, kLeader, false, kLeader, 10, 0, 0},
  };
  for (const sNearestCase& c : cases) {
    SCOPED_TRACE(c.name);
    testutil::LogCapture log;
    SupplyWorld w({c.map}, c.rows);
    cCity* source = w.City(0, 0, cCity::kRegularSupply, c.cityController, 9);
    cCity* second = c.secondCity ? w.City(6, 0, cCity::kRegular, kLeader, 3) : nullptr;
    cJednostkaLadowa* u = w.Land(c.unitCountry, 3, 0, 5, 1);
    // Setting -1 first shows whether Supply wrote a source or left the unit without one.
    u->supplySourceX = u->supplySourceY = -1;
    w.Supply();
    EXPECT_EQ(u->supply, c.level);
    EXPECT_EQ(u->supplySourceX, c.sourceX);
    // On this one-row map every source lies at y = 0.
    EXPECT_EQ(u->supplySourceY, c.sourceX < 0 ? -1 : 0);
    EXPECT_EQ(u->turnsWithoutSupply, c.turns);
    // One group: its source makes every city worth M to those it serves.
    if (second) {
      EXPECT_EQ(Value(*second, kLeader), 10);
    }
    if (c.cityController == kMember) {
      EXPECT_EQ(Value(*source, kLeader), 9);
    }
  }
}

// For each of the four city types, a unit standing on a city reached from a supply city is at
// distance 0 and gets the full M.
TEST(Supply, AUnitOnASupplyingCityTakesItsFullValue) {
  for (int type : {cCity::kRegularSupply, cCity::kRegular, cCity::kPortSupply, cCity::kPort}) {
    SCOPED_TRACE(type);
    testutil::LogCapture log;
    SupplyWorld w;
    w.City(0, 0, cCity::kRegularSupply, kLeader);
    w.City(3, 0, type, kLeader, 4);
    cJednostkaLadowa* u = w.Land(kLeader, 3, 0);
    const sUnitSupplyRecord r = w.calc().FindNearestSupplyCity(u, 1, -1);
    EXPECT_EQ(r.distance, 0);
    w.Supply();
    EXPECT_EQ(u->supply, 10);
    EXPECT_EQ(u->supplySourceX, 3);
  }
}

TEST(Supply, UnitsWithoutACityCountTurnsUntilCutOffAndAirUnitsAreCutOffAtOnce) {
  testutil::LogCapture log;
  SupplyWorld w;
  w.City(0, 0, cCity::kRegularSupply, kLeader);
  // An Axis hex at (1,0) cuts every path from the city at (0,0) to the units at x = 3 and x = 4.
  w.hex(1, 0).controller = kAxis;  // enemy land between the city and the units
  cJednostkaLadowa* land = w.Land(kLeader, 3, 0, 7, 0);
  // The unit keeps this old source while it counts turns, and loses it (-1) once it is cut off.
  land->supplySourceX = land->supplySourceY = 0;
  cJednostkaLotnicza* air = w.Air(kLeader, 4, 0, 7);
  // The cut-off count is 3, so two runs keep level 7 with the count at 1 and then 2; the third run
  // drops the level to 0 and leaves the count at 2.
  const std::vector<std::pair<int, int>> levelAndTurns = {{7, 1}, {7, 2}, {0, 2}};
  for (size_t run = 0; run < levelAndTurns.size(); ++run) {
    SCOPED_TRACE(run);
    w.Supply();
    EXPECT_EQ(land->supply, levelAndTurns[run].first);
    EXPECT_EQ(land->turnsWithoutSupply, levelAndTurns[run].second);
    EXPECT_EQ(land->supplySourceX, run < 2 ? 0 : -1);
    EXPECT_EQ(air->supply, 0);
    EXPECT_EQ(air->supplySourceX, -1);
    EXPECT_EQ(air->supplySourceY, -1);
  }
  // Back in reach, the count goes down one turn at a time.
  w.hex(1, 0).controller = kLeader;
  // From three plain hexes the land unit gets 10 - 3 = 7 and its count falls from 2 to 1; the
  // fighter at (4,0) gets 10 - 4 = 6.
  w.Supply();
  EXPECT_EQ(land->supply, 7);
  EXPECT_EQ(land->turnsWithoutSupply, 1);
  EXPECT_EQ(air->supply, 6);
}

// --- Groups -----------------------------------------------------------------

TEST(Supply, CitiesAreGroupedByTheLandTheirSideHoldsAndEachCountryLearnsItsGroups) {
  testutil::LogCapture log;
  SupplyWorld w;
  cCity* home = w.City(0, 0, cCity::kRegularSupply, kLeader);
  cCity* town = w.City(1, 0, cCity::kRegular, kMember, 2);
  w.City(2, 0, cCity::kResources, kLeader);
  // The Axis hex at (3,0) splits the Allied land in two, so the port at (6,0) forms its own group.
  w.hex(3, 0).controller = kAxis;
  cCity* cut = w.City(6, 0, cCity::kPort, kMember, 4);
  w.Supply();

  const TopographyGroups& allies = w.calc().Groups(1);
  ASSERT_EQ(allies.size(), 2u);
  // The resources city at (2,0) is expected in neither group list.
  EXPECT_EQ(allies.front().cities, (std::list<cCity*>{home, town}));
  EXPECT_EQ(allies.back().cities, (std::list<cCity*>{cut}));
  EXPECT_TRUE(w.calc().Groups(2).empty());
  for (int id : {kLeader, kMember}) EXPECT_EQ(w.game().strategicMovesManager->GetCountryGroups(id).size(), 2u) << id;
  EXPECT_TRUE(w.game().strategicMovesManager->GetCountryGroups(kAxis).empty());
  // The leader's supply city serves the member too; the cut-off port gives
  // each its own value; the Axis gets nothing from Allied cities.
  for (int id : {kLeader, kMember}) {
    EXPECT_EQ(Value(*home, id), 10);
    EXPECT_EQ(Value(*town, id), 10);
    // The port's group has no supply city, so it gives each country its own value, 4.
    EXPECT_EQ(Value(*cut, id), 4);
  }
  EXPECT_EQ(Value(*home, kAxis), 0);
  EXPECT_EQ(log.Count(L"Rozpoczynam obliczanie zaopatrzenia..."), 1);
  long performance = 0;
  for (const std::wstring& line : log.Lines()) {
    if (line.starts_with(L"PERFORMANCE: Determining supply sources for units of alliance countries TIME = ") ||
        line.starts_with(L"PERFORMANCE: Calculating supply for units of alliance countries (including convoy "
                         L"executions) TIME = "))
      ++performance;
  }
  // Each of the two timing lines is expected exactly once for a single Supply.
  EXPECT_EQ(performance, 2);
}

TEST(Supply, ASideWithoutALeaderSuppliesEachCountryFromItsOwnCitiesOnly) {
  testutil::LogCapture log;
  SupplyWorld w;
  // Giving the leader the member's alliance value leaves the Allies without a leader in this test.
  w.country(kLeader).alliance = 1;
  w.City(0, 0, cCity::kRegularSupply, kLeader);
  cCity* memberCity = w.City(6, 0, cCity::kRegularSupply, kMember, 2);
  w.hex(3, 0).controller = kAxis;
  cJednostkaLadowa* own = w.Land(kLeader, 2, 0);
  cJednostkaLadowa* far = w.Land(kLeader, 4, 0);
  w.Supply();
  // The leader's unit at (2,0) reaches its own city at cost 2 and gets 8. The unit at (4,0), past
  // the Axis hex, can only use the member's city, which is worth just its own value 2 to the
  // leader.
  EXPECT_EQ(own->supply, 8);
  EXPECT_EQ(Value(*memberCity, kLeader), 2);
  EXPECT_EQ(far->supply, 1);
  EXPECT_EQ(Value(*memberCity, kMember), 10);
  EXPECT_EQ(log.Count(L"Liderem aliantów jest kraj o id=0"), 2);
}

// --- Neutrals -----------------------------------------------------------------

TEST(Supply, ANeutralAtPeaceGetsHalfTheFullValueWithoutASearchAndOneAtWarSearchesItsOwnLand) {
  for (bool atWar : {false, true}) {
    SCOPED_TRACE(atWar);
    testutil::LogCapture log;
    SupplyWorld w;
    // Hexes (4,0) to (6,0) become neutral land, with a supply city at their far end.
    for (int x = 4; x < 7; ++x) w.hex(x, 0).controller = kNeutral;
    w.City(6, 0, cCity::kRegularSupply, kNeutral);
    if (atWar) w.War(kNeutral, kAxis);
    cJednostkaLadowa* land = w.Land(kNeutral, 4, 0, 1);
    cJednostkaLotnicza* air = w.Air(kNeutral, 5, 0, 1);
    w.Supply();
    // At peace both units get 5, half of M, with no search. At war the land unit at (4,0) is two
    // hexes from the city and gets 8, and the fighter at (5,0) is one hex away and gets 9.
    EXPECT_EQ(land->supply, atWar ? 8 : 5);
    EXPECT_EQ(air->supply, atWar ? 9 : 5);
    EXPECT_EQ(log.Count(L"Szukam najbl. miasta dla jedn. ladowej: " + land->name), atWar ? 1 : 0);
    EXPECT_EQ(log.Count(L"C4 nie prowadzi wojny, wszystkie jednostki dostają zaop. pokojowe"), atWar ? 0 : 1);
    // Only a neutral at war has its own group for strategic moves.
    EXPECT_EQ(w.game().strategicMovesManager->GetCountryGroups(kNeutral).size(), atWar ? 1u : 0u);
  }
}

// --- Mulberry harbours --------------------------------------------------------

TEST(Supply, AMulberryHarbourRaisesFriendlyUnitsByTheirDistanceWithinItsRange) {
  testutil::LogCapture log;
  SupplyWorld w;
  // The harbour is a land unit given the Mulberry type afterwards; its own count of 1 is expected
  // back at 0.
  auto* harbour = w.Land(kLeader, 0, 0, 0, 1);
  harbour->SetType(UNIT_MULBERRY);
  cJednostkaLadowa* ally = w.Land(kMember, 1, 0, 0, 0);
  cJednostkaLadowa* enemy = w.Land(kAxis, 2, 0, 0, 0);
  cJednostkaLadowa* short3 = w.Land(kLeader, 3, 0, 5, 1);
  cJednostkaLadowa* beyond = w.Land(kLeader, 4, 0, 0, 1);
  w.calc().DrawMulberrySupply();
  EXPECT_EQ(harbour->turnsWithoutSupply, 0);
  // Within range 3.5 the harbour gives 3 minus the distance: the member's unit at distance 1 gets
  // 2, the unit at distance 2 gets 1, and the unit at distance 3 gets 0. The enemy unit gets
  // nothing.
  EXPECT_EQ(ally->supply, 2);
  EXPECT_EQ(enemy->supply, 0);
  // Distance 3 is worth 0: only a unit counting turns without supply takes it.
  EXPECT_EQ(short3->supply, 0);
  EXPECT_EQ(short3->turnsWithoutSupply, 0);
  EXPECT_EQ(beyond->supply, 0);
  // At distance 4 the unit is outside the range, so its count stays at 1.
  EXPECT_EQ(beyond->turnsWithoutSupply, 1);

  // Enemy land stops the harbour's reach.
  w.hex(1, 0).controller = kAxis;
  short3->supply = 0;
  short3->turnsWithoutSupply = 1;
  w.calc().DrawMulberrySupply();
  // With (1,0) held by the Axis, the unit at distance 3 is no longer reached, so its count is not
  // cleared.
  EXPECT_EQ(short3->turnsWithoutSupply, 1);
}

TEST(Supply, AMulberryHarbourAtDistanceTwoGivesOne) {
  testutil::LogCapture log;
  SupplyWorld w;
  auto* harbour = w.Land(kLeader, 0, 0);
  harbour->SetType(UNIT_MULBERRY);
  cJednostkaLadowa* two = w.Land(kLeader, 2, 0, 0, 0);
  cJednostkaLadowa* full = w.Land(kLeader, 1, 0, 9, 0);
  w.calc().DrawMulberrySupply();
  EXPECT_EQ(two->supply, 1);
  // The harbour would give 2 at distance 1, which is below 9, so the unit keeps 9.
  EXPECT_EQ(full->supply, 9) << "never lowers a unit in supply";
}

// --- Ships ----------------------------------------------------------------------

struct sShipCase {
  const char* name;
  bool enemyBattleship;
  bool computer;
  // onCoast and inland are the levels expected for the unit on the zone's coast hex and for the
  // one a hex inland; both start at 2.
  int onCoast, inland;
};

TEST(Supply, ShipsInTheSeaZoneOfANearbyCoastSupplyUnitsAndEnemyShipsTakeItAway) {
  // A cruiser gives 6 on the coast and 5 a hex away, and an enemy battleship takes 4 of them,
  // leaving 2. A computer country gets the most, 8, on the coast and 7 inland.
  const std::vector<sShipCase> cases = {
      {"an own cruiser", false, false, 6, 5},
      {"an own cruiser and an enemy battleship", true, false, 2, 2},
      {"a computer country takes the full value from any own ship", false, true, 8, 7},
  };
  for (const sShipCase& c : cases) {
    SCOPED_TRACE(c.name);
    testutil::LogCapture log;
    // Row 181 is set to 1 here, while the default row holds 0.
    SupplyWorld w({".......", "......."}, {{181, "1;full sea supply"}});
    w.country(kLeader).humanControlled = !c.computer;
    w.hex(3, 1).seaNode = 5;
    w.Fleet(kLeader, 5, {UNIT_CRUISER});
    if (c.enemyBattleship) w.Fleet(kAxis, 5, {UNIT_BATTLESHIP});
    // These battleships would give more than the cruiser, so the expected values show that zone 6
    // is ignored.
    w.Fleet(kLeader, 6, {UNIT_BATTLESHIP, UNIT_BATTLESHIP});  // a zone no coast here touches
    cJednostkaLadowa* coast = w.Land(kLeader, 3, 1, 2);
    cJednostkaLadowa* inland = w.Land(kLeader, 3, 0, 2);
    w.calc().DrawShipSupply();
    EXPECT_EQ(coast->supply, c.onCoast);
    EXPECT_EQ(inland->supply, c.inland);
  }
}

TEST(Supply, SeaZonesWhoseIdsDifferBy256AreTwoZones) {
  testutil::LogCapture log;
  SupplyWorld w({".......", "......."});
  // Zones 261 and 5 differ by 256 and are expected as two separate zones.
  w.hex(2, 1).seaNode = 261;
  w.hex(4, 1).seaNode = 5;
  w.hex(5, 1).seaNode = 5;  // farther: the nearer coast of zone 5 is kept
  const std::vector<sHex*> zones = w.calc().FindSeaZonesInRange(3, 1, 2, kLeader);
  // Zone 5 appears once, through the nearer hex (4,1), ahead of zone 261.
  EXPECT_EQ(zones, (std::vector<sHex*>{&w.hex(4, 1), &w.hex(2, 1)}));
  // Land of an enemy is no way to the coast.
  w.hex(4, 1).controller = w.hex(4, 0).controller = kAxis;
  // With (4,1) and (4,0) held by the Axis, zone 5 can no longer be reached within range 2.
  EXPECT_EQ(w.calc().FindSeaZonesInRange(3, 1, 2, kLeader), (std::vector<sHex*>{&w.hex(2, 1)}));

  cJednostkaLadowa* u = w.Land(kLeader, 3, 1, 1);
  w.Fleet(kLeader, 261, {UNIT_CRUISER});
  w.calc().DrawShipSupply();
  // One hex from zone 261's coast, the cruiser's 6 gives 5, as it did for the inland unit above.
  EXPECT_EQ(u->supply, 5);
}

// --- Data that supply cannot use ----------------------------------------------

TEST(Supply, RowsSupplyCannotUseAreWarnedAboutOnceAndTakenAsTheirNearestUsableValue) {
  testutil::LogCapture log;
  SupplyWorld w({".......", "......."},
               {{48, "-4;M"}, {137, "0;cut off"}, {168, "-1;most"}, {169, "-2;range"}, {170, "-1;-1;-1;-1;-1;-1"}});
  w.City(0, 0, cCity::kRegularSupply, kLeader);
  w.hex(3, 1).seaNode = 5;
  w.Fleet(kLeader, 5, {UNIT_CRUISER});
  cJednostkaLadowa* u = w.Land(kLeader, 3, 1, 4, 1);
  u->supplySourceX = u->supplySourceY = 0;
  // Two runs check that the warnings are not repeated on the second run.
  for (int run = 0; run < 2; ++run) w.Supply();
  // M taken as 0 leaves every city out of reach, a limit of 1 cuts the unit
  // off at once, and ships give nothing.
  EXPECT_EQ(u->supply, 0);
  EXPECT_EQ(u->supplySourceX, -1);
  // Rows 48 and 137 are named when the file loads; supply names the others
  // once each.
  int warnings = 0;
  for (const std::wstring& line : log.Lines()) warnings += line.starts_with(L"WARNING: consts.csv row ") ? 1 : 0;
  // Three warnings are expected: one each for rows 168, 169 and 170.
  EXPECT_EQ(warnings, 3);
}

}  // namespace supplytest
