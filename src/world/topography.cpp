// Topography groups, the nearest-city grid and the strategic-move test.
#include "world/topography.h"

#include <algorithm>
#include <deque>
#include <utility>

#include "shell/console_log.h"
#include "world/city.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "world/player_controller.h"
#include "world/unit.h"

namespace {

// The order in which the floods look at neighbours.
constexpr int kFloodOrder[6] = {0, 3, 1, 2, 4, 5};
constexpr int kMarkStrategicDestination = 32;

// A function-local static, so GetCountryGroups can return a reference that stays valid for an
// unknown id.
const TopographyGroups& NoGroups() {
  static const TopographyGroups none;
  return none;
}

// The first group holding `b` decides whether `a` is with it.
bool FirstGroupWithHolds(const TopographyGroups& groups, const cCity* b, const cCity* a) {
  // Only the first group containing b is consulted. With groups {A,B} then {B,C}, b=B and a=C
  // gives false even though C shares the second group with B. The result is also false when no
  // group holds b.
  for (const sTopographyGroup& g : groups) {
    if (g.Contains(b)) return g.Contains(a);
  }
  return false;
}

}  // namespace

bool sTopographyGroup::Contains(const cCity* city) const {
  return std::find(cities.begin(), cities.end(), city) != cities.end();
}

// ---------------------------------------------------------------------------
// World groups

void cWorldLandGroups::ComputeWorldLandGroups(const std::vector<std::unique_ptr<cCity>>& cities, cMap& map) {
  width = map.GetWidth();
  height = map.GetHeight();
  groups.clear();
  LogLine(L"Liczę topografię dla Całego Świata!!");
  // Marks visited hexes with 1, indexed row-major: on a map 100 wide, hex (3,2) is entry 203. It
  // is only scratch and is freed at the end.
  grid.assign(static_cast<size_t>(width) * height, 0);
  for (const auto& start : cities) {
    // A city that is off the map or is a resource site starts nothing, and a city whose hex an
    // earlier flood reached is already in that group.
    if (start->type == cCity::kResources || !map.IsInside(start->x, start->y)) continue;
    if (grid[start->x + start->y * width] == 1) continue;
    LogF(L"Znalazłem sprzyjające miasto: %s, rozpoczynam tworzenie grupy.", start->name);
    sTopographyGroup group;
    group.cities.push_back(start.get());
    grid[start->x + start->y * width] = 1;
    std::deque<std::pair<int, int>> queue{{start->x, start->y}};
    while (!queue.empty()) {
      const auto [x, y] = queue.front();
      queue.pop_front();
      for (int d : kFloodOrder) {
        sHex* n = map.GetNeighbourHex(x, y, d);
        // The flood crosses only land and visits each hex once, whoever controls it.
        if (!n || !n->IsLand() || grid[n->x + n->y * width] == 1) continue;
        grid[n->x + n->y * width] = 1;
        queue.emplace_back(n->x, n->y);
        // Only cities of a type below kResources join during the flood; the starting city was
        // added above.
        if (n->city && n->city->type < cCity::kResources) group.cities.push_back(n->city);
      }
    }
    LogLine(L"W grupie są następujące miasta:");
    for (const cCity* c : group.cities) LogLine(c->name);
    groups.push_back(std::move(group));
  }
  grid.clear();
  grid.shrink_to_fit();
}

void cWorldLandGroups::AssignHexesToNearestCities(const std::vector<std::unique_ptr<cCity>>& cities, cMap& map) {
  width = map.GetWidth();
  height = map.GetHeight();
  nearestCity.assign(static_cast<size_t>(width) * height, nullptr);
  std::deque<std::pair<int, int>> queue;
  // All cities are seeded before the flood, so the breadth-first search grows them in step and
  // each land hex goes to the city fewest steps away. A hex 2 steps from A and 3 from B gets A.
  for (const auto& city : cities) {
    if (city->type == cCity::kResources || !map.IsInside(city->x, city->y)) continue;
    cCity*& claim = nearestCity[city->x + city->y * width];
    // Two cities on one hex: the first in the list keeps it.
    if (claim) continue;
    claim = city.get();
    queue.emplace_back(city->x, city->y);
  }
  while (!queue.empty()) {
    const auto [x, y] = queue.front();
    queue.pop_front();
    // Each reached hex hands its own owner on to its neighbours, so ownership spreads outward
    // unchanged.
    cCity* owner = nearestCity[x + y * width];
    for (int d : kFloodOrder) {
      sHex* n = map.GetNeighbourHex(x, y, d);
      // A claimed hex keeps its city; water hexes stay null.
      if (!n || !n->IsLand() || nearestCity[n->x + n->y * width]) continue;
      nearestCity[n->x + n->y * width] = owner;
      queue.emplace_back(n->x, n->y);
    }
  }
}

cCity* cWorldLandGroups::NearestCity(int x, int y) const {
  // The grid is empty until AssignHexesToNearestCities has run, which also gives null.
  if (x < 0 || y < 0 || x >= width || y >= height || nearestCity.empty()) return nullptr;
  return nearestCity[x + y * width];
}

bool cWorldLandGroups::AreHexesInSameLandGroup(int x1, int y1, int x2, int y2) const {
  const cCity* a = NearestCity(x1, y1);
  const cCity* b = NearestCity(x2, y2);
  if (!a || !b) return false;
  // Water or unreached hexes have no city and make the answer false.
  return FirstGroupWithHolds(groups, a, b);
}

