// The line of defence on small maps: which lattice nodes face the enemy,
// the score of a path between two of them, the thinning of corners, and the
// line that a turn with a weak front leaves in the map's byte grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ai/ai_operations.h"
#include "ai_fixture.h"
#include "rules/move_path.h"
#include "shell/log_capture.h"
#include "world/map.h"

using aitest::AIGame;

namespace {

// 13 x 9: country 1 holds columns up to `border`, country 2 the rest; the
// lattice of spacing 4 has the own nodes (4,2) and (4,6) facing (8,0),
// (8,4) and (8,8). `rows` may draw water and terrain.
class LineGame : public AIGame {
public:
  explicit LineGame(std::vector<std::string> rows = std::vector<std::string>(9, std::string(13, '.')), int border = 6)
      : AIGame(13, 9) {
    for (int y = 0; y < 9; ++y) {
      for (int x = 0; x < 13; ++x) {
        g().hex(x, y).terrain = unittest::TerrainOf(rows[y][x]);
        g().hex(x, y).controller = g().hex(x, y).owner = static_cast<uint8_t>(x <= border ? 1 : 2);
      }
    }
    game().map->AllocateGridBytes();
    SetComputerMoveWalk(&WalkComputerMoveHere);
    game().controller.showActions = false;
  }
  ~LineGame() { SetComputerMoveWalk(nullptr); }
  void Groups() {
    Link({{0, 1}});
    game().controller.worldGroups.ComputeWorldLandGroups(game().cities, *game().map);
  }
  std::vector<HexCoord> Marked(uint8_t value) {
    std::vector<HexCoord> out;
    for (int y = 0; y < 9; ++y) {
      for (int x = 0; x < 13; ++x) {
        if (game().map->GetGridByte(x, y) == value) out.emplace_back(x, y);
      }
    }
    return out;
  }

private:
  aitest::AIDelays delays_{0};
};

const std::vector<HexCoord> kColumnLine = {{4, 6}, {4, 5}, {4, 4}, {4, 3}, {4, 2}};

}  // namespace

TEST(AILineOfDefence, AWeakFrontTurnLeavesTheLineJoinedOnceInTheGrid) {
  testutil::LogCapture log;
  LineGame a;
  a.City(2, 4, 1);
  a.City(10, 4, 2);
  a.Groups();
  a.Land(1, 5, 4, 10);
  a.Land(2, 9, 4, 100);
  a.Land(2, 9, 3, 100);
  a.ai().PlayTurn();

  EXPECT_EQ(log.Count(L"[AI]: C1 - Calculating line of defence..."), 1);
  // The nodes are lattice neighbours in direction 0 of (4,6): one segment,
  // the straight one, and nothing else left in the grid.
  EXPECT_EQ(a.ai().lineOfDefence, kColumnLine);
  std::vector<HexCoord> sorted(kColumnLine.rbegin(), kColumnLine.rend());
  EXPECT_EQ(a.Marked(3), sorted);
  EXPECT_TRUE(a.Marked(1).empty());
  EXPECT_TRUE(a.Marked(2).empty());
}

TEST(AILineOfDefence, AnEnemyAcrossWaterMakesNoFrontNode) {
  std::vector<std::string> rows(9, std::string(13, '.'));
  for (std::string& r : rows) r[6] = r[7] = '~';
  LineGame a(rows, 6);
  a.City(2, 4, 1);
  a.City(10, 4, 2);
  a.Groups();
  a.ai().lineOfDefence = {{0, 0}};  // an earlier turn's line goes
  a.ai().CalculateLineOfDefence();
  EXPECT_TRUE(a.ai().lineOfDefence.empty());
  EXPECT_TRUE(a.Marked(1).empty());
  EXPECT_TRUE(a.Marked(2).empty());
  EXPECT_TRUE(a.Marked(3).empty());
}

