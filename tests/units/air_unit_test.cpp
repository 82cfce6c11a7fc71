// Air units: ranges by type and aircraft technology, action points, rebase
// marks, the weakest-enemy search, level-up costs, and leaving the map.
#include <gtest/gtest.h>

#include <climits>

#include "ai/country_ai.h"
#include "navy_fixture.h"
#include "shell/log_capture.h"

using navytest::NavyGame;

TEST(AirUnitRanges, FollowTypeAndAircraftTechnology) {
  // Row 47: 4;8;8;12;3. Row 151: 100;110;120;130;140 with field 3 set to 50 here.
  NavyGame g(unittest::Rules({{151, "100;110;50;130;140"}, {150, "20;40;60;80;250"}}));
  struct Case {
    int type, tech, operational, rebase;
  } cases[] = {
      {UNIT_FIGHTER, 1, 4, 8},           {UNIT_STRATEGIC_BOMBER, 1, 8, 12},
      {UNIT_TACTICAL_BOMBER, 2, 4, 8},   // 4.4 and 8.8 truncate
      {UNIT_FIGHTER, 3, 2, 4},           {UNIT_STRATEGIC_BOMBER, 3, 4, 6},
      {UNIT_FIGHTER, 0, 10, 20},         // row 150 field 5 stands in for level 0
      {UNIT_FIGHTER, 6, 0, 0},           // no such level: no range
  };
  for (const Case& c : cases) {
    g.country(1).techLevel[3] = c.tech;
    cJednostkaLotnicza* u = g.Air(1, c.type, -1, -1);
    EXPECT_EQ(u->GetOperationalRange(), c.operational) << c.type << " at tech " << c.tech;
    EXPECT_EQ(u->GetRebaseRange(), c.rebase) << c.type << " at tech " << c.tech;
  }
}

TEST(AirUnitActionPoints, ComeFromTheTypeOnlyWithSupply) {
  NavyGame g;  // row 8: 6;6;4
  cJednostkaLotnicza* bomber = g.Air(1, UNIT_STRATEGIC_BOMBER, 3, 0);
  bomber->ResetActionPoints();
  EXPECT_EQ(bomber->actionPoints, 4);
  EXPECT_EQ(bomber->startingActionPoints, 4);
  bomber->supply = 0;
  bomber->ResetActionPoints();
  EXPECT_EQ(bomber->actionPoints, 0);
  EXPECT_EQ(bomber->startingActionPoints, 0);
  EXPECT_EQ(bomber->MarkRebaseHexes(false), 0);
}

TEST(AirUnitRebase, MarksFreeFriendlyLandInRangeAndLeavesTheGlobalMarkElsewhere) {
  // Rebase range 1 for fighters; 50 % of the maximum supply 10 is needed.
  NavyGame g(unittest::Rules({{47, "1;1;8;12;3"}}));
  cJednostkaLotnicza* u = g.Air(1, UNIT_FIGHTER, 3, 1, 10, 5);
  u->actionPoints = u->startingActionPoints = 6;
  g.Air(1, UNIT_FIGHTER, 3, 0);          // occupied
  g.hex(2, 1).terrain = TERRAIN_PLAIN;   // land held by the ally: counts
  g.hex(2, 1).controller = 4;
  g.hex(2, 0).terrain = TERRAIN_PLAIN;   // land held by the enemy: no
  g.hex(2, 0).controller = 2;
  // (3,2) is own land; (4,0), (4,1) are water; (3,1) is the unit's own.
  EXPECT_EQ(u->MarkRebaseHexes(true), 2);
  EXPECT_EQ(g.MarkedCount(kMarkRebase), 2);
  EXPECT_TRUE(g.hex(2, 1).markBits & kMarkRebase);
  EXPECT_TRUE(g.hex(3, 2).markBits & kMarkRebase);
  EXPECT_FALSE(g.hex(3, 2).markBits & kMarkGlobal);
  EXPECT_TRUE(g.hex(2, 0).markBits & kMarkGlobal);
  EXPECT_EQ(g.MarkedCount(kMarkGlobal), 32 - 2);

  u->supply = 4;  // below half of the maximum supply
  EXPECT_EQ(u->MarkRebaseHexes(false), 0);
  u->supply = 5;
  u->actionPoints = 5;  // one point spent
  g.game().map->ClearMarks(~0, true);
  EXPECT_EQ(u->MarkRebaseHexes(true), 0);
  EXPECT_EQ(g.MarkedCount(kMarkGlobal), 32);
  EXPECT_EQ(g.MarkedCount(kMarkRebase), 0);
}

