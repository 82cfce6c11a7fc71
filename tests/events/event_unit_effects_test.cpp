// Scripted effects on units in play, and every unit effect run from an
// option: removal by id or at random, freezing, kills that leave no pointer
// behind, hand-overs, event effectiveness for one impulse and ship damage.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "events/event_manager.h"
#include "shell/helpers.h"
#include "shell/log_capture.h"
#include "unit_effects_fixture.h"
#include "world/commander.h"
#include "world/report_manager.h"

namespace {

using evunits::Effect;
using evunits::EffectsGame;

// The captured log lets each test count exact warning and error lines.
class UnitEffects : public ::testing::Test {
protected:
  testutil::LogCapture log_;
};

// A land unit aboard a new ship of a new fleet at a zone, as the game holds one.
cJednostkaLadowa* AboardShip(EffectsGame& g, int countryId, int zone, int shipType) {
  // The ship is the only one of a new fleet. Ship and unit point at each other, and the game list
  // that owns the unit follows the ship type: transports for UNIT_CARGO_SHIP, amphibious for any
  // other. The unit keeps its default position.
  cFleet* f = g.Fleet(countryId, zone, {shipType});
  cJednostkaMorska* ship = f->ships.front();
  auto u = std::make_unique<cJednostkaLadowa>();
  cJednostkaLadowa* raw = u.get();
  raw->country = countryId;
  raw->transporter = ship;
  ship->carriedUnit = raw;
  (shipType == UNIT_CARGO_SHIP ? g.game().landUnitsOnTransports : g.game().landUnitsOnAmphibious)
      .push_back(std::move(u));
  return raw;
}

// Every effect of the two families, run as an option's only effect in the
// fixture game: what it must have changed.
TEST_F(UnitEffects, EveryUnitEffectRunsFromAnOptionAndChangesWhatItNames) {
  // Each row holds an effect, its params, a setup that places whatever the effect acts on, and a
  // check of the one change it must make.
  struct Row {
    const wchar_t* method;
    std::vector<double> params;
    std::function<void(EffectsGame&)> setup;
    std::function<void(EffectsGame&)> check;
  };
  auto none = [](EffectsGame&) {};
  const std::vector<Row> rows = {
      {L"Hex.AddLandUnit", {3, 2, 1, 0, 1, 100}, none,
       [](EffectsGame& g) { EXPECT_NE(g.hex(3, 2).unit, nullptr); }},
      {L"Hex.AddUnitAndPassControlOverHexIfEmpty", {3, 2, 2, 0, 1, 100}, none,
       [](EffectsGame& g) { EXPECT_EQ(g.hex(3, 2).controller, 2); }},
      {L"City.FirePartisans", {0, 2, 2, 0, 1, 100}, none,
       [](EffectsGame& g) { EXPECT_LE(g.game().landUnits.size(), 1u); }},
      {L"Hex.AddAirUnit", {1, 3, 2, 21, 1, 10}, none, [](EffectsGame& g) { EXPECT_NE(g.hex(3, 2).unit, nullptr); }},
      {L"Hex.AddNavalUnit", {1, 40}, none, [](EffectsGame& g) { EXPECT_EQ(g.game().navalReservePool.size(), 1u); }},
      {L"SeaNode.AddNavalUnit", {2, 1, 41, 3}, none, [](EffectsGame& g) { EXPECT_EQ(g.game().fleets.size(), 1u); }},
      {L"SeaNode.AddLandUnit", {2, 44, 1, 0, 1, 100}, none,
       [](EffectsGame& g) { EXPECT_EQ(g.game().landUnitsOnTransports.size(), 1u); }},
      {L"SeaNode.AddLandUnitWithDest", {2, 45, 1, 0, 1, 100, 3, 1}, none,
       [](EffectsGame& g) { EXPECT_EQ(g.game().landUnitsOnAmphibious.size(), 1u); }},
      {L"SeaNode.AddLandingLandUnit", {2, 45, 1, 0, 1, 100, 1, 2}, none,
       [](EffectsGame& g) { EXPECT_EQ(g.game().fleets.front()->invasionHexX, 1); }},
      {L"Hex.AddMulberry", {1, 1, 2}, none, [](EffectsGame& g) { EXPECT_NE(g.hex(1, 2).unit, nullptr); }},
      {L"Commander.AddNew", {1, 1, 1}, none, [](EffectsGame& g) { EXPECT_EQ(g.game().commanders.size(), 1u); }},
      {L"Unit.Teleport", {3, 2, 6, 2}, [](EffectsGame& g) { g.Land(1, 0, 3, 2); },
       [](EffectsGame& g) { EXPECT_NE(g.hex(6, 2).unit, nullptr); }},
      {L"Unit.Freeze", {3, 2, 4}, [](EffectsGame& g) { g.Land(1, 0, 3, 2); },
       [](EffectsGame& g) { EXPECT_EQ(g.hex(3, 2).unit->freezeCounter, 4); }},
      {L"Unit.FreezeIfOwnedByCountry", {3, 2, 4, 1}, [](EffectsGame& g) { g.Land(1, 0, 3, 2); },
       [](EffectsGame& g) { EXPECT_EQ(g.hex(3, 2).unit->freezeCounter, 4); }},
      {L"Unit.Unfreeze", {3, 2}, [](EffectsGame& g) { g.Land(1, 0, 3, 2)->freezeCounter = 7; },
       [](EffectsGame& g) { EXPECT_EQ(g.hex(3, 2).unit->freezeCounter, 0); }},
      {L"Unit.Remove", {1, 0, -1}, [](EffectsGame& g) { g.Land(1, 0, 3, 2); },
       [](EffectsGame& g) { EXPECT_TRUE(g.game().landUnits.empty()); }},
      {L"Hex.KillUnit", {3, 2}, [](EffectsGame& g) { g.Land(1, 0, 3, 2); },
       [](EffectsGame& g) { EXPECT_EQ(g.hex(3, 2).unit, nullptr); }},
      {L"Country.KillAllLandUnits", {1}, [](EffectsGame& g) { g.Land(1, 0, 3, 2); },
       [](EffectsGame& g) { EXPECT_TRUE(g.game().landUnits.empty()); }},
      {L"Country.KillAllAirUnits", {1}, [](EffectsGame& g) { g.Air(1, 20, 3, 2); },
       [](EffectsGame& g) { EXPECT_TRUE(g.game().airUnits.empty()); }},
      {L"Country.KillAllNavalUnits", {1}, [](EffectsGame& g) { g.Fleet(1, 1, {41}); },
       [](EffectsGame& g) { EXPECT_TRUE(g.game().navalUnits.empty()); }},
      {L"Country.KillAllUnitsInReserve", {1}, [](EffectsGame& g) { g.Reserve(1, 0); },
       [](EffectsGame& g) { EXPECT_TRUE(g.game().reservePool.empty()); }},
      {L"Country.ChangeOwnershipOfAllNavalUnits", {1, 4}, [](EffectsGame& g) { g.Fleet(1, 1, {41}); },
       [](EffectsGame& g) { EXPECT_EQ(g.game().fleets.front()->country, 4); }},
      {L"Country.ChangeOwnershipOfAllAirUnits", {1, 4}, [](EffectsGame& g) { g.Air(1, 20, 3, 2); },
       [](EffectsGame& g) { EXPECT_EQ(g.game().airUnits.front()->country, 4); }},
      {L"Country.UnFreezeAllUnits", {1}, [](EffectsGame& g) { g.Land(1, 0, 3, 2)->freezeCounter = 2; },
       [](EffectsGame& g) { EXPECT_EQ(g.hex(3, 2).unit->freezeCounter, 0); }},
      {L"Country.SetFreezeLevelForAllFreezedUnits", {1, 9}, [](EffectsGame& g) { g.Land(1, 0, 3, 2)->freezeCounter = 2; },
       [](EffectsGame& g) { EXPECT_EQ(g.hex(3, 2).unit->freezeCounter, 9); }},
      {L"Country.ChangeEffectivityOfAllUnits", {1, 2, 15}, [](EffectsGame& g) { g.Land(1, 0, 3, 2); },
       [](EffectsGame& g) { EXPECT_EQ(g.game().landUnits.front()->eventsEffect, 15); }},
      {L"Area.ChangeEffectivityOfAllUnits", {3, 2, 3, 2, 2, -20}, [](EffectsGame& g) { g.Land(1, 0, 3, 2); },
       [](EffectsGame& g) { EXPECT_EQ(g.game().landUnits.front()->eventsEffect, -20); }},
      {L"Country.DamageRandomShipsInSeaZone", {1, 1, 1, 1}, [](EffectsGame& g) { g.Fleet(2, 1, {41}); },
       [](EffectsGame& g) { EXPECT_TRUE(g.game().navalUnits.empty()); }},
  };
  // The count fixes the table at 28 rows, so adding or removing a row means changing it too.
  EXPECT_EQ(rows.size(), 28u);
  for (const Row& row : rows) {
    SCOPED_TRACE(text::WideToUtf8(row.method));
    // A fresh game per row keeps one row's units out of the next row's check.
    EffectsGame g;
    row.setup(g);
    cEvent e;
    e.options.resize(1);
    e.options[0].effects = {Effect(row.method, row.params, L"Unit")};
    // The effect runs through ExecuteOption(1), since options count from 1.
    ASSERT_TRUE(e.ExecuteOption(1));
    row.check(g);
  }
  // No effect in the table may log that it is "not available yet".
  for (const std::wstring& line : log_.Lines()) EXPECT_EQ(line.find(L"not available yet"), std::wstring::npos) << text::WideToUtf8(line);
}

// Unit.Remove takes country, type and id. A country of 0 matches any owner, and -1 for type or id
// matches any.
TEST_F(UnitEffects, RemoveKillsTheUnitOfTheIdOrOneMatchChosenUniformly) {
  {
    EffectsGame g;
    cJednostkaLadowa* u = g.Land(3, 0, 3, 2);
    u->id = 57;
    g.Land(1, 0, 6, 2)->id = 58;
    // Three units share id 57: one on the map, one in the pool and one aboard a ship. Only the map
    // unit dies.
    g.Reserve(3, 0)->id = 57;
    AboardShip(g, 3, 1, 44)->id = 57;
    Effect(L"Unit.Remove", {0, -1, 57}).Execute();
    EXPECT_EQ(g.hex(3, 2).unit, nullptr);
    EXPECT_EQ(g.game().landUnits.size(), 1u);
    EXPECT_EQ(g.game().reservePool.size(), 1u) << "the pool is never searched";
    EXPECT_EQ(g.game().landUnitsOnTransports.size(), 1u) << "nor the ships";
    Effect(L"Unit.Remove", {2, -1, 58}).Execute();  // another owner's id
    Effect(L"Unit.Remove", {0, 4, 58}).Execute();   // another type
    Effect(L"Unit.Remove", {2, -1, -1}).Execute();  // nobody matches
    EXPECT_EQ(g.game().landUnits.size(), 1u);
  }
  // Three candidates (two land, one air) and one unit of another owner: each
  // candidate falls for some seed, exactly one per run.
  std::set<int> killed;
  // Forty seeds, each in a fresh game. Each run kills exactly one of country 2's three units, each
  // of the three dies for some seed, and country 1's unit at (0, 3) always survives.
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    EffectsGame g;
    g.Land(2, 0, 3, 2);
    g.Land(2, 1, 6, 2);
    g.Air(2, 20, 6, 3);
    g.Land(1, 0, 0, 3);
    SeedRandom(seed);
    Effect(L"Unit.Remove", {2, -1, -1}).Execute();
    const size_t left = g.game().landUnits.size() + g.game().airUnits.size();
    ASSERT_EQ(left, 3u) << seed;
    if (!g.hex(3, 2).unit) killed.insert(0);
    if (!g.hex(6, 2).unit) killed.insert(1);
    if (!g.hex(6, 3).unit) killed.insert(2);
    EXPECT_NE(g.hex(0, 3).unit, nullptr);
  }
  EXPECT_EQ(killed, (std::set<int>{0, 1, 2}));
}

