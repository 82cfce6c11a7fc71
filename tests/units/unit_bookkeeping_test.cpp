// Killing units wherever they are, the reserve pool, the scripted move, and
// the game's unit queries: lookups, victory points, effects, upkeep and sight.
#include <gtest/gtest.h>

#include "navy_fixture.h"
#include "world/game_screens.h"
#include "rules/player_controller.h"
#include "shell/game_lock.h"
#include "shell/log_capture.h"
#include "shell/settings.h"
#include "unit_fixture.h"

using unittest::UnitGame;

namespace {

// Six columns by four rows of plain ground, so valid coordinates run x 0..5 and y 0..3; the
// teleport checks rely on (6,0) and (0,4) lying off it.
const std::vector<std::string> kOpenGround = {"......", "......", "......", "......"};

// A unit with a commander, discovered by another country.
cJednostkaLadowa* Watched(UnitGame& g, cJednostkaLadowa* u, int commanderId) {
  // The commander is created for the unit's own country and assigned both ways, so a later Kill
  // has to clear the commander's unit pointer and change its state.
  UnitGame::Assign(g.Commander(commanderId, u->country, 0, 10, 0), u);
  // Country 2 lists the unit twice, so ExpectReleased's empty check passes only if Kill removes
  // every occurrence and not just the first.
  g.country(2).discoveredUnits.push_back(u);
  g.country(2).discoveredUnits.push_back(u);
  return u;
}

void ExpectReleased(UnitGame& g, int commanderId) {
  // Looked up again by id after Kill: the commander is heading to headquarters, holds no unit, and
  // country 2 has forgotten the killed unit.
  const cCommander* c = g.game().FindCommander(commanderId);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->state, cCommander::kGoingToHeadquarters);
  EXPECT_EQ(c->unit, nullptr);
  EXPECT_TRUE(g.country(2).discoveredUnits.empty());
}

}  // namespace

TEST(UnitKill, OnTheMapClearsItsHexItsCommanderAndEveryDiscoveredList) {
  UnitGame g(2, kOpenGround);
  cJednostkaLadowa* u = Watched(g, g.Land(1, 0, 2, 1), 5);
  cJednostkaLadowa* other = g.Land(1, 0, 3, 1);
  // u sits at (2,1) and other at (3,1); killing u must empty only its own hex and drop it from the
  // game's list while the neighbour stays.
  u->Kill();
  EXPECT_EQ(g.hex(2, 1).unit, nullptr);
  ASSERT_EQ(g.game().landUnits.size(), 1u);
  EXPECT_EQ(g.game().landUnits.front().get(), other);
  ExpectReleased(g, 5);
}

TEST(UnitKill, AboardAndInTheReservePoolTouchesNoHex) {
  UnitGame g(2, kOpenGround);
  cJednostkaLadowa* bystander = g.Land(1, 0, 0, 0);  // on the hex a stray (-1,-1) would reach
  // Built by hand rather than through the fixture, so no hex points at it; ownership passes to the
  // game's amphibious list and only the raw pointer is kept.
  auto aboard = std::make_unique<cJednostkaLadowa>();
  aboard->country = 1;
  cJednostkaLadowa* carried = aboard.get();
  g.game().landUnitsOnAmphibious.push_back(std::move(aboard));
  Watched(g, carried, 6);
  // Kill has to find this unit in the amphibious list, since it is neither in landUnits nor on a
  // hex.
  carried->Kill();
  EXPECT_TRUE(g.game().landUnitsOnAmphibious.empty());
  ExpectReleased(g, 6);

  // A unit from Reserve never gets map coordinates, so this covers the second off-map case, with
  // commander 7.
  cJednostkaLadowa* pooled = Watched(g, g.Reserve(1, 2), 7);
  pooled->Kill();
  EXPECT_TRUE(g.game().reservePool.empty());
  ExpectReleased(g, 7);
  EXPECT_EQ(g.hex(0, 0).unit, bystander);
  // landUnits still holds only the bystander: neither off-map kill removed a map unit.
  EXPECT_EQ(g.game().landUnits.size(), 1u);
}