TEST(AirUnitSearch, WeakestEnemyScoresSupplyStrengthAndLevelAndKeepsTheFirstOnTies) {
  NavyGame g;
  cJednostkaLotnicza* hunter = g.Air(1, UNIT_FIGHTER, 3, 1);  // operational range 4
  const auto& r = g.game().rules;
  const int bonus10 = r.SupplyBand(sRulesConstants::eSupplyTable::C, 10);
  const int bonus3 = r.SupplyBand(sRulesConstants::eSupplyTable::C, 3);
  cJednostkaLotnicza* a = g.Air(2, UNIT_TACTICAL_BOMBER, 6, 2, 6, 10);
  cJednostkaLotnicza* b = g.Air(2, UNIT_TACTICAL_BOMBER, 7, 2, 6 + bonus10 - bonus3, 3);  // same score, later
  g.Air(2, UNIT_FIGHTER, 6, 3, 1, 10);               // another type
  g.Air(3, UNIT_TACTICAL_BOMBER, 0, 3, 1, 10);       // not at war
  EXPECT_EQ(hunter->FindWeakestEnemyAirUnit(UNIT_TACTICAL_BOMBER), a);
  a->level = 2;
  EXPECT_EQ(hunter->FindWeakestEnemyAirUnit(UNIT_TACTICAL_BOMBER), b);
  g.hex(3, 1).unit = nullptr;
  hunter->x = 0;
  hunter->y = 3;  // both are beyond 4 hexes now
  EXPECT_EQ(hunter->FindWeakestEnemyAirUnit(UNIT_TACTICAL_BOMBER), nullptr);
}

TEST(AirUnitLevels, CostTheValueStepAtEveryLevelAndRefuseUpgrades) {
  NavyGame g;  // row 14: 10;10;10, row 81: 1;1.5;2, row 83: 25
  cJednostkaLotnicza* fighter = g.Air(1, UNIT_FIGHTER, 3, 0);
  cJednostkaLotnicza* bomber = g.Air(1, UNIT_STRATEGIC_BOMBER, 3, 1);
  EXPECT_FLOAT_EQ(fighter->GetLevelUpCost(), 2.5f);
  fighter->level = 5;
  EXPECT_FLOAT_EQ(fighter->GetLevelUpCost(), 2.5f);
  EXPECT_FLOAT_EQ(bomber->GetLevelUpCost(), 5.0f);
  g.country(1).productionPoints = 20.0;
  bomber->actionPoints = 4;
  bomber->LevelUp();
  EXPECT_EQ(bomber->level, 2);
  EXPECT_EQ(bomber->actionPoints, 0);
  EXPECT_DOUBLE_EQ(g.country(1).productionPoints, 15.0);

  testutil::LogCapture log;
  EXPECT_FLOAT_EQ(bomber->GetUpgradeCost(), 0.0f);
  bomber->Upgrade();
  EXPECT_EQ(bomber->type, UNIT_STRATEGIC_BOMBER);
  EXPECT_EQ(log.Count(L"Error: jednostek lotniczych nie da sie upgradeowac na korpus"), 2);
}

TEST(AirUnitLeaving, KillAndReserveClearEveryPointerWhereverTheUnitIs) {
  NavyGame g;
  cJednostkaLotnicza* u = g.Air(1, UNIT_FIGHTER, 3, 0);
  cJednostkaLotnicza* other = g.Air(1, UNIT_FIGHTER, 3, 1);
  cCommander* c = g.Commander(7, 1, UNIT_CATEGORY_AIR, 10, 0);
  unittest::UnitGame::Assign(c, u);
  g.country(2).discoveredUnits = {u, other, u};
  u->Kill();
  EXPECT_EQ(g.hex(3, 0).unit, nullptr);
  EXPECT_EQ(c->state, cCommander::kGoingToHeadquarters);
  EXPECT_EQ(c->unit, nullptr);
  EXPECT_EQ(g.country(2).discoveredUnits, std::list<cUnit*>{other});
  ASSERT_EQ(g.game().airUnits.size(), 1u);

  testutil::LogCapture log;
  other->MoveToReservePool();
  EXPECT_EQ(log.Count(L"map --> reserve pool: " + other->name), 1);
  EXPECT_EQ(g.hex(3, 1).unit, nullptr);
  EXPECT_TRUE(g.game().airUnits.empty());
  ASSERT_EQ(g.game().reservePool.size(), 1u);
  EXPECT_TRUE(other->inReserve);
  EXPECT_EQ(other->x, -1);
  cJednostkaLotnicza* bystander = g.Air(1, UNIT_FIGHTER, 0, 0);  // where a stray (-1,-1) would land
  other->Kill();
  EXPECT_TRUE(g.game().reservePool.empty());
  EXPECT_EQ(g.hex(0, 0).unit, bystander);
}