TEST_F(UnitEffects, FreezingActsOnLandUnitsOnTheMapAndTenThousandNeverCountsDown) {
  EffectsGame g;
  g.game().turnsLeft = 1000;
  cJednostkaLadowa* forGood = g.Land(1, 0, 3, 2);
  cJednostkaLadowa* forThree = g.Land(1, 0, 6, 2);
  cJednostkaLadowa* other = g.Land(3, 0, 6, 3);
  cJednostkaLadowa* free = g.Land(1, 0, 0, 3);
  cJednostkaLotnicza* air = g.Air(1, 20, 7, 2);
  cJednostkaLadowa* aboard = AboardShip(g, 1, 1, 44);
  aboard->freezeCounter = 4;
  Effect(L"Unit.Freeze", {3, 2, 10000}).Execute();
  // Unit.Freeze takes x, y and turns, and 3.7 is stored as 3. The call on (7, 2) finds an air unit
  // and leaves it unfrozen.
  Effect(L"Unit.Freeze", {6, 2, 3.7}).Execute();
  Effect(L"Unit.Freeze", {7, 2, 5}).Execute();
  // FreezeIfOwnedByCountry takes x, y, turns and country. It acts only when the country matches: 1
  // leaves country 3's unit alone, and 3 freezes it.
  Effect(L"Unit.FreezeIfOwnedByCountry", {6, 3, 6, 1}).Execute();
  EXPECT_EQ(forGood->freezeCounter, 10000);
  EXPECT_EQ(forThree->freezeCounter, 3);
  EXPECT_EQ(air->freezeCounter, 0) << "an air unit is never frozen";
  EXPECT_EQ(other->freezeCounter, 0);
  Effect(L"Unit.FreezeIfOwnedByCountry", {6, 3, 6, 3}).Execute();
  EXPECT_EQ(other->freezeCounter, 6);

  // One impulse end counts an ordinary freeze down by one (3 to 2) but leaves 10000 untouched.
  g.game().EndImpulse(false);
  EXPECT_EQ(forGood->freezeCounter, 10000);
  EXPECT_EQ(forThree->freezeCounter, 2);

  // The new level 5 replaces the count of every frozen unit on the map, country 3's at (6, 3)
  // included. The unfrozen unit and the one aboard keep theirs.
  Effect(L"Country.SetFreezeLevelForAllFreezedUnits", {1, 5}).Execute();
  EXPECT_EQ(forGood->freezeCounter, 5);
  EXPECT_EQ(forThree->freezeCounter, 5);
  EXPECT_EQ(free->freezeCounter, 0) << "an unfrozen unit stays unfrozen";
  EXPECT_EQ(other->freezeCounter, 5) << "another country's";
  EXPECT_EQ(aboard->freezeCounter, 4) << "aboard a ship";
  // Unfreezing clears only country 1's units on the map. The unit aboard keeps 4 and country 3's
  // keeps 5.
  Effect(L"Country.UnFreezeAllUnits", {1}).Execute();
  EXPECT_EQ(forGood->freezeCounter, 0);
  EXPECT_EQ(forThree->freezeCounter, 0);
  EXPECT_EQ(aboard->freezeCounter, 4);
  EXPECT_EQ(other->freezeCounter, 5);
}

