// The city record: sieges, free hexes, the surrender test and the fixture's
// cities with their graphs.
#include <gtest/gtest.h>

#include "geo_scenario.h"
#include "shell/helpers.h"
#include "shell/log_capture.h"

using namespace geotest;

namespace {

// The neighbours of the odd column (1, 1) in a 3 x 3 map, by direction.
constexpr int kAround[6][2] = {{1, 0}, {2, 0}, {2, 1}, {1, 2}, {0, 1}, {0, 0}};

}  // namespace

TEST(City, IsBesiegedOnlyWhenEnemiesAndWaterSurroundIt) {
  struct sCase {
    bool defender;
    const char* around;  // per direction: E enemy unit, F other unit, '.' empty land, '~' empty water
    bool besieged;
  };
  const sCase cases[] = {
      {true, "EE~~~~", true},  {true, "EEEEEE", true}, {true, "E~~~~~", false}, {true, "EE.~~~", false},
      {true, "EEF~~~", false}, {false, "EE~~~~", false},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.around);
    testutil::LogCapture log;
    GeoGame g({"111", "111", "111"}, {4, 5, 0});
    g.War(1, 2);
    cCity& city = g.AddCity(L"Keep", 1, 1, cCity::kRegular);
    if (c.defender) g.PutUnit(1, 1, {1, 5.0f});
    for (int d = 0; d < 6; ++d) {
      const int x = kAround[d][0], y = kAround[d][1];
      if (c.around[d] == '~') g.hex(x, y).terrain = TERRAIN_WATER;
      if (c.around[d] == 'E') g.PutUnit(x, y, {2, 3.0f});
      if (c.around[d] == 'F') g.PutUnit(x, y, {3, 3.0f});
    }
    EXPECT_EQ(city.IsBesieged(), c.besieged);
  }
}

TEST(City, FreeHexForAUnitIsTheCityThenTheFirstFriendlyEmptyNeighbour) {
  testutil::LogCapture log;
  GeoGame g({"121", "111", "111"}, {4, 5, 1});
  cCity& city = g.AddCity(L"Keep", 1, 1, cCity::kRegular);
  EXPECT_EQ(city.FindFreeHexForUnit(3), std::make_pair(1, 1));  // an ally's city
  g.PutUnit(1, 1, {1, 5.0f});
  // North (1, 0) is the enemy's; north-east (2, 0) comes next.
  EXPECT_EQ(city.FindFreeHexForUnit(1), std::make_pair(2, 0));
  for (int d = 1; d < 6; ++d) g.PutUnit(kAround[d][0], kAround[d][1], {1, 1.0f});
  EXPECT_EQ(city.FindFreeHexForUnit(1), std::make_pair(-1, -1));
  EXPECT_FALSE(city.AreAllLandNeighboursOccupied());  // the enemy's hex is empty
  g.PutUnit(1, 0, {2, 1.0f});
  EXPECT_TRUE(city.AreAllLandNeighboursOccupied());
}

TEST(City, SiegeRatioBranchesDoNotJoinAtOne) {
  // Only the strength ratio counts: base, commanders, supply and air are 0.
  struct sCase {
    float attackers, defender;
    int level;
    int levelAfter;  // -1: surrendered
    bool warned;
  };
  const sCase cases[] = {
      {999.0f, 1000.0f, 1, -1, false},  // t just below 1: almost R2, the check succeeds
      {999.0f, 1000.0f, 2, 1, false},
      {1000.0f, 1000.0f, 1, 1, false},  // t = 1: the term is 0
      {1000.0f, 0.0f, 1, 1, true},      // no defender strength: the term counts as 0
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.attackers / (c.defender ? c.defender : 1.0f));
    testutil::LogCapture log;
    GeoGame g({"~1~", "~1~", "~~~"}, {4, 5});
    g.game().rules = RulesWith("10;1;1;1;1;2;2", "0;0.5;0;0;0;1;1");
    g.War(1, 2);
    cCity& city = g.AddCity(L"Keep", 1, 1, cCity::kRegular);
    g.PutUnit(1, 1, {1, c.defender, c.level, 0, L"Defender"});
    g.PutUnit(1, 0, {2, c.attackers / 2, 1, 0, L"A"});
    g.hex(1, 2).terrain = TERRAIN_PLAIN;
    g.PutUnit(1, 2, {2, c.attackers / 2, 1, 0, L"B"});
    // A seed whose first draw (1..1000) lies below the chance of t = 0.999.
    uint32_t seed = 1;
    for (;; ++seed) {
      SeedRandom(seed);
      if (RandomInt(1, 1000) < 400) break;
    }
    SeedRandom(seed);
    std::wstring report;
    city.ResolveSiege(report);
    if (c.levelAfter < 0) {
      EXPECT_EQ(StandIns().killed, std::vector<std::wstring>{L"Defender"});
      EXPECT_EQ(g.hex(1, 1).unit, nullptr);
    } else {
      EXPECT_TRUE(StandIns().killed.empty());
      EXPECT_EQ(StandIns().onHex[std::make_pair(1, 1)].level, c.levelAfter);
    }
    EXPECT_EQ(testutil::AnyLineStartsWith(log.Lines(), L"WARNING: the defender of Keep has no strength"), c.warned);
  }
}

