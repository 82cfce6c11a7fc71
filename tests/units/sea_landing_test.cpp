// Boarding new ships, the hexes a loaded ship may put its unit on, unloading
// with the transport points given back, and the airborne drop.
#include <gtest/gtest.h>

#include <string>

#include "../rules/battle_fixture.h"
#include "navy_fixture.h"
#include "shell/log_capture.h"
#include "shell/text_base.h"

namespace {

using navytest::NavyGame;

// Sea transport costs 2, 3, ... and invasion points 5, 6, ... by land type;
// paratroop losses 0, 10, 20, 40, 70, 100 by activity.
sRulesConstants LandingRules() {
  // Each pair gives a rules row number and the line of text used for that row.
  return unittest::Rules({{69, "STP cost;2;3;4;5;6;7;8"},
                          {70, "AIP cost;5;6;7;8;9;10;11"},
                          {73, "3;4;5;6;7;9"},
                          {116, "Paratroop losses;0;10;20;40;70;100"}});
}

// Holds one game built with LandingRules, in which countries 1 and 2 each start with 20 sea
// transport points and 20 amphibious invasion points, plus a log capture for checking messages.
class SeaLandingTest : public ::testing::Test {
protected:
  SeaLandingTest() : sea_(LandingRules()) {
    for (int id : {1, 2}) {
      sea_.country(id).seaTransportPoints = 20;
      sea_.country(id).amphibiousInvasionPoints = 20;
    }
  }
  // Finds a unit in one of the game's unit lists by pointer, showing which list holds it at that
  // moment.
  bool Aboard(const std::list<std::unique_ptr<cJednostkaLadowa>>& list, const cJednostkaLadowa* u) {
    for (const auto& p : list)
      if (p.get() == u) return true;
    return false;
  }
  // Looks up a display text by key so that expectations compare against the text base's own
  // wording.
  std::wstring T(const char* key) { return TextBase().GetText(key); }