TEST_F(UnitEffects, KillsLeaveNoPointerAndTheReserveKillKeepsTheShips) {
  EffectsGame g;
  cGame& game = g.game();
  cJednostkaLadowa* u = g.Land(1, 0, 3, 2);
  cCommander* c = g.Commander(1, 1, 0, 2, 2);
  EffectsGame::Assign(c, u);
  // The hex is selected first, so the kill also runs while (3, 2) is the selected hex.
  game.controller.SelectHex(3, 2);
  // The kill clears the hex and the commander's unit pointer and removes the unit from the game
  // list.
  Effect(L"Hex.KillUnit", {3, 2}).Execute();
  EXPECT_EQ(g.hex(3, 2).unit, nullptr);
  EXPECT_EQ(c->unit, nullptr);
  EXPECT_TRUE(game.landUnits.empty());

  g.Reserve(1, 0);
  g.Reserve(2, 1);
  g.PoolShip(1, 41);
  // Only country 1's land reserve unit goes. Country 2's unit and the pooled ship stay.
  Effect(L"Country.KillAllUnitsInReserve", {1}).Execute();
  ASSERT_EQ(game.reservePool.size(), 1u);
  EXPECT_EQ(game.reservePool[0]->country, 2);
  EXPECT_EQ(game.navalReservePool.size(), 1u) << "the ships wait on";

  // A unit aboard dies with its ship; the ship's fleet goes with its last ship.
  AboardShip(g, 1, 1, 45);
  g.Land(1, 0, 6, 2);
  Effect(L"Country.KillAllLandUnits", {1}).Execute();
  EXPECT_TRUE(game.landUnits.empty());
  EXPECT_TRUE(game.landUnitsOnAmphibious.empty());
  EXPECT_TRUE(game.navalUnits.empty());
  EXPECT_TRUE(game.fleets.empty());
}

