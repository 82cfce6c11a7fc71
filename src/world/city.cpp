// The city record: queries, land hops, sieges and what bombing does to it.
#include "world/city.h"

#include <cmath>
#include <deque>

#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/helpers.h"
#include "shell/text_base.h"
#include "world/city_graph.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "world/rules_constants.h"
#include "world/sea_graph.h"
#include "world/unit.h"

namespace {

cMap* Map() { return g_Game ? g_Game->GetMap() : nullptr; }

const wchar_t* Text(const char* key) { return TextBase().GetText(key); }

}  // namespace

// Copies position, data, losses and graph node; visited, frontState, mayBeAttacked and
// sentStrength start from their member defaults.
cCity::cCity(const cCity& o)
    : x(o.x),
      y(o.y),
      name(o.name),
      type(o.type),
      victoryPoints(o.victoryPoints),
      productionPoints(o.productionPoints),
      supply(o.supply),
      bombardmentLosses(o.bombardmentLosses),
      graphNode(o.graphNode) {}

const sHex* cCity::Hex() const {
  cMap* map = Map();
  if (!map || !map->IsInside(x, y)) return nullptr;
  return map->GetHex(x, y);
}

std::wstring cCity::GetTypeText() const {
  switch (type) {
    case kRegularSupply: return Text("city_type_regular_supply");
    case kRegular: return Text("city_type_regular");
    case kPortSupply: return Text("city_type_port_supply");
    case kPort: return Text("city_type_port");
    case kResources: return Text("city_type_resources");
    default: return Text("error:_city_of_unknown_type!");
  }
}

int cCity::GetControllerId() const {
  const sHex* h = Hex();
  return h ? h->controller : 0;
}
int cCity::GetOwnerId() const {
  const sHex* h = Hex();
  return h ? h->owner : 0;
}
int cCity::GetOriginalOwnerId() const {
  const sHex* h = Hex();
  return h ? h->originalOwner : 0;
}

int cCity::GetSeaNodeId() const {
  const int id = g_Game ? g_Game->seaGraph.FindNodeAtMainHex(x, y) : -1;
  if (id < 0) LogF(L"ERROR! Cannot find sea node for city %s (%i,%i). City type=%i", name, x, y, type);
  return id;
}

// The city hex itself gets no land test, while neighbours off the map or at sea are passed over.
std::pair<int, int> cCity::FindFreeHexForUnit(int countryId) const {
  cMap* map = Map();
  const sHex* own = Hex();
  if (!own) return {-1, -1};
  if (!own->unit && own->IsControlledByCountryOrAlly(countryId)) return {x, y};
  for (int d = 0; d < 6; ++d) {
    const sHex* n = map->GetNeighbourHex(x, y, d);
    if (n && n->IsLand() && !n->unit && n->IsControlledByCountryOrAlly(countryId)) return {n->x, n->y};
  }
  return {-1, -1};
}

// Without a map the answer is true, and neighbours off the map or at sea count as occupied.
bool cCity::AreAllLandNeighboursOccupied() const {
  cMap* map = Map();
  if (!map) return true;
  for (int d = 0; d < 6; ++d) {
    const sHex* n = map->GetNeighbourHex(x, y, d);
    if (n && n->IsLand() && !n->unit) return false;
  }
  return true;
}

// One pass over the six sides: a unit not at war with the hex controller, a controller of 0, or an
// empty land side ends it false, while empty sea and off-map sides are ignored. Two enemy
// neighbours and four sea sides make a siege; one enemy does not.
bool cCity::IsBesieged() const {
  const sHex* own = Hex();
  if (!own || !own->unit) return false;
  cMap* map = Map();
  const int controller = own->controller;
  int enemies = 0;
  for (int d = 0; d < 6; ++d) {
    const sHex* n = map->GetNeighbourHex(x, y, d);
    if (!n) continue;
    if (n->unit) {
      const int country = n->unit->country;
      if (controller == 0 || !g_Game->relations.IsAtWar(country, controller)) return false;
      ++enemies;
    } else if (n->IsLand()) {
      return false;
    }
  }
  return enemies >= 2;
}

