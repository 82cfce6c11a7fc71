// The end-of-impulse absorption of cut-off land: hexes that no friendly city
// reaches over land pass to an adjacent enemy, one ring per impulse, unless
// they are occupied or a friendly Mulberry harbour keeps them.
#include <vector>

#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "units/land_unit.h"
#include "world/city.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "world/rules_constants.h"

namespace {

bool Allied(int countryId, int otherId) {
  const cCountry* c = g_Game->GetCountry(countryId);
  return c && g_Game->GetCountry(otherId) && c->IsAlliedWith(otherId);
}

struct sCandidate {
  sHex* hex;
  int taker;
};

}  // namespace

void cMap::AbsorbHexesWithoutSupply() {
  LogLine(L"Wchlaniam hexy bez zaopatrzenia");
  if (!g_Game || hexes.empty()) return;
  const size_t w = static_cast<size_t>(width);
  auto index = [w](int x, int y) { return static_cast<size_t>(x) + static_cast<size_t>(y) * w; };

  // Every city reaches out over the land of its controller and its allies;
  // water (controller 0) is never reached.
  std::vector<int> reached(hexes.size(), 0);
  std::vector<sHex*> queue;
  queue.reserve(hexes.size());
  for (const auto& city : g_Game->cities) {
    if (!IsInside(city->x, city->y)) continue;
    sHex* hex = GetHex(city->x, city->y);
    reached[index(hex->x, hex->y)] = hex->controller;
    queue.push_back(hex);
  }
  for (size_t i = 0; i < queue.size(); ++i) {
    const int from = queue[i]->controller;
    for (int d = 0; d < 6; ++d) {
      sHex* n = GetNeighbourHex(queue[i]->x, queue[i]->y, d);
      if (!n || n->controller == 0 || reached[index(n->x, n->y)] != 0) continue;
      if (n->controller != from && (from == 0 || !Allied(n->controller, from))) continue;
      reached[index(n->x, n->y)] = n->controller;
      queue.push_back(n);
    }
  }

  // The candidates are all found before any hex changes, so a pocket loses
  // one ring per impulse.
  std::vector<sCandidate> candidates;
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      sHex& hex = hexes[index(x, y)];
      if (!hex.IsLand() || reached[index(x, y)] != 0 || hex.controller == 0) continue;
      for (int d = 0; d < 6; ++d) {
        const sHex* n = GetNeighbourHex(x, y, d);
        if (!n || reached[index(n->x, n->y)] == 0 || !IsAtWar(n->controller, hex.controller)) continue;
        candidates.push_back({&hex, n->controller});
        break;
      }
    }
  }
  if (candidates.empty()) return;

  struct sHarbour {
    int country, x, y;
    float range;
  };
  std::vector<sHarbour> harbours;
  for (const auto& u : g_Game->landUnits) {
    if (u->type != UNIT_MULBERRY || !IsInside(u->x, u->y)) continue;
    const cCountry* c = g_Game->GetCountry(u->country);
    const sRulesConstants& rules = c ? c->rules : g_Game->rules;
    harbours.push_back({u->country, u->x, u->y, rules.Float(135, 2)});
  }
  auto protectedHex = [&](const sHex& hex) {
    for (const sHarbour& m : harbours) {
      if (m.country != hex.controller && !Allied(m.country, hex.controller)) continue;
      if (static_cast<float>(HexDistance(hex.x, hex.y, m.x, m.y)) < m.range) return true;
    }
    return false;
  };
  for (const sCandidate& c : candidates) {
    if (c.hex->unit || protectedHex(*c.hex)) continue;
    cGameLockGuard lock(__FILE__, __LINE__);
    c.hex->SetController(c.taker);
  }
}
