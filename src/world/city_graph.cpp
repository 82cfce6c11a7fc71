// The city graph: its nodes, the diagram file and the land path search.
#include "world/city_graph.h"

#include <deque>

#include "platform/files.h"
#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/table_io.h"
#include "shell/text_base.h"
#include "world/city.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"

namespace {

constexpr size_t kMaxDiagramLine = 500;

// The city on a map hex, or null without a game, off the map or on a hex without a city.
cCity* CityAt(int x, int y) {
  cMap* map = g_Game ? g_Game->GetMap() : nullptr;
  return map && map->IsInside(x, y) ? map->GetHex(x, y)->city : nullptr;
}

bool CityHeldByCountryOrAlly(const cCity& city, int countryId) {
  cMap* map = g_Game ? g_Game->GetMap() : nullptr;
  return map && map->IsInside(city.x, city.y) && map->GetHex(city.x, city.y)->IsControlledByCountryOrAlly(countryId);
}

}  // namespace

// Copies every field, edges included; the copied edges still point at the nodes the source's edges
// pointed at.
void sCityGraphNode::Assign(const sCityGraphNode& o) {
  city = o.city;
  edges = o.edges;
  visited = o.visited;
  frontFlag = o.frontFlag;
  friendlyLandStrength = o.friendlyLandStrength;
  ownLandStrength = o.ownLandStrength;
  enemyLandStrength = o.enemyLandStrength;
  friendlyAirCount = o.friendlyAirCount;
  ownAirCount = o.ownAirCount;
  enemyAirCount = o.enemyAirCount;
  ownUnitCount = o.ownUnitCount;
  friendlyAirStrength = o.friendlyAirStrength;
  ownAirStrength = o.ownAirStrength;
  enemyAirStrength = o.enemyAirStrength;
}

void sCityGraphNode::ResetScratch() {
  frontFlag = 0;
  friendlyLandStrength = ownLandStrength = enemyLandStrength = 0;
  friendlyAirCount = ownAirCount = enemyAirCount = ownUnitCount = 0;
  friendlyAirStrength = ownAirStrength = enemyAirStrength = 0;
}

// Resource cities get no node, so indices run over the other cities in list order: regular A,
// resource B, port C give A node 0 and C node 1. Edges hold addresses of these elements, so all
// nodes are built before the diagram loads and the vector must not grow after.
void cCityGraph::BuildNodes(const std::vector<std::unique_ptr<cCity>>& cities) {
  graphNodes.clear();
  cityNodeIndex.clear();
  for (const auto& city : cities) {
    if (city->type == cCity::kResources) continue;
    const int index = static_cast<int>(graphNodes.size());
    graphNodes.emplace_back();
    graphNodes.back().city = city.get();
    cityNodeIndex.emplace_back(index, city.get());
    city->graphNode = index;
  }
}

// A scenario folder X gives data\scenarios\X\cities_diagram.csv; a name that is not a single safe
// folder name ends the load.
void cCityGraph::LoadCitiesDiagram(std::wstring_view scenarioName) {
  // The name comes from Info.ini and must stay one folder of data\scenarios.
  if (!files::IsSafeComponent(scenarioName)) {
    LogF(L"ERROR: scenario name \"%s\" is not a folder name", scenarioName);
    tables::FatalLoadExit();
  }
  std::wstring path = L"data\\scenarios\\";
  path += scenarioName;
  path += L"\\cities_diagram.csv";
  LoadCitiesDiagramFrom(path);
}

