// Scripted reinforcements: where a new land, air or naval unit ends up (a
// hex, a pool, a fleet, a ship's hold) and what it is refused, the embarked
// troops' fleets, partisans, harbours and commanders.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "shell/helpers.h"
#include "shell/log_capture.h"
#include "unit_effects_fixture.h"
#include "world/commander.h"

namespace {

using evunits::Effect;
using evunits::EffectsGame;

// Each test captures the log for its whole run, so it can compare or count exact lines.
class NewUnitEffects : public ::testing::Test {
protected:
  testutil::LogCapture log_;
};

// Hex.AddLandUnit takes x, y, country, type, level and strength in that order; x, y of -1, -1 puts
// the unit in the reserve pool instead of on a hex.
TEST_F(NewUnitEffects, LandAndAirUnitsGoToTheirHexOrThePoolAndNeverOntoWater) {
  EffectsGame g;
  cGame& game = g.game();
  Effect(L"Hex.AddLandUnit", {-1, -1, 1, 0, 2, 90}, L"Reserve Corps").Execute();
  ASSERT_EQ(game.reservePool.size(), 1u);
  EXPECT_TRUE(game.reservePool[0]->inReserve);
  EXPECT_EQ(game.reservePool[0]->x, -1);

  Effect(L"Hex.AddLandUnit", {3, 2, 1, 4, 2, 90}, L"2nd Armoured").Execute();
  ASSERT_EQ(game.landUnits.size(), 1u);
  cJednostkaLadowa* u = game.landUnits.front().get();
  EXPECT_EQ(g.hex(3, 2).unit, u);
  // The pool unit and the map unit draw on one id counter: the reserve unit took 1, so this one is
  // 2 and equals the counter.
  EXPECT_EQ(u->id, game.lastLandUnitId);
  EXPECT_EQ(u->id, 2) << "the reserve unit took id 1";
  EXPECT_EQ(u->name, L"2nd Armoured");
  EXPECT_EQ(u->country, 1);
  EXPECT_EQ(u->type, 4);
  EXPECT_EQ(u->level, 2);
  EXPECT_EQ(u->strength, 90);
  // Starting supply is the owner's rule 48 value taken as it stands.
  EXPECT_EQ(u->supply, g.country(1).rules.Int(48));
  EXPECT_EQ(u->visibility, 6);
  EXPECT_EQ(u->actionPoints, 0);
  EXPECT_EQ(u->supplySourceX, -1);
  EXPECT_FALSE(u->inReserve);
  EXPECT_EQ(u->aiTargetX, -1);

  // Refusals: each changes nothing; all but the occupied hex say why.
  const size_t lines = log_.Lines().size();
  Effect(L"Hex.AddLandUnit", {3, 2, 1, 0, 1, 100}).Execute();  // occupied
  EXPECT_EQ(log_.Lines().size(), lines) << "an occupied hex refuses silently";
  // In order: a water hex, a hex off the map, a mulberry type and a fighter type, a country beyond
  // the four, then the pass-control variant on water and with x of -1 and a real y. The exact list
  // below shows that the (-1, 3) call logs nothing.
  Effect(L"Hex.AddLandUnit", {2, 2, 1, 0, 1, 100}).Execute();
  Effect(L"Hex.AddLandUnit", {9, 1, 1, 0, 1, 100}).Execute();
  Effect(L"Hex.AddLandUnit", {6, 3, 1, UNIT_MULBERRY, 1, 100}).Execute();
  Effect(L"Hex.AddLandUnit", {6, 3, 1, UNIT_FIGHTER, 1, 100}).Execute();
  Effect(L"Hex.AddLandUnit", {6, 3, 5, 0, 1, 100}).Execute();
  Effect(L"Hex.AddUnitAndPassControlOverHexIfEmpty", {5, 3, 2, 0, 1, 100}).Execute();
  Effect(L"Hex.AddUnitAndPassControlOverHexIfEmpty", {-1, 3, 2, 0, 1, 100}).Execute();
  const std::vector<std::wstring> all = log_.Lines();
  // Only the lines added after the count taken before the refusals are compared, so the earlier
  // creation logs do not matter.
  EXPECT_EQ(std::vector<std::wstring>(all.begin() + static_cast<long>(lines), all.end()),
            (std::vector<std::wstring>{
                L"WARNING: Hex.AddLandUnit at line 40: hex (2, 2) is water, where no land unit stands; no unit is made",
                L"ERROR: Hex.AddLandUnit at line 40 names hex (9, 1), which is off the map; the effect is skipped",
                L"ERROR: Hex.AddLandUnit at line 40: unit type 60 is no land unit; the effect is skipped",
                L"ERROR: Hex.AddLandUnit at line 40: unit type 20 is no land unit; the effect is skipped",
                L"ERROR: Hex.AddLandUnit at line 40 names country 5; the countries are 1 to 4. The effect is skipped",
                L"WARNING: Hex.AddUnitAndPassControlOverHexIfEmpty at line 40: hex (5, 3) is water, where no land "
                L"unit stands; no unit is made and the hex keeps its controller",
            }));
  EXPECT_EQ(game.landUnits.size(), 1u);
  // The refused pass-control call also leaves hex (5, 3) with controller 0.
  EXPECT_EQ(g.hex(5, 3).controller, 0);

  // On a free land hex the variant places the unit and gives control of the hex to the unit's
  // country, 2.
  Effect(L"Hex.AddUnitAndPassControlOverHexIfEmpty", {6, 3, 2, 1, 1, 100}).Execute();
  ASSERT_EQ(game.landUnits.size(), 2u);
  EXPECT_EQ(g.hex(6, 3).unit, game.landUnits.back().get());
  EXPECT_EQ(g.hex(6, 3).controller, 2);

  // Air: a free land hex takes it; occupied, water or -1, -1 send it to the pool.
  Effect(L"Hex.AddAirUnit", {1, 6, 2, UNIT_FIGHTER, 1, 10}).Execute();
  // Hex.AddAirUnit puts the country first: country, x, y, type, level, strength.
  ASSERT_EQ(game.airUnits.size(), 1u);
  EXPECT_EQ(g.hex(6, 2).unit, game.airUnits.front().get());
  // Each pass reads the pool's last entry, so each bomber must have been appended. With the
  // reserve land unit from the start, the pool reaches 4.
  for (auto [x, y] : {std::pair{6, 2}, {4, 0}, {-1, -1}}) {
    Effect(L"Hex.AddAirUnit", {1, double(x), double(y), UNIT_STRATEGIC_BOMBER, 1, 10}).Execute();
    cJednostka* last = game.reservePool.back().get();
    EXPECT_EQ(last->category, UNIT_CATEGORY_AIR) << x;
    EXPECT_TRUE(last->inReserve) << x;
    EXPECT_EQ(last->x, -1) << "the pool's units claim no hex";
  }
  EXPECT_EQ(game.reservePool.size(), 4u);
  EXPECT_EQ(game.airUnits.size(), 1u);
  EXPECT_EQ(g.hex(4, 0).unit, nullptr);
  Effect(L"Hex.AddAirUnit", {1, 6, 3, UNIT_INFANTRY_CORPS, 1, 10}).Execute();
  EXPECT_EQ(game.reservePool.size(), 4u) << "a land type makes no air unit";
}

TEST_F(NewUnitEffects, NamesAreCutAt99CharactersAndKeptAsWritten) {
  EffectsGame g;
  // The name starts with printf conversions and runs to 156 characters. The reserve unit and the
  // commander must each keep exactly the first 99, with the conversions left as literal text.
  const std::wstring name = L"%s%d%n" + std::wstring(150, L'x');
  Effect(L"Hex.AddLandUnit", {-1, -1, 1, 0, 1, 100}, name.c_str()).Execute();
  // Commander.AddNew takes country, skill and experience, as the commander test below confirms.
  Effect(L"Commander.AddNew", {1, 3, 4}, name.c_str()).Execute();
  EXPECT_EQ(g.game().reservePool[0]->GetName(), name.substr(0, 99));
  EXPECT_EQ(g.game().commanders[0]->name, name.substr(0, 99));
}

TEST_F(NewUnitEffects, ShipsAtSeaTakeTheirHitPointsAndFleetOrStayInThePool) {
  // Rule 73 is set to six entries of 80, so the full hit points of each ship type are known.
  EffectsGame g(unittest::Rules({{73, "80;80;80;80;80;80"}}));
  cGame& game = g.game();
  // SeaNode.AddNavalUnit takes zone, country, ship type and hit points. Given hit points above the
  // rule value are cut to it (120 becomes 80). A missing fourth param logs one error, and the ship
  // gets the full 80.
  struct Case {
    std::vector<double> params;
    int hitPoints;
    const wchar_t* line;
  } cases[] = {
      {{1, 1, 42, 50}, 50, nullptr},
      {{1, 1, 42, 120}, 80, nullptr},
      {{1, 1, 42}, 80, L"ERROR: param3 for effect at line 40 is not defined!"},
  };
  for (const Case& c : cases) {
    const size_t lines = log_.Lines().size();
    Effect(L"SeaNode.AddNavalUnit", c.params, L"Cruiser").Execute();
    cJednostkaMorska* s = game.navalUnits.back().get();
    EXPECT_EQ(s->hitPoints, c.hitPoints);
    EXPECT_EQ(s->maxHitPoints, c.hitPoints);
    EXPECT_FALSE(s->inReserve);
    ASSERT_NE(s->fleet, nullptr);
    EXPECT_EQ(s->fleet->seaNode, 1);
    const std::vector<std::wstring> all = log_.Lines();
    // Counts the expected line only among the lines this case added. A case with no line counts
    // empty strings, which must come to zero.
    EXPECT_EQ(std::count(all.begin() + static_cast<long>(lines), all.end(), std::wstring(c.line ? c.line : L"")),
              c.line ? 1 : 0);
  }
  // All three of country 1's ships in zone 1 gather in one fleet, not one fleet each.
  EXPECT_EQ(game.fleets.size(), 1u) << "the three join one fleet at the zone";
  EXPECT_EQ(game.navalUnits.size(), 3u);

  // A port: its holder's ship deploys there, anyone else's waits in the pool.
  Effect(L"SeaNode.AddNavalUnit", {4, 1, 41, 30}).Execute();
  // Country 1 holds the port in zone 4, so its ship deploys there. Country 2's identical call goes
  // to the naval pool and keeps its 30 hit points.
  EXPECT_EQ(game.navalUnits.back()->fleet->seaNode, 4);
  Effect(L"SeaNode.AddNavalUnit", {4, 2, 41, 30}).Execute();
  ASSERT_EQ(game.navalReservePool.size(), 1u);
  EXPECT_EQ(game.navalReservePool[0]->country, 2);
  EXPECT_EQ(game.navalReservePool[0]->hitPoints, 30);
  // Given only country and type, the ship goes straight to the naval pool with the full 80 hit
  // points and the latest naval id.
  Effect(L"Hex.AddNavalUnit", {3, 43}, L"U-1").Execute();
  ASSERT_EQ(game.navalReservePool.size(), 2u);
  EXPECT_EQ(game.navalReservePool[1]->hitPoints, 80);
  EXPECT_EQ(game.navalReservePool[1]->id, game.lastNavalUnitId);
  EXPECT_TRUE(game.navalReservePool[1]->inReserve);

  // Counting ships in both places before the two bad calls shows that neither call adds a ship
  // anywhere.
  const size_t ships = game.navalUnits.size() + game.navalReservePool.size();
  Effect(L"SeaNode.AddNavalUnit", {7, 1, 41}).Execute();
  Effect(L"Hex.AddNavalUnit", {1, 4}).Execute();
  EXPECT_EQ(game.navalUnits.size() + game.navalReservePool.size(), ships);
  EXPECT_EQ(log_.Count(L"ERROR: SeaNode.AddNavalUnit at line 40 names sea zone 7; the sea zones are 1 to 6. The "
                       L"effect is skipped"),
            1);
  EXPECT_EQ(log_.Count(L"ERROR: Hex.AddNavalUnit at line 40: unit type 4 is no ship; the effect is skipped"), 1);
}

// Params as used: zone, ship type, country, unit type, level and strength. WithDest adds a
// destination zone and an AI order, and the landing form adds the landing hex x, y.
TEST_F(NewUnitEffects, EmbarkedTroopsJoinShareOrFoundFleetsByTheirRule) {
  EffectsGame g;
  cGame& game = g.game();
  // Each ship takes the troops' name "Corps" as its own, as checked at the end of the loop below.
  auto run = [](const wchar_t* method, std::vector<double> p) { Effect(method, p, L"Corps").Execute(); };
  run(L"SeaNode.AddLandUnit", {1, 44, 1, 0, 1, 100});
  run(L"SeaNode.AddLandUnit", {1, 44, 1, 1, 1, 100});
  run(L"SeaNode.AddLandUnitWithDest", {2, 45, 1, 0, 1, 100, 3, 5});
  run(L"SeaNode.AddLandUnitWithDest", {2, 45, 1, 0, 1, 100, 3, 5});
  run(L"SeaNode.AddLandingLandUnit", {3, 45, 1, 0, 1, 100, 1, 2});
  run(L"SeaNode.AddLandingLandUnit", {3, 44, 1, 0, 1, 100, 1, 2});
  run(L"SeaNode.AddLandingLandUnit", {3, 45, 1, 0, 1, 100, 6, 2});

  std::vector<size_t> shipsPerFleet;
  for (const auto& f : game.fleets) shipsPerFleet.push_back(f->ships.size());
  // The two plain loads in zone 1 share fleet 0. The two WithDest loads in zone 2 found a fleet
  // each, even with the same destination. The two landings at (1, 2) share fleet 3 despite
  // different ship types. The inland landing at (6, 2) founds fleet 4 with no destination.
  EXPECT_EQ(shipsPerFleet, (std::vector<size_t>{2, 1, 1, 2, 1}));
  auto fleet = [&](size_t i) { return std::next(game.fleets.begin(), static_cast<long>(i))->get(); };
  EXPECT_EQ(fleet(0)->name, L"new_transporter_fleet_#1") << "the test has no text base: the key shows";
  for (size_t i : {1u, 2u}) {
    EXPECT_EQ(fleet(i)->aiDestinationNode, 3);
    EXPECT_EQ(fleet(i)->aiOrder, 5);
  }
  EXPECT_EQ(fleet(3)->aiOrder, 2);
  EXPECT_EQ(fleet(3)->invasionHexX, 1);
  EXPECT_EQ(fleet(3)->aiDestinationNode, 1) << "the zone of the landing hex";
  EXPECT_EQ(fleet(4)->aiDestinationNode, -1);
  EXPECT_EQ(log_.Count(L"Nieprawidłowy event SeaNode.AddLandingLandUnit: chce inwazji na hex 6, 2 ktory jest "
                       L"srodladowy"),
            1);
  // The warning appears once for each of the three landings in zone 3.
  EXPECT_EQ(log_.Count(L"WARNING: SeaNode.AddLandingLandUnit at line 40: no human country is left to see sea zone 3; "
                       L"its view is not recomputed"),
            3);

  // The three type-44 loads go to the transport list and the four type-45 loads to the amphibious
  // list, 3 + 4 = 7 ships.
  EXPECT_EQ(game.landUnitsOnTransports.size(), 3u);
  EXPECT_EQ(game.landUnitsOnAmphibious.size(), 4u);
  ASSERT_EQ(game.navalUnits.size(), 7u);
  for (const auto& ship : game.navalUnits) {
    cJednostkaLadowa* u = ship->carriedUnit;
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->transporter, ship.get());
    EXPECT_EQ(u->x, -1);
    EXPECT_EQ(u->y, -1);
    EXPECT_FALSE(u->inReserve);
    EXPECT_EQ(g.ListsHolding(u), 1) << "one list holds the unit aboard";
    EXPECT_EQ(g.CountIn(ship->type == UNIT_CARGO_SHIP ? game.landUnitsOnTransports : game.landUnitsOnAmphibious, u),
              1);
    // Hit points come from rule 73 at position 1 + ship type - UNIT_AIRCRAFT_CARRIER, so each ship
    // type reads its own entry.
    EXPECT_EQ(ship->hitPoints, g.country(1).rules.Int(73, 1 + ship->type - UNIT_AIRCRAFT_CARRIER));
    EXPECT_EQ(ship->name, L"Corps");
  }

