// The outward searches from a hex give what the walk without a visited set
// gave: the first empty coastal hex and the first of the weakest enemies.
#include <gtest/gtest.h>

#include <deque>
#include <random>

#include "geo_fixture.h"
#include "shell/log_capture.h"

using namespace geotest;

namespace {

// The walk as first written: every hex queued once per way of reaching it.
template <typename Test>
void WalkWithoutVisitedSet(cMap& map, int x, int y, int distance, Test&& test) {
  // The queue starts at the start hex with no visited set, so a hex reachable by several outward
  // paths is queued and tested once per path; only the order of the first match matters to the
  // searches checked here.
  std::deque<std::pair<int, int>> queue{{x, y}};
  while (!queue.empty()) {
    auto [hx, hy] = queue.front();
    queue.pop_front();
    // The test runs when a hex leaves the queue, before the distance check. A hex at exactly
    // `distance` still queues its neighbours, so hexes one step beyond `distance` get tested too.
    if (test(*map.GetHex(hx, hy))) return;
    const int here = HexDistance(hx, hy, x, y);
    if (here > distance) continue;
    for (int d = 0; d < 6; ++d) {
      sHex* n = map.GetNeighbourHex(hx, hy, d);
      // Only land neighbours strictly farther from the start are queued, so each path moves
      // outward and the walk ends. The start hex itself is tested even when it is water.
      if (n && n->IsLand() && HexDistance(n->x, n->y, x, y) > here) queue.emplace_back(n->x, n->y);
    }
  }
}

// Controller 0 never qualifies; any other controller does when it is the country itself, an ally,
// or at war with it.
bool FriendOrEnemy(cGame& game, int country, int controller) {
  return controller != 0 && (controller == country || game.GetCountry(country)->IsAlliedWith(controller) ||
                             game.relations.IsAtWar(controller, country));
}

}  // namespace

TEST(HexSearch, OutwardSearchesFindWhatTheUnrememberedWalkFound) {
  testutil::LogCapture log;
  // A fixed seed makes any failing round repeat with the same map.
  std::mt19937 rng(8);
  for (int round = 0; round < 40; ++round) {
    GeoGame g(std::vector<std::string>(9, std::string(9, '.')), {4, 5, 1, 0});
    g.War(1, 2);
    cGame& game = g.game();
    for (sHex& h : g.map().hexes) {
      // About four hexes in five become land; controllers run from 0 to 4 and sea nodes are 1 or
      // 2.
      h.terrain = rng() % 5 ? TERRAIN_PLAIN : TERRAIN_WATER;
      h.controller = static_cast<uint8_t>(rng() % 5);
      h.coastal = rng() % 2;
      h.seaNode = static_cast<uint16_t>(1 + rng() % 2);
      if (h.IsLand() && rng() % 3 == 0) g.PutUnit(h.x, h.y, {static_cast<int>(1 + rng() % 4), float(rng() % 4)});
    }
    for (int country : {1, 2}) {
      // Distances run from 0 to 4, so a search can reach from just the start hex out to the 9 by 9
      // map's edge.
      const int sx = static_cast<int>(rng() % 9), sy = static_cast<int>(rng() % 9), dist = static_cast<int>(rng() % 5);
      SCOPED_TRACE(testing::Message() << "round " << round << " country " << country);

      int wantX = -1, wantY = -1;
      // The reference for the coastal search stops at the first land hex in walk order that is
      // empty, coastal, on sea node 1 and held by a friend or enemy.
      WalkWithoutVisitedSet(g.map(), sx, sy, dist, [&](const sHex& h) {
        if (!h.IsLand() || h.unit || h.seaNode != 1 || !h.coastal || !FriendOrEnemy(game, country, h.controller))
          return false;
        wantX = h.x;
        wantY = h.y;
        return true;
      });
      int x = -1, y = -1;
      // Both the return value and the coordinates must agree; when nothing matches, x and y must
      // stay at -1.
      EXPECT_EQ(g.map().FindEmptyCoastalHexNear(game.GetCountry(country), sx, sy, 1, dist, x, y, false), wantX >= 0);
      EXPECT_EQ(std::make_pair(x, y), std::make_pair(wantX, wantY));

      float best = 1e30f;
      wantX = wantY = -1;
      // The lambda never returns true, so the whole reach is walked. The strict `<` keeps the
      // first unit of the lowest strength in walk order.
      WalkWithoutVisitedSet(g.map(), sx, sy, dist, [&](const sHex& h) {
        if (!h.IsLand() || !h.unit || !FriendOrEnemy(game, country, h.controller)) return false;
        const cStandInUnit& u = On(h);
        if (game.relations.IsAtWar(u.country, country) && u.Strength() < best) {
          best = u.Strength();
          wantX = h.x;
          wantY = h.y;
        }
        return false;
      });
      x = y = -1;
      EXPECT_EQ(g.map().FindWeakestEnemyUnitNear(game.GetCountry(country), sx, sy, dist, x, y), wantX >= 0);
      EXPECT_EQ(std::make_pair(x, y), std::make_pair(wantX, wantY));
    }
  }
}

// On a 3 by 2 map that is all coastal land, passing true examines the start hex alone. A unit
// there makes the search fail even though its neighbours are empty, while false moves on to them.
TEST(HexSearch, OwnOnlyTestsTheStartingHexAlone) {
  testutil::LogCapture log;
  GeoGame g({"111", "111"}, {4});
  for (sHex& h : g.map().hexes) {
    h.coastal = true;
    h.seaNode = 1;
  }
  int x = -1, y = -1;
  EXPECT_TRUE(g.map().FindEmptyCoastalHexNear(g.game().GetCountry(1), 1, 1, 1, 3, x, y, true));
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(1, 1));
  g.PutUnit(1, 1, {1, 1.0f});
  EXPECT_FALSE(g.map().FindEmptyCoastalHexNear(g.game().GetCountry(1), 1, 1, 1, 3, x, y, true));
  EXPECT_TRUE(g.map().FindEmptyCoastalHexNear(g.game().GetCountry(1), 1, 1, 1, 3, x, y, false));
}