TEST_F(UnitEffects, HandOversMoveFleetsCargoPoolsAndSendAirUnitsOnEnemyGroundToThePool) {
  EffectsGame g;
  cGame& game = g.game();
  cJednostkaLadowa* aboard = AboardShip(g, 1, 1, 44);
  g.PoolShip(1, 42);
  g.PoolShip(2, 42);
  // The hand-over reaches the fleet, its ship, the unit aboard and country 1's pooled ship.
  // Country 2's pooled ship keeps its owner.
  Effect(L"Country.ChangeOwnershipOfAllNavalUnits", {1, 4}).Execute();
  EXPECT_EQ(game.fleets.front()->country, 4);
  EXPECT_EQ(game.navalUnits.front()->country, 4);
  EXPECT_EQ(aboard->country, 4);
  EXPECT_EQ(game.navalReservePool[0]->country, 4);
  EXPECT_EQ(game.navalReservePool[1]->country, 2);

  // Country 2 is at war with country 1, whose ground the fighter stands on.
  cJednostkaLotnicza* onMap = g.Air(4, 20, 3, 2);
  // A bomber added to the pool by hand shows that air hand-overs reach the reserve pool too.
  auto bomber = std::make_unique<cJednostkaLotnicza>();
  bomber->country = 4;
  bomber->SetType(21);
  bomber->inReserve = true;
  cJednostka* pooled = bomber.get();
  game.reservePool.push_back(std::move(bomber));
  Effect(L"Country.ChangeOwnershipOfAllAirUnits", {4, 2}).Execute();
  EXPECT_TRUE(game.airUnits.empty());
  EXPECT_EQ(g.hex(3, 2).unit, nullptr);
  ASSERT_EQ(game.reservePool.size(), 2u);
  // The fighter is appended after the pooled bomber, leaves its hex with x of -1, and is marked in
  // reserve.
  EXPECT_EQ(game.reservePool[1].get(), onMap);
  EXPECT_EQ(onMap->country, 2);
  EXPECT_TRUE(onMap->inReserve);
  EXPECT_EQ(onMap->x, -1);
  EXPECT_EQ(pooled->country, 2);

  // Country 9 does not exist, so nothing changes hands.
  Effect(L"Country.ChangeOwnershipOfAllAirUnits", {2, 9}).Execute();
  EXPECT_EQ(onMap->country, 2) << "no country 9";
}