TEST(AirUnitCommander, RollsFailWithoutCommanderAndUseTheSkill) {
  NavyGame g;  // row 179: 10;10;5
  cJednostkaLotnicza* u = g.Air(1, UNIT_FIGHTER, 3, 0);
  EXPECT_FALSE(u->RollCommanderNoLosses());
  EXPECT_FALSE(u->RollCommanderDoubleDamage());
  EXPECT_EQ(u->GetCommanderSkillFactor(), 0);
  unittest::UnitGame::Assign(g.Commander(3, 1, UNIT_CATEGORY_AIR, 20, 0), u);
  EXPECT_EQ(u->GetCommanderSkillFactor(), 100);
  EXPECT_TRUE(u->RollCommanderNoLosses());  // 200 beats any draw of 1..100
}

TEST(AirUnitScans, CountTargetsInRangeAndMarkSeaZonesOnce) {
  NavyGame g;  // fighters: operational range 4, operational marking 3, naval air range 6
  cJednostkaLotnicza* u = g.Air(1, UNIT_FIGHTER, 3, 1);
  u->actionPoints = 2;
  // The land east of the Middle Sea is the enemy's, all within 4 hexes of (3,1).
  for (auto [x, y] : {std::pair{6, 2}, {7, 2}, {6, 3}, {7, 3}}) g.hex(x, y).controller = 2;

  u->MarkOperationalRange();
  // Own land within 3 but the unit's own hex: (3,0), (3,2), (0,2), (1,2), (1,3), (6,2).
  EXPECT_EQ(g.MarkedCount(0x4), 6);
  g.game().map->ClearMarks(~0, true);
  u->actionPoints = 1;
  u->MarkOperationalRange();
  EXPECT_EQ(g.MarkedCount(0x10), 6);
  u->actionPoints = 2;

  int waterInRange = 0;
  for (const sHex& h : g.game().map->hexes) waterInRange += !h.IsLand() && HexDistance(3, 1, h.x, h.y) <= 4;
  EXPECT_EQ(u->MarkReconTargets(false), 4 + waterInRange);
  EXPECT_EQ(u->MarkReconTargets(true), 4 + 3);  // three sea zones, each once
  EXPECT_EQ(g.MarkedCount(kMarkRecon), 4);
  u->reconDone = true;
  EXPECT_EQ(u->MarkReconTargets(false), 0);

  EXPECT_EQ(u->MarkNuclearTargets(true), 4);
  EXPECT_EQ(g.MarkedCount(kMarkNuclear), 4);

  cJednostkaLotnicza* enemyAir = g.Air(2, UNIT_FIGHTER, 6, 2);
  g.Land(2, UNIT_INFANTRY_DIVISION, 6, 3)->visibility = 3;
  EXPECT_EQ(u->MarkAirfightTargets(false), 1);
  enemyAir->visibility = 2;
  EXPECT_EQ(u->MarkAirfightTargets(false), 0);

  // The enemy division and the enemy's port city; no ship is seen at sea.
  EXPECT_EQ(u->MarkBombardmentTargets(true), 2);
  EXPECT_EQ(g.MarkedCount(kMarkBombard), 2);
  u->actionPoints = 0;
  for (auto count : {&cJednostkaLotnicza::MarkBombardmentTargets, &cJednostkaLotnicza::MarkNuclearTargets,
                     &cJednostkaLotnicza::MarkAirfightTargets})
    EXPECT_EQ((u->*count)(false), 0);
}

TEST(AirUnitSearch, RebaseCandidatesRingFriendlyCitiesWithinReach) {
  NavyGame g(unittest::Rules({{47, "4;6;8;12;3"}}));  // rebase range 6: cities closer than 4
  cJednostkaLotnicza* u = g.Air(1, UNIT_FIGHTER, 3, 1);
  g.Land(1, UNIT_INFANTRY_DIVISION, 0, 3);  // occupied
  g.hex(1, 2).controller = 2;               // the enemy's
  cCountryAI ai(&g.country(1));
  std::vector<sAirRebaseHex> out{{9, 9, 9, 9}};
  u->CollectRebaseHexes(out, ai);
  ASSERT_FALSE(out.empty());
  for (const sAirRebaseHex& e : out) {
    const sHex& h = g.hex(e.x, e.y);
    EXPECT_TRUE(h.IsLand() && !h.unit && h.controller == 1) << e.x << "," << e.y;
    EXPECT_LT(e.x, 6) << "port C lies 4 hexes away, not closer than 4";
    EXPECT_EQ(e.distanceToEnemy, INT_MAX);
    EXPECT_EQ(e.enemiesInRange, 0);
  }
}
