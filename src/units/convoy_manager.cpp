// The convoys' records and bookkeeping: making and removing convoys, the
// ports the convoy dialog offers, and convoys.csv read at load and written
// by a save.
#include "units/convoy_manager.h"

#include <algorithm>

#include "shell/console_log.h"
#include "shell/csv_reader.h"
#include "shell/table_io.h"
#include "units/id_counter.h"
#include "world/city.h"
#include "world/country.h"
#include "world/game.h"
#include "world/hex.h"
#include "world/map.h"
#include "world/unit.h"

namespace {

// Records with fewer fields are skipped without a message.
constexpr size_t kConvoyFields = 6;
// The one mark set on each offered port's marker hex.
constexpr int32_t kMarkConvoyPort = 0x8000;
// Both bits are cleared before marking, so ports marked for a previous choice do not stay lit.
constexpr int32_t kMarkConvoyPortsCleared = 0x4000 | 0x8000;
// Same consts.csv row as the full supply in convoy_execution.cpp.
constexpr int kMaxSupplyRow = 48;

// The city on the hex, or null off the map or without a city.
cCity* CityAt(const cGame& game, int x, int y) {
  // Null without a map, for a hex off the map, or for a hex with no city.
  if (!game.map || !game.map->IsInside(x, y)) return nullptr;
  return game.map->GetHex(x, y)->city;
}

// The port city on the node's main hex; null when the node holds none.
cCity* PortCityOf(const cGame& game, const sWezelGrafuMorz& node) {
  // Only the node's main hex is looked at, and the city there must be a port.
  cCity* city = CityAt(game, node.mainHexX, node.mainHexY);
  return city && city->IsPort() ? city : nullptr;
}

int NodeAtCity(const cCity* city) {
  // -1 for a null city or no game; otherwise whatever the sea graph finds at the city's hex.
  if (!city || !g_Game) return -1;
  return g_Game->seaGraph.FindNodeAtMainHex(city->x, city->y);
}

// The check of one end of a convoy read from the file; the log line names
// the convoy and node.
cCity* CheckPortNode(const cGame& game, int convoyId, int nodeId, const wchar_t* end) {
  // A missing node or a node without a port city ends loading, so the returned city is never null.
  const sWezelGrafuMorz* node = game.seaGraph.GetNode(nodeId);
  if (!node) {
    LogF(L"ERROR: Convoy with ID=%i has %s sea node with ID=%i, there's no such sea node!", convoyId, end, nodeId);
    tables::FatalLoadExit();
  }
  cCity* city = PortCityOf(game, *node);
  if (!city) {
    LogF(L"ERROR: Convoy with ID=%i has %s sea node with ID=%i, there's no port city for this sea node!", convoyId,
         end, nodeId);
    tables::FatalLoadExit();
  }
  return city;
}

// Calls `take` for every port node on the map whose holder `wanted` accepts,
// with the node.
template <typename Pred, typename Take>
void ForEachWantedPort(cGame& game, Pred wanted, Take take) {
  // Needs game.map; its callers check it first.
  cMap& map = *game.map;
  for (const sWezelGrafuMorz& node : game.seaGraph.nodes) {
    // Skips nodes flagged as sea zones and main hexes off the map. An unheld hex or an unknown
    // holder is dropped before `wanted` is asked.
    if (node.isSeaZone != 0 || !map.IsInside(node.mainHexX, node.mainHexY)) continue;
    const int holder = map.GetHex(node.mainHexX, node.mainHexY)->controller;
    if (holder == 0 || !game.GetCountry(holder) || !wanted(node, holder)) continue;
    take(node);
  }
}

// Both dialog marks off, then the given mark on the own marker hex of every
// port node that `wanted` accepts.
template <typename Pred>
int MarkPorts(cGame& game, Pred wanted) {
  // Without a map nothing is marked, but the node count is still returned.
  if (!game.map) return game.seaGraph.GetNodeCount();
  cMap& map = *game.map;
  map.ClearMarks(kMarkConvoyPortsCleared, false);
  ForEachWantedPort(game, wanted, [&map](const sWezelGrafuMorz& node) {
    if (map.IsInside(node.ownMarkerX, node.ownMarkerY))
      map.GetHex(node.ownMarkerX, node.ownMarkerY)->SetMark(kMarkConvoyPort, -1);
  });
  return game.seaGraph.GetNodeCount();
}

// A convoy leaves from a port held in its owner's bloc.
bool SailsFrom(const cCountry& country, int holder) { return country.IsAlliedWith(holder); }

}  // namespace

sConvoy::sConvoy(int ownerId, int convoyType, cCity* from, cCity* to)
    : owner(ownerId), departure(from), destination(to), type(convoyType) {
  // Without a game the id stays 0 and the port size 0.
  if (!g_Game) return;
  id = NewConvoyId(*g_Game);
  // The port size stays 0 when the departure city has no sea node.
  if (const sWezelGrafuMorz* node = g_Game->seaGraph.GetNode(NodeAtCity(from))) departurePortSize = node->portSize;
}

int sConvoy::DepartureNode() const { return NodeAtCity(departure); }
int sConvoy::DestinationNode() const { return NodeAtCity(destination); }

