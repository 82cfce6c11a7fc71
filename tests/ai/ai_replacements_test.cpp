// How the computer keeps its forces up: replacements bought for damaged air
// and land units, free commanders handed to its strongest units, and
// damaged ships mending at random.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai_economy_fixture.h"
#include "ai_fixture.h"
#include "shell/helpers.h"
#include "shell/log_capture.h"
#include "units/air_unit.h"
#include "units/naval_unit.h"
#include "world/commander.h"
#include "world/country.h"

using aitest::AIGame;

namespace {

// Fighters of 4 points, the other air types of 8 and 10; air replacement
// caps (row 56) and land caps (row 55) the same at every supply level.
sRulesConstants ReplacementRules(int airCap, int landCap, const std::string& landCost = "1") {
  // Each band is the label followed by ten copies of the value, so every supply level gets the
  // same cap.
  auto band = [](const char* label, int v) {
    std::string line = label;
    for (int i = 0; i < 10; ++i) line += ";" + std::to_string(v);
    return line;
  };
  return unittest::Rules({{14, "4;8;10"},
                          {55, band("E", landCap)},
                          {56, band("F", airCap)},
                          {78, "Replacement PP per SP;" + landCost + ";1;1.5;1.5;2;2;1"}});
}

// Full action points, supply 10 and no turns without supply leave strength as the only thing that
// decides a replacement.
cJednostkaLotnicza* ReadyAir(AIGame& a, int type, int strength) {
  cJednostkaLotnicza* u = a.Air(1, type, 1, 1, strength);
  u->actionPoints = u->startingActionPoints = 2;
  u->supply = 10;
  u->turnsWithoutSupply = 0;
  return u;
}

}  // namespace

TEST(AIReplacements, AirUnitsAtOrBelowTheFractionBuyWhatPPCapAndTopAllow) {
  struct sCase {
    const char* name;
    int type, strength;
    float fraction;
    int cap;
    double pp;
    int strengthAfter;
    double ppAfter;
  };
  // Tactical bombers cost 3 a point (row 80), of 8 points at most.
  const sCase cases[] = {
      {"4 of 8 at half", 21, 4, 0.5f, 10, 100, 8, 88},
      {"5 of 8 at half", 21, 5, 0.5f, 10, 100, 5, 100},
      {"7 of 8 at the end of the turn", 21, 7, 0.98f, 10, 100, 8, 97},
      {"10 PP at 3 a point", 21, 2, 0.98f, 10, 10, 5, 1},
      // Row 80 field 2: 2 a point; half the cap of 3.
      {"a fighter's cap is halved", 20, 2, 0.98f, 3, 100, 3, 98},
      {"no cap at this supply", 21, 2, 0.98f, 0, 100, 2, 100},
  };
  // Traced for the first case: 4 is at half of 8, so 4 points at 3 PP cost 12 and leave 88; in the
  // fourth, 10 PP buy 3 points for 9, leaving 1.
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.name);
    aitest::EconomyDelays delays;
    AIGame a(12, 3, ReplacementRules(c.cap, 10));
    a.g().country(1).productionPoints = c.pp;
    cJednostkaLotnicza* u = ReadyAir(a, c.type, c.strength);
    a.ai().BuildUnitLists();
    a.ai().ReplaceAirUnits(c.fraction);
    EXPECT_EQ(u->strength, c.strengthAfter);
    EXPECT_NEAR(a.g().country(1).productionPoints, c.ppAfter, 1e-4);
    // A unit that receives replacements loses all its action points; one that gets none keeps 2.
    EXPECT_EQ(u->actionPoints, c.strengthAfter == c.strength ? 2 : 0);
  }
}

TEST(AIReplacements, LandUnitsBelowTheFractionAreReinforcedAndShownWhenSeen) {
  struct sCase {
    float fraction;
    int strength, strengthAfter;
  };
  // Type 0 at level 1: 4 points at 1 PP each, 0.04 PP a percent; 30 a purchase.
  for (const sCase& c : {sCase{0.5f, 50, 50}, sCase{0.98f, 50, 80}, sCase{0.5f, 49, 79}, sCase{0.98f, 98, 98},
                         sCase{0.98f, 90, 100}}) {
    // Traced: 50 is not below half of 100 and is skipped, 49 gains the cap of 30 for 1.2 PP, and
    // 90 stops at 100 after 10 points.
    SCOPED_TRACE(testing::Message() << c.fraction << " " << c.strength);
    aitest::EconomyDelays delays;
    g_DelayValues[DELAY_AI_REPLACEMENT_BEFORE] = 11;
    g_DelayValues[DELAY_AI_REPLACEMENT_AFTER] = 22;
    AIGame a(12, 3, ReplacementRules(10, 30));
    a.game().controller.showActions = true;
    a.g().country(1).productionPoints = 100;
    cJednostkaLadowa* u = a.Land(1, 1, 1, c.strength);
    a.ai().BuildUnitLists();
    a.ai().ReplaceLandUnits(c.fraction);
    EXPECT_EQ(u->strength, c.strengthAfter);
    const bool bought = c.strengthAfter != c.strength;
    EXPECT_NEAR(a.g().country(1).productionPoints, 100 - 0.04 * (c.strengthAfter - c.strength), 1e-4);
    EXPECT_EQ(u->actionPoints, bought ? 0 : 3);
    // Delay 11 before and 22 after are slept only when a replacement is shown.
    EXPECT_EQ(aitest::EconomyDelays::Sleeps(), bought ? std::vector<unsigned>({11, 22}) : std::vector<unsigned>{});
  }
  // Replacements that cost nothing are not handed out.
  AIGame a(12, 3, ReplacementRules(10, 30, "0"));
  a.g().country(1).productionPoints = 100;
  cJednostkaLadowa* u = a.Land(1, 1, 1, 50);
  a.ai().BuildUnitLists();
  // A price of 0 a point means the unit at 50 gets nothing and the PP stay at 100.
  a.ai().ReplaceLandUnits(0.98f);
  EXPECT_EQ(u->strength, 50);
  EXPECT_DOUBLE_EQ(a.g().country(1).productionPoints, 100);
}