  // A port held by another country, and a warship, carry nobody.
  run(L"SeaNode.AddLandUnit", {4, 44, 2, 0, 1, 100});
  run(L"SeaNode.AddLandUnit", {1, 42, 1, 0, 1, 100});
  EXPECT_EQ(game.navalUnits.size(), 7u);
  EXPECT_EQ(log_.Count(L"ERROR: SeaNode.AddLandUnit at line 40: unit type 42 is no transport or amphibious ship; the "
                       L"effect is skipped"),
            1);
}

TEST_F(NewUnitEffects, AHarbourNeedsAFreeCoastalLandHexElseHalfItsPriceComesBack) {
  EffectsGame g;
  cGame& game = g.game();
  cCountry& owner = g.country(1);
  owner.productionPoints = 100.0;
  // The price is rule 135 at index 1; the refunds below are counted in fractions of it.
  const double price = owner.rules.Float(135, 1);
  // Hex.AddMulberry takes country, x and y.
  Effect(L"Hex.AddMulberry", {1, 6, 2}, L"Port Inland").Execute();  // inland
  Effect(L"Hex.AddMulberry", {1, 2, 2}, L"Port Water").Execute();   // water
  // Each of the two refusals returns half the price, so together they return a whole price: 100 +
  // price.
  EXPECT_DOUBLE_EQ(owner.productionPoints, 100.0 + price);
  EXPECT_TRUE(game.landUnits.empty());

  Effect(L"Hex.AddMulberry", {1, 1, 2}, L"Port Winston").Execute();
  ASSERT_EQ(game.landUnits.size(), 1u);
  auto* m = dynamic_cast<cMulberry*>(game.landUnits.front().get());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(g.hex(1, 2).unit, m);
  EXPECT_EQ(m->type, UNIT_MULBERRY);
  // Strength and months left come from rule 135 at indexes 3 and 4, truncated to int.
  EXPECT_EQ(m->strength, static_cast<int>(owner.rules.Float(135, 3)));
  EXPECT_EQ(m->monthsLeft, static_cast<int>(owner.rules.Float(135, 4)));
  EXPECT_EQ(m->level, 1);
  EXPECT_EQ(m->actionPoints, 0);
  // The expected line has two spaces after "Mulberry" and is matched exactly.
  EXPECT_EQ(log_.Count(L"Mulberry  \"Port Winston\" created at (1, 2) for country C1"), 1);
  // A successful harbour neither charges nor refunds, so the balance stays at 100 + price.
  EXPECT_DOUBLE_EQ(owner.productionPoints, 100.0 + price);

  Effect(L"Hex.AddMulberry", {1, 1, 2}, L"Second").Execute();  // occupied now
  // The now occupied hex refunds another half: 100 + 1.5 * price.
  EXPECT_DOUBLE_EQ(owner.productionPoints, 100.0 + 1.5 * price);
  EXPECT_EQ(game.landUnits.size(), 1u);
}

