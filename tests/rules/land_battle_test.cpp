// Land battles fought to their end: losses, overrun, retreat and surrender,
// control of the hex retreated into, the computer's die bonus, reports, flags
// and the draws each battle takes.
#include <cmath>
#include <functional>

#include "battle_fixture.h"
#include "rules/player_controller.h"
#include "shell/log_capture.h"
#include "world/report_manager.h"

using battletest::Any;
using battletest::BattleTest;
using battletest::BattleWorld;
using battletest::Die;
using battletest::Fraction;
using battletest::Int;
using battletest::IntBelow;

namespace {

// True when piece appears anywhere in text; the empty piece always matches.
bool Contains(const std::wstring& text, const std::wstring& piece) { return text.find(piece) != std::wstring::npos; }

TEST_F(BattleTest, ATwoToOneBattleCostsBothSidesAndFilesTwoReports) {
  testutil::LogCapture log;
  cJednostkaLadowa* d = Defender(50);
  cJednostkaLadowa* a = Attacker(0, 100);
  // Records an undo entry for the attacker so the test can see the battle clear it: undo.unit is
  // null afterwards, and the clearing is logged.
  game_.game().controller.undo.Record(a, 5, 2, 0);

  // Die A 3 and die B 1 at column 2: a = 23 %, b = 0.375; retreat drawn at 41 of 41.
  ASSERT_TRUE(Fight({Die(3), Die(1), Fraction(false), Int(1, 100, 41)}));
  // Four draws: die A, die B, the fraction, and the retreat roll.
  EXPECT_TRUE(Drew(4));
  EXPECT_EQ(d->strength, 39) << "23 % of 50 steps is 11";
  // 11 steps at 0.08 points each (strength 100 is 8 points) give 0.88.
  EXPECT_NEAR(result_.defenderLosses, 0.88f, 1e-4);
  EXPECT_NEAR(game_.game().relations.GetLosses(1, 2), 0.88f, 1e-4);
  EXPECT_NEAR(result_.attackerLosses, 0.33f, 1e-4) << "0.375 x 0.88";
  EXPECT_NEAR(game_.game().relations.GetLosses(2, 1), 0.33f, 1e-4);
  EXPECT_EQ(a->strength, 96) << "0.33 of 8 points is 4 steps";
  EXPECT_EQ(a->actionPoints, 2) << "the attack cost 3";
  EXPECT_EQ(std::make_pair(d->x, d->y), std::make_pair(2, 2)) << "41 is not below the chance of 41";
  EXPECT_FALSE(a->attacked || d->wasAttacked) << "one attacker marks nobody";
  EXPECT_EQ(result_.type, 0);
  EXPECT_EQ(result_.attackerCountry, 1);
  EXPECT_EQ(result_.defenderCountry, 2);
  EXPECT_FALSE(result_.retreats || result_.surrenders || result_.defenderKilled || result_.attackerKilled);

  // One report per side: type 0 to the attacker's country 1, type 1 to the defender's country 2.
  const auto& reports = game_.game().reportManager->Reports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(std::make_pair(reports[0].type, reports[0].country), std::make_pair(0, 1));
  EXPECT_EQ(std::make_pair(reports[1].type, reports[1].country), std::make_pair(1, 2));
  EXPECT_TRUE(Contains(reports[0].text, a->name + L" losses 0.33 strength\n"));
  EXPECT_EQ(game_.game().controller.undo.unit, nullptr);

  const auto lines = log.Lines();
  const std::wstring order[] = {d->name + L" is attacked. Directions=1, Armor present in attack=0",
                                L"Retreat chance: Base=41.00% Modifiers: Column=1.00 Terrain=1.00. CHANCE=41%",
                                L"===BATTLE END===", L"===UNDO WYCZYSZCZONE===", L"===REPORTS ADDED==="};
  // Each search starts at the previous match, so the lines must appear in this order; a line
  // logged out of order is reported as missing.
  auto at = lines.begin();
  for (const std::wstring& line : order) {
    at = std::find(at, lines.end(), line);
    EXPECT_NE(at, lines.end()) << text::WideToUtf8(line);
  }
}

TEST(LandBattle, ARetreatMovesAwayFromTheAttackerAndTakesControlByWar) {
  struct Case {
    int controller, owner, after;
  };
  // Each case sets the controller and owner of (2,3), south of the defender, the hex it retreats
  // into when that hex is allowed.
  const Case cases[] = {
      {2, 2, 2},  // its own hex
      {1, 2, 2},  // its country's land held by the enemy
      {1, 5, 5},  // an ally's land held by the enemy goes back to the ally
      {1, 1, 2},  // the enemy's own land
      {4, 4, 4},  // a neutral's hex is no place to go: the unit retreats elsewhere
  };
  for (const Case& c : cases) {
    BattleWorld w;
    testutil::LogCapture log;
    cJednostkaLadowa* d = w.Defender(50);
    w.Attacker(0, 100);
    w.game_.hex(2, 3).controller = static_cast<uint8_t>(c.controller);
    w.game_.hex(2, 3).owner = static_cast<uint8_t>(c.owner);
    ASSERT_TRUE(w.Fight({Die(3), Die(1), Fraction(false), Int(1, 100, 40)}));
    // Only the neutral controller 4 turns the unit elsewhere, which takes one extra tie draw.
    const bool intoSouth = c.controller != 4;
    // Without the south, south-east and south-west tie at 10: one draw between them.
    EXPECT_TRUE(w.Drew(intoSouth ? 4 : 5)) << c.controller;
    EXPECT_TRUE(w.result_.retreats);
    EXPECT_EQ(w.game_.hex(2, 2).unit, nullptr);
    EXPECT_EQ(w.game_.hex(d->x, d->y).unit, d);
    if (intoSouth) {
      EXPECT_EQ(std::make_pair(d->x, d->y), std::make_pair(2, 3));
    }
    // Worked cases: the defender's own hex stays 2. Its country's land held by the enemy goes back
    // to 2. An ally's land goes to owner 5. The enemy's own land is taken by war for 2. The
    // neutral's hex stays 4.
    EXPECT_EQ(w.game_.hex(2, 3).controller, c.after) << c.controller << "/" << c.owner;
    EXPECT_EQ(log.Count(d->name + L"_retreats"), 1);
    EXPECT_TRUE(Contains(w.result_.defenderDetails, d->name + L"_retreats"));
    for (const sReport& r : w.game_.game().reportManager->Reports())
      EXPECT_TRUE(Contains(r.text, d->name + L"_retreats")) << r.type;
  }
}

TEST(LandBattle, TiedRetreatDirectionsAreDrawnAndTwoAttackersMarkEveryone) {
  for (bool lastTieTaken : {true, false}) {
    BattleWorld w;
    cJednostkaLadowa* d = w.Defender(40);
    cJednostkaLadowa* a = w.Attacker(0, 50);
    cJednostkaLadowa* b = w.Attacker(3, 50);
    // Column 3; directions 1, 2, 4 and 5 all score 11: three tie draws.
    const auto lastTie = lastTieTaken ? Int(1, 2, 1) : Int(1, 2, 2);
    // Seven draws: two dice, the fraction, a retreat roll below the chance of 53, and three tie
    // draws.
    ASSERT_TRUE(w.Fight({Die(3), Die(1), Fraction(false), IntBelow(1, 100, 53), Int(1, 2, 1), Int(1, 2, 1), lastTie}));
    EXPECT_TRUE(w.Drew(7));
    EXPECT_EQ(d->strength, 27);
    EXPECT_EQ(std::make_pair(d->x, d->y), lastTieTaken ? std::make_pair(1, 2) : std::make_pair(1, 3));
    EXPECT_EQ(a->strength, 47) << "each bears half of 0.5 x 1.04";
    EXPECT_EQ(b->strength, 47);
    EXPECT_TRUE(a->attacked && b->attacked && d->wasAttacked);
  }
}

TEST_F(BattleTest, AWeakAttackSparesTheDefenderButNotTheAttacker) {
  cJednostkaLadowa* d = Defender(100);
  cJednostkaLadowa* a = Attacker(0, 50);
  // Starting with 2 points shows that an attack costing 3 stops at 0.
  a->actionPoints = 2;
  ASSERT_TRUE(Fight({Die(1), Die(5), Fraction(false)}));
  EXPECT_TRUE(Drew(3)) << "no retreat draw";
  EXPECT_EQ(d->strength, 100);
  EXPECT_FLOAT_EQ(result_.defenderLosses, 0.0f);
  EXPECT_FLOAT_EQ(game_.game().relations.GetLosses(1, 2), 0.0f);
  EXPECT_NEAR(result_.attackerLosses, 1.1f, 1e-4) << "1.25 x the nominal 0.88";
  // 1.1 points at 0.08 a step is 13.75 steps; 13 whole steps come off, taking 50 to 37.
  EXPECT_EQ(a->strength, 37);
  EXPECT_EQ(a->actionPoints, 0) << "the points are spent, never below 0";
}

TEST_F(BattleTest, AnOverrunDestroysTheDefenderAndCostsTheAttackersNothing) {
  testutil::LogCapture log;
  const int id = Defender(25)->id;
  cJednostkaLadowa* a = Attacker(0, 100, 1, 0, 2);
  // Any() dice: an overrun does not depend on the dice rolled.
  ASSERT_TRUE(Fight({Any(), Any(), Fraction(false)}));
  EXPECT_TRUE(Drew(3));
  EXPECT_FALSE(Alive(id));
  EXPECT_EQ(plan_.defender, nullptr);
  EXPECT_TRUE(result_.defenderKilled);
  // The whole defender, 25 steps x 0.08, counts as 2.0 points of loss.
  EXPECT_FLOAT_EQ(result_.defenderLosses, 2.0f);
  EXPECT_FLOAT_EQ(game_.game().relations.GetLosses(1, 2), 2.0f);
  EXPECT_EQ(a->strength, 100);
  EXPECT_FLOAT_EQ(result_.attackerLosses, 0.0f);
  EXPECT_TRUE(result_.attackerLossesText.empty() && result_.defenderLossesText.empty());
  EXPECT_EQ(log.Count(L"Defender destroyed by overrun!"), 1);
  EXPECT_EQ(game_.game().reportManager->GetCount(), 2);

  // 7.92 to 1 is column 7 without an overrun: the defender loses 17 steps
  // and retreats at a chance of 72 x 2.
  BattleWorld w;
  cJednostkaLadowa* d = w.Defender(25);
  // Strength 99 instead of 100 drops the odds below an overrun, so the dice are rolled. The 17
  // steps lost take 25 to 8, and a chance of 144 exceeds the roll of 100.
  w.Attacker(0, 99, 1, 0, 2);
  ASSERT_TRUE(w.Fight({Die(1), Die(1), Fraction(false), Int(1, 100, 100)}));
  EXPECT_TRUE(w.Drew(4));
  EXPECT_EQ(d->strength, 8);
  EXPECT_TRUE(w.result_.retreats);
}

TEST_F(BattleTest, ADefenderWithNowhereToGoSurrenders) {
  testutil::LogCapture log;
  cJednostkaLadowa* d = Defender(50);
  const int id = d->id;
  const std::wstring name = d->name;
  Attacker(0, 100);
  // Slot 0 holds the attacker; the other five neighbours are given to neutral country 4, leaving
  // no hex to retreat into.
  for (int slot = 1; slot < 6; ++slot) {
    auto [x, y] = SlotHex(slot);
    game_.hex(x, y).controller = 4;  // a neutral at peace with everyone
  }
  ASSERT_TRUE(Fight({Die(3), Die(1), Fraction(false), Int(1, 100, 40)}));
  EXPECT_TRUE(Drew(4));
  EXPECT_TRUE(result_.surrenders);
  EXPECT_FALSE(result_.defenderKilled);
  EXPECT_FALSE(Alive(id));
  EXPECT_EQ(plan_.defender, nullptr);
  // 11 steps lost are 0.88 points; the 39 steps left, x 0.08, give 3.12 more, 4.0 in all.
  EXPECT_NEAR(game_.game().relations.GetLosses(1, 2), 4.0f, 1e-4) << "the loss and then the surrendered 3.12";
  EXPECT_EQ(log.Count(L"retreat_check_passed,_but_retreat_impossible._" + name + L"_surrenders!"), 1);
}

TEST(LandBattle, SomeDefendersNeverRetreat) {
  struct Case {
    const char* name;
    std::function<cJednostkaLadowa*(BattleWorld&)> setup;
    int attackerLevel, strengthAfter;
  };
  const Case cases[] = {
      {"51 % after its losses", [](BattleWorld& w) { return w.Defender(58); }, 1, 51},
      {"on a fort", [](BattleWorld& w) { w.game_.hex(2, 2).fort = 1; return w.Defender(50); }, 2, 34},
      {"in a city", [](BattleWorld& w) { w.game_.City(2, 2, 1, 2); return w.Defender(50); }, 2, 39},
      {"a harbour loses its steps directly",
       [](BattleWorld& w) {
         cMulberry* m = w.game_.Land<cMulberry>(2, UNIT_MULBERRY, 2, 2);
         m->strength = 10;
         // The harbour is put into the plan by hand as the defender.
         w.plan_.defender = m;
         return m;
       },
       2, 9},
  };
  for (const Case& c : cases) {
    BattleWorld w;
    cJednostkaLadowa* d = c.setup(w);
    w.Attacker(0, 100, 1, 0, c.attackerLevel);
    // A retreat roll of 1 would pass any chance, so no defender here retreats and none draws for a
    // retreat.
    ASSERT_TRUE(w.Fight({Die(3), Die(1), Fraction(false), Int(1, 100, 1)})) << c.name;
    EXPECT_TRUE(w.Drew(3)) << c.name << ": no retreat draw";
    EXPECT_EQ(d->strength, c.strengthAfter) << c.name;
    EXPECT_EQ(std::make_pair(d->x, d->y), std::make_pair(2, 2)) << c.name;
  }
}

TEST(LandBattle, AnAirUnitOnTheGroundSurvivesOrDiesByItsFixedStrength) {
  for (int attackerStrength : {88, 50}) {
    BattleWorld w;
    testutil::LogCapture log;
    cJednostkaLotnicza* air = w.AirDefender();
    cJednostkaLadowa* a = w.Attacker(0, attackerStrength);
    // 7.04 x 2.0 against 2.0 is column 7 (a = 71); 4 x 2.0 against 2.0 column 4 (a = 41).
    ASSERT_TRUE(w.Fight({Die(1), Die(1), Fraction(false)}));
    EXPECT_TRUE(w.Drew(3));
    const bool dies = attackerStrength == 88;
    // 0.1775 against 0.1025: only the larger loss destroys the air unit.
    EXPECT_NEAR(w.result_.defenderLosses, dies ? 0.1775f : 0.1025f, 1e-5);
    EXPECT_EQ(w.result_.defenderKilled, dies);
    EXPECT_EQ(w.plan_.defender == nullptr, dies);
    EXPECT_EQ(w.game_.game().airUnits.empty(), dies) << "a dying air unit is killed, not just forgotten";
    if (!dies) {
      EXPECT_EQ(w.game_.hex(2, 2).unit, air);
    }
    EXPECT_EQ(a->strength, attackerStrength) << "attackers lose nothing";
    EXPECT_EQ(log.Count(L"air_unit_defense_check"), 1);
  }
}

TEST(LandBattle, TheComputerGetsOneHigherDieAgainstAHumanNineTimesInTen) {
  struct Case {
    bool attackerHuman, defenderHuman, pbemDefender;
    std::pair<int, int> dieA, fraction;
    int dieAUsed, dieBUsed;
  };
  // Die A or die B goes up by one only for a computer facing a human, and only when the fraction
  // draw is true. Die 6 stays 6.
  const Case cases[] = {
      {false, true, false, Die(1), Fraction(true), 2, 1},
      {false, true, false, Die(1), Fraction(false), 1, 1},
      {false, true, false, Die(6), Fraction(true), 6, 1},
      {true, false, false, Die(1), Fraction(true), 1, 2},
      {false, false, false, Die(1), Fraction(true), 1, 1},
      {true, true, false, Die(1), Fraction(true), 1, 1},
      {true, false, true, Die(1), Fraction(true), 1, 1},  // an e-mail player is no computer
  };
  for (const Case& c : cases) {
    BattleWorld w;
    w.game_.country(1).humanControlled = c.attackerHuman;
    w.game_.country(2).humanControlled = c.defenderHuman;
    if (c.pbemDefender) {
      w.game_.game().isPbemGame = true;
      w.game_.country(2).pbemPlayerId = 2;
    }
    cJednostkaLadowa* d = w.Defender(100);
    w.Attacker(0, 100, 1, 0, 2);  // 16 against 8: column 2
    ASSERT_TRUE(w.Fight({c.dieA, Die(1), c.fraction}));
    EXPECT_TRUE(w.Drew(3));
    // At column 2 the defender loses 20 + die A percent. Die 1 gives a = 21, leaving strength 79.
    const int a = 20 + c.dieAUsed;
    EXPECT_EQ(d->strength, 100 - a) << c.attackerHuman << c.defenderHuman << c.dieAUsed;
    // t is the defender's loss in points: 8 x 21 / 100 = 1.68 for die 1. b is die B / 4 + 1/8,
    // which is 0.375 for die 1, as in the first battle above.
    const float t = 8.0f * a / 100.0f, b = c.dieBUsed / 4.0f + 1.0f / 8.0f;
    EXPECT_NEAR(w.result_.attackerLosses, b * t, 1e-4) << c.attackerHuman << c.defenderHuman << c.dieBUsed;
  }
}

TEST_F(BattleTest, AMixedAttackTakesItsFactorsFromTheFirstSlotAndItsBookkeepingFromTheLast) {
  // Entry 31 of country 3's rules is overridden; with a country 1 attacker in slot 0 and a country
  // 3 attacker in slot 3, the plan's multi-side factor comes to 1.5.
  game_.country(3).rules = battletest::BattleRules({{31, "0.5;2.0;1.0;3.0;2.0;2.0;2.0;2.0;0;0;0;0.5;25"}});
  Defender(50);
  Attacker(0, 100, 1);
  Attacker(3, 100, 3);
  EXPECT_FLOAT_EQ(plan_.GetMultiSideAttackFactor(), 1.5f);
  // 16 x 1.5 against 4: column 6; a = 63.
  ASSERT_TRUE(Fight({Die(3), Die(1), Fraction(false), Int(1, 100, 100)}));
  EXPECT_EQ(result_.attackerCountry, 3);
  EXPECT_EQ(game_.game().reportManager->Reports()[0].country, 3);
  // The defender's losses are credited to country 3 alone, and country 1 gets none.
  EXPECT_NEAR(game_.game().relations.GetLosses(3, 2), result_.defenderLosses, 1e-5);
  EXPECT_FLOAT_EQ(game_.game().relations.GetLosses(1, 2), 0.0f);
  EXPECT_GT(game_.game().relations.GetLosses(2, 3), 0.0f);
}

TEST(LandBattle, APlanWithoutItsUnitsIsRefusedWithoutASideEffect) {
  for (bool withDefender : {false, true}) {
    BattleWorld w;
    testutil::LogCapture log;
    if (withDefender) {
      cJednostkaLadowa* d = w.Defender(100);
      // One run has only a defender with a commander assigned; the other has only an attacker.
      // Either way Fight refuses.
      unittest::UnitGame::Assign(w.game_.Commander(1, 2, 0, 1, 0), d);
    } else {
      w.Attacker(0, 100);
    }
    EXPECT_FALSE(w.Fight({}));
    EXPECT_TRUE(w.Drew(0)) << withDefender;
    EXPECT_EQ(w.game_.game().reportManager->GetCount(), 0);
    EXPECT_EQ(w.result_.defenderCountry, -1);
    EXPECT_EQ(log.Count(L"===BATTLE END==="), 0);
    // No action points were spent by any land unit.
    for (const auto& u : w.game_.game().landUnits) EXPECT_EQ(u->actionPoints, u->startingActionPoints);
  }
}

TEST_F(BattleTest, AttackersWithoutStrengthToShareLoseNothingAndWarn) {
  // Entry 9 of country 1's rules is overridden so that the airborne division has no full strength
  // to measure its losses by.
  game_.country(1).rules = battletest::BattleRules({{9, "SP level 1;8;8;8;8;8;8;0"}});
  testutil::LogCapture log;
  Defender(100);
  cJednostkaLadowa* inf = Attacker(0, 100);
  cJednostkaLadowa* para = Attacker(3, 100, 1, UNIT_AIRBORNE_DIVISION);  // no full strength at all
  ASSERT_TRUE(Fight({Die(1), Die(1), Fraction(false)}));
  EXPECT_EQ(para->strength, 100);
  EXPECT_LT(inf->strength, 100) << "it bears the whole loss";
  // The infantry bears the whole loss, and the airborne unit's lack of strength produces no
  // non-finite value.
  EXPECT_TRUE(std::isfinite(result_.attackerLosses));
  EXPECT_EQ(log.Count(L"WARNING: " + para->name + L" has no full strength to measure its losses by; it loses none"),
            1);

  BattleWorld w;
  testutil::LogCapture log2;
  w.Defender(100);
  // An attacker at strength 0 leaves nothing to divide the losses by.
  cJednostkaLadowa* empty = w.Attacker(0, 0);
  ASSERT_TRUE(w.Fight({Die(1), Die(1), Fraction(false)}));
  EXPECT_EQ(empty->strength, 0);
  EXPECT_EQ(log2.Count(L"WARNING: the attackers have no strength points to share their losses; none lose any"), 1);
}

TEST_F(BattleTest, DestroyedUnitsLeaveEmptyPointersInThePlan) {
  testutil::LogCapture log;
  // A defender of 1 % (0.08 points) is gone even when it loses no step.
  const int defenderId = Defender(1)->id;
  // A 2 % attacker: even with die 1 the defender at 1 % is wiped out.
  Attacker(0, 2);
  ASSERT_TRUE(Fight({Die(1), Die(1), Fraction(false)}));
  EXPECT_TRUE(Drew(3));
  EXPECT_FALSE(Alive(defenderId));
  EXPECT_EQ(plan_.defender, nullptr);
  EXPECT_TRUE(result_.defenderKilled);
  EXPECT_EQ(log.Count(L"defender_destroyed!"), 1);

  // An attacker of 2 % loses 18 steps to a weak attack on a full division.
  BattleWorld w;
  w.Defender(100);
  const int attackerId = w.Attacker(0, 2)->id;
  // Dice 5 and 5 make the attack weak; 18 steps are more than the attacker's 2, so it is
  // destroyed.
  ASSERT_TRUE(w.Fight({Die(5), Die(5), Fraction(false)}));
  EXPECT_FALSE(w.Alive(attackerId));
  EXPECT_EQ(w.plan_.attackers[0], nullptr);
  EXPECT_TRUE(w.result_.attackerKilled);
  EXPECT_EQ(log.Count(L"attacker_destroyed!"), 1);
}

}  // namespace