// Every entry starts at -1 and every city's visited flag is cleared first, so a city without a
// valid node, as each resource city is, keeps all -1.
void cCity::ComputeHopCounts() {
  if (!g_Game) return;
  const cCityGraph& graph = g_Game->cityGraph;
  const int count = graph.GetNodeCount();
  hops.assign(static_cast<size_t>(count), -1);
  for (const auto& c : g_Game->cities) c->visited = false;
  if (graphNode < 0 || graphNode >= count) return;

  // Breadth first over land edges; each city is queued once, at its depth.
  std::deque<std::pair<int, int>> queue{{graphNode, 0}};
  visited = true;
  hops[graphNode] = 0;
  while (!queue.empty()) {
    const auto [node, depth] = queue.front();
    queue.pop_front();
    for (const sCityGraphEdge& e : graph.GetNode(node).edges) {
      if (e.type != 0 || !e.target || !e.target->city || e.target->city->visited) continue;
      e.target->city->visited = true;
      const int index = e.target->city->graphNode;
      if (index >= 0 && index < count) hops[index] = depth + 1;
      queue.emplace_back(index, depth + 1);
    }
  }
}

// hops stays empty until ComputeHopCounts runs on this city, so earlier calls give -1.
int cCity::GetHopsTo(const cCity& other) const {
  if (other.graphNode < 0 || static_cast<size_t>(other.graphNode) >= hops.size()) {
    LogF(L"ERROR: no hop count from %s to %s", name, other.name);
    return -1;
  }
  return hops[other.graphNode];
}

// The strategic bombardment and the nuclear strike write the combat result
// and the reports: they are with the rules (rules/bombardment.cpp).

int cCity::TakeBombardmentLoss(int base, int index, const sRulesConstants& rules) {
  // p is the attacker's rules value at (126, index + 2) times the base; the die d then picks the
  // value at (125, d + 1). With p = 40 and that value 25 the loss is int(25 x 40 / 100) = 10.
  const float p = rules.Float(126, index + 2) * static_cast<float>(base);
  const int d6 = RandomInt(1, 6);
  int loss = static_cast<int>(rules.Float(125, d6 + 1) * p / 100.0f);
  // The cap truncates the points: a city with 3.7 loses at most 3 and keeps 0.7.
  const int cap = static_cast<int>(productionPoints);
  if (loss > cap) loss = cap;
  if (loss < 0) loss = 0;
  bombardmentLosses += loss;
  productionPoints -= static_cast<float>(loss);
  return loss;
}

// A ratio of -1 counts as 3 or more; below 1 the modifier is 0. Ratio 1.6, level 2 and artillery 1
// give -2 + 2 - 1 = -1, then clamped to -4..4.
int cCity::BombardmentColumn(float ratio, int attackerLevel, int defenderArtillery) {
  int m = 0;
  if (ratio == -1.0f || ratio >= 3.0f) m = -4;
  else if (ratio >= 2.0f) m = -3;
  else if (ratio >= 1.5f) m = -2;
  else if (ratio >= 1.0f) m = -1;
  int c = m + attackerLevel - defenderArtillery;
  return c < -4 ? -4 : (c > 4 ? 4 : c);
}

int cCity::TakeNuclearStrike(const sRulesConstants& rules, std::wstring& defenderLosses) {
  // The rules integer at (124, 1) times the points over 100, truncated: 50 and 7.5 points give
  // 3.75, a loss of 3, leaving 4.5.
  int loss = static_cast<int>(rules.Int(124, 1) * productionPoints / 100.0f);
  if (loss > productionPoints) loss = static_cast<int>(productionPoints);
  if (loss < 0) loss = 0;
  productionPoints -= static_cast<float>(loss);
  defenderLosses += text::Format(Text("report_nuclear_on_city_pp_decreased"), name, loss);
  defenderLosses += L"\n";
  return loss;
}

// Resource cities and those without victory points are skipped; one city the country both owns and
// controls gives false, so a country at war with no such city, or with no victory city at all,
// gives true.
bool cCountry::HasLostAllVictoryCities() const {
  if (politicalStrength == -1 || !IsAtWar() || !g_Game) return false;
  for (const auto& city : g_Game->cities) {
    if (city->type == cCity::kResources || city->victoryPoints <= 0) continue;
    if (city->GetOwnerId() == id && city->GetControllerId() == id) return false;
  }
  return true;
}
