// What the computer buys with its production points: the queue's codes and
// their prices, the decisions behind them, the new units in the pools and
// the data that would otherwise keep the phase going for ever.
#include <gtest/gtest.h>

#include <list>
#include <map>
#include <string>
#include <vector>

#include "ai/ai_economy.h"
#include "ai_economy_fixture.h"
#include "ai_fixture.h"
#include "shell/helpers.h"
#include "platform/text.h"
#include "shell/log_capture.h"
#include "units/air_unit.h"
#include "units/naval_unit.h"
#include "world/country.h"

using aitest::AIGame;

namespace {

// A country that decides nothing by itself: no research wanted, no points,
// no new unit weights.
void WantNothing(cCountry& c) {
  // Every desired tech level and every new unit weight is cleared in place through the reference,
  // so the tests that call this see only the queue entries, pending units and weights they set
  // themselves afterwards.
  for (int32_t& t : c.aiSettings.DesiredTechLevels) t = 0;
  for (int32_t& w : c.aiSettings.NewUnitPurchasePreferences) w = 0;
  c.aiSettings.DesiredStrategicMovementPoints = 0;
}

// Each bool from starts_with adds 0 or 1, so a line counts once however often the prefix recurs
// inside it; the tests compare the total with 1 or 2 to require exactly that many warnings.
long CountStartingWith(const std::vector<std::wstring>& lines, const std::wstring& prefix) {
  long n = 0;
  for (const std::wstring& l : lines) n += l.starts_with(prefix);
  return n;
}

}  // namespace

TEST(AIPurchases, TheQueueBuysWhatItCanPayAndKeepsOrDropsTheRest) {
  struct sCase {
    const char* name;
    std::list<int32_t> queue;
    double pp;
    std::list<int32_t> queueAfter;
    double ppAfter;
  };
  // Rows 86 and 87: base prices and factors of SMP, STP, AIP. Land type 0
  // costs 2 PP a point at 4 points.
  const sCase cases[] = {
      // AIP at 3 and 4, removed when 5 is more than is left.
      {"aip bought while affordable", {0}, 7, {}, 0},
      // The land unit costs 8; the SMP point 5.
      {"an unaffordable unit waits, the point behind it is bought", {5, 10}, 7, {5}, 2},
      {"a level-up or research left from last turn is dropped", {4, 2, 3}, 7, {}, 7},
      // STP: (0 / 10) * 1 + 10.
      {"sea transport not affordable is removed", {1, 1}, 9, {}, 9},
  };
  // Each case builds a fresh 12 by 3 game, so no queue, pool or point total carries over from one
  // row to the next.
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.name);
    AIGame a(12, 3, unittest::Rules({{86, "5;10;1"}, {87, "1;1;1"}}));
    cCountry& country = a.g().country(1);
    WantNothing(country);
    // With an AIP maximum of 2 the next AIP points cost 3 and then 4, the prices the first case
    // spends its 7 PP on.
    country.aipMaximum = 2;
    country.productionPoints = c.pp;
    country.aiSettings.PurchaseQueue = c.queue;
    // Slot 0 of the pending new units holds code 0 at price 8; this is what queue code 5 pays for,
    // so the second case's 7 PP cannot buy it and the entry stays queued.
    country.aiSettings.NewUnitPurchaseData[0] = {0, 8.0f};
    a.ai().BuildUnitLists();
    a.ai().MakePurchases();
    EXPECT_EQ(country.aiSettings.PurchaseQueue, c.queueAfter);
    EXPECT_DOUBLE_EQ(country.productionPoints, c.ppAfter);
    // No case may add a land unit, since code 5 is either left waiting or absent from the queue.
    EXPECT_TRUE(a.game().reservePool.empty());
  }
  // The points themselves: AIP at 3 and 4, then the SMP point at 2.
  AIGame a(12, 3, unittest::Rules({{86, "2;10;1"}, {87, "1;1;1"}}));
  cCountry& country = a.g().country(1);
  WantNothing(country);
  country.aipMaximum = 2;
  country.amphibiousInvasionPoints = 1;
  country.productionPoints = 9;
  country.aiSettings.PurchaseQueue = {0, 10};
  // Traced: 9 PP pays 3 and then 4 for two AIP, raising the maximum 2 to 4 and the invasion points
  // 1 to 3, and the last 2 pay the SMP point, leaving 0 with the queue emptied.
  a.ai().MakePurchases();
  EXPECT_EQ(country.aipMaximum, 4);
  EXPECT_EQ(country.amphibiousInvasionPoints, 3);
  EXPECT_EQ(country.smpMaximum, 1);
  EXPECT_EQ(country.strategicMovementPoints, 1);
  EXPECT_DOUBLE_EQ(country.productionPoints, 0);
  EXPECT_TRUE(country.aiSettings.PurchaseQueue.empty());
}