TEST_F(UnitEffects, EventEffectivenessCountsTheAreasBordersAndLastsOneImpulse) {
  EffectsGame g;
  g.game().turnsLeft = 1000;
  std::vector<cJednostkaLadowa*> in = {g.Land(1, 0, 0, 2), g.Land(1, 0, 3, 2), g.Land(1, 0, 0, 3), g.Land(1, 0, 6, 3)};
  cJednostkaLadowa* outside = g.Land(1, 0, 7, 3);
  cJednostkaLadowa* enemy = g.Land(2, 0, 6, 2);
  // Country 1 is of the Allies, side 2.
  Effect(L"Area.ChangeEffectivityOfAllUnits", {0, 2, 6, 3, 2, 10}).Execute();
  Effect(L"Area.ChangeEffectivityOfAllUnits", {0, 0, 7, 3, 2, 5}).Execute();
  for (cJednostkaLadowa* u : in) EXPECT_EQ(u->eventsEffect, 15) << u->x << "," << u->y;
  EXPECT_EQ(outside->eventsEffect, 5);
  EXPECT_EQ(enemy->eventsEffect, 0) << "another side";
  // The impulse end resets every unit's event effect to 0.
  g.game().EndImpulse(false);
  for (cJednostkaLadowa* u : in) EXPECT_EQ(u->eventsEffect, 0);
}