  NavyGame sea_;
  testutil::LogCapture log_;
};

TEST_F(SeaLandingTest, EveryBoardingMakesItsOwnShipAndFleetAndABadNodeIsRefusedUnpaid) {
  cGame& game = sea_.game();
  cFleet* waiting = sea_.Fleet(1, 4, {UNIT_CARGO_SHIP}, true);  // never joined
  cJednostkaLadowa* first = sea_.Land(1, UNIT_INFANTRY_DIVISION, 0, 2);
  cJednostkaLadowa* second = sea_.Land(1, UNIT_ARMOURED_DIVISION, 1, 2);
  // These counts are taken after the waiting fleet exists, so the final check sees exactly the two
  // new fleets.
  const size_t fleets = game.fleets.size(), ships = game.navalUnits.size();

  // A node outside the graph: nothing made, nothing paid, the unit stays.
  EXPECT_EQ(first->LoadOntoTransport(UNIT_CARGO_SHIP, 99, 0), nullptr);
  EXPECT_EQ(sea_.country(1).seaTransportPoints, 20);
  EXPECT_EQ(game.navalUnits.size(), ships);
  EXPECT_EQ(sea_.hex(0, 2).unit, first);

  // Expected results per ship type: the cargo ship costs the infantry 2 transport points (20 to
  // 18) and has 7 hit points; the amphibious ship costs the armoured unit 9 invasion points (20 to
  // 11) and no transport points, and has 9 hit points.
  struct Case {
    cJednostkaLadowa* unit;
    int shipType, x, y, hp, stp, aip;
    const char* fleetKey;
    const std::list<std::unique_ptr<cJednostkaLadowa>>* list;
  };
  const Case cases[] = {
      {first, UNIT_CARGO_SHIP, 0, 2, 7, 18, 20, "fleet_transporter_#%i", &game.landUnitsOnTransports},
      {second, UNIT_AMPHIBIOUS_SHIP, 1, 2, 9, 18, 11, "fleet_amphibious_#%i", &game.landUnitsOnAmphibious}};
  std::vector<cFleet*> made;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shipType);
    // The new ship's id is the next value of the naval unit id counter.
    const int nextShip = game.lastNavalUnitId + 1;
    // The unit loads at node 4 with AI order 5, and a new fleet is made even though the moved
    // cargo fleet waits at the same node.
    cFleet* f = c.unit->LoadOntoTransport(c.shipType, 4, 5);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->ships.size(), 1u);
    cJednostkaMorska* ship = f->ships[0];
    EXPECT_NE(f, waiting);
    // Each ship type has its own fleet name key, and the fleet's id is filled into it.
    EXPECT_EQ(f->name, text::Format(T(c.fleetKey), f->id));
    EXPECT_EQ(f->seaNode, 4);
    EXPECT_EQ(f->aiOrder, 5);
    EXPECT_TRUE(f->moved);
    EXPECT_EQ(ship->id, nextShip);
    EXPECT_EQ(ship->type, c.shipType);
    EXPECT_EQ(ship->hitPoints, c.hp);
    EXPECT_EQ(ship->maxHitPoints, c.hp);
    // The ship's name is built from its id, the carried unit's name and the country's name for the
    // ship type.
    EXPECT_EQ(ship->name, text::Format(L"#%i %s %s", nextShip, c.unit->name, sea_.country(1).GetUnitName(c.shipType)));
    EXPECT_EQ(ship->fleet, f);
    EXPECT_EQ(ship->carriedUnit, c.unit);
    EXPECT_TRUE(ship->canBeRepaired);
    EXPECT_EQ(c.unit->transporter, ship);
    // Once aboard, the unit is off the map: x is -1, it is not visible, its hex is empty, and it
    // has moved from landUnits to the list for its ship type.
    EXPECT_EQ(c.unit->x, -1);
    EXPECT_EQ(c.unit->visibility, 0);
    EXPECT_EQ(sea_.hex(c.x, c.y).unit, nullptr);
    EXPECT_TRUE(Aboard(*c.list, c.unit));
    EXPECT_FALSE(Aboard(game.landUnits, c.unit));
    EXPECT_EQ(sea_.country(1).seaTransportPoints, c.stp);
    EXPECT_EQ(sea_.country(1).amphibiousInvasionPoints, c.aip);
    made.push_back(f);
  }
  EXPECT_NE(made[0], made[1]);
  EXPECT_EQ(game.fleets.size(), fleets + 2);
  // One log line is written for each fleet made.
  EXPECT_EQ(log_.Count(L"Loading unit: new fleet will be created"), 2);
}

TEST_F(SeaLandingTest, UnloadingGivesBackACargoShipsBoardingCostAndNoInvasionPoints) {
  cGame& game = sea_.game();
  // This is port A's supply table; the unloaded unit takes its 7 as its supply.
  sea_.hex(0, 2).city->supplyByCountry = {7, 0, 0, 0};
  // The test runs once with a cargo ship and once with an amphibious ship in the same game.
  for (bool amphibious : {false, true}) {
    SCOPED_TRACE(amphibious);
    cJednostkaLadowa* u = sea_.Land(1, UNIT_MECHANIZED_DIVISION, 1, 2, 4);
    cFleet* f = u->LoadOntoTransport(amphibious ? UNIT_AMPHIBIOUS_SHIP : UNIT_CARGO_SHIP, 4, 0);
    ASSERT_NE(f, nullptr);
    cJednostkaMorska* ship = f->ships[0];
    // The points are read after boarding, so the comparisons below see only what unloading gives
    // back.
    const int stp = sea_.country(1).seaTransportPoints, aip = sea_.country(1).amphibiousInvasionPoints;
    // Check only: the port's own hex is free and friendly.
    EXPECT_TRUE(ship->UnloadCargoInPort(true));
    EXPECT_EQ(ship->carriedUnit, u);
    // The real unload puts the unit on the port hex, sets its action points to zero, makes the
    // port its supply source, and moves it back to landUnits.
    EXPECT_TRUE(ship->UnloadCargoInPort(false));
    EXPECT_EQ(ship->carriedUnit, nullptr);
    EXPECT_EQ(sea_.hex(0, 2).unit, u);
    EXPECT_EQ(u->x, 0);
    EXPECT_EQ(u->transporter, nullptr);
    EXPECT_EQ(u->actionPoints, 0);
    EXPECT_EQ(u->supply, 7);
    EXPECT_EQ(u->supplySourceX, 0);
    EXPECT_EQ(u->supplySourceY, 2);
    EXPECT_TRUE(Aboard(game.landUnits, u));
    EXPECT_FALSE(Aboard(game.landUnitsOnTransports, u) || Aboard(game.landUnitsOnAmphibious, u));
    // Only the cargo ship refunds its boarding cost, 4 transport points here; invasion points are
    // never given back.
    EXPECT_EQ(sea_.country(1).seaTransportPoints, amphibious ? stp : stp + 4);
    EXPECT_EQ(sea_.country(1).amphibiousInvasionPoints, aip);
    // Both are removed so that the second pass finds the port hex empty.
    ship->Destroy(false);
    u->Kill();
  }
  // Transport points are back at 20, because the cargo ship's cost was refunded and the amphibious
  // ship never charged any.
  EXPECT_EQ(sea_.country(1).seaTransportPoints, 20);
}