TEST(UnitKill, SurrenderLoopsKillEveryUnitOfTheCountryAndKeepTheOthersInOrder) {
  UnitGame g(2, kOpenGround);
  // Country 1's two map units and two pooled units are interleaved with country 2's, so the order
  // checks below show that removal keeps the survivors in their relative order.
  g.Land(1, 0, 0, 0);
  cJednostkaLadowa* keepA = g.Land(2, 0, 1, 0);
  g.Land(1, 4, 2, 0);
  cJednostkaLadowa* keepB = g.Land(2, 4, 3, 0);
  g.Reserve(1, 0);
  cJednostkaLadowa* poolA = g.Reserve(2, 0);
  Watched(g, g.Reserve(1, 2), 9);
  cJednostkaLadowa* poolB = g.Reserve(2, 6);
  // Map units and pool units are killed by separate calls; running both covers every unit of
  // country 1.
  g.country(1).KillAllLandUnits();
  g.game().KillAllLandAndAirUnitsInReserve(1);
  std::vector<cJednostka*> map, pool;
  for (const auto& u : g.game().landUnits) map.push_back(u.get());
  for (const auto& u : g.game().reservePool) pool.push_back(u.get());
  EXPECT_EQ(map, (std::vector<cJednostka*>{keepA, keepB}));
  EXPECT_EQ(pool, (std::vector<cJednostka*>{poolA, poolB}));
  // The hexes of the killed map units, (0,0) and (2,0), are emptied.
  EXPECT_EQ(g.hex(0, 0).unit, nullptr);
  EXPECT_EQ(g.hex(2, 0).unit, nullptr);
  ExpectReleased(g, 9);
  // With nothing of country 1 left, this returns false instead of killing anything.
  EXPECT_FALSE(g.game().KillFirstLandUnitOfCountry(1));
}

// Whether each unit panel refresh (the one the undo record makes when it
// forgets its unit) ran under the game lock.
class LockRecordingScreens : public cGameScreens {
public:
  // Installs itself as the global screens object for its own lifetime and uninstalls on
  // destruction, so each instance must stay inside one scope.
  LockRecordingScreens() { SetGameScreens(this); }
  ~LockRecordingScreens() override { SetGameScreens(nullptr); }
  // One flag per refresh call, so both the number of refreshes and whether each ran under the lock
  // are compared in one check.
  void RefreshUnitPanel() override { underLock.push_back(GameLockHeldByCaller()); }
  std::vector<bool> underLock;
};

TEST(UnitKill, LetsGoOfTheControllerUnderTheGameLock) {
  // A real game lock has to exist for GameLockHeldByCaller to report true; being declared first,
  // it outlives everything else in the test.
  struct LiveLock {
    LiveLock() { CreateGameLock(); }
    ~LiveLock() { DeleteGameLock(); }
  } live;
  navytest::NavyGame g;
  cJednostkaLadowa* land = g.Land(1, 0, 0, 2);
  cJednostkaLotnicza* air = g.Air(1, UNIT_FIGHTER, 1, 2);
  // The same checks run for a land unit and a fighter.
  for (cJednostka* u : {static_cast<cJednostka*>(land), static_cast<cJednostka*>(air)}) {
    SCOPED_TRACE(u->category == UNIT_CATEGORY_AIR ? "air" : "land");
    // A fresh recorder per pass, so each unit's kill is judged only by the refreshes it caused.
    LockRecordingScreens screens;
    // Pointing the undo record at u makes Kill clear it, which is the one panel refresh expected
    // below.
    g.game().controller.undo.Record(u, 0, u->x, u->y);
    u->Kill();
    EXPECT_EQ(screens.underLock, std::vector<bool>{true});
    EXPECT_EQ(g.game().controller.undo.unit, nullptr);
  }
}