TEST(City, BombardmentTakesAtMostTheProductionLeft) {
  testutil::LogCapture log;
  GeoGame g({"1"}, {4});
  cCity& city = g.AddCity(L"Works", 0, 0, cCity::kRegular);
  city.productionPoints = 2.5f;
  // Die 6 takes 15 % of 5 x 100: 75, capped at the 2 whole points left.
  sRulesConstants rules = RulesWith("Strategic bombing;0;0;5;5;10;15", "Strategic bombing;15;15;15;15;15;15");
  EXPECT_EQ(city.TakeBombardmentLoss(100, 4, rules), 2);
  EXPECT_FLOAT_EQ(city.productionPoints, 0.5f);
  EXPECT_EQ(city.bombardmentLosses, 2);
  EXPECT_EQ(city.TakeBombardmentLoss(0, 0, rules), 0);  // a damaged ship bombs with base 0
  city.productionPoints = 15.0f;
  std::wstring losses;
  EXPECT_EQ(city.TakeNuclearStrike(g.game().rules, losses), 7);  // half, truncated
  EXPECT_FLOAT_EQ(city.productionPoints, 8.0f);
  EXPECT_EQ(cCity::BombardmentColumn(-1.0f, 3, 1), -2);
  EXPECT_EQ(cCity::BombardmentColumn(0.5f, 5, 0), 4);
  EXPECT_EQ(cCity::BombardmentColumn(1.2f, 0, 9), -4);
}

TEST(City, TypeTextsAndSurrenderTest) {
  testutil::LogCapture log;
  auto g = LoadTwoIslands();
  cGame& game = g->game();
  cCity* beta = CityNamed(game, L"Beta");
  ASSERT_NE(beta, nullptr);
  cCity odd(*beta);
  odd.type = 7;
  EXPECT_EQ(odd.GetTypeText(), L"error:_city_of_unknown_type!");
  EXPECT_EQ(CityNamed(game, L"Bport")->GetSeaNodeId(), 5);
  EXPECT_EQ(beta->GetSeaNodeId(), -1);

  EXPECT_FALSE(game.GetCountry(2)->HasLostAllVictoryCities());
  g->hex(9, 1).controller = 1;  // Beta falls
  EXPECT_TRUE(game.GetCountry(2)->HasLostAllVictoryCities());
  EXPECT_FALSE(game.GetCountry(3)->HasLostAllVictoryCities());  // at peace
  game.GetCountry(2)->politicalStrength = -1;
  EXPECT_FALSE(game.GetCountry(2)->HasLostAllVictoryCities());  // the dummy never surrenders
}

TEST(GeoFixture, TwoIslandsLoadTheirCitiesAndBothGraphs) {
  testutil::LogCapture log;
  auto g = LoadTwoIslands();
  cGame& game = g->game();
  ASSERT_EQ(game.cities.size(), 5u);
  ASSERT_EQ(game.seaGraph.GetNodeCount(), 5);
  EXPECT_EQ(game.seaGraph.nodes[2].name, L"Alpha");
  EXPECT_EQ(game.seaGraph.nodes[4].name, L"Bport");
  EXPECT_EQ(game.seaGraph.nodes[4].portSize, 4);
  EXPECT_EQ(game.seaGraph.FindAdjacentSeaZone(4), 2);
  ASSERT_EQ(game.cityGraph.GetNodeCount(), 4);  // the resource site has no node
  EXPECT_EQ(CityNamed(game, L"Amine")->graphNode, -1);

  cCity &alpha = *CityNamed(game, L"Alpha"), &aport = *CityNamed(game, L"Aport"), &bport = *CityNamed(game, L"Bport"),
        &beta = *CityNamed(game, L"Beta");
  EXPECT_EQ(alpha.GetHopsTo(aport), 1);
  EXPECT_EQ(alpha.GetHopsTo(bport), -1);  // only the sea links the islands
  EXPECT_EQ(bport.GetHopsTo(beta), 1);
  EXPECT_FALSE(game.cityGraph.HasSeaConnectionToFriendlyCity(aport.graphNode, 3));
  std::list<int> route;
  EXPECT_TRUE(game.seaGraph.FindSeaRoute(3, 5, 1, false, route));
  EXPECT_EQ(route, (std::list<int>{3, 1, 2, 5}));
}