TEST(AIPurchases, AnotherPlannerPutsItsPurchaseFirst) {
  AIGame a(12, 3, unittest::Rules({{86, "5;10;1"}, {87, "1;1;1"}}));
  cCountry& country = a.g().country(1);
  WantNothing(country);
  country.productionPoints = 10;
  country.aiSettings.PurchaseQueue = {10};
  a.ai().QueuePurchaseFirst(cCountryAI::kBuySTP);
  // A code that is not a purchase code is not queued: after both calls the queue holds only the
  // sea transport code ahead of the earlier SMP entry.
  a.ai().QueuePurchaseFirst(42);
  EXPECT_EQ(country.aiSettings.PurchaseQueue, (std::list<int32_t>{1, 10}));
  // Sea transport costs 10 under these rows and takes all 10 PP, so the SMP entry behind it cannot
  // be paid and the SMP maximum stays 0.
  a.ai().MakePurchases();
  EXPECT_EQ(country.seaTransportPoints, 10);
  EXPECT_EQ(country.smpMaximum, 0);
}

TEST(AIPurchases, PricesOfNothingAndUnitsWithoutTheirKindEndThePhaseWithAWarning) {
  struct sCase {
    const char* name;
    std::map<int, std::string> rows;
    std::list<int32_t> queue;
    int desiredSmp;
    sAiPurchaseData pending;
    const wchar_t* warning;
  };
  const sCase cases[] = {
      {"free sea transport", {{86, "5;0;1"}, {87, "1;0;1"}}, {1}, 0, {0, 8.0f}, L"WARNING: sea transport of C1"},
      {"free strategic moves wanted", {{86, "0;10;1"}, {87, "0;1;1"}}, {}, 3, {0, 8.0f},
       L"WARNING: a strategic movement point of C1"},
      {"a free unit", {}, {5}, 0, {0, 0.0f}, L"WARNING: a new unit of C1"},
      {"a unit code without its unit", {}, {5}, 0, {99, -1.0f}, L"WARNING: C1 has purchase code 5 queued"},
      {"a ship in the land pair", {}, {5}, 0, {41, 1.0f}, L"WARNING: C1 has purchase code 5 queued"},
  };
  // In every row the 50 PP stay untouched and the queue ends empty, so a free or broken purchase
  // is dropped instead of being bought or tried again, and exactly one warning with the row's
  // prefix must be logged.
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.name);
    testutil::LogCapture log;
    AIGame a(12, 3, unittest::Rules(c.rows));
    cCountry& country = a.g().country(1);
    WantNothing(country);
    country.productionPoints = 50;
    // Only the second row wants strategic movement points, and its rows price them at 0; the other
    // rows want none, so their warning comes from the queue or the pending unit.
    country.aiSettings.DesiredStrategicMovementPoints = c.desiredSmp;
    country.aiSettings.PurchaseQueue = c.queue;
    country.aiSettings.NewUnitPurchaseData[0] = c.pending;
    a.ai().MakePurchases();
    EXPECT_DOUBLE_EQ(country.productionPoints, 50);
    EXPECT_TRUE(country.aiSettings.PurchaseQueue.empty());
    EXPECT_TRUE(a.game().reservePool.empty());
    EXPECT_EQ(CountStartingWith(log.Lines(), c.warning), 1);
  }
}