TEST_F(SeaLandingTest, AShipThatCarriesNoTroopsOrNothingIsRefusedAndPlayGoesOn) {
  cFleet* f = sea_.Fleet(1, 4, {UNIT_CRUISER, UNIT_CARGO_SHIP});
  // The cargo ship carries nothing, so unloading returns false and logs an error, and the test
  // goes on.
  EXPECT_FALSE(f->ships[1]->UnloadCargoInPort(false));
  EXPECT_EQ(log_.Count(L"ERROR! Trying to unload non-existing unit from transport!"), 1);
  // A cruiser somehow carrying a unit keeps it.
  cJednostkaLadowa* u = sea_.Land(1, UNIT_INFANTRY_DIVISION, 1, 2);
  f->ships[0]->carriedUnit = u;
  // A cruiser is neither a cargo ship nor an amphibious ship, so UnloadCargoAt refuses and logs a
  // header line and a detail line naming the unit, the ship and the ship's subtype.
  EXPECT_FALSE(f->ships[0]->UnloadCargoAt(0, 2, 0, 2));
  EXPECT_EQ(log_.Count(L"ERR: Trying to unload sea transport from sea unit of subtype of neither cargo nor amphibious! "
                       L"Details below"),
            1);
  EXPECT_EQ(log_.Count(text::Format(L"ERR: Unloading sea transport into friendly-controlled hex 0, 2 with land unit %s "
                                    L"[ID %d] transported by sea unit %s [ID %d] of subtype 42 (INVALID SUBTYPE FOR "
                                    L"THIS ACTION!)",
                                    u->name, u->id, f->ships[0]->name, f->ships[0]->id)),
            1);
  // The unit was not placed on the target hex.
  EXPECT_EQ(sea_.hex(0, 2).unit, nullptr);
  // The carriedUnit link is reset so the cruiser no longer refers to the unit.
  f->ships[0]->carriedUnit = nullptr;
}

