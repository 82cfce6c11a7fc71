#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "world/map.h"
#include "world_fixture.h"

namespace {

// Breadth-first hex steps from one hex to every hex of a padded window
// over the neighbour table; the padding keeps shortest paths uncut.
constexpr int kLo = -10, kHi = 22, kSide = kHi - kLo + 1;

std::vector<int> BfsFrom(int x1, int y1) {
  std::vector<int> dist(kSide * kSide, -1);
  auto at = [](int x, int y) { return (x - kLo) + (y - kLo) * kSide; };
  std::deque<HexCoord> queue{{x1, y1}};
  dist[at(x1, y1)] = 0;
  while (!queue.empty()) {
    HexCoord c = queue.front();
    queue.pop_front();
    for (int d = 0; d < 6; ++d) {
      HexCoord n = cMap::GetNeighbourCoords(c.first, c.second, d);
      if (n.first < kLo || n.first > kHi || n.second < kLo || n.second > kHi) continue;
      if (dist[at(n.first, n.second)] >= 0) continue;
      dist[at(n.first, n.second)] = dist[at(c.first, c.second)] + 1;
      queue.push_back(n);
    }
  }
  return dist;
}

TEST(HexDistance, EqualsStepsOverTheNeighbourTableInAWindow) {
  // The window starts at an odd negative column so both parities and
  // negative coordinates are covered.
  for (int x1 = -1; x1 < 11; ++x1)
    for (int y1 = -1; y1 < 11; ++y1) {
      const std::vector<int> dist = BfsFrom(x1, y1);
      for (int x2 = -1; x2 < 11; ++x2)
        for (int y2 = -1; y2 < 11; ++y2)
          ASSERT_EQ(HexDistance(x1, y1, x2, y2), dist[(x2 - kLo) + (y2 - kLo) * kSide])
              << "(" << x1 << "," << y1 << ") to (" << x2 << "," << y2 << ")";
    }
}

TEST(HexDistance, WorkedExamples) {
  struct Case { int x1, y1, x2, y2, want; };
  const Case cases[] = {
      {4, 4, 5, 4, 1}, {4, 4, 5, 5, 1}, {4, 4, 5, 3, 2}, {4, 4, 5, 6, 2}, {5, 4, 6, 3, 1},
      {5, 4, 6, 4, 1}, {5, 4, 6, 5, 2}, {0, 0, 0, 3, 3}, {0, 0, 4, 0, 4}, {5, 3, 4, 4, 2},
      {7, 7, 7, 7, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HexDistance(c.x1, c.y1, c.x2, c.y2), c.want) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
}

TEST(HexDirections, OppositeDirectionLeadsBack) {
  for (int x = -2; x < 4; ++x)
    for (int d = 0; d < 6; ++d) {
      HexCoord n = cMap::GetNeighbourCoords(x, 5, d);
      EXPECT_EQ(cMap::GetDirectionCode(x, 5, n.first, n.second), d + 1);
      HexCoord back = cMap::GetNeighbourCoords(n.first, n.second, (d + 3) % 6);
      EXPECT_EQ(back, (HexCoord{x, 5})) << "x " << x << " d " << d;
      EXPECT_EQ(cMap::GetDirectionCode(n.first, n.second, x, 5), (d + 3) % 6 + 1);
    }
}

TEST(HexDirections, CodesAndBadDirections) {
  EXPECT_EQ(cMap::GetDirectionCode(4, 4, 5, 4), 2);
  EXPECT_EQ(cMap::GetDirectionCode(4, 4, 5, 3), 0);
  EXPECT_EQ(cMap::GetDirectionCode(5, 4, 6, 3), 2);
  EXPECT_EQ(cMap::GetDirectionCode(5, 4, 6, 5), 0);
  EXPECT_EQ(cMap::GetDirectionCode(4, 4, 4, 4), 0);
  EXPECT_EQ(cMap::GetNeighbourCoords(3, 3, 6, {-7, -8}), (HexCoord{-7, -8}));
  int ox = 11, oy = 12;
  cMap::GetNeighbourCoordsOut(3, 3, -1, ox, oy);
  EXPECT_EQ(ox, 11);
  EXPECT_EQ(oy, 12);
}

TEST(MapGeometry, NeighboursAndOffMapLookups) {
  cMap map;
  worldtest::BuildMap(map, {"....", "....", "...."});
  // HasNeighbour agrees with "the neighbour's coordinates lie on the map"
  // for every hex and direction.
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 3; ++y)
      for (int d = -1; d < 7; ++d) {
        int nx = -100, ny = -100;
        cMap::GetNeighbourCoordsOut(x, y, d, nx, ny);
        const bool on = d >= 0 && d < 6 && map.IsInside(nx, ny);
        EXPECT_EQ(map.HasNeighbour(x, y, d), on) << x << "," << y << " d " << d;
        EXPECT_EQ(map.GetNeighbourHex(x, y, d) != nullptr, on);
      }
  EXPECT_TRUE(map.HasNeighbour(2, 0, 1));
  EXPECT_FALSE(map.HasNeighbour(1, 0, 1));
  sHex* first = map.GetHex(0, 0);
  EXPECT_EQ(map.GetHex(-1, 0), first);
  EXPECT_EQ(map.GetHex(4, 0), first);
  EXPECT_EQ(map.GetHex(0, 3), first);
  EXPECT_EQ(map.GetHex(3, 2), &map.hexes[11]);
}

TEST(MapPicking, EveryHexCentrePicksItsHex) {
  const int w = 9, h = 7, sw = 1024, sh = 768;
  for (float scale : {0.5f, 1.0f, 2.0f})
    for (int x = 0; x < w; ++x)
      for (int y = 0; y < h; ++y) {
        float cx, cy;
        cMap::GetHexSpriteCorner(x, y, cx, cy);
        cx += 83.5f;  // the hexagon's middle inside its sprite
        cy += 85.0f;
        // A view that puts the hex near the screen middle, slightly off.
        const float vx = cx + 37, vy = cy - 21;
        const int px = static_cast<int>(scale * (cx - vx) + sw / 2);
        const int py = static_cast<int>(scale * (cy - vy) + sh / 2);
        int gx = -1, gy = -1;
        ASSERT_TRUE(cMap::PickHexAt(px, py, vx, vy, scale, sw, sh, w, h, gx, gy));
        EXPECT_EQ(gx, x) << "scale " << scale << " hex " << x << "," << y;
        EXPECT_EQ(gy, y) << "scale " << scale << " hex " << x << "," << y;
      }
}

TEST(MapPicking, SlantedEdgesAndPointsOffTheMap) {
  // View (512, 384) at scale 1 on a 1024 x 768 screen: screen = map pixels.
  auto pick = [](int mx, int my, int& x, int& y) {
    return cMap::PickHexAt(mx, my, 512, 384, 1.0f, 1024, 768, 10, 10, x, y);
  };
  int x = -1, y = -1;
  // Column 3 (odd) hexagon's frame starts at map (249 + 30, 36).
  ASSERT_TRUE(pick(279 + 1, 36 + 98 + 5, x, y));  // upper-left corner of (3, 1)
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 0);
  ASSERT_TRUE(pick(279 + 1, 36 + 98 + 93, x, y));  // lower-left corner of (3, 1)
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 1);
  ASSERT_TRUE(pick(279 + 0, 36 + 98 + 60, x, y));  // on the line lx = 0
  EXPECT_EQ(x, 2);
  ASSERT_TRUE(pick(279 + 0, 36 + 98 + 49, x, y));  // the left tip itself
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 1);
  // Column 4 (even) is half a row lower: its upper-left corner is in (3, row).
  ASSERT_TRUE(pick(332 + 30 + 1, 36 + 49 + 98 + 5, x, y));
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 1);
  // Just above and just left of the map: no hex.
  EXPECT_FALSE(pick(100, 36 + 49 - 3, x, y));  // above even column 0
  EXPECT_FALSE(pick(29, 200, x, y));
  EXPECT_FALSE(pick(5000, 200, x, y));
}

}  // namespace