TEST(AIPurchases, TheWeightsChooseTheNewUnitWhichWaitsInItsPoolReadyAndPaid) {
  struct sCase {
    int weight;     // the only weight above 0
    int type;       // what is bought
    float price;    // rows 79 x 9, 14 x 81, 85
  };
  for (const sCase& c : {sCase{3, 3, 15.0f}, sCase{7, 20, 10.0f}, sCase{12, 42, 40.0f}}) {
    SCOPED_TRACE(c.weight);
    AIGame a;
    cCountry& country = a.g().country(1);
    WantNothing(country);
    // Every name slot reads "Inf", so whichever type is drawn, its name must end with " Inf".
    for (int slot = 0; slot < cCountry::kUnitNameSlots; ++slot) country.SetUnitName(slot, L"Inf");
    country.aiSettings.NewUnitPurchasePreferences[c.weight] = 1;
    // One unit and a little: the second draw finds the same and waits.
    country.productionPoints = c.price + 1;
    // A fixed seed makes the weight draw and the ordinal in the new unit's name repeat from run to
    // run.
    SeedRandom(7);
    a.ai().MakePurchases();
    // Types below 20 use slot 0, those from 20 to 39 slot 1 and the rest slot 2: type 3 gives slot
    // 0 and queue code 5, 20 gives 6 and 42 gives 7.
    const int slot = c.type < 20 ? 0 : c.type < 40 ? 1 : 2;
    EXPECT_EQ(country.aiSettings.NewUnitPurchaseData[slot].code, c.type);
    EXPECT_FLOAT_EQ(country.aiSettings.NewUnitPurchaseData[slot].value, c.price);
    EXPECT_EQ(country.aiSettings.PurchaseQueue, std::list<int32_t>{5 + slot});
    // The price is a float taken from a double total, so 1 PP is compared within a tolerance.
    EXPECT_NEAR(country.productionPoints, 1.0, 1e-4);
    // A ship goes to the naval reserve pool with full hit points and the newest naval id; it is
    // checked there and the land checks are skipped.
    if (slot == 2) {
      ASSERT_EQ(a.game().navalReservePool.size(), 1u);
      const cJednostkaMorska& s = *a.game().navalReservePool[0];
      EXPECT_EQ(s.type, c.type);
      EXPECT_EQ(s.country, 1);
      EXPECT_EQ(s.id, a.game().lastNavalUnitId);
      EXPECT_EQ(s.hitPoints, 5);
      EXPECT_EQ(s.maxHitPoints, 5);
      EXPECT_TRUE(s.inReserve && s.canBeRepaired && !s.fleet);
      EXPECT_EQ(s.availableInTurns, 0);
      continue;
    }
    ASSERT_EQ(a.game().reservePool.size(), 1u);
    const cJednostka& u = *a.game().reservePool[0];
    EXPECT_EQ(u.type, c.type);
    EXPECT_EQ(u.country, 1);
    EXPECT_EQ(u.level, 1);
    // A slot 0 unit starts at strength 100 and a slot 1 unit at 10.
    EXPECT_EQ(u.strength, slot == 0 ? 100 : 10);
    EXPECT_TRUE(u.inReserve);
    EXPECT_EQ(u.availableInTurns, 0);
    EXPECT_EQ(u.supply, 10);
    EXPECT_EQ(u.visibility, 0);
    // (-1, -1) keeps the reserve unit off the map until it is placed.
    EXPECT_EQ(std::make_pair(u.x, u.y), std::make_pair(-1, -1));
    // "NNth name": a number 10 to 99 as an ordinal before the country's name
    // of the type.
    ASSERT_GE(u.name.size(), 3u);
    // The first two characters must parse as the ordinal, and the whole name must equal what
    // NumberedUnitName makes from it.
    const int number = std::stoi(u.name.substr(0, 2));
    EXPECT_TRUE(number >= 10 && number <= 99) << number;
    EXPECT_EQ(u.name, country.NumberedUnitName(number, c.type));
    EXPECT_TRUE(u.name.ends_with(L" Inf")) << text::WideToUtf8(u.name);
  }
}

TEST(AIPurchases, TheCategoryDrawFollowsTheWeightsAndNoWeightsBuyNothing) {
  AIGame a;
  cCountry& country = a.g().country(1);
  WantNothing(country);
  country.aiSettings.NewUnitPurchasePreferences[3] = 1;
  SeedRandom(11);
  // With a single weight above 0, all 200 draws must return that category.
  for (int i = 0; i < 200; ++i) ASSERT_EQ(a.ai().DrawUnitPurchaseCategory(), 3);
  // Two weights 1 and 3: about a quarter each way.
  country.aiSettings.NewUnitPurchasePreferences[3] = 0;
  country.aiSettings.NewUnitPurchasePreferences[0] = 1;
  country.aiSettings.NewUnitPurchasePreferences[13] = 3;
  int first = 0;
  // Weights 1 and 3 give category 0 a quarter of the draws: 1000 of 4000, with a standard
  // deviation near 27, so the allowed 120 is about four and a half deviations.
  for (int i = 0; i < 4000; ++i) {
    const int k = a.ai().DrawUnitPurchaseCategory();
    ASSERT_TRUE(k == 0 || k == 13) << k;
    first += k == 0;
  }
  EXPECT_NEAR(first, 1000, 120);

  testutil::LogCapture log;
  for (int32_t& w : country.aiSettings.NewUnitPurchasePreferences) w = 0;
  EXPECT_EQ(a.ai().DrawUnitPurchaseCategory(), -1);
  country.productionPoints = 1000;
  a.ai().MakePurchases();
  EXPECT_TRUE(a.game().reservePool.empty());
  EXPECT_TRUE(country.aiSettings.PurchaseQueue.empty());
  EXPECT_DOUBLE_EQ(country.productionPoints, 1000);
  // The capture starts before the direct draw, so that draw logs one error line and MakePurchases
  // the other, and nothing is bought or queued.
  EXPECT_EQ(CountStartingWith(log.Lines(), L"Error in determining purchase. Random no = "), 2);
}