TEST_F(NewUnitEffects, CommandersTakeTheLastIdPlusOne) {
  EffectsGame g;
  cGame& game = g.game();
  // Skill 3.9 is stored as 3, which the last check confirms.
  Effect(L"Commander.AddNew", {2, 3.9, 4}, L"General A").Execute();
  ASSERT_EQ(game.commanders.size(), 1u);
  EXPECT_EQ(game.commanders[0]->id, 1);
  g.Commander(12, 1, 0, 1, 1);
  g.Commander(5, 1, 0, 1, 1);
  game.commanders.erase(game.commanders.end() - 1);  // 12 is the last; 2..11 are free
  // After erasing 5, the list ends with 12, so the new id is 12 + 1 = 13. The free ids 2 to 11 are
  // not reused.
  Effect(L"Commander.AddNew", {1, 7, 2}, L"General B").Execute();
  const cCommander& c = *game.commanders.back();
  EXPECT_EQ(c.id, 13);
  EXPECT_EQ(c.country, 1);
  EXPECT_EQ(c.skill, 7);
  EXPECT_EQ(c.experience, 2);
  EXPECT_EQ(c.type, 0);
  // A new commander starts in headquarters with type 0 and no unit.
  EXPECT_EQ(c.state, cCommander::kInHeadquarters);
  EXPECT_EQ(c.unit, nullptr);
  EXPECT_EQ(game.commanders[0]->skill, 3) << "truncated";
}