void cCityGraph::LoadCitiesDiagramFrom(std::wstring_view path) {
  LogLine(L"Otwieram plik z diagramem miast ze ścieżką...");
  LogLine(path);
  std::vector<std::wstring> lines;
  std::string bytes;
  // The file is read as lines and as raw bytes; the bytes serve only to see whether the last line
  // has a line end, and either read failing ends the load.
  if (!tables::ReadTextLines(path, kMaxDiagramLine, lines) || !files::ReadAll(text::WideToUtf8(path), bytes)) {
    LogLine(tables::kOpenFailedLine);
    tables::FatalLoadExit();
  }
  LogLine(tables::kOpenOkLine);
  // A last line that the file ends inside is dropped; the log says so, so
  // an author sees why.
  const bool lastLineOpen = !bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r';
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::wstring& line = lines[i];
    const int lineNo = static_cast<int>(i + 1);
    // Lines of at most one character and lines starting with # are skipped before the open last
    // line test, so a final comment without a line end passes silently.
    if (line.size() + 1 <= 2 || line[0] == L'#') continue;
    if (lastLineOpen && i + 1 == lines.size()) {
      LogF(L"WARNING: the last line of cities_diagram.csv has no line end and is ignored: %s", line);
      break;
    }
    // Fields are source x, y, target x, y and edge type; fields past the fifth are ignored, and
    // coordinates without a city end the load.
    const std::vector<std::wstring> f = tables::SplitTokens(line);
    if (f.size() < 5) {
      LogF(L"ERROR: line %i of cities_diagram.csv needs five fields: %s", lineNo, line);
      tables::FatalLoadExit();
    }
    cCity* source = CityAt(tables::ParseInt(f[0]), tables::ParseInt(f[1]));
    cCity* target = CityAt(tables::ParseInt(f[2]), tables::ParseInt(f[3]));
    const int type = tables::ParseInt(f[4]);
    if (!source || !target) {
      LogLine(text::Format(TextBase().GetText("critical_error_at_line_%i._no_city_at_given_coordinates"), lineNo));
      tables::FatalLoadExit();
    }
    // The last matching entry wins; a target that is a resource city has no entry and ends the
    // load.
    int targetIndex = -1;
    for (const auto& [index, city] : cityNodeIndex) {
      if (city == target) targetIndex = index;
    }
    if (targetIndex < 0 || targetIndex >= GetNodeCount()) {
      LogLine(text::Format(TextBase().GetText("critical_error._cannot_find_node_index_for_city_%s_(line_%i)"),
                           target->name, lineNo));
      tables::FatalLoadExit();
    }
    // Each line adds one edge from source to target only; a source without a node gets no edge and
    // no error, and a repeated line adds a repeated edge.
    for (sCityGraphNode& node : graphNodes) {
      if (node.city == source) node.edges.push_back({&graphNodes[targetIndex], type});
    }
  }
}

sCityGraphNode* cCityGraph::GetNode(int index) {
  return index >= 0 && index < GetNodeCount() ? &graphNodes[index] : nullptr;
}

// Breadth first over land edges through cities held by the country or an ally, the destination
// included; a hop count of -1 from the start, also when its counts were never computed, gives
// false before path is cleared, so path keeps what the caller passed.
bool cCityGraph::FindCityPath(const cCity* start, const cCity* destination, int countryId, std::list<cCity*>& path) {
  if (!start || !destination) return false;
  for (sCityGraphNode& node : graphNodes) node.visited = 0;
  if (start->GetHopsTo(*destination) == -1) return false;
  path.clear();
  sCityGraphNode* first = GetNode(start->graphNode);
  // A start equal to the destination gives false, since the start is marked visited and is never
  // reached again.
  if (!first || !CityHeldByCountryOrAlly(*start, countryId)) return false;

  struct sEntry {
    cCity* city;
    int from;  // index of the entry that reached it, -1 for the start
  };
  std::vector<sEntry> work{{first->city, -1}};
  first->visited = 1;
  for (size_t i = 0; i < work.size(); ++i) {
    const sCityGraphNode* node = GetNode(work[i].city->graphNode);
    if (!node) continue;
    for (const sCityGraphEdge& e : node->edges) {
      if (e.type != 0 || !e.target || e.target->visited || !e.target->city) continue;
      if (!CityHeldByCountryOrAlly(*e.target->city, countryId)) continue;
      e.target->visited = 1;
      work.push_back({e.target->city, static_cast<int>(i)});
      if (e.target->city == destination) {
        // Walks the from links back to the start's entry: for A to B to C the work list is A(-1),
        // B(0), C(1), and path becomes B, C, without the start.
        for (int at = static_cast<int>(work.size()) - 1; work[at].from >= 0; at = work[at].from)
          path.push_front(work[at].city);
        return true;
      }
    }
  }
  return false;
}

// Only sea edges, type 1, count; true on the first whose target city's controller is a country
// allied with countryId, and false for an index outside the nodes.
bool cCityGraph::HasSeaConnectionToFriendlyCity(int nodeIndex, int countryId) const {
  if (nodeIndex < 0 || nodeIndex >= GetNodeCount()) return false;
  for (const sCityGraphEdge& e : graphNodes[nodeIndex].edges) {
    if (e.type != 1 || !e.target || !e.target->city) continue;
    const cCountry* controller = g_Game ? g_Game->GetCountry(e.target->city->GetControllerId()) : nullptr;
    if (controller && controller->IsAlliedWith(countryId)) return true;
  }
  return false;
}

void cCityGraph::ResetNodeScratch() {
  for (sCityGraphNode& node : graphNodes) node.ResetScratch();
}
