// The map's outward searches from a hex: an empty coastal hex to land on and
// the weakest enemy unit to bombard.
#include <deque>
#include <limits>
#include <vector>

#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "world/unit.h"

namespace {

// Hexes in the order the search tests them: outward from the start, each
// neighbour joining only when it lies farther out. A hex is listed once: a
// second entry would test the same hex and list the same neighbours again,
// so the first qualifying hex and the weakest unit are found as before.
template <typename Test>
void SearchOutward(cMap& map, int x, int y, int distance, bool startOnly, Test&& test) {
  std::vector<bool> listed(static_cast<size_t>(map.GetWidth()) * map.GetHeight(), false);
  std::deque<std::pair<int, int>> queue{{x, y}};
  if (map.IsInside(x, y)) listed[x + y * map.GetWidth()] = true;
  while (!queue.empty()) {
    const auto [hx, hy] = queue.front();
    queue.pop_front();
    if (!map.IsInside(hx, hy)) continue;
    if (test(*map.GetHex(hx, hy))) return;
    if (startOnly) return;
    const int here = HexDistance(hx, hy, x, y);
    if (here > distance) continue;
    for (int d = 0; d < 6; ++d) {
      sHex* n = map.GetNeighbourHex(hx, hy, d);
      if (!n || !n->IsLand() || listed[n->x + n->y * map.GetWidth()]) continue;
      if (HexDistance(n->x, n->y, x, y) <= here) continue;
      listed[n->x + n->y * map.GetWidth()] = true;
      queue.emplace_back(n->x, n->y);
    }
  }
}

bool FriendOrEnemyHolds(const cCountry& country, int controller) {
  if (controller == 0) return false;
  if (controller == country.id) return true;
  return country.IsAlliedWith(controller) || (g_Game && g_Game->relations.IsAtWar(controller, country.id));
}

}  // namespace

bool cMap::FindEmptyCoastalHexNear(cCountry* country, int x, int y, int seaNodeId, int distance, int& outX,
                                   int& outY, bool ownOnly) {
  if (!country) return false;
  bool found = false;
  SearchOutward(*this, x, y, distance, ownOnly, [&](const sHex& h) {
    if (!h.IsLand() || h.unit || h.seaNode != seaNodeId || !h.coastal) return false;
    if (ownOnly ? h.controller != country->id : !FriendOrEnemyHolds(*country, h.controller)) return false;
    outX = h.x;
    outY = h.y;
    found = true;
    return true;
  });
  return found;
}

bool cMap::FindWeakestEnemyUnitNear(cCountry* country, int x, int y, int distance, int& outX, int& outY) {
  if (!country || !g_Game) return false;
  float best = std::numeric_limits<float>::max();
  bool found = false;
  SearchOutward(*this, x, y, distance, false, [&](const sHex& h) {
    if (!h.IsLand() || !h.unit || !FriendOrEnemyHolds(*country, h.controller)) return false;
    if (!g_Game->relations.IsAtWar(h.unit->country, country->id)) return false;
    const float strength = h.unit->GetEffectiveStrengthPoints();
    if (strength < best) {
      best = strength;
      outX = h.x;
      outY = h.y;
      found = true;
    }
    return false;
  });
  return found;
}