TEST(UnitReserve, AUnitSentToThePoolLeavesNoSelectionPlanOrUndoRecordBehind) {
  navytest::NavyGame g;
  // The defender is country 2's at (6,2) and partner stands next to it at (7,2), giving the
  // assault plan a second attacker that has to survive u's departure.
  cJednostkaLadowa* defender = g.Land(2, 0, 6, 2);
  cJednostkaLadowa* land = g.Land(1, 0, 0, 2);
  cJednostkaLotnicza* air = g.Air(1, UNIT_FIGHTER, 1, 2);
  cJednostkaLadowa* partner = g.Land(1, 0, 7, 2);
  cPlayerController& c = g.game().controller;
  for (cJednostka* u : {static_cast<cJednostka*>(land), static_cast<cJednostka*>(air)}) {
    SCOPED_TRACE(u->category == UNIT_CATEGORY_AIR ? "air" : "land");
    // The plan takes a fixed block of six attacker slots; unused slots are null.
    cUnit* const attackers[6] = {u, partner, nullptr, nullptr, nullptr, nullptr};
    // Rebuilt on each pass, so the air run starts with a plan that again includes u.
    c.CreateAssaultPlan(defender, 6, 2, attackers);
    // Undo record, selection and plan all point at u before it leaves the map; each has to drop
    // it.
    c.undo.Record(u, 3, u->x, u->y);
    c.selectedUnit = u;
    u->MoveToReservePool();
    ASSERT_TRUE(u->inReserve);
    EXPECT_EQ(c.undo.unit, nullptr);
    EXPECT_EQ(c.selectedUnit, nullptr);
    ASSERT_NE(c.assaultPlan, nullptr);
    EXPECT_FALSE(c.assaultPlan->IsAttacker(u));
    EXPECT_TRUE(c.assaultPlan->IsAttacker(partner));
  }
}

TEST(UnitReserve, MoveToReservePoolAndBackInOrder) {
  UnitGame g(1, kOpenGround);
  // Capturing the log before the move lets the count below see the single map-to-pool line.
  testutil::LogCapture log;
  cJednostkaLadowa* a = g.Land(1, 0, 1, 1);
  cJednostkaLadowa* b = g.Land(1, 0, 2, 1);
  // A name containing %s checks that the log line prints the name as written, not as a format
  // string.
  a->SetName(L"First %s");
  a->MoveToReservePool();
  EXPECT_EQ(log.Count(L"map --> reserve pool: First %s"), 1);
  EXPECT_EQ(g.hex(1, 1).unit, nullptr);
  // Units in the pool carry (-1,-1) as their position.
  EXPECT_EQ(a->x, -1);
  EXPECT_EQ(a->y, -1);
  EXPECT_TRUE(a->inReserve);
  ASSERT_EQ(g.game().reservePool.size(), 1u);
  EXPECT_EQ(g.game().reservePool.front().get(), a);
  // Only a has left landUnits; b is still on the map.
  ASSERT_EQ(g.game().landUnits.size(), 1u);

  // After loading, units flagged in reserve leave the map list for the pool.
  b->inReserve = true;
  // b is appended behind a, so the pool keeps the order in which units arrived.
  g.game().MoveReservedLandAndAirUnitsToPool();
  EXPECT_TRUE(g.game().landUnits.empty());
  ASSERT_EQ(g.game().reservePool.size(), 2u);
  EXPECT_EQ(g.game().reservePool[1].get(), b);
}

TEST(UnitTeleport, OnlyOntoAFreeHexOfTheMapAndOnlyFromIt) {
  UnitGame g(1, kOpenGround);
  // Starts with three action points; teleporting must not spend them.
  cJednostkaLadowa* u = g.Land(1, 0, 1, 1, 3);
  cJednostkaLadowa* blocker = g.Land(1, 0, 4, 2);
  u->Teleport(5, 3);
  EXPECT_EQ(g.hex(1, 1).unit, nullptr);
  EXPECT_EQ(g.hex(5, 3).unit, u);
  EXPECT_EQ(u->x, 5);
  EXPECT_EQ(u->actionPoints, 3);
  // Refused targets: the blocker's hex, then three coordinates just off the six-by-four map; each
  // leaves u where it was.
  for (auto [x, y] : {std::pair{4, 2}, {6, 0}, {-1, 0}, {0, 4}}) {
    u->Teleport(x, y);
    EXPECT_EQ(u->x, 5);
    EXPECT_EQ(u->y, 3);
  }
  EXPECT_EQ(g.hex(4, 2).unit, blocker);
  // A pooled unit has no hex to leave, so its teleport is refused and it stays at x -1.
  cJednostkaLadowa* pooled = g.Reserve(1, 0);
  pooled->Teleport(0, 0);
  EXPECT_EQ(g.hex(0, 0).unit, nullptr);
  EXPECT_EQ(pooled->x, -1);
}