TEST(AILineOfDefence, PathScoresFavourShortPathsRoughGroundRiversTowardTheEnemyAndOwnCities) {
  struct sCase {
    const char* name;
    std::vector<HexCoord> path;
    char terrain;     // of (4,4)
    int riverSides;   // bits of (4,4)
    int city;         // controller of a city on (4,4); 0 none
    int expected;
  };
  const std::vector<HexCoord> five = {{4, 2}, {4, 3}, {4, 4}, {4, 5}, {4, 6}};
  const std::vector<HexCoord> six = {{4, 2}, {4, 3}, {5, 4}, {5, 5}, {4, 5}, {4, 6}};
  const sCase cases[] = {
      {"five hexes", five, '.', 0, 0, 0},
      {"six hexes", six, '.', 0, 0, -10},
      {"rough", five, 'r', 0, 0, 4},
      {"mountain", five, 'm', 0, 0, 4},
      {"desert", five, 'd', 0, 0, 0},
      {"river on both flagged sides", five, '.', 0b000110, 0, 12},
      {"river on an unflagged side", five, '.', 0b010000, 0, 0},
      {"own city", five, '.', 0, 1, 15},
      {"enemy city", five, '.', 0, 2, 0},
  };
  const bool flags[6] = {false, true, true, false, false, false};
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.name);
    LineGame a;
    a.g().hex(4, 4).terrain = unittest::TerrainOf(c.terrain);
    a.g().hex(4, 4).rivers = static_cast<uint8_t>(c.riverSides);
    if (c.city) a.City(4, 4, c.city);
    EXPECT_EQ(a.ai().ScoreDefencePath(c.path, 6, flags), c.expected);
  }
}

TEST(AILineOfDefence, OnlyTwoMarkedNeighboursInConsecutiveDirectionsMakeACorner) {
  struct sCase {
    std::vector<int> directions;
    bool corner;
  };
  const sCase cases[] = {{{0, 1}, true}, {{4, 5}, true}, {{5, 0}, false}, {{0, 3}, false}, {{0, 1, 2}, false}, {{2}, false}};
  for (const sCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.directions));
    LineGame a;
    for (int d : c.directions) {
      const HexCoord n = cMap::GetNeighbourCoords(4, 4, d);
      a.game().map->SetGridByte(n.first, n.second, 3);
    }
    EXPECT_EQ(IsLineCorner(*a.game().map, 4, 4), c.corner);
    HexCoord last{-1, -1};
    EXPECT_EQ(CountLineNeighbours(*a.game().map, 4, 4, last), static_cast<int>(c.directions.size()));
    // The last one in direction order.
    EXPECT_EQ(last, cMap::GetNeighbourCoords(4, 4, *std::max_element(c.directions.begin(), c.directions.end())));
  }
}

TEST(AILineOfDefence, TheBestPathGoesOverRoughGroundWhenItIsWorthTheDetour) {
  std::vector<std::string> rows(9, std::string(13, '.'));
  LineGame a(rows);
  const bool none[6] = {};
  EXPECT_EQ(a.ai().FindBestDefencePath(4, 6, 4, 2, none), kColumnLine);
  // Two rough hexes beside the column outweigh one hex more (+8 against -10
  // is not enough; three are).
  for (const HexCoord& h : {HexCoord{5, 3}, HexCoord{5, 4}, HexCoord{5, 5}}) a.g().hex(h.first, h.second).terrain = TERRAIN_ROUGH;
  const std::vector<HexCoord> path = a.ai().FindBestDefencePath(4, 6, 4, 2, none);
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), HexCoord(4, 6));
  EXPECT_EQ(path.back(), HexCoord(4, 2));
  EXPECT_GT(a.ai().ScoreDefencePath(path, 6, none), 0);
  // No way over land at all: no path.
  for (int y = 0; y < 9; ++y) a.g().hex(4, y).terrain = a.g().hex(5, y).terrain = a.g().hex(3, y).terrain = TERRAIN_WATER;
  a.g().hex(4, 6).terrain = a.g().hex(4, 2).terrain = TERRAIN_PLAIN;
  EXPECT_TRUE(a.ai().FindBestDefencePath(4, 6, 4, 2, none).empty());
}
