// The sea graph: its two tables, the route search and the node's own queries.
#include "world/sea_graph.h"

#include <algorithm>
#include <climits>
#include <deque>

#include "platform/files.h"
#include "shell/console_log.h"
#include "shell/csv_reader.h"
#include "shell/game_lock.h"
#include "shell/helpers.h"
#include "shell/settings.h"
#include "shell/table_io.h"
#include "units/fleet.h"
#include "units/naval_unit.h"
#include "world/city.h"
#include "world/commander.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"

namespace {

constexpr size_t kMaxNodeName = 149;
constexpr size_t kMaxEdgeLine = 500;

cMap* Map() { return g_Game ? g_Game->GetMap() : nullptr; }

// The hex on the game's map, or null off it.
sHex* HexAt(int x, int y) {
  cMap* map = Map();
  return map && map->IsInside(x, y) ? map->GetHex(x, y) : nullptr;
}

bool PortHeldByCountryOrAlly(const sWezelGrafuMorz& node, int countryId) {
  const sHex* hex = HexAt(node.mainHexX, node.mainHexY);
  return hex && hex->IsControlledByCountryOrAlly(countryId);
}

// A port is refused to a country at war with its holder; an unheld port to nobody.
bool PortOpenTo(const sWezelGrafuMorz& node, int countryId) {
  const sHex* hex = HexAt(node.mainHexX, node.mainHexY);
  if (!hex || hex->controller == 0 || !g_Game) return true;
  return !g_Game->relations.IsAtWar(countryId, hex->controller);
}

void MarkNodeHex(int x, int y, int id, bool port, const std::wstring& name, const wchar_t* warning) {
  if (sHex* hex = HexAt(x, y)) {
    hex->markerSeaNode = static_cast<uint16_t>(id);
    if (port) hex->seaNode = static_cast<uint16_t>(id);
  } else {
    LogF(warning, name, id);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Node

int sWezelGrafuMorz::GetDistanceToFriendlyPort(int countryId) const {
  if (!isSeaZone) return 0;
  if (!g_Game) return -1;
  const cSeaGraph& graph = g_Game->seaGraph;
  const int n = graph.GetNodeCount();
  std::vector<int> dist(static_cast<size_t>(n) + 1, INT_MAX);
  std::deque<int> queue{id};
  if (id < 1 || id > n) return -1;
  dist[id] = 0;
  while (!queue.empty()) {
    const int cur = queue.front();
    queue.pop_front();
    for (const sSeaEdge& e : graph.nodes[cur - 1].edges) {
      if (e.target < 1 || e.target > n || dist[cur] + 1 >= dist[e.target]) continue;
      if (e.passX >= 0) {
        const sHex* pass = HexAt(e.passX, e.passY);
        if (!pass || !pass->IsControlledByCountryOrAlly(countryId)) continue;
      }
      dist[e.target] = dist[cur] + 1;
      queue.push_back(e.target);
    }
  }
  int best = -1;
  for (const sWezelGrafuMorz& node : graph.nodes) {
    if (node.isSeaZone || dist[node.id] == INT_MAX || !PortHeldByCountryOrAlly(node, countryId)) continue;
    if (best < 0 || dist[node.id] < best) best = dist[node.id];
  }
  return best;
}

void sWezelGrafuMorz::GetFleets(std::list<cFleet*>& out) const {
  out.clear();
  if (!g_Game) return;
  for (const auto& f : g_Game->fleets) {
    if (f->seaNode == id) out.push_back(f.get());
  }
}

int sWezelGrafuMorz::CountOwnShips() const {
  int sum = 0;
  for (int v : ownShips) sum += v;
  return sum;
}

int sWezelGrafuMorz::CountVisibleEnemyShips() const {
  int sum = 0;
  for (int v : enemyShips) sum += v;
  return sum;
}

void sWezelGrafuMorz::ResetShipCounters(bool spotMode) {
  shownOwnShip = nullptr;
  shownEnemyShip = nullptr;
  std::fill(std::begin(ownShips), std::end(ownShips), 0);
  std::fill(std::begin(alliedShips), std::end(alliedShips), 0);
  if (!spotMode) std::fill(std::begin(enemyShips), std::end(enemyShips), 0);
}

void sWezelGrafuMorz::ShareBestCommander(int countryId) {
  if (!g_Game) return;
  if (countryId <= 0) {
    std::set<int> present;
    for (const auto& f : g_Game->fleets) {
      if (f->seaNode == id) present.insert(f->country);
    }
    for (int c : present) {
      if (c > 0) ShareBestCommander(c);
    }
    return;
  }
  const cCommander* best = nullptr;
  for (const auto& f : g_Game->fleets) {
    if (f->seaNode != id || f->country != countryId) continue;
    for (const cJednostkaMorska* ship : f->ships) {
      if (ship->commander && (!best || ship->commander->skill > best->skill)) best = ship->commander;
    }
  }
  for (const auto& f : g_Game->fleets) {
    if (f->seaNode != id || f->country != countryId) continue;
    for (cJednostkaMorska* ship : f->ships) {
      if (!ship->commander) ship->commanderInRange = best ? best->id : -1;
    }
  }
}

// ---------------------------------------------------------------------------
// Node: what the viewing country sees

std::atomic<bool> cSeaGraph::portRestriction{true};

namespace {

enum class eSide { kNone, kOwn, kAllied, kEnemy };

eSide SideOf(int viewer, int countryId) {
  if (!g_Game || viewer <= 0 || countryId <= 0) return eSide::kNone;
  if (countryId == viewer) return eSide::kOwn;
  const cCountry* v = g_Game->GetCountry(viewer);
  if (!v) return eSide::kNone;
  if (v->IsAlliedWith(countryId)) return eSide::kAllied;
  if (g_Game->relations.IsAtWar(viewer, countryId)) return eSide::kEnemy;
  return eSide::kNone;
}

// Column 0..5 of a ship type; -1 (logged, the ship skipped) for another type.
int ShipTypeIndex(const cJednostkaMorska& ship, int nodeId) {
  if (ship.type >= UNIT_AIRCRAFT_CARRIER && ship.type <= UNIT_AMPHIBIOUS_SHIP) return ship.type - UNIT_AIRCRAFT_CARRIER;
  LogF(L"ERROR: Unknown naval unit type (%i) while calculating ships for node id=%i", ship.type, nodeId);
  return -1;
}

// The friendly and enemy ships of a node as the viewer sees them.
void ClassifyShips(const sWezelGrafuMorz& node, int viewer, std::vector<cJednostkaMorska*>& friendly,
                   std::vector<cJednostkaMorska*>& enemy) {
  const bool restricted = cSeaGraph::portRestriction.load() && !node.isSeaZone;
  for (const auto& f : g_Game->fleets) {
    if (f->seaNode != node.id) continue;
    const eSide side = SideOf(viewer, f->country);
    if (side == eSide::kNone || (restricted && side != eSide::kOwn)) continue;
    for (cJednostkaMorska* ship : f->ships) {
      if (ShipTypeIndex(*ship, node.id) < 0) continue;
      (side == eSide::kEnemy ? enemy : friendly).push_back(ship);
    }
  }
}

cJednostkaMorska* PickShown(std::vector<cJednostkaMorska*>& ships) {
  std::erase_if(ships, [](const cJednostkaMorska* s) { return s->visibility == 0; });
  if (ships.empty()) return nullptr;
  return ships[static_cast<size_t>(RandomInt(0, static_cast<int>(ships.size()) - 1))];
}

}  // namespace

void sWezelGrafuMorz::CalculateNavalVisibility(bool spotMode) {
  if (!g_Game) return;
  // The frame draws the counts and the shown ships; no wait happens inside.
  cGameLockGuard lock(__FILE__, __LINE__);
  const int viewer = g_Game->seaGraph.viewingCountry;
  LogF(L"Calculating naval units visibility for zone %s (ID=%i)", name, id);
  ResetShipCounters(spotMode);
  std::vector<cJednostkaMorska*> friendly, enemy;
  const bool restricted = cSeaGraph::portRestriction.load() && !isSeaZone;
  for (const auto& f : g_Game->fleets) {
    if (f->seaNode != id) continue;
    const eSide side = SideOf(viewer, f->country);
    if (side == eSide::kNone || (restricted && side != eSide::kOwn)) continue;
    for (cJednostkaMorska* ship : f->ships) {
      const int t = ShipTypeIndex(*ship, id);
      if (t < 0) continue;
      if (side == eSide::kEnemy) {
        enemy.push_back(ship);
        if (!spotMode) {
          ship->visibility = 6;
          ++enemyShips[t];
        }
      } else {
        friendly.push_back(ship);
        ship->visibility = 6;
        ++(side == eSide::kOwn ? ownShips : alliedShips)[t];
      }
    }
  }
  LogLine(L" - Calculating detection chance");
  const cCountry* v = g_Game->GetCountry(viewer);
  const sRulesConstants& r = v ? v->rules : g_Game->rules;
  int own = 0, foes = 0;
  for (int t = 0; t < kShipTypeCount; ++t) own += ownShips[t] + alliedShips[t];
  for (int t = 0; t < kShipTypeCount; ++t) foes += enemyShips[t];
  const int carriers = ownShips[0] + alliedShips[0];
  int chance = r.Int(165);
  // The divisors come from data; a 0 skips its step.
  if (own > r.Int(166, 1) && r.Int(166, 2) != 0) chance += ((own - r.Int(166, 1)) / r.Int(166, 2)) * r.Int(166, 3);
  if (foes > r.Int(167, 1) && r.Int(167, 2) != 0) chance += ((foes - r.Int(167, 1)) / r.Int(167, 2)) * r.Int(167, 3);
  chance += carriers * r.Int(166, 4);
  if (chance > 100 || g_Settings.fogOfWar == 0) chance = 100;
  if (chance < 0) chance = 0;
  LogF(L"Chance of spotting enemy unit = %i", chance);
  for (cJednostkaMorska* ship : enemy) {
    const int t = ship->type - UNIT_AIRCRAFT_CARRIER;
    if (!spotMode) {
      if (RandomInt(0, 100) > chance) {
        ship->visibility = 0;
        --enemyShips[t];
      }
    } else if (ship->visibility != 5 && ship->visibility != 6) {
      if (RandomInt(0, 100) <= chance) {
        ship->visibility = 6;
        ++enemyShips[t];
      }
    }
  }
  shownEnemyShip = nullptr;
  if (isSeaZone) shownEnemyShip = PickShown(enemy);
  shownOwnShip = PickShown(friendly);
}

void sWezelGrafuMorz::CalculateNavalVisibilityFor(int countryId, bool spotMode) {
  if (!g_Game) return;
  g_Game->seaGraph.viewingCountry = countryId;
  CalculateNavalVisibility(spotMode);
}

void sWezelGrafuMorz::ChooseMarkerShips(bool pickOwn, bool pickEnemy) {
  if (!g_Game) return;
  cGameLockGuard lock(__FILE__, __LINE__);
  std::vector<cJednostkaMorska*> friendly, enemy;
  ClassifyShips(*this, g_Game->seaGraph.viewingCountry, friendly, enemy);
  if (pickEnemy) shownEnemyShip = isSeaZone ? PickShown(enemy) : nullptr;
  if (pickOwn) shownOwnShip = PickShown(friendly);
}

void sWezelGrafuMorz::RemoveFleetFromCounts(const cFleet* fleet) {
  if (!g_Game || !fleet) return;
  if (fleet->country == g_Game->seaGraph.viewingCountry) {
    for (const cJednostkaMorska* ship : fleet->ships) {
      if (ship->type >= UNIT_AIRCRAFT_CARRIER && ship->type <= UNIT_AMPHIBIOUS_SHIP)
        --ownShips[ship->type - UNIT_AIRCRAFT_CARRIER];
    }
  }
  ChooseMarkerShips(true, false);
}




// ---------------------------------------------------------------------------
// Graph: files

void cSeaGraph::LoadSeaNodes(std::wstring_view folderFormat) {
  const std::wstring path = tables::TablePath(folderFormat, L"sea_nodes.csv");
  cCsvReader reader;
  tables::OpenTable(reader, path, {L"Otwieram plik z wezlami akwenów morskich ze sciezka..."});
  nodes.clear();
  int k = 0;
  while (!reader.AtEnd()) {
    if (reader.ReadRecord(false) < 10) continue;
    ++k;
    sWezelGrafuMorz node;
    node.id = tables::ParseInt(reader.Field(0));
    node.maxPortSize = tables::ParseInt(reader.Field(2));
    node.portSize = std::min(tables::ParseInt(reader.Field(3)), node.maxPortSize);
    node.isSeaZone = node.portSize == 0 ? 1 : 0;
    node.mainHexX = tables::ParseInt(reader.Field(4));
    node.mainHexY = tables::ParseInt(reader.Field(5));
    node.ownMarkerX = tables::ParseInt(reader.Field(6));
    node.ownMarkerY = tables::ParseInt(reader.Field(7));
    node.enemyMarkerX = tables::ParseInt(reader.Field(8));
    node.enemyMarkerY = tables::ParseInt(reader.Field(9));
    if (node.id != k) {
      LogF(L"ERROR. Sea node %i has ID=%i (should be equal!)", k, node.id);
      tables::FatalLoadExit();
    }
    node.name = reader.Field(1).substr(0, kMaxNodeName);
    if (node.name == L"-") {
      if (const sHex* main = HexAt(node.mainHexX, node.mainHexY); main && main->city) node.name = main->city->name;
    }
    node.searchDistance = 0;
    node.searchPredecessor = 0;
    const bool port = !node.isSeaZone;
    MarkNodeHex(node.mainHexX, node.mainHexY, node.id, false, node.name,
                L"WARNING. Main hex for sea node %s (ID=%i) is placed outside the map!");
    MarkNodeHex(node.ownMarkerX, node.ownMarkerY, node.id, port, node.name,
                L"WARNING. Player unit in sea node %s (ID=%i) is placed outside the map!");
    MarkNodeHex(node.enemyMarkerX, node.enemyMarkerY, node.id, port, node.name,
                L"WARNING. Enemy unit in sea node %s (ID=%i) is placed outside the map!");
    nodes.push_back(std::move(node));
  }
  bool missing = false;
  if (g_Game) {
    for (const auto& city : g_Game->cities) {
      if (!city->IsPort()) continue;
      const sHex* hex = HexAt(city->x, city->y);
      if (hex && hex->markerSeaNode != 0) continue;
      LogF(L"ERROR. There is no sea node for port city %s (%i, %i)", city->name, city->x, city->y);
      missing = true;
    }
  }
  if (missing) tables::FatalLoadExit();
}

void cSeaGraph::LoadSeaEdges(std::wstring_view scenarioName) {
  // The name comes from Info.ini and must stay one folder of data\scenarios.
  if (!files::IsSafeComponent(scenarioName)) {
    LogF(L"ERROR: scenario name \"%s\" is not a folder name", scenarioName);
    tables::FatalLoadExit();
  }
  std::wstring path = L"data\\scenarios\\";
  path += scenarioName;
  path += L"\\sea_edges.csv";
  LoadSeaEdgesFrom(path);
}

void cSeaGraph::LoadSeaEdgesFrom(std::wstring_view path) {
  LogLine(L"Otwieram plik z lukami akwenów morskich ze sciezka...");
  LogLine(path);
  std::vector<std::wstring> lines;
  if (!tables::ReadTextLines(path, kMaxEdgeLine, lines)) {
    LogLine(tables::kOpenFailedLine);
    tables::FatalLoadExit();
  }
  LogLine(tables::kOpenOkLine);
  const int n = GetNodeCount();
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::wstring& line = lines[i];
    // Five characters with the line end make no edge.
    if (line.size() + 1 <= 5 || line[0] == L'#') continue;
    const std::vector<std::wstring> f = tables::SplitTokens(line);
    const int lineNo = static_cast<int>(i + 1);
    if (f.size() < 4) {
      LogF(L"ERROR: line %i of sea_edges.csv needs four fields: %s", lineNo, line);
      tables::FatalLoadExit();
    }
    const int from = tables::ParseInt(f[0]);
    sSeaEdge edge{tables::ParseInt(f[1]), tables::ParseInt(f[2]), tables::ParseInt(f[3])};
    if (from < 1 || from > n || edge.target < 1 || edge.target > n) {
      LogF(L"ERROR: line %i of sea_edges.csv names a sea node that does not exist: %s", lineNo, line);
      tables::FatalLoadExit();
    }
    const bool noPassage = edge.passX == -1 && edge.passY == -1;
    if (!noPassage && !HexAt(edge.passX, edge.passY)) {
      LogF(L"ERROR: line %i of sea_edges.csv puts its passage hex outside the map: %s", lineNo, line);
      tables::FatalLoadExit();
    }
    if (noPassage) edge.passX = edge.passY = -1;
    nodes[from - 1].edges.push_back(edge);
  }
}

bool cSeaGraph::SaveSeaNodes(std::wstring_view folder) const {
  tables::cTableWriter w;
  if (!w.Open(tables::WriterPath(folder, L"sea_nodes.csv"))) return false;
  w.Header(
      L"#ID;Name (seas only);Size max (0-sea / 1 to 9-port);Size current;Hex X (city hex X for ports);"
      L"Hex Y (city hex Y for ports);Player unit hex X;Player unit hex Y;Enemy unit hex X;Enemy unit hex Y");
  for (const sWezelGrafuMorz& node : nodes) {
    w.NewLine();
    w.Int(node.id);
    w.Name(node.name);
    for (int v : {node.maxPortSize, node.portSize, node.mainHexX, node.mainHexY, node.ownMarkerX, node.ownMarkerY,
                  node.enemyMarkerX, node.enemyMarkerY})
      w.Int(v);
  }
  return w.Close();
}

// ---------------------------------------------------------------------------
// Graph: queries

sWezelGrafuMorz* cSeaGraph::GetNode(int id) {
  return id >= 1 && id <= GetNodeCount() ? &nodes[id - 1] : nullptr;
}
const sWezelGrafuMorz* cSeaGraph::GetNode(int id) const {
  return id >= 1 && id <= GetNodeCount() ? &nodes[id - 1] : nullptr;
}

int cSeaGraph::FindNodeAtMainHex(int x, int y) const {
  for (const sWezelGrafuMorz& node : nodes) {
    if (node.mainHexX == x && node.mainHexY == y) return node.id;
  }
  return -1;
}

int cSeaGraph::FindAdjacentSeaZone(int nodeId) const {
  const sWezelGrafuMorz* node = GetNode(nodeId);
  if (!node) return -1;
  for (const sSeaEdge& e : node->edges) {
    const sWezelGrafuMorz* t = GetNode(e.target);
    if (t && t->isSeaZone) return t->id;
  }
  return -1;
}

bool cSeaGraph::EdgeOpen(const sSeaEdge& edge, int countryId) const {
  if (edge.passX < 0) return true;
  const sHex* pass = HexAt(edge.passX, edge.passY);
  return pass && pass->IsControlledByCountryOrAlly(countryId);
}

bool cSeaGraph::HasUsableEdge(int fromId, int toId, int countryId) const {
  const sWezelGrafuMorz* from = GetNode(fromId);
  if (!from) return false;
  for (const sSeaEdge& e : from->edges) {
    if (e.target == toId && EdgeOpen(e, countryId)) return true;
  }
  return false;
}

bool cSeaGraph::FindSeaRoute(int from, int to, int countryId, bool friendlyOnly, std::list<int>& route) {
  route.clear();
  for (sWezelGrafuMorz& node : nodes) {
    node.searchDistance = -1;
    node.searchPredecessor = -1;
  }
  sWezelGrafuMorz* start = GetNode(from);
  if (!start || !GetNode(to)) return false;
  start->searchDistance = 0;
  start->searchPredecessor = 0;

  // Level by level. A node admitted several times in one level would expand
  // into the same successors each time, so only its last entry is kept: the
  // last admitter of every node, and so every route, stays the same.
  std::vector<int> level{from}, next, kept;
  std::vector<int> lastSeen(nodes.size() + 1, -1);
  int depth = 0;
  while (!level.empty()) {
    next.clear();
    for (int id : level) {
      sWezelGrafuMorz& cur = nodes[id - 1];
      for (const sSeaEdge& e : cur.edges) {
        sWezelGrafuMorz* t = GetNode(e.target);
        if (!t || !EdgeOpen(e, countryId)) continue;
        if (t->searchDistance != -1 && cur.searchDistance >= t->searchDistance) continue;
        if (!t->isSeaZone && !(friendlyOnly ? PortHeldByCountryOrAlly(*t, countryId) : PortOpenTo(*t, countryId)))
          continue;
        next.push_back(t->id);
        t->searchPredecessor = cur.id;
        t->searchDistance = cur.searchDistance + 1;
      }
    }
    ++depth;
    kept.clear();
    for (size_t i = next.size(); i-- > 0;) {
      if (lastSeen[next[i]] == depth) continue;
      lastSeen[next[i]] = depth;
      kept.push_back(next[i]);
    }
    level.assign(kept.rbegin(), kept.rend());
  }

  sWezelGrafuMorz* dest = GetNode(to);
  if (dest->searchDistance == -1) return false;
  // The start has predecessor 0; the walk cannot be longer than the graph.
  for (int id = to, steps = 0; id != 0 && steps <= GetNodeCount(); ++steps) {
    route.push_front(id);
    if (id == from) break;
    id = nodes[id - 1].searchPredecessor;
  }
  return true;
}

void cSeaGraph::CalculateNavalVisibilityAll(int countryId, bool spotMode) {
  viewingCountry = countryId;
  for (sWezelGrafuMorz& node : nodes) node.CalculateNavalVisibility(spotMode);
}

void cSeaGraph::ClearConvoyCountries() {
  for (sWezelGrafuMorz& node : nodes) node.convoyCountries.clear();
}