TEST(GameUnits, LookupsById) {
  UnitGame g(1, kOpenGround);
  // Commander 3 exists; ids 4 and -1 do not.
  g.Commander(3, 1, 0, 0, 0);
  testutil::LogCapture log;
  // -1 misses silently, whereas an unknown positive id logs a not-found line.
  EXPECT_EQ(g.game().FindCommander(-1), nullptr);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_NE(g.game().FindCommander(3), nullptr);
  EXPECT_EQ(g.game().FindCommander(4), nullptr);
  EXPECT_EQ(log.Count(L"Commander with ID=4 not found"), 1);

  cJednostkaLadowa* pooled = g.Reserve(1, 0);
  cJednostkaLadowa* onMap = g.Land(1, 0, 0, 0);
  // The land lookup covers both the pool and the map list.
  EXPECT_TRUE(g.game().IsLandUnitIdUsed(pooled->id));
  EXPECT_TRUE(g.game().IsLandUnitIdUsed(onMap->id));
  EXPECT_FALSE(g.game().IsAirUnitIdUsed(pooled->id));  // a land unit in the pool is no air unit
  EXPECT_FALSE(g.game().IsLandUnitIdUsed(onMap->id + 1));
  EXPECT_EQ(onMap->id, pooled->id + 1);  // ids come from the game's land counter
}

TEST(GameUnits, VictoryPointsBySideAndCountry) {
  UnitGame g(3, kOpenGround);
  // The leader's value 4 and the member's value 1 count as one bloc, so the queries for 1 and 4
  // both return 8.
  g.country(1).alliance = 4;  // leader of bloc 1
  g.country(2).alliance = 1;
  g.country(3).alliance = 0;  // neutral
  // City(x, y, type, controller): country 1 holds 5 points, country 2 holds 3, country 3 holds 7.
  g.City(0, 0, 1, 1)->victoryPoints = 5;
  g.City(1, 0, 1, 2)->victoryPoints = 3;
  g.City(2, 0, 1, 3)->victoryPoints = 7;
  // Bloc numbers outside the range, here 0 and 7, give -1 rather than a total.
  EXPECT_EQ(g.game().GetAllianceVictoryPoints(0), -1);
  EXPECT_EQ(g.game().GetAllianceVictoryPoints(7), -1);
  EXPECT_EQ(g.game().GetAllianceVictoryPoints(1), 8);
  EXPECT_EQ(g.game().GetAllianceVictoryPoints(4), 8);
  // Bloc 2 has no members and sums to 0.
  EXPECT_EQ(g.game().GetAllianceVictoryPoints(2), 0);
  EXPECT_EQ(g.game().GetCountryVictoryPoints(3), 7);

  // A city nobody holds is logged and counts for nobody; the game goes on.
  testutil::LogCapture log;
  // Clearing the controller of country 3's city leaves its 7 points unassigned.
  g.hex(2, 0).controller = 0;
  EXPECT_EQ(g.game().GetCountryVictoryPoints(3), 0);
  EXPECT_EQ(log.Count(L"ERROR: City City2_0 is not controlled by any country (controller id = 0)! (Counting country VPs)"), 1);
}

