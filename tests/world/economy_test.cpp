#include <gtest/gtest.h>

#include "game_fixture.h"
#include "shell/helpers.h"
#include "shell/log_capture.h"

namespace {

using worldtest::TestGame;

// The fixture's rules: occupied x0.5, annexed x1.0, share x0.5 (row 115);
// upkeep 0.1 per strength point (row 136); 10 research points a level and
// level 5 at most, the nuclear field 20 points and level 1 (rows 88, 89).
TEST(Economy, ProductionCountsEachCityInOneClass) {
  testutil::LogCapture log;
  TestGame tg({{1}, {1}, {2}}, {"....", "....", "...."});
  tg.AddCity(0, 0, cCity::kResources, 7, 1, 2, 2);       // resources held by 1
  tg.AddCity(1, 0, cCity::kResources, 100, 2, 2, 2);     // someone else's resources: nowhere
  tg.AddCity(2, 0, cCity::kRegularSupply, 10, 1, 1, 1);  // own
  tg.AddCity(3, 0, cCity::kPort, 20, 1, 3, 3);           // occupied
  tg.AddCity(0, 1, cCity::kRegular, 40, 1, 1, 3);        // annexed from 3
  tg.AddCity(1, 1, cCity::kRegular, 60, 2, 2, 3);        // annexed by the ally 2 from 3
  tg.AddCity(2, 1, cCity::kRegular, 1000, 3, 3, 3);      // the enemy's own
  cRelations& r = tg.game().relations;
  r.ChangeLosses(1, 3, 1);
  r.ChangeLosses(2, 3, 3);
  r.UpdateLossesShares();  // country 1 dealt a quarter of the losses against 3
  cCountry& c = tg.country(1);
  c.productionPoints = 1;
  sReportText report;
  c.CalculateProduction(report);
  // 7 + 10 + 20*0.5 + 40*1.0 + 0.25*40*0.5 + 0.25*60*0.5 = 79.5
  EXPECT_DOUBLE_EQ(c.productionPoints, 1 + 79.5);
  EXPECT_NE(report.body.find(L"Resources: 7.0 PP\nOwn cities: 10.0 PP\nOccupied cities: 10.0 PP\n"
                             L"Annexed cities: 40.0 PP\nShare from annexed cities: 12.5 PP\n\nTotal production: 79.5 PP"),
            std::wstring::npos)
      << report.body;
}

TEST(Economy, ModifiersAndDifficultyOnlyForHumans) {
  struct Case {
    bool human;
    int difficulty;
    float unrest, warEconomy;
    double collected;
  } cases[] = {{true, 2, 0, 100, 10}, {true, 4, 0, 100, 20}, {true, 0, 0, 100, 5}, {true, 1, 0, 100, 7.5},
               {true, 3, 0, 100, 15},  {false, 4, 0, 100, 10}, {false, 0, 50, 80, 4}};
  for (const Case& k : cases) {
    TestGame tg(std::vector<worldtest::sCountrySpec>(1, worldtest::sCountrySpec{1}));
    tg.AddCity(0, 0, cCity::kRegularSupply, 10, 1, 1, 1);
    cCountry& c = tg.country(1);
    c.humanControlled = k.human;
    c.difficulty = k.difficulty;
    c.socialUnrest = k.unrest;
    c.warEconomy = k.warEconomy;
    sReportText report;
    c.CalculateProduction(report);
    EXPECT_NEAR(c.productionPoints, k.collected, 1e-4) << k.human << " " << k.difficulty;
  }
}

TEST(Economy, UpkeepCanLeaveProductionNegative) {
  cCountry c;
  c.name = L"X";
  c.rules = worldtest::FixtureRules();
  c.productionPoints = 2.0;
  c.unitUpkeepCostModifier = 2.0f;
  sReportText report;
  c.PayUpkeepForStrengths({10.0f, 5.0f}, {5.0f}, &report);
  EXPECT_NEAR(c.productionPoints, 2.0 - 20 * 0.1 * 2.0 - 0.0, 1e-4);  // 2 - 4 = -2
  EXPECT_LT(c.productionPoints, 0.0);
  EXPECT_EQ(report.headline, L"unit_upkeep_summary_for_X");
  EXPECT_EQ(report.body, L"total_units'_strength:_20.00total_upkeep:_4.00pp_after_upkeep_substraction:_-2.00current_pp:_-2.00");
  c.PayUpkeepForStrengths({}, {}, nullptr);  // nothing to pay, no report
  EXPECT_NEAR(c.productionPoints, -2.0, 1e-4);
}

TEST(Economy, ResearchWithSeededDice) {
  cCountry c;
  c.name = L"X";
  c.rules = worldtest::FixtureRules();
  c.techInvestment[0] = 1;  // artillery: one die, 10 points a level
  c.techProgress[0] = 0;
  c.techInvestment[1] = 0;  // tanks: nothing invested
  c.techLevel[3] = 5;       // aircraft at the top
  c.techInvestment[3] = 4;
  c.techInvestment[4] = 4;  // submarines: four dice reach a level only from 6 points on
  c.techProgress[4] = 6;
  c.techInvestment[6] = 0;  // nuclear below its top level, no investment

  SeedRandom(12345);
  const int die = RollDiceSum(1, 1, 6);
  const int four = RollDiceSum(4, 1, 6);
  SeedRandom(12345);
  sReportText report;
  c.CalculateResearch(report);
  EXPECT_EQ(report.headline, L"monthly_research_report_for_X");
  EXPECT_EQ(c.techProgress[0], die);
  EXPECT_EQ(c.techLevel[0], 0);
  const int eta = static_cast<int>((10 - die) / 3.5 + 0.5);
  EXPECT_NE(report.body.find(L"artillery:_progress_increased_from_0_to_" + std::to_wstring(die) +
                             L"._estimated_completion_time:_" + std::to_wstring(eta) + L"_months."),
            std::wstring::npos)
      << report.body;
  EXPECT_NE(report.body.find(L"tanks:_no_investments."), std::wstring::npos);
  EXPECT_NE(report.body.find(L"aircrafts:_maximum_level_reached."), std::wstring::npos);
  EXPECT_EQ(c.techInvestment[3], 4);
  ASSERT_GE(6 + four, 10);
  EXPECT_EQ(c.techLevel[4], 1);
  EXPECT_EQ(c.techInvestment[4], 0);
  EXPECT_EQ(c.techProgress[4], 0);
  EXPECT_NE(report.body.find(L"submarines:_level_1_reached!"), std::wstring::npos);
  EXPECT_NE(report.body.find(L"nuclear_bomb:_no_investments."), std::wstring::npos);
  EXPECT_EQ(c.nuclearBombs, 0);
  EXPECT_EQ(c.techLevel[2], 0);  // the doctrine is not researched

  // At the top nuclear level a bomb comes every month without research.
  c.techLevel[6] = 1;
  c.CalculateResearch(report);
  c.CalculateResearch(report);
  EXPECT_EQ(c.nuclearBombs, 2);
  EXPECT_NE(report.body.find(L"nuclear_bomb:__X_aquires_new_nuclear_bomb."), std::wstring::npos);
}

TEST(Economy, DoctrineRisesSeveralLevelsInOneMonthButNeverPastFive) {
  cCountry c;
  c.techLevel[2] = 0;
  const int months[5] = {1, 1, 2, 9, 9};
  std::copy(months, months + 5, c.doctrineLevelMonths);
  std::vector<std::wstring> news;
  c.CheckDoctrineLevelUp(news);
  EXPECT_EQ(c.techLevel[2], 2);
  EXPECT_TRUE(news.empty()) << "a computer country is told nothing";
  c.humanControlled = true;
  c.CheckDoctrineLevelUp(news);
  EXPECT_EQ(c.techLevel[2], 3);
  EXPECT_EQ(news.size(), 1u);
  c.techLevel[2] = 5;
  c.CheckDoctrineLevelUp(news);
  EXPECT_EQ(c.techLevel[2], 5);
  EXPECT_EQ(news.size(), 1u);
}

}  // namespace