void cPlayerController::ComputeWorldLandGroups() {
  // Without a game or its map, the stored groups are left as they were.
  if (g_Game && g_Game->GetMap()) worldGroups.ComputeWorldLandGroups(g_Game->cities, *g_Game->GetMap());
}

void cPlayerController::AssignHexesToNearestCities() {
  if (g_Game && g_Game->GetMap()) worldGroups.AssignHexesToNearestCities(g_Game->cities, *g_Game->GetMap());
}

bool AreHexesInSameLandGroup(int x1, int y1, int x2, int y2) {
  return g_Game && g_Game->controller.worldGroups.AreHexesInSameLandGroup(x1, y1, x2, y2);
}

// ---------------------------------------------------------------------------
// Strategic moves

void cStrategicMovesManager::Init() {
  LogLine(L"Initializuje moduł ruchu strategicznego");
  // Without a game, the list shrinks to nothing and every entry is dropped.
  countryGroups.resize(g_Game ? g_Game->countries.size() : 0);
}

void cStrategicMovesManager::SetCountryGroups(int countryId, const TopographyGroups& groups) {
  // Ids are 1-based, so id 1 is entry 0 and the highest valid id equals countryGroups.size();
  // other ids are logged and ignored.
  if (countryId < 1 || static_cast<size_t>(countryId) > countryGroups.size()) {
    LogF(L"ERROR: no topography entry for country id=%i", countryId);
    return;
  }
  // The list is copied, so later changes to the caller's groups do not reach this entry.
  countryGroups[countryId - 1] = groups;
  LogF(L"Wsadzone! Od teraz topografia kraju o id=%i ma %i elementów", countryId, static_cast<int>(groups.size()));
  LogF(L"!!! Ustawiam topografię kraju o id=%i", countryId);
  LogLine(L"Topografia ta wygląda tak:");
  for (const sTopographyGroup& g : groups) {
    LogLine(L"Nowa Grupa. Oto jej miasta:");
    for (const cCity* c : g.cities) LogLine(c->name);
  }
}

const TopographyGroups& cStrategicMovesManager::GetCountryGroups(int countryId) const {
  if (countryId < 1 || static_cast<size_t>(countryId) > countryGroups.size()) return NoGroups();
  return countryGroups[countryId - 1];
}

bool cStrategicMovesManager::CanReachByStrategicMove(const cUnit* unit, const cCity* target) const {
  if (!unit || !target || !g_Game || !g_Game->GetMap()) return false;
  cMap& map = *g_Game->GetMap();
  int sx = -1, sy = -1;
  // The source is the city on the unit's supply-source hex; the base class reports (-1, -1), which
  // fails the IsInside test.
  unit->GetSupplySource(sx, sy);
  if (!map.IsInside(sx, sy) || !map.GetHex(sx, sy)->city) return false;
  const cCity* source = map.GetHex(sx, sy)->city;

  const int countryId = unit->country;
  const cCountry* country = g_Game->GetCountry(countryId);
  if (!country || !map.IsInside(target->x, target->y)) return false;
  // A country with alliance 0 uses the world groups; any other uses its own entry, which is empty
  // when unset.
  const TopographyGroups& groups =
      country->alliance != 0 ? GetCountryGroups(countryId) : g_Game->controller.worldGroups.groups;
  // The target must be held by the unit's country or an ally, air units included.
  if (!map.GetHex(target->x, target->y)->IsControlledByCountryOrAlly(countryId)) return false;
  if (unit->category == UNIT_CATEGORY_AIR) return true;
  // The first group holding the target decides whether the source city is joined to it.
  return FirstGroupWithHolds(groups, target, source);
}

bool cStrategicMovesManager::AreCitiesInSameGroup(int countryId, const cCity* a, const cCity* b) const {
  return FirstGroupWithHolds(GetCountryGroups(countryId), b, a);
}

void cStrategicMovesManager::MarkStrategicMoveDestinations(const cUnit* unit) {
  if (!g_Game || !g_Game->GetMap()) return;
  cMap& map = *g_Game->GetMap();
  // Old marks are cleared first, so a null unit or a unit with no reachable city leaves no
  // destinations.
  map.ClearMarks(-2, true);
  for (size_t i = 0; i < countryGroups.size(); ++i)
    LogF(L"Kraj o id=%i ma %i grup topograficznych", static_cast<int>(i + 1), static_cast<int>(countryGroups[i].size()));
  for (const auto& city : g_Game->cities) {
    if (!CanReachByStrategicMove(unit, city.get())) continue;
    sHex* own = map.GetHex(city->x, city->y);
    // Neighbours are tested against the city hex's controller, not against the unit's country.
    const int holder = own->controller;
    // An occupied hex is never marked, whether it is the city hex or a neighbour.
    if (!own->unit) own->SetMark(kMarkStrategicDestination, -1);
    for (int d : kFloodOrder) {
      sHex* n = map.GetNeighbourHex(city->x, city->y, d);
      if (n && !n->unit && n->IsLand() && n->IsControlledByCountryOrAlly(holder)) n->SetMark(kMarkStrategicDestination, -1);
    }
  }
}