TEST_F(UnitEffects, ShipDamageSinksWithAReportEachOrChangesNothing) {
  EffectsGame g;
  cGame& game = g.game();
  cFleet* own = g.Fleet(1, 1, {41, 44});
  own->name = L"Home Fleet";
  g.Fleet(2, 1, {42});
  cFleet* elsewhere = g.Fleet(2, 2, {42});
  AboardShip(g, 1, 1, 45);
  // With amounts 0, 0, each of the five ships must stay at 5 hit points and no report is filed.
  const std::vector<int> hp = {5, 5, 5, 5, 5};
  Effect(L"Country.DamageRandomShipsInSeaZone", {3, 1, 0, 0}).Execute();
  std::vector<int> after;
  for (const auto& s : game.navalUnits) after.push_back(s->hitPoints);
  EXPECT_EQ(after, hp);
  EXPECT_EQ(game.reportManager->GetCount(), 0);

  const std::wstring firstName = own->ships.front()->name;
  // Amounts 1, 1 sink all four ships in zone 1, both countries' and the one carrying troops. The
  // cargo sinks with its ship, fleets left empty go, and each sunk ship files one report.
  Effect(L"Country.DamageRandomShipsInSeaZone", {3, 1, 1.0, 1.0}).Execute();
  ASSERT_EQ(game.navalUnits.size(), 1u) << "only the other zone's ship is left";
  EXPECT_EQ(game.navalUnits.front()->fleet, elsewhere);
  EXPECT_TRUE(game.landUnitsOnAmphibious.empty()) << "the cargo sank with its ship";
  EXPECT_EQ(game.fleets.size(), 1u);
  const std::vector<sReport>& reports = game.reportManager->Reports();
  ASSERT_EQ(reports.size(), 4u);
  EXPECT_EQ(reports[0].type, 33);
  EXPECT_EQ(reports[0].country, 1);
  EXPECT_EQ(reports[0].flag, 1);
  // The report text is the ship name, a newline, then fleet name;(no data);zone name, a newline,
  // and Event.
  EXPECT_EQ(reports[0].text, firstName + L"\nHome Fleet;(no data);North Sea\nEvent");
  EXPECT_EQ(reports[2].country, 2);

  // The second param is the zone, and 0 lies outside 1 to 6.
  Effect(L"Country.DamageRandomShipsInSeaZone", {3, 0, 1, 1}).Execute();
  EXPECT_EQ(log_.Count(L"ERROR: Country.DamageRandomShipsInSeaZone at line 40 names sea zone 0; the sea zones are 1 "
                       L"to 6. The effect is skipped"),
            1);
}

TEST_F(UnitEffects, TeleportMovesOnlyOntoAFreeHexItsUnitCanStandOn) {
  EffectsGame g;
  cJednostkaLadowa* u = g.Land(1, 0, 3, 2);
  g.Land(1, 0, 0, 3);
  // Unit.Teleport takes from x, y then to x, y.
  Effect(L"Unit.Teleport", {3, 2, 2, 2}).Execute();  // water
  Effect(L"Unit.Teleport", {3, 2, 0, 3}).Execute();  // occupied
  Effect(L"Unit.Teleport", {3, 2, 8, 0}).Execute();  // off the map
  // The unit stays at (3, 2) through all three refusals. Only a free land hex moves it, and the
  // move empties the old hex.
  EXPECT_EQ(u->x, 3);
  EXPECT_EQ(g.hex(3, 2).unit, u);
  EXPECT_EQ(log_.Count(L"WARNING: Unit.Teleport at line 40: unit U1 cannot stand on the water hex (2, 2); it stays "
                       L"where it is"),
            1);
  EXPECT_EQ(log_.Count(L"ERROR: Unit.Teleport at line 40 names hex (8, 0), which is off the map; the effect is skipped"), 1);
  Effect(L"Unit.Teleport", {3, 2, 6, 2}).Execute();
  EXPECT_EQ(g.hex(3, 2).unit, nullptr);
  EXPECT_EQ(g.hex(6, 2).unit, u);
  EXPECT_EQ(u->x, 6);
}

}  // namespace