// A land map held by country 2 around its city at (7, 7).
class PartisanGame : public unittest::UnitGame {
public:
  // Every hex is owned, originally owned and controlled by 2. Land groups and the nearest-city
  // assignment are computed only after both cities stand.
  PartisanGame() : UnitGame(2, std::vector<std::string>(15, std::string(15, '.'))) {
    for (sHex& h : game().map->hexes) h.controller = h.owner = h.originalOwner = 2;
    City(7, 7, 1, 2);
    City(1, 1, 1, 2);
    game().controller.ComputeWorldLandGroups();
    game().controller.AssignHexesToNearestCities();
  }
};

// City.FirePartisans takes city x, y, the rising country, type, level and strength.
TEST_F(NewUnitEffects, PartisansRiseNearTheCityOffItsRowAndColumnOnItsOccupiersLand) {
  std::set<std::pair<int, int>> seen;
  // Each of sixty seeds runs in a fresh game. A run may raise no unit. Any unit raised must lie
  // within 5 hexes of (7, 7), share neither its x nor its y, and take control of its hex for
  // country 1. More than ten distinct hexes must turn up across the seeds.
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    PartisanGame g;
    SeedRandom(seed);
    Effect(L"City.FirePartisans", {7, 7, 1, 0, 1, 50}, L"Partisans").Execute();
    ASSERT_LE(g.game().landUnits.size(), 1u);
    if (g.game().landUnits.empty()) continue;
    const cJednostkaLadowa& u = *g.game().landUnits.front();
    SCOPED_TRACE(seed);
    EXPECT_NE(u.x, 7);
    EXPECT_NE(u.y, 7);
    EXPECT_LE(HexDistance(u.x, u.y, 7, 7), 5);
    EXPECT_EQ(u.country, 1);
    EXPECT_EQ(g.hex(u.x, u.y).unit, &u);
    EXPECT_EQ(g.hex(u.x, u.y).controller, 1);
    seen.insert({u.x, u.y});
  }
  EXPECT_GT(seen.size(), 10u) << "the hexes vary with the seed";

  PartisanGame own;
  SeedRandom(3);
  // Country 2 already holds the city, so its rising raises nothing.
  Effect(L"City.FirePartisans", {7, 7, 2, 0, 1, 50}).Execute();
  EXPECT_TRUE(own.game().landUnits.empty()) << "no rising against the country's own hold";

  // Water all round: thirty refusals and no unit.
  unittest::UnitGame sea(2, std::vector<std::string>(15, std::string(15, '~')));
  // Only the city hex is land, so every candidate hex around it is water.
  sea.hex(7, 7).terrain = TERRAIN_PLAIN;
  sea.hex(7, 7).controller = 2;
  SeedRandom(3);
  Effect(L"City.FirePartisans", {7, 7, 1, 0, 1, 50}).Execute();
  EXPECT_TRUE(sea.game().landUnits.empty());
}

}  // namespace
