// Land groups of cities, the nearest city of every hex, and strategic moves.
#include <gtest/gtest.h>

#include "geo_scenario.h"
#include "shell/log_capture.h"
#include "world/topography.h"

using namespace geotest;

TEST(Topography, WorldGroupsFollowTheIslands) {
  testutil::LogCapture log;
  auto g = LoadTwoIslands();
  cGame& game = g->game();
  const TopographyGroups& groups = game.controller.worldGroups.groups;
  ASSERT_EQ(groups.size(), 2u);
  // Resource sites are in no group, though their hexes join the flood.
  EXPECT_EQ(groups.front().cities, (std::list<cCity*>{CityNamed(game, L"Alpha"), CityNamed(game, L"Aport")}));
  EXPECT_EQ(groups.back().cities, (std::list<cCity*>{CityNamed(game, L"Beta"), CityNamed(game, L"Bport")}));
  EXPECT_TRUE(AreHexesInSameLandGroup(2, 2, 3, 1));
  EXPECT_FALSE(AreHexesInSameLandGroup(1, 1, 9, 2));
  EXPECT_FALSE(AreHexesInSameLandGroup(0, 0, 1, 1));  // water has no city
  EXPECT_EQ(game.controller.worldGroups.NearestCity(10, 2), CityNamed(game, L"Beta"));
}

TEST(Topography, NearestCityTiesGoToTheCityEarlierInTheList) {
  for (bool westFirst : {true, false}) {
    SCOPED_TRACE(westFirst);
    testutil::LogCapture log;
    GeoGame g({"11111"}, {4});
    cCity& first = g.AddCity(westFirst ? L"West" : L"East", westFirst ? 0 : 4, 0, cCity::kRegular);
    g.AddCity(westFirst ? L"East" : L"West", westFirst ? 4 : 0, 0, cCity::kRegular);
    g.game().controller.AssignHexesToNearestCities();
    EXPECT_EQ(g.game().controller.worldGroups.NearestCity(2, 0), &first);  // two steps from both
    EXPECT_EQ(g.game().controller.worldGroups.NearestCity(1, 0)->name, L"West");
  }
}

TEST(Topography, StrategicMovesStayInTheSupplyCitysGroup) {
  testutil::LogCapture log;
  auto g = LoadTwoIslands();
  cGame& game = g->game();
  cCity &alpha = *CityNamed(game, L"Alpha"), &aport = *CityNamed(game, L"Aport"), &beta = *CityNamed(game, L"Beta");
  cStrategicMovesManager moves;
  moves.Init();
  moves.SetCountryGroups(1, {sTopographyGroup{{&alpha}}, sTopographyGroup{{&aport}}});
  g->hex(9, 1).controller = 1;  // Beta is now country 1's, across the sea

  const sStandIn land{1, 5.0f, 1, 0, L"Infantry", false, 1, 1};
  const sStandIn air{1, 5.0f, 1, 0, L"Fighter", true, 1, 1};
  const sStandIn unsupplied{1, 5.0f, 1, 0, L"Cut off", false, -1, -1};
  EXPECT_TRUE(moves.CanReachByStrategicMove(AsUnit(land), &alpha));
  EXPECT_FALSE(moves.CanReachByStrategicMove(AsUnit(land), &aport));  // another group of the country
  EXPECT_TRUE(moves.CanReachByStrategicMove(AsUnit(air), &beta));     // air units ignore the groups
  EXPECT_FALSE(moves.CanReachByStrategicMove(AsUnit(air), CityNamed(game, L"Bport")));  // not friendly
  EXPECT_FALSE(moves.CanReachByStrategicMove(AsUnit(unsupplied), &alpha));
  EXPECT_TRUE(moves.AreCitiesInSameGroup(1, &alpha, &alpha));
  EXPECT_FALSE(moves.AreCitiesInSameGroup(1, &alpha, &aport));

  // A neutral uses the world groups: its own island only.
  g->hex(9, 1).controller = 3;
  const sStandIn neutral{3, 5.0f, 1, 0, L"Guard", false, 8, 2};
  EXPECT_TRUE(moves.CanReachByStrategicMove(AsUnit(neutral), &beta));
  g->hex(1, 1).controller = 3;
  EXPECT_FALSE(moves.CanReachByStrategicMove(AsUnit(neutral), &alpha));
}

TEST(Topography, DestinationMarksGoOnEmptyFriendlyHexesAroundReachableCities) {
  testutil::LogCapture log;
  GeoGame g({"~~1~", "~111", "~122"}, {4, 5});
  cCity& end = g.AddCity(L"End", 3, 1, cCity::kRegular);  // on the last column
  cStrategicMovesManager moves;
  moves.Init();
  moves.SetCountryGroups(1, {sTopographyGroup{{&end}}});
  g.PutUnit(2, 1, {1, 1.0f});
  g.hex(1, 1).SetMark(0x4, 3);
  const sStandIn unit{1, 5.0f, 1, 0, L"Infantry", false, 3, 1};
  moves.MarkStrategicMoveDestinations(AsUnit(unit));
  int marked = 0;
  for (const sHex& h : g.map().hexes) {
    if (h.markBits & 32) ++marked;
  }
  EXPECT_TRUE(g.hex(3, 1).markBits & 32);
  EXPECT_FALSE(g.hex(2, 1).markBits & 32);  // occupied
  EXPECT_FALSE(g.hex(3, 2).markBits & 32);  // the enemy's
  EXPECT_FALSE(g.hex(1, 1).markBits & 0x4);  // earlier marks are cleared
  EXPECT_TRUE(g.hex(2, 0).markBits & 32);
  EXPECT_EQ(marked, 2);  // nothing else, and nothing off the map
}