TEST(GameUnits, ScoreSumsStrengthPointsAndCities) {
  // Level 1 infantry 4 points, armour 6.
  UnitGame g(2, kOpenGround);
  // Strength acts as a percentage of the type's points: infantry at 50 gives 2 of its 4, the
  // pooled armour at 100 gives all 6, and country 2's armour is not counted.
  g.Land(1, 0, 0, 0)->strength = 50;
  g.Land(2, 4, 1, 0);
  g.Reserve(1, 4)->strength = 100;
  cCity* city = g.City(3, 3, 1, 1);
  city->victoryPoints = 2;
  city->productionPoints = 1.5f;
  // 2 + 6 from units plus the city's 2 victory points and 1.5 production points, 11.5 in total.
  EXPECT_FLOAT_EQ(g.game().GetCountryScore(1), 2.0f + 6.0f + 2.0f + 1.5f);
}

TEST(GameUnits, EffectivityEffectsBySideRectangleAndOriginalOwner) {
  UnitGame g(2, kOpenGround);
  g.country(1).alliance = 1;  // side 2
  g.country(2).alliance = 2;  // side 1
  cJednostkaLadowa* corners[] = {g.Land(1, 0, 1, 1), g.Land(1, 0, 3, 1), g.Land(1, 0, 1, 2), g.Land(1, 0, 3, 2)};
  cJednostkaLadowa* outside = g.Land(1, 0, 4, 1);
  cJednostkaLadowa* enemy = g.Land(2, 0, 2, 1);
  // Rectangle from (1,1) to (3,2) inclusive, applied to side 2 only: all four corner units get
  // +10, the unit at x 4 lies outside, and the country 2 unit inside is on the other side.
  g.game().ChangeEffectivityOfAllUnitsInArea(1, 1, 3, 2, 2, 10);
  for (cJednostkaLadowa* u : corners) EXPECT_EQ(u->eventsEffect, 10);
  EXPECT_EQ(outside->eventsEffect, 0);
  EXPECT_EQ(enemy->eventsEffect, 0);

  // Only side 2 units on hexes originally owned by country 2 change: outside gets -5, the enemy on
  // such a hex is on side 1 and stays 0, and corners[0] on an unmarked hex keeps its 10.
  g.hex(4, 1).originalOwner = 2;
  g.hex(2, 1).originalOwner = 2;
  g.game().ChangeEffectivityOfAllUnitsInCountry(2, 2, -5);
  EXPECT_EQ(outside->eventsEffect, -5);
  EXPECT_EQ(enemy->eventsEffect, 0);
  EXPECT_EQ(corners[0]->eventsEffect, 10);
}

TEST(GameUnits, UpkeepIsPaidForLandUnitsOnTheMapAndInThePool) {
  // Upkeep 0.1 PP per strength point; level 1 infantry 4 points, armour 6.
  UnitGame g(2, kOpenGround);
  // Country 1 pays for 4 points of infantry on the map and 6 of armour in the pool, 10 points at
  // 0.1 each, leaving 9; country 2's armour is not charged to it.
  g.country(1).productionPoints = 10.0;
  g.Land(1, 0, 0, 0);
  g.Reserve(1, 4);
  g.Land(2, 4, 1, 0);
  sReportText report;
  g.country(1).PayUnitUpkeep(&report);
  EXPECT_NEAR(g.country(1).productionPoints, 9.0, 1e-5);
}