std::vector<sConvoy>* cConvoyManager::CountryList(int countryId) {
  const size_t countries = g_Game ? g_Game->countries.size() : 0;
  // Only ids 1 to the number of countries are accepted.
  if (countryId < 1 || static_cast<size_t>(countryId) > countries) {
    LogF(L"ERROR: a convoy was asked for country ID=%i, there's no such country!", countryId);
    return nullptr;
  }
  // Both vectors grow, never shrink, so indexing by id - 1 is valid in both afterwards.
  if (convoys.size() < countries) convoys.resize(countries);
  if (results.size() < countries) results.resize(countries);
  return &convoys[static_cast<size_t>(countryId - 1)];
}

int cConvoyManager::AddConvoy(int countryId, int type, int value, int fromX, int fromY, int toX, int toY) {
  if (!g_Game) return -1;
  cCity* from = CityAt(*g_Game, fromX, fromY);
  cCity* to = CityAt(*g_Game, toX, toY);
  // Both cities are found before CountryList, so a bad hex leaves the vectors unchanged.
  if (!from || !to) return -1;
  std::vector<sConvoy>* list = CountryList(countryId);
  if (!list) return -1;
  // The value is set after construction, replacing the constructor's 0.
  sConvoy& c = list->emplace_back(countryId, type, from, to);
  c.value = value;
  return c.id;
}

int cConvoyManager::AddConvoyBetweenPorts(int departureNodeId, int destinationNodeId, int countryId) {
  if (!g_Game) return -1;
  const cGame& game = *g_Game;
  const sWezelGrafuMorz* from = game.seaGraph.GetNode(departureNodeId);
  if (!from) {
    LogF(L"ERROR: New convoy has departure sea node with ID=%i, there's no such sea node!", departureNodeId);
    return -1;
  }
  const sWezelGrafuMorz* to = game.seaGraph.GetNode(destinationNodeId);
  if (!to) {
    LogF(L"ERROR: New convoy has destination sea node with ID=%i, there's no such sea node!", destinationNodeId);
    return -1;
  }
  cCity* fromCity = PortCityOf(game, *from);
  if (!fromCity) {
    LogF(L"ERROR: New convoy has departure sea node with ID=%i, there's no port city for this sea node!",
         departureNodeId);
    return -1;
  }
  cCity* toCity = PortCityOf(game, *to);
  if (!toCity) {
    LogF(L"ERROR: New convoy has destination sea node with ID=%i, there's no port city for this sea node!",
         destinationNodeId);
    return -1;
  }
  std::vector<sConvoy>* list = CountryList(countryId);
  if (!list) return -1;
  // Value stays 0 from the constructor.
  return list->emplace_back(countryId, sConvoy::kSupplies, fromCity, toCity).id;
}

int cConvoyManager::AddSupplyConvoy(cCity* departure, cCity* destination, int countryId) {
  if (!g_Game || !departure || !destination || !departure->IsPort() || !destination->IsPort()) return -1;
  const cCountry* country = g_Game->GetCountry(countryId);
  std::vector<sConvoy>* list = country ? CountryList(countryId) : nullptr;
  if (!list) return -1;
  const size_t i = static_cast<size_t>(countryId - 1);
  const int have = i < destination->supplyByCountry.size() ? destination->supplyByCountry[i] : 0;
  // Full supply minus what the destination has: full 10 and have 7 give 3. Having 10 or more gives
  // 0 after the log line.
  int value = country->rules.Int(kMaxSupplyRow) - have;
  if (value < 1) {
    LogLine(L"Znowu k*wa jakis konwoj z wartoscia <= 0");
    value = 0;
  }
  sConvoy& c = list->emplace_back(countryId, sConvoy::kSupplies, departure, destination);
  c.value = value;
  return c.id;
}

void cConvoyManager::RemoveConvoy(int countryId, int type, int fromX, int fromY, int toX, int toY) {
  if (!g_Game) return;
  const cCity* from = CityAt(*g_Game, fromX, fromY);
  const cCity* to = CityAt(*g_Game, toX, toY);
  if (!from || !to) return;
  std::vector<sConvoy>* list = CountryList(countryId);
  if (!list) return;
  // Matches by type and by the city pointers on both hexes, so convoys of either type between
  // other cities stay.
  std::erase_if(*list, [&](const sConvoy& c) {
    return c.type == type && c.departure == from && c.destination == to;
  });
}

void cConvoyManager::RemoveFirstConvoy(int countryId) {
  std::vector<sConvoy>* list = CountryList(countryId);
  // An empty list, or an id that is no country, changes nothing.
  if (list && !list->empty()) list->erase(list->begin());
}

bool cConvoyManager::HasConvoyTo(const cCity* destination, int countryId) const {
  // Does not grow the vectors; an id they do not reach has no convoys. Either cargo type counts.
  if (countryId < 1 || static_cast<size_t>(countryId) > convoys.size()) return false;
  const auto& list = convoys[static_cast<size_t>(countryId - 1)];
  return std::any_of(list.begin(), list.end(), [&](const sConvoy& c) { return c.destination == destination; });
}