TEST(AIPurchases, TheStructureLevelsUpTheLevelBelowTheOneTooFewHold) {
  struct sCase {
    const char* name;
    int counts[3];  // units at levels 1, 2, 3
    int expectLevel;  // of the unit chosen; 0 none
  };
  const sCase cases[] = {
      {"level 3 missing", {5, 5, 0}, 2},
      {"as wanted", {1, 2, 3}, 0},
      {"level 2 and 3 missing", {5, 0, 0}, 1},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.name);
    AIGame a(12, 3);
    cCountry& country = a.g().country(1);
    country.techLevel[0] = 3;
    country.productionPoints = 1000;
    // The shares go to five levels, but with tech level 3 only levels 1 to 3 hold units here.
    const int shares[5] = {10, 20, 30, 20, 10};
    std::copy(std::begin(shares), std::end(shares), country.aiSettings.DesiredLandForcesStructure);
    // x walks the 12 by 3 map row by row, x % 12 across and x / 12 down; the largest case places
    // 10 units.
    int x = 0;
    for (int level = 1; level <= 3; ++level) {
      for (int n = 0; n < c.counts[level - 1]; ++n) {
        cJednostkaLadowa* u = a.Land(1, x % 12, x / 12);
        u->level = level;
        ++x;
      }
    }
    a.ai().BuildUnitLists();
    cJednostkaLadowa* chosen = a.ai().FindLandUnitToLevelUpByStructure();
    EXPECT_EQ(chosen ? chosen->level : 0, c.expectLevel);
    if (!chosen) continue;
    // Bought through the queue: the unit rises a level and the country pays.
    aitest::EconomyDelays delays;
    WantNothing(country);
    country.techLevel[0] = 3;
    // The cost is read before the purchase raises the level, and the 1000 PP must fall by exactly
    // that amount.
    const float cost = chosen->GetLevelUpCost();
    sAIPurchaseChoice choice;
    a.ai().DecidePurchase(choice);
    EXPECT_EQ(choice.landUnit, chosen);
    // DecidePurchase must pick the same unit the structure search found, and ExecutePurchase must
    // report success.
    EXPECT_TRUE(a.ai().ExecutePurchase(choice));
    EXPECT_EQ(chosen->level, c.expectLevel + 1);
    EXPECT_NEAR(country.productionPoints, 1000.0 - cost, 1e-3);
  }
}

TEST(AIPurchases, ResearchIsNeverTheDoctrineAndStopsByProgress) {
  struct sCase {
    int progress, investments, level;  // of artillery; 10 points a level
    int expect;
  };
  const sCase cases[] = {
      {0, 2, 0, 0}, {0, 3, 0, -1}, {3, 1, 0, 0}, {3, 2, 0, -1}, {6, 0, 0, 0},
      {6, 1, 0, -1}, {8, 0, 0, -1}, {0, 0, 2, -1},  // the wanted level reached
  };
  for (const sCase& c : cases) {
    // Read across the rows, progress plus three per investment is 6 or less where artillery is
    // still chosen and 8 or more where the choice is -1, as it is once the level reaches the
    // wanted 2.
    SCOPED_TRACE(testing::Message() << c.progress << " " << c.investments << " " << c.level);
    AIGame a;
    cCountry& country = a.g().country(1);
    const int wanted[7] = {2, 0, 5, 0, 0, 0, 0};  // the doctrine wanted, never bought
    std::copy(std::begin(wanted), std::end(wanted), country.aiSettings.DesiredTechLevels);
    country.techProgress[0] = c.progress;
    country.techInvestment[0] = c.investments;
    country.techLevel[0] = c.level;
    EXPECT_EQ(a.ai().ChooseTechToResearch(), c.expect);
  }
  // A technology that needs no points a level is never chosen; the next one is.
  AIGame a(12, 3, unittest::Rules({{88, "Research points;0;10;10;10;10;10;20"}}));
  cCountry& country = a.g().country(1);
  const int wanted[7] = {2, 1, 0, 0, 0, 0, 0};
  std::copy(std::begin(wanted), std::end(wanted), country.aiSettings.DesiredTechLevels);
  EXPECT_EQ(a.ai().ChooseTechToResearch(), 1);
  // Bought: one investment at the full price (row 90), the code gone.
  country.productionPoints = 5;
  for (int32_t& w : country.aiSettings.NewUnitPurchasePreferences) w = 0;
  // The wish moves from index 1 to index 3, the technology whose investment is then bought.
  country.aiSettings.DesiredTechLevels[1] = 0;
  country.aiSettings.DesiredTechLevels[3] = 1;
  a.ai().MakePurchases();
  EXPECT_EQ(country.techInvestment[3], 3);
  // The investment takes 3 of the 5 PP, leaving 2.
  EXPECT_DOUBLE_EQ(country.productionPoints, 2);
}