TEST(GameUnits, VisibilityFromOwnAndAlliedUnitsWithinTheFog) {
  // Ten columns by two rows, so distances along row 0 can be chosen exactly.
  UnitGame g(3, {"..........", ".........."});
  g.country(1).alliance = 1;
  g.country(2).alliance = 1;
  // Countries 1 and 2 share a side; country 3 is the enemy.
  g.country(3).alliance = 2;
  cJednostkaLadowa* own = g.Land(1, 0, 0, 0);
  cJednostkaLadowa* ally = g.Land(2, 0, 8, 0);
  cJednostkaLadowa* nearEnemy = g.Land(3, 0, 2, 0);
  // farEnemy at (5,0) is five hexes from own and three from ally at (8,0), just outside sight.
  cJednostkaLadowa* farEnemy = g.Land(3, 0, 5, 0);
  cJednostkaLadowa* discovered = g.Land(3, 0, 5, 1);
  g.country(1).discoveredUnits.push_back(discovered);
  const int oldFog = g_Settings.fogOfWar;
  // The setting is global, so its old value is kept and put back at the end.
  g_Settings.fogOfWar = 2;
  g.country(1).RecalculateUnitsVisibility();
  EXPECT_EQ(own->visibility, 6);
  EXPECT_EQ(ally->visibility, 6);
  // nearEnemy is two hexes from own and therefore seen.
  EXPECT_EQ(nearEnemy->visibility, 6);
  EXPECT_EQ(farEnemy->visibility, 0);
  // A discovered but unseen enemy gets 3 instead of 0.
  EXPECT_EQ(discovered->visibility, 3);

  // One enemy steps near: distance 2 is seen, 3 is not.
  farEnemy->UpdateVisibilityFor(&g.country(1));
  EXPECT_EQ(farEnemy->visibility, 0);
  // At (6,0) it is two hexes from ally and becomes visible.
  farEnemy->x = 6;
  farEnemy->UpdateVisibilityFor(&g.country(1));
  EXPECT_EQ(farEnemy->visibility, 6);

  // With fog off, the discovered unit is fully visible.
  g_Settings.fogOfWar = 0;
  g.country(1).RecalculateUnitsVisibility();
  EXPECT_EQ(discovered->visibility, 6);
  g_Settings.fogOfWar = oldFog;
}

TEST(GameUnits, PeaceSendsUnitsOnTheOtherSidesHexesToThePool) {
  UnitGame g(2, kOpenGround);
  g.War(1, 2);
  // Every hex is country 1's except (3,0).
  for (sHex& h : g.game().map->hexes) h.controller = 1;
  g.hex(3, 0).controller = 2;
  cJednostkaLadowa* home = g.Land(1, 0, 0, 0);
  cJednostkaLadowa* invader = g.Land(2, 0, 1, 0);
  cJednostkaLadowa* abroad = g.Land(1, 0, 3, 0);
  // Units standing on the other country's hexes go to the pool: the invader from (1,0) and abroad
  // from (3,0), while home stays on its own ground.
  g.country(2).MakePeace(false);
  EXPECT_FALSE(home->inReserve);
  EXPECT_TRUE(invader->inReserve);
  EXPECT_TRUE(abroad->inReserve);
  EXPECT_EQ(g.game().reservePool.size(), 2u);
  EXPECT_EQ(g.hex(1, 0).unit, nullptr);
}

TEST(GameUnits, AFixtureGameBuildsMovesKillsAndTearsDownClean) {
  UnitGame g(2, kOpenGround);
  g.War(1, 2);
  // Armour with 5 action points at (0,0) carries commander 1; follower at (1,0) is one hex away.
  cJednostkaLadowa* leader = g.Land(1, 4, 0, 0, 5);
  UnitGame::Assign(g.Commander(1, 1, 0, 50, 10), leader);
  cJednostkaLadowa* follower = g.Land(1, 0, 1, 0, 3);
  cMulberry* harbour = g.Land<cMulberry>(1, 60, 5, 3);
  cJednostkaLadowa* enemy = g.Land(2, 0, 3, 3, 3);
  g.country(1).discoveredUnits.push_back(enemy);
  follower->UpdateCommanderInRange();
  EXPECT_EQ(follower->commanderInRange, 1);
  // Teleporting the leader must move it and update the map.
  leader->Teleport(2, 2);
  EXPECT_EQ(g.hex(2, 2).unit, leader);
  enemy->Kill();
  // Killing the leader releases commander 1, but follower's commanderInRange still holds id 1, so
  // the lookup returns the released commander with no unit and a zero bonus.
  leader->Kill();
  EXPECT_EQ(follower->GetCommanderInRange()->unit, nullptr);
  EXPECT_FLOAT_EQ(follower->GetCommanderBonusInRange(), 0.0f);
  EXPECT_EQ(g.game().landUnits.size(), 2u);
  // The Mulberry, type 60, computes no movement range.
  EXPECT_EQ(harbour->ComputeMovementRange(false), 0);
  // The game owns what is left; its teardown frees it (the leak check proves it).
}