// Zone 2's coast is (3,0), (3,1), (3,2); zone 3's is (6,2), (7,2), (6,3),
// the last two in the map's last column and row.
TEST_F(SeaLandingTest, UnloadHexesOfAnAmphibiousShipAtSeaACargoShipAndAPort) {
  // Giving these land hexes a sea node makes them coast of zones 2 and 3, since the fixture set
  // seaNode only on sea hexes.
  for (auto [x, y, node] : {std::tuple{3, 0, 2}, {3, 1, 2}, {3, 2, 2}, {6, 2, 3}, {7, 2, 3}, {6, 3, 3}})
    sea_.hex(x, y).seaNode = static_cast<uint16_t>(node);
  // Owned by the enemy, held by a neutral: the owner's war is enough.
  sea_.hex(3, 0).owner = 2;
  sea_.hex(3, 0).controller = 3;
  // (3,2) is held by the enemy, while (3,1) stays with country 1 and never counts for a landing at
  // sea.
  sea_.hex(3, 2).controller = 2;
  // A neutral unit standing on (3,2) blocks that hex.
  cJednostkaLadowa* neutral = sea_.Land(3, UNIT_INFANTRY_DIVISION, 3, 2);
  for (auto [x, y] : {std::pair{6, 2}, {7, 2}, {6, 3}}) sea_.hex(x, y).controller = 2;

  cJednostkaMorska* amphibious = sea_.Fleet(1, 2, {UNIT_AMPHIBIOUS_SHIP})->ships[0];
  cJednostkaMorska* cargo = sea_.Fleet(1, 2, {UNIT_CARGO_SHIP})->ships[0];
  EXPECT_EQ(amphibious->MarkUnloadHexes(false), 1);  // (3,0); a neutral stands on (3,2)
  sea_.hex(3, 2).unit = nullptr;
  // An enemy unit in its place does not block the hex, so the count rises to 2.
  cJednostkaLadowa* enemy = sea_.Land(2, UNIT_INFANTRY_DIVISION, 3, 2);
  sea_.hex(5, 3).SetMark(0x10, -1);  // any old mark goes
  // Marking clears old marks of other bits, then sets bit 0x40 on each counted hex.
  EXPECT_EQ(amphibious->MarkUnloadHexes(true), 2);
  EXPECT_EQ(sea_.MarkedCount(0x40), 2);
  EXPECT_NE(sea_.hex(3, 0).markBits & 0x40, 0);
  EXPECT_NE(sea_.hex(3, 2).markBits & 0x40, 0);
  EXPECT_EQ(sea_.MarkedCount(0x10), 0);
  // A cargo ship at sea offers no unload hexes.
  EXPECT_EQ(cargo->MarkUnloadHexes(true), 0);
  // Zone 3: only (6,2); the last column and row are never offered.
  amphibious->fleet->seaNode = 3;
  EXPECT_EQ(amphibious->MarkUnloadHexes(true), 1);
  EXPECT_NE(sea_.hex(6, 2).markBits & 0x40, 0);

  // Port C at (7,3): its own hex and its free friendly neighbours.
  sea_.hex(7, 2).controller = 1;
  sea_.Land(1, UNIT_INFANTRY_DIVISION, 6, 3);
  sea_.hex(6, 3).controller = 1;
  cargo->fleet->seaNode = 6;
  EXPECT_EQ(cargo->MarkUnloadHexes(true), 2);
  EXPECT_NE(sea_.hex(7, 3).markBits & 0x40, 0);
  EXPECT_NE(sea_.hex(7, 2).markBits & 0x40, 0);
  amphibious->fleet->seaNode = 6;
  // An amphibious ship in port gets the same two hexes as the cargo ship.
  EXPECT_EQ(amphibious->MarkUnloadHexes(false), 2);
  (void)neutral;
  (void)enemy;
}

