// The sea graph: its two tables, the route search and the node's own queries.
#include "world/sea_graph.h"

#include <algorithm>
#include <climits>
#include <deque>

#include "platform/files.h"
#include "shell/console_log.h"
#include "shell/csv_reader.h"
#include "shell/helpers.h"
#include "shell/table_io.h"
#include "world/city.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"

namespace {

// Names read from sea_nodes.csv are cut to this many characters.
constexpr size_t kMaxNodeName = 149;
// The line length handed to tables::ReadTextLines when sea_edges.csv is read.
constexpr size_t kMaxEdgeLine = 500;

// Null while no game exists, so every hex lookup below gives null and callers treat the hex as
// absent.
cMap* Map() { return g_Game ? g_Game->GetMap() : nullptr; }

// The hex on the game's map, or null off it.
sHex* HexAt(int x, int y) {
  cMap* map = Map();
  return map && map->IsInside(x, y) ? map->GetHex(x, y) : nullptr;
}

// True only when the node's main hex is on the map and held by the country or one of its allies;
// an off-map main hex never counts as held.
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

// The node id is stored in 16 bits. Every hex this marks gets markerSeaNode; only a port's marker
// hexes also get seaNode. An off-map hex is logged with the warning, given the name and id.
void MarkNodeHex(int x, int y, int id, bool port, const std::wstring& name, const wchar_t* warning) {
  if (sHex* hex = HexAt(x, y)) {
    hex->markerSeaNode = static_cast<uint16_t>(id);
    if (port) hex->seaNode = static_cast<uint16_t>(id);
  } else {
    LogF(warning, name, id);
  }
}

// The sizes the game itself gives a node: 0 for a sea zone, 1 to 9 for a
// port, the current never above the largest. A size outside that (a damaged
// file) would reach the convoy values unchecked, so it is brought into range
// with one line; a current size between the largest and 9 is cut silently,
// as the table always did.
constexpr int kLargestPort = 9;

// For example, largest 12 and current 5 give maxPortSize 9 with one warning, and portSize 5.
// Largest 4 and current 7 give portSize 4 with no warning. Largest 4 and current -3 give portSize
// 1 with a warning. Largest 0 and current -1 give 0, a sea zone.
void PortSizesInRange(sWezelGrafuMorz& node, int largest, int current, std::wstring_view name) {
  const auto warn = [&](const wchar_t* which, int value, int used) {
    LogF(L"WARNING: sea_nodes.csv gives sea node %i (%s) the %s port size %i, which no port has; %i is used", node.id,
         std::wstring(name), which, value, used);
  };
  node.maxPortSize = std::clamp(largest, 0, kLargestPort);
  if (node.maxPortSize != largest) warn(L"largest", largest, node.maxPortSize);
  // A negative size keeps a port a port, at its smallest.
  const int inRange = current < 0 ? std::min(node.maxPortSize, 1) : std::min(current, kLargestPort);
  node.portSize = std::min(inRange, node.maxPortSize);
  if (inRange != current) warn(L"current", current, node.portSize);
  node.isSeaZone = node.portSize == 0 ? 1 : 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Node

int sWezelGrafuMorz::GetDistanceToFriendlyPort(int countryId) const {
  // Breadth-first over the node's edges, counting hops. A passage hex must be held by the country
  // or an ally, and an off-map passage closes the edge. The ports are then scanned for the
  // smallest distance.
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
      // An edge is taken only when it shortens the target's distance, so each node is queued at
      // most once.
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
    // Indexing by node.id relies on the loader's rule that node k has id k.
    if (node.isSeaZone || dist[node.id] == INT_MAX || !PortHeldByCountryOrAlly(node, countryId)) continue;
    if (best < 0 || dist[node.id] < best) best = dist[node.id];
  }
  return best;
}

// Starts on; the atomic lets it be switched from another thread.
std::atomic<bool> cSeaGraph::portRestriction{true};

// ---------------------------------------------------------------------------
// Graph: files

void cSeaGraph::LoadSeaNodes(std::wstring_view folderFormat) {
  const std::wstring path = tables::TablePath(folderFormat, L"sea_nodes.csv");
  cCsvReader reader;
  tables::OpenTable(reader, path, {L"Otwieram plik z wezlami akwenów morskich ze sciezka..."});
  nodes.clear();
  int k = 0;
  while (!reader.AtEnd()) {
    // Records with fewer than ten fields are skipped and are not counted in k.
    if (reader.ReadRecord(false) < 10) continue;
    ++k;
    sWezelGrafuMorz node;
    node.id = tables::ParseInt(reader.Field(0));
    PortSizesInRange(node, tables::ParseInt(reader.Field(2)), tables::ParseInt(reader.Field(3)), reader.Field(1));
    node.mainHexX = tables::ParseInt(reader.Field(4));
    node.mainHexY = tables::ParseInt(reader.Field(5));
    node.ownMarkerX = tables::ParseInt(reader.Field(6));
    node.ownMarkerY = tables::ParseInt(reader.Field(7));
    node.enemyMarkerX = tables::ParseInt(reader.Field(8));
    node.enemyMarkerY = tables::ParseInt(reader.Field(9));
    // Node ids must run 1, 2, 3 in file order, because GetNode and every nodes[id - 1] index
    // depend on it.
    if (node.id != k) {
      LogF(L"ERROR. Sea node %i has ID=%i (should be equal!)", k, node.id);
      tables::FatalLoadExit();
    }
    node.name = reader.Field(1).substr(0, kMaxNodeName);
    // A "-" name takes the name of the city on the main hex, when there is one.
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
  // Every port city is checked before loading stops, so each city with no node is logged. A city
  // counts as covered when any node's main or marker hex lies on it.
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
  // Edges are one-way and are appended in file order. That order decides which sea zone
  // FindAdjacentSeaZone returns and the order of the route search.
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::wstring& line = lines[i];
    // Five characters with the line end make no edge.
    if (line.size() + 1 <= 5 || line[0] == L'#') continue;
    const std::vector<std::wstring> f = tables::SplitTokens(line);
    // Lines are numbered from 1 over every line read, skipped ones included.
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
    // A passage is absent only when both coordinates are -1. Any other pair must be a hex on the
    // map.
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
  // Fields go out in the order LoadSeaNodes reads them: id, name, largest and current size, then
  // the main, own and enemy marker hexes.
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
  // Ids are 1-based: id 1 is nodes[0], and 0, negative and too-large ids give null.
  return id >= 1 && id <= GetNodeCount() ? &nodes[id - 1] : nullptr;
}
const sWezelGrafuMorz* cSeaGraph::GetNode(int id) const {
  return id >= 1 && id <= GetNodeCount() ? &nodes[id - 1] : nullptr;
}

int cSeaGraph::FindNodeAtMainHex(int x, int y) const {
  // The first node in id order whose main hex matches wins; -1 when none does.
  for (const sWezelGrafuMorz& node : nodes) {
    if (node.mainHexX == x && node.mainHexY == y) return node.id;
  }
  return -1;
}

int cSeaGraph::FindAdjacentSeaZone(int nodeId) const {
  const sWezelGrafuMorz* node = GetNode(nodeId);
  if (!node) return -1;
  // The first edge in list order that leads to a sea zone decides; -1 for an unknown node or one
  // with no sea-zone neighbour.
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

// True when any edge of fromId leading to toId is open to the country. toId itself is not checked
// to be a node.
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
  // Every node is reset, because the distances and predecessors of an earlier search stay on the
  // nodes.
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
        // A target already reached at a depth no greater than cur's is skipped. One reached at
        // depth + 1 by an earlier node of this level passes again, and its predecessor is taken
        // over by the later node.
        if (t->searchDistance != -1 && cur.searchDistance >= t->searchDistance) continue;
        // Sea zones are always admitted; ports are tested by the rule the search was asked for.
        if (!t->isSeaZone && !(friendlyOnly ? PortHeldByCountryOrAlly(*t, countryId) : PortOpenTo(*t, countryId)))
          continue;
        next.push_back(t->id);
        t->searchPredecessor = cur.id;
        t->searchDistance = cur.searchDistance + 1;
      }
    }
    ++depth;
    kept.clear();
    // Scanning backwards keeps the last entry of each node. For example, next [4, 7, 4] keeps 4
    // and 7, and reversing gives level [7, 4], the order of their last entries.
    for (size_t i = next.size(); i-- > 0;) {
      if (lastSeen[next[i]] == depth) continue;
      lastSeen[next[i]] = depth;
      kept.push_back(next[i]);
    }
    level.assign(kept.rbegin(), kept.rend());
  }

  sWezelGrafuMorz* dest = GetNode(to);
  // An unreached destination leaves the route empty.
  if (dest->searchDistance == -1) return false;
  // The start has predecessor 0; the walk cannot be longer than the graph.
  for (int id = to, steps = 0; id != 0 && steps <= GetNodeCount(); ++steps) {
    route.push_front(id);
    if (id == from) break;
    id = nodes[id - 1].searchPredecessor;
  }
  return true;
}

void cSeaGraph::ClearConvoyCountries() {
  // Afterwards HadConvoyInSeaZone is false everywhere until AddConvoyCountry records a country
  // again.
  for (sWezelGrafuMorz& node : nodes) node.convoyCountries.clear();
}