TEST(GameUnits, SurrenderKillsTheUnitsAndSendsTheCommandersHome) {
  UnitGame g(2, kOpenGround);
  g.War(1, 2);
  // Losses of 5 are registered between the two countries before the surrender.
  g.game().relations.ChangeLosses(2, 1, 5.0f);
  cJednostkaLadowa* u = g.Land(1, 0, 0, 0);
  UnitGame::Assign(g.Commander(1, 1, 0, 10, 0), u);
  // Commander 2 is already heading to headquarters with no unit, so the loop below checks an
  // assigned and an unassigned commander alike.
  g.Commander(2, 1, 0, 10, 0)->state = cCommander::kGoingToHeadquarters;
  g.Reserve(1, 4);
  g.Land(2, 0, 1, 0);
  sReportText report;
  // Surrender kills country 1's map and pool units and leaves country 2's unit at (1,0).
  ASSERT_TRUE(g.country(1).SurrenderTo(report));
  EXPECT_TRUE(g.game().reservePool.empty());
  ASSERT_EQ(g.game().landUnits.size(), 1u);
  EXPECT_EQ(g.game().landUnits.front()->country, 2);
  for (const auto& c : g.game().commanders) {
    EXPECT_EQ(c->state, cCommander::kInHeadquarters);
    EXPECT_EQ(c->unit, nullptr);
  }
}

TEST(UnitMoves, StrategicMovePaysByTypeAndSpendsThePoints) {
  // Strategic move points by land type: 1,1,2,2,3,3,1.
  UnitGame g(1, kOpenGround);
  g.country(1).strategicMovementPoints = 10;
  // Armour, type 4, costs 3 strategic points by the table above, and a strategic move uses up all
  // its action points.
  cJednostkaLadowa* u = g.Land(1, 4, 0, 0, 5);
  cJednostkaLadowa* other = g.Land(1, 0, 5, 3, 5);
  u->MoveStrategically(4, 2);
  EXPECT_EQ(g.hex(0, 0).unit, nullptr);
  EXPECT_EQ(g.hex(4, 2).unit, u);
  EXPECT_EQ(u->actionPoints, 0);
  EXPECT_EQ(g.country(1).strategicMovementPoints, 7);
  u->MoveStrategically(5, 3);  // occupied: refused, nothing paid
  EXPECT_EQ(g.hex(5, 3).unit, other);
  EXPECT_EQ(u->x, 4);
  EXPECT_EQ(g.country(1).strategicMovementPoints, 7);
}

TEST(UnitSight, RevealingAHiddenEnemyFlagsTheObserver) {
  UnitGame g(2, {"..........", ".........."});
  g.War(1, 2);
  const int oldFog = g_Settings.fogOfWar;
  // Fog level 2; the old value is restored at the end.
  g_Settings.fogOfWar = 2;
  cJednostkaLadowa* scout = g.Land(1, 0, 0, 0);
  cJednostkaLadowa* hidden = g.Land(2, 0, 2, 0);
  cJednostkaLadowa* far = g.Land(2, 0, 6, 0);
  hidden->visibility = 0;
  far->visibility = 0;
  // hidden, two hexes away, is revealed and far, six hexes away, is not; with false the scout is
  // not marked as having spotted an enemy.
  scout->RevealUnitsAround(false);
  EXPECT_EQ(hidden->visibility, 6);
  EXPECT_FALSE(scout->enemySpotted);
  // Hidden again so the second call reveals it once more, this time with the flag set.
  hidden->visibility = 0;
  scout->RevealUnitsAround(true);
  EXPECT_TRUE(scout->enemySpotted);
  EXPECT_EQ(far->visibility, 0);
  g_Settings.fogOfWar = oldFog;
}