TEST(AIReplacements, FreeCommandersGoBySkillToTheStrongestUnitsWithoutOne) {
  testutil::LogCapture log;
  AIGame a;
  cJednostkaLadowa* weak = a.Land(1, 1, 1, 60);
  cJednostkaLadowa* strong = a.Land(1, 3, 1, 100);
  cJednostkaLadowa* middle = a.Land(1, 5, 1, 80);
  cJednostkaLadowa* commanded = a.Land(1, 7, 1, 100);
  // The unit already commanded by a skill 9 commander is left out of the handing out.
  unittest::UnitGame::Assign(a.g().Commander(1, 1, 0, 9, 0), commanded);
  cCommander* three = a.g().Commander(2, 1, 0, 3, 0);
  cCommander* five = a.g().Commander(3, 1, 1, 5, 0);  // of the air arm: the type is not looked at
  cCommander* one = a.g().Commander(4, 1, 0, 1, 0);
  cCommander* others = a.g().Commander(5, 2, 0, 9, 0);
  cCommander* away = a.g().Commander(6, 1, 0, 9, 0);
  away->state = cCommander::kGoingToHeadquarters;
  five->name = L"Five";
  three->name = L"Three";
  a.ai().BuildUnitLists();
  a.ai().AssignCommanders();

  // Free commanders go by skill, 5, 3 and 1, to units by strength, 100, 80 and 60; the other
  // country's commander and the one going to headquarters are passed over.
  EXPECT_EQ(strong->commander, five);
  EXPECT_EQ(middle->commander, three);
  EXPECT_EQ(weak->commander, one);
  for (cCommander* c : {five, three, one}) EXPECT_EQ(c->state, cCommander::kAssigned);
  EXPECT_EQ(five->unit, strong);
  // The new commander's unit has its commanderInRange set to -1.
  EXPECT_EQ(strong->commanderInRange, -1);
  EXPECT_EQ(others->state, cCommander::kInHeadquarters);
  EXPECT_EQ(away->unit, nullptr);
  EXPECT_EQ(log.Count(L"Five has been assigned to command " + strong->name), 1);
  EXPECT_EQ(log.Count(L"Three has been assigned to command " + middle->name), 1);

  // With every unit commanded, a free commander stays free.
  cCommander* spare = a.g().Commander(7, 1, 0, 4, 0);
  // Every unit of country 1 now has a commander, so the spare one gets no unit.
  a.ai().AssignCommanders();
  EXPECT_EQ(spare->state, cCommander::kInHeadquarters);
  EXPECT_EQ(spare->unit, nullptr);
}

TEST(AIReplacements, DamagedShipsMendOnePointWhenTheDrawAllows) {
  for (const char* chance : {"1", "0"}) {
    SCOPED_TRACE(chance);
    AIGame a(12, 3, unittest::Rules({{185, std::string(chance) + ";recovery"}}));
    auto ship = [&](int country, int hp, int maxHp) {
      auto s = std::make_unique<cJednostkaMorska>();
      s->country = country;
      s->hitPoints = hp;
      s->maxHitPoints = maxHp;
      cJednostkaMorska* raw = s.get();
      a.game().navalUnits.push_back(std::move(s));
      return raw;
    };
    cJednostkaMorska* damaged = ship(1, 3, 6);
    cJednostkaMorska* full = ship(1, 6, 6);
    cJednostkaMorska* sunkLow = ship(1, 1, 6);
    cJednostkaMorska* enemy = ship(2, 1, 6);
    // With chance "1" every damaged ship of country 1 gains one hit point, with "0" none does;
    // full ships and the enemy's are not touched.
    SeedRandom(5);
    a.ai().RepairShipsRandomly();
    const int gain = chance[0] == '1' ? 1 : 0;
    EXPECT_EQ(damaged->hitPoints, 3 + gain);
    EXPECT_EQ(sunkLow->hitPoints, 1 + gain);
    EXPECT_EQ(full->hitPoints, 6);
    EXPECT_EQ(enemy->hitPoints, 1);
  }
}