int cConvoyManager::MarkDeparturePorts(const cCountry& country) {
  if (!g_Game) return 0;
  return MarkPorts(*g_Game, [&](const sWezelGrafuMorz&, int holder) { return SailsFrom(country, holder); });
}

bool cConvoyManager::HasDeparturePort(const cCountry& country) const {
  if (!g_Game || !g_Game->map) return false;
  bool any = false;
  // Once a port is found the predicate refuses every other, so `take` runs at most once, though
  // every node is still visited.
  ForEachWantedPort(*g_Game, [&](const sWezelGrafuMorz&, int holder) { return !any && SailsFrom(country, holder); },
                    [&any](const sWezelGrafuMorz&) { any = true; });
  return any;
}

int cConvoyManager::MarkDestinationPorts(const cCountry& country, int departureNodeId) {
  if (!g_Game) return 0;
  return MarkPorts(*g_Game, [&](const sWezelGrafuMorz& node, int holder) {
    // The departure's own node is never offered as a destination.
    if (node.id == departureNodeId) return false;
    if (country.IsAlliedWith(holder)) return true;
    // A country of no bloc may also ship to any holder it is not at war with; a bloc member is
    // limited to its bloc.
    return country.alliance == 0 && !country.HasWarWithCountry(holder);
  });
}

bool cConvoyManager::HasConvoyResults(int countryId) const {
  return countryId >= 1 && static_cast<size_t>(countryId) <= results.size() &&
         !results[static_cast<size_t>(countryId - 1)].empty();
}

void cConvoyManager::LoadConvoysCsv(const std::wstring& folderFormat) {
  const cGame* game = g_Game;
  const std::wstring path = tables::TablePath(folderFormat, L"convoys.csv");
  cCsvReader reader;
  tables::OpenTable(reader, path, {L"Otwieram plik z miastami ze sciezka..."});
  // Emptied after opening the table, and it stays empty when there is no game.
  Clear();
  if (!game) return;
  const int countryCount = static_cast<int>(game->countries.size());
  convoys.resize(static_cast<size_t>(countryCount));
  results.resize(static_cast<size_t>(countryCount));
  while (!reader.AtEnd()) {
    if (reader.ReadRecord(false) < kConvoyFields) continue;
    // Names the record in field error messages.
    const std::wstring where = L"convoys.csv line " + std::to_wstring(reader.RecordCount());
    sConvoy c;
    c.id = tables::FieldInt(reader.Field(0), where);
    c.owner = tables::FieldInt(reader.Field(1), where);
    c.type = tables::FieldInt(reader.Field(2), where);
    c.value = tables::FieldInt(reader.Field(3), where);
    const int departureNode = tables::FieldInt(reader.Field(4), where);
    const int destinationNode = tables::FieldInt(reader.Field(5), where);
    // Both ends are checked, each possibly ending loading, before the owner is checked.
    c.departure = CheckPortNode(*game, c.id, departureNode, L"departure");
    c.destination = CheckPortNode(*game, c.id, destinationNode, L"destination");
    // The file keeps no port size: the convoy's value slider reaches as far
    // as for a convoy made at the port today.
    if (const sWezelGrafuMorz* node = game->seaGraph.GetNode(departureNode)) c.departurePortSize = node->portSize;
    // Any owner outside 1 to the number of countries ends loading, so the index below is always in
    // range.
    if (c.owner < 1 || c.owner > countryCount) {
      LogF(L"ERROR: Convoy with ID=%i belongs to country ID=%i, there's no such country!", c.id, c.owner);
      tables::FatalLoadExit();
    }
    // Each country's convoys keep the order in which they appear in the file.
    convoys[static_cast<size_t>(c.owner - 1)].push_back(c);
  }
}

bool cConvoyManager::SaveConvoysCsv(std::wstring_view folder) const {
  tables::cTableWriter w;
  if (!w.Open(tables::WriterPath(folder, L"convoys.csv"))) return false;
  w.Header(L"#Convoys");
  w.Header(L"#ID;Owner ID;Type [0=supplies 1=PP];Value (PP amount);Departure port ID;Destination port ID;");
  for (const auto& list : convoys) {
    for (const sConvoy& c : list) {
      // The node ids are worked out again from the cities, the same way they are found at sailing.
      const int from = c.DepartureNode(), to = c.DestinationNode();
      // The file names ports by sea node; a convoy an event made between
      // cities that are no ports never sails, and written down it would
      // stop the save from loading.
      if (from < 1 || to < 1) {
        LogF(L"WARNING: convoy with ID=%i runs between cities without a port and is not saved", c.id);
        continue;
      }
      w.NewLine();
      w.Int(c.id);
      w.Int(c.owner);
      w.Int(c.type);
      w.Int(c.value);
      w.Int(from);
      w.Int(to);
    }
  }
  // The save succeeds only if closing the file does.
  return w.Close();
}

// A surrender takes the country's first convoy.
void cGame::RemoveFirstConvoyOfCountry(int countryId) {
  // Nothing happens without a convoy manager.
  if (convoyManager) convoyManager->RemoveFirstConvoy(countryId);
}