// Fighters of 10 enemy strength near the target and friendly ones of the
// given strength; the die is chosen.
TEST_F(SeaLandingTest, ADropReadsTheAirSituationRollsTheActivityAndTakesItsLosses) {
  // friendly is the strength of the own fighters set against the enemy's 10, and die is the roll
  // forced for the activity; the three texts and the final strength are what the drop must report
  // for paratroops that start at 100.
  struct Case {
    int friendly, die;
    const char* line;
    const char* activity;
    const char* losses;
    int strength;
  };
  const Case cases[] = {
      {0, 1, "enemy_has_total_air_superiority_over_target_hex", "low", "light", 80},
      {4, 2, "enemy_has_an_air_superiority_over_target_hex", "low", "light", 80},
      {10, 4, "neither_side_has_an_air_superiority_over_target_hex", "medium", "medium", 60},
      {25, 1, "you_have_an_air_superiority_over_target_hex", "none", "none", 100},
      {40, 6, "you_have_total_air_superiority_over_target_hex", "medium", "medium", 60},
      {4, 5, "enemy_has_an_air_superiority_over_target_hex", "very_high", "high", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Each case gets a new game so that earlier drops and fighters don't carry over into the next.
    NavyGame sky(LandingRules());
    sky.hex(6, 2).controller = 2;
    sky.Air(2, UNIT_FIGHTER, 7, 2, 10);
    if (c.friendly > 0) sky.Air(1, UNIT_FIGHTER, 7, 3, c.friendly);
    // The airborne unit takes off from port A's hex, and a failed drop leaves its action points at
    // 3.
    cJednostkaLadowa* para = sky.Land(1, UNIT_AIRBORNE_DIVISION, 0, 2, 3);
    para->strength = 100;
    // The seed is set so that the next die comes up as c.die.
    SeedRandom(battletest::SeedFor({battletest::Die(c.die)}));
    std::wstring text;
    // landed starts as true so that a failed drop has to set it to false.
    bool landed = true;
    para->AirborneLanding(6, 2, text, &landed);
    // The report holds the air situation line, then the activity line and the losses line, each
    // label followed by a space and its value, then the outcome.
    const std::wstring head = T(c.line) + std::wstring(L"\n") + T("enemy_air_activity:_") + L" " + T(c.activity) +
                              L"\n" + T("paratroops_losses:_") + L" " + T(c.losses) + L"\n";
    EXPECT_EQ(text, head + T(c.strength > 0 ? "troops_have_landed" : "airborne_unit_eliminated"));
    // Losses come off a strength of 100: 20 leaves 80, 40 leaves 60, none leaves 100, and all
    // leaves 0.
    EXPECT_EQ(para->strength, c.strength);
    EXPECT_EQ(landed, c.strength > 0);
    if (landed) {
      EXPECT_EQ(sky.hex(6, 2).unit, para);
      EXPECT_EQ(sky.hex(0, 2).unit, nullptr);
      // Landing on the enemy-held hex hands it to country 1 and costs one action point.
      EXPECT_EQ(sky.hex(6, 2).controller, 1);
      EXPECT_EQ(para->actionPoints, 2);
    } else {
      // The caller kills it; it is still where it took off.
      EXPECT_EQ(sky.hex(0, 2).unit, para);
      EXPECT_EQ(para->actionPoints, 3);
    }
  }
}

TEST_F(SeaLandingTest, WithoutEnemyFightersADropAlwaysLandsForOneActionPointAndANeutralHexStaysItsOwn) {
  sea_.hex(6, 2).controller = 3;
  cJednostkaLadowa* para = sea_.Land(1, UNIT_AIRBORNE_DIVISION, 0, 2, 3);
  para->strength = 100;
  // Only a friendly fighter is present, so the enemy has no air forces at all.
  sea_.Air(1, UNIT_FIGHTER, 7, 3, 10);
  SeedRandom(5);
  // Reading one raw value and then reseeding lets the last check see whether the drop drew a
  // number.
  const int raw = RandomRaw();
  SeedRandom(5);
  std::wstring text;
  bool landed = false;
  para->AirborneLanding(6, 2, text, &landed);
  EXPECT_TRUE(landed);
  // The report is that single text and nothing more.
  EXPECT_EQ(text, T("enemy_has_no_air_forces_over_this_hexlanding_was_successful"));
  EXPECT_EQ(para->strength, 100);
  EXPECT_EQ(para->actionPoints, 2);
  EXPECT_EQ(sea_.hex(6, 2).unit, para);
  // A neutral hex is not taken over, unlike the enemy hex in the test above.
  EXPECT_EQ(sea_.hex(6, 2).controller, 3);
  EXPECT_EQ(RandomRaw(), raw);  // no die was rolled
}

}  // namespace
