// The strengths and factors of a land battle, the odds column they give, and
// the commanders' experience from a battle.
#include <functional>

#include "battle_fixture.h"
#include "units/air_unit.h"
#include "world/commander.h"

using battletest::BattleTest;

namespace {

// Traces one battle through every factor at once, from the strengths and factors to the totals,
// the ratio and the column.
TEST_F(BattleTest, EveryFactorTogetherGivesTheOddsOfOneRoutine) {
  Attacker(0, 100);
  Attacker(3, 100);
  game_.hex(2, 3).weather = WEATHER_SNOW;  // slot 3 attacks out of snow...
  game_.country(1).winterBattle = 50.0f;
  game_.hex(2, 2).rivers = 1 << 3;  // ...across a river on its side only
  game_.hex(2, 2).terrain = TERRAIN_FOREST;
  game_.hex(2, 2).fort = 1;
  Defender(50)->entrenchment = 1;

  EXPECT_FLOAT_EQ(plan_.GetAttackStrength(), 12.0f);
  EXPECT_FLOAT_EQ(plan_.GetMultiSideAttackFactor(), 1.5f);
  EXPECT_FLOAT_EQ(plan_.GetAttackerWeatherFactor(), 0.75f);
  EXPECT_FLOAT_EQ(plan_.GetFortificationFactor(), 0.75f);
  EXPECT_FLOAT_EQ(plan_.GetArmourFactor(), 1.0f);
  // The attack factor is the product of the four factors above: 1.5 × 0.75 × 0.75 × 1.0 = 0.84375.
  EXPECT_FLOAT_EQ(plan_.GetAttackFactor(), 0.84375f);
  EXPECT_FLOAT_EQ(plan_.GetDefenderStrength(), 4.0f);
  EXPECT_FLOAT_EQ(plan_.GetDefenceFactor(), 2.5f);
  const sBattleOdds o = plan_.GetBattleOdds();
  // Totals are strength times factor: 12 × 0.84375 = 10.125 against 4 × 2.5 = 10. That is a ratio
  // of 1.0125, which falls in column 1 and is not weak because it reaches 1.
  EXPECT_FLOAT_EQ(o.totalAttack, 10.125f);
  EXPECT_FLOAT_EQ(o.totalDefence, 10.0f);
  EXPECT_DOUBLE_EQ(o.ratio, 1.0125);
  EXPECT_EQ(o.column, 1);
  EXPECT_FALSE(o.weak);
  EXPECT_EQ(plan_.GetOddsColumn(), 1);
}

// Each case starts with one plain attacker in slot 0 at strength 100, applies a single change, and
// checks the three values. Fort 255 and winter penalties of 250 % show that factors stop at 0
// instead of going negative.
TEST(AssaultPlanFactors, EachFactorAloneAndNoneBelowZero) {
  using battletest::BattleWorld;
  struct Case {
    const char* name;
    // The setup runs after the common attacker is placed, so it can add attackers or choose the
    // defender.
    std::function<void(BattleWorld&)> setup;
    float attackFactor, defenceFactor, defenderStrength;
  };
  const Case cases[] = {
      {"plain defender", [](BattleWorld& w) { w.Defender(100); }, 1.0f, 1.0f, 8.0f},
      {"armoured defender, infantry attack", [](BattleWorld& w) { w.Defender(100, 2, UNIT_ARMOURED_DIVISION); },
       0.5f, 1.0f, 8.0f},
      {"armoured defender, one armoured attacker among others",
       [](BattleWorld& w) {
         w.Defender(100, 2, UNIT_ARMOURED_CORPS);
         w.Attacker(1, 100, 1, UNIT_ARMOURED_DIVISION);
       },
       1.5f, 1.0f, 8.0f},
      {"air unit as defender on a fort, entrenched",
       [](BattleWorld& w) {
         w.AirDefender();
         w.game_.hex(2, 2).fort = 3;
       },
       2.0f, 1.0f, 2.0f},
      {"city", [](BattleWorld& w) { w.Defender(100); w.game_.City(2, 2, 1, 2); }, 1.0f, 2.0f, 8.0f},
      {"hill", [](BattleWorld& w) { w.Defender(100); w.game_.hex(2, 2).terrain = TERRAIN_HILL; }, 1.0f, 1.5f, 8.0f},
      {"entrenchment 2", [](BattleWorld& w) { w.Defender(100)->entrenchment = 2; }, 1.0f, 1.5f, 8.0f},
      {"defender in mud",
       [](BattleWorld& w) {
         w.Defender(100);
         w.game_.hex(2, 2).weather = WEATHER_MUD;
         w.game_.country(2).mudBattle = 40.0f;
       },
       1.0f, 0.8f, 8.0f},
      {"fort 255", [](BattleWorld& w) { w.Defender(100); w.game_.hex(2, 2).fort = 255; }, 0.0f, 1.0f, 8.0f},
      {"attacker in snow at a winter penalty above 100 %",
       [](BattleWorld& w) {
         w.Defender(100);
         w.game_.hex(2, 1).weather = WEATHER_SNOW;
         w.game_.country(1).winterBattle = 250.0f;
       },
       0.0f, 1.0f, 8.0f},
      {"defender in snow at a winter penalty above 100 %",
       [](BattleWorld& w) {
         w.Defender(100);
         w.game_.hex(2, 2).weather = WEATHER_SNOW;
         w.game_.country(2).winterBattle = 250.0f;
       },
       1.0f, 0.0f, 8.0f},
  };
  // A fresh world per case keeps one case's hexes and countries out of the next.
  for (const Case& c : cases) {
    BattleWorld w;
    w.Attacker(0, 100);
    c.setup(w);
    EXPECT_FLOAT_EQ(w.plan_.GetAttackFactor(), c.attackFactor) << c.name;
    EXPECT_FLOAT_EQ(w.plan_.GetDefenceFactor(), c.defenceFactor) << c.name;
    EXPECT_FLOAT_EQ(w.plan_.GetDefenderStrength(), c.defenderStrength) << c.name;
    // Even with a factor of 0, the column never drops below 1.
    EXPECT_GE(w.plan_.GetOddsColumn(), 1) << c.name;
  }
}

// The comment on each row gives its attack-to-defence ratio. Level 2 doubles strength points, so
// 99 against 25 gives 7.92, short of overrun, while 8.0 overruns and stays at column 7. No defence
// at all counts as an overrun, and no attack at all is weak at column 1.
TEST(AssaultPlanFactors, TheOddsColumnAtTheEdgesOfItsRange) {
  struct Case {
    int attackerLevel, attackerStrength, defenderStrength;
    int column;
    bool weak, overrun;
  };
  const Case cases[] = {
      {1, 99, 100, 1, true, false},   // 0.99
      {1, 100, 100, 1, false, false}, // 1.0
      {2, 99, 25, 7, false, false},   // 7.92
      {2, 100, 25, 7, false, true},   // 8.0
      {1, 100, 0, 7, false, true},    // no defence at all
      {1, 0, 100, 1, true, false},    // no attack at all
  };
  for (const Case& c : cases) {
    battletest::BattleWorld w;
    w.Defender(c.defenderStrength);
    w.Attacker(0, c.attackerStrength, 1, 0, c.attackerLevel);
    const sBattleOdds o = w.plan_.GetBattleOdds();
    // Printing the ratio on failure shows which edge was crossed.
    EXPECT_EQ(o.column, c.column) << o.ratio;
    EXPECT_EQ(o.weak, c.weak) << o.ratio;
    EXPECT_EQ(o.overrun, c.overrun) << o.ratio;
  }
}

// With every slot empty, the attack strength is 0, the attacker-based factors stay at a neutral 1,
// and no attacker country is found.
TEST_F(BattleTest, APlanWithoutAttackersHasNeutralAttackFactorsAndNoCountry) {
  Defender(100);
  EXPECT_FLOAT_EQ(plan_.GetAttackStrength(), 0.0f);
  EXPECT_FLOAT_EQ(plan_.GetMultiSideAttackFactor(), 1.0f);
  EXPECT_FLOAT_EQ(plan_.GetAttackerWeatherFactor(), 1.0f);
  EXPECT_EQ(plan_.GetOddsColumn(), 1);
  EXPECT_EQ(plan_.GetAttackerCountry(), nullptr);
}

TEST_F(BattleTest, AttackersWeatherUsesEachOwnPenaltyButTheFirstSlotsScaling) {
  // Only country 3 gets a winter scaling of 50 instead of the fixture's 100.
  game_.country(3).rules = battletest::BattleRules({{138, "50;winter battle"}});
  Defender(100);
  Attacker(0, 100, 1);
  Attacker(3, 100, 3);
  game_.hex(2, 1).weather = game_.hex(2, 3).weather = WEATHER_SNOW;
  game_.country(1).winterBattle = 50.0f;
  game_.country(3).winterBattle = 20.0f;
  // 1 - 0.5 x 1.0 and 1 - 0.2 x 1.0: country 3's own scaling of 50 is not used.
  EXPECT_FLOAT_EQ(plan_.GetAttackerWeatherFactor(), (0.5f + 0.8f) / 2.0f);
  // Clearing slot 0 makes country 3 the first slot. Its own scaling of 50 then applies: 1 − 0.2 ×
  // 0.5 = 0.9.
  plan_.ClearAttacker(0);
  EXPECT_FLOAT_EQ(plan_.GetAttackerWeatherFactor(), 0.9f) << "now country 3 is the first slot";
}

// att serves two attackers and def one, so the battle makes three draws of RandomInt(1, 100). Each
// draw above the chance of 50 adds one experience.
TEST_F(BattleTest, CommandersGainExperienceOneDrawEachBelowTheirCap) {
  cJednostkaLadowa* d = Defender(100);
  cJednostkaLadowa* a = Attacker(0, 100);
  cJednostkaLadowa* b = Attacker(3, 100);
  cCommander* att = game_.Commander(1, 1, 0, 1, 1);
  cCommander* def = game_.Commander(2, 2, 0, 1, 1);
  unittest::UnitGame::Assign(att, a);
  b->SetCommanderInRange(att);  // serves two attackers: two draws
  unittest::UnitGame::Assign(def, d);

  using battletest::Int;
  // Int turns each wanted value into the range of raw draws that gives it. SeedFor then finds the
  // first seed whose next draws fall in those ranges, in order.
  const uint32_t seed = battletest::SeedFor({Int(1, 100, 51), Int(1, 100, 50), Int(1, 100, 51)});
  SeedRandom(seed);
  plan_.GainCommanderExperience();
  EXPECT_EQ(att->experience, 2) << "his second draw, 50, is not above the chance of 50";
  EXPECT_EQ(def->experience, 1) << "51 is";
  EXPECT_TRUE(battletest::DrewExactly(seed, 3));

  // Reseeding replays the same draws. With both commanders now at 2, no draw is made at all, so a
  // commander at the cap is skipped before drawing.
  SeedRandom(seed);
  def->experience = 2;
  plan_.GainCommanderExperience();
  EXPECT_TRUE(battletest::DrewExactly(seed, 0)) << "every commander at the cap";
}

}  // namespace
