// The supply calculation of the end of an impulse: city groups per side, the
// nearest supplying city of every unit, the city values each country gets,
// the cut-off count, and the Mulberry and ship passes.
#include "rules/supply_calculator.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <functional>
#include <map>
#include <utility>

#include "rules/player_controller.h"
#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/text_base.h"
#include "shell/warnings_given.h"
#include "units/air_unit.h"
#include "units/convoy_manager.h"
#include "units/fleet.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "world/city.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "world/rules_constants.h"

namespace {

// consts.csv rows of the supply rules.
constexpr int kPathCostRow = 16;
constexpr int kWaterPathCostField = 9;
constexpr int kMaxSupplyRow = 48;
constexpr int kMulberryRow = 135;
constexpr int kMulberryRangeField = 2;
constexpr int kCutOffRow = 137;
constexpr int kShipSupplyMaxRow = 168;
constexpr int kSeaZoneRangeRow = 169;
constexpr int kOwnShipSupplyRow = 170;
constexpr int kEnemyShipReductionRow = 171;
constexpr int kComputerFullShipSupplyRow = 181;

// The order in which every search looks at a hex's neighbours: north,
// south, then the four diagonals clockwise from the north-east.
constexpr int kNeighbourOrder[6] = {0, 3, 1, 2, 4, 5};

// A full supply value this high would overflow the searches' sums; no
// scenario comes near it.
constexpr int kLargestSupplyValue = 1 << 24;

using Clock = std::chrono::steady_clock;

// Whole milliseconds of the steady clock, truncated, for the PERFORMANCE log lines.
int MillisecondsSince(Clock::time_point start) {
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// A value that cannot be used is taken as `floor` (or `ceiling`), with one
// WARNING per row for the whole run of the program.
int GuardedRow(const sRulesConstants& rules, int row, int field, int floor, int ceiling = INT_MAX) {
  // Example: with floor 0, a value of -3 warns once and gives 0; a value inside floor..ceiling
  // comes back unchanged.
  const int value = rules.Int(row, field);
  if (value >= floor && value <= ceiling) return value;
  WarnOnce(text::Format(L"consts.csv row %i field %i holds %i, which supply cannot use; %i is taken", row, field,
                        value, value < floor ? floor : ceiling));
  return value < floor ? floor : ceiling;
}

// M: the full supply value of a city, and the longest path accepted. The
// load has named a value outside 0..50 already.
int FullSupply(const sRulesConstants& rules) { return std::clamp(rules.Int(kMaxSupplyRow), 0, kLargestSupplyValue); }

// The path cost of entering each terrain 0..7 for one country; a cost below
// 0 counts as 0, and one above M + 1 as M + 1, which no search accepts either.
struct sPathCosts {
  // Indexed by terrain; filled once per search from the rules of the searching unit's country.
  int32_t cost[8];

  sPathCosts(const sRulesConstants& rules, int fullSupply) {
    for (int t = 0; t < 8; ++t) {
      // Water reads field 9 of row 16; terrain t from 1 to 7 reads field t + 1.
      const int field = t == 0 ? kWaterPathCostField : t + 1;
      const int value = rules.Int(kPathCostRow, field);
      if (value < 0) {
        WarnOnce(text::Format(L"consts.csv row %i field %i holds a negative supply path cost; 0 is taken",
                              kPathCostRow, field));
      }
      // Example: with M 50 a cost of 80 becomes 51, so a single step onto that terrain already
      // passes every accepted path.
      cost[t] = std::clamp(value, 0, fullSupply + 1);
    }
  }
  int32_t Of(uint8_t terrain) const {
    if (terrain < 8) return cost[terrain];
    WarnOnce(text::Format(L"terrain %i has no supply path cost; the cost of water is taken", terrain));
    return cost[0];
  }
};

// A country id the game does not hold falls back to the game's own rules.
const sRulesConstants& RulesOf(const cGame& game, int countryId) {
  const cCountry* c = game.GetCountry(countryId);
  return c ? c->rules : game.rules;
}

// A supplying city: any type but a resource site.
bool GivesSupply(const cCity* city) { return city && city->type >= 0 && city->type < cCity::kResources; }

bool OnMap(const cMap& map, const cUnit& unit) { return unit.IsOnMap() && map.IsInside(unit.x, unit.y); }

void SetCityValue(cCity& city, int countryId, int value) {
  // Country ids are 1-based, so id 1 is slot 0; out-of-range ids are ignored here and read as 0
  // below.
  if (countryId < 1 || static_cast<size_t>(countryId) > city.supplyByCountry.size()) return;
  city.supplyByCountry[countryId - 1] = value;
}

int CityValue(const cCity& city, int countryId) {
  if (countryId < 1 || static_cast<size_t>(countryId) > city.supplyByCountry.size()) return 0;
  return city.supplyByCountry[countryId - 1];
}

// The supply row's value for ship types 40 to 45; other types give nothing.
int ShipRowValue(const sRulesConstants& rules, int row, int shipType) {
  if (shipType < UNIT_AIRCRAFT_CARRIER || shipType > UNIT_AMPHIBIOUS_SHIP) {
    WarnOnce(text::Format(L"ship type %i has no supply value in consts.csv row %i", shipType, row));
    return 0;
  }
  // The carrier type reads field 1 and each later ship type the next field; a negative value gives
  // 0.
  return GuardedRow(rules, row, shipType - UNIT_AIRCRAFT_CARRIER + 1, 0);
}

}  // namespace

// ---------------------------------------------------------------------------
// Grid and lists

void cPlayerController::CreateSupplyCalculator() {
  supplyCalculator = std::make_unique<cSupplyCalculator>();
  if (g_Game && g_Game->map) supplyCalculator->SizeGrid(g_Game->map->GetWidth(), g_Game->map->GetHeight());
}

void cSupplyCalculator::SizeGrid(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  // One int32 per hex, indexed x + y * width; 0 means unmarked in every search.
  grid_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
  touched_.clear();
}

void cSupplyCalculator::ClearGrid() {
  std::fill(grid_.begin(), grid_.end(), 0);
  touched_.clear();
}

void cSupplyCalculator::ClearTouchedCells() {
  // Resets only the cells listed in touched_, so every search must list each cell it marks; a cell
  // listed twice is simply cleared twice.
  for (int32_t index : touched_) grid_[static_cast<size_t>(index)] = 0;
  touched_.clear();
}

// Sides 1 to 3 are the blocs; any other value reads slot 0, which holds the current neutral
// country's data.
const TopographyGroups& cSupplyCalculator::Groups(int side) const { return groups_[side >= 1 && side <= 3 ? side : 0]; }

const SupplySources& cSupplyCalculator::Sources(int side) const { return sources_[side >= 1 && side <= 3 ? side : 0]; }

void cSupplyCalculator::ResetCitySupplyInfo() {
  if (!g_Game) return;
  const size_t n = g_Game->countries.size();
  cGameLockGuard lock;
  for (const auto& city : g_Game->cities) {
    // One zeroed slot per country, so SetCityValue and CityValue can index by id - 1.
    city->supplyByCountry.assign(n, 0);
    city->convoyBits.assign(n, false);
  }
}

void cSupplyCalculator::RefreshControllerSides() {
  for (int id = 0; id < 256; ++id) {
    const cCountry* c = g_Game->GetCountry(id);
    // A controller id with no country gets bloc 0, so its hexes match none of the sides 1 to 3.
    sideOfController_[id] = static_cast<uint8_t>(c ? alliance::BlocOf(c->alliance) : 0);
  }
}

bool cSupplyCalculator::Matches(const sHex& hex, int side, int country) const {
  if (hex.controller == 0) return false;
  // A negative side means one country, and the hex must be held by that country; otherwise the
  // holder's bloc must equal the side. Unheld hexes match nothing.
  return side < 0 ? hex.controller == country : sideOfController_[hex.controller] == side;
}

// ---------------------------------------------------------------------------
// The calculation over land

void cSupplyCalculator::Run() {
  // The order matters: groups per bloc, then a source record per unit, then supply for each bloc
  // country, then each neutral country, which reuses slot 0.
  if (!g_Game || !g_Game->map) return;
  cGame& game = *g_Game;
  cMap& map = *game.map;
  LogLine(L"Rozpoczynam obliczanie zaopatrzenia...");
  // The grid is resized when the map's size has changed since the last run.
  if (map.GetWidth() != width_ || map.GetHeight() != height_ || grid_.empty()) SizeGrid(map.GetWidth(), map.GetHeight());
  ResetCitySupplyInfo();
  game.controller.ShowInfoText(TextBase().GetText("calculating_supply:_determining_groups_of_cities..."));

  if (game.strategicMovesManager) {
    cGameLockGuard lock;
    game.strategicMovesManager->countryGroups.clear();
    game.strategicMovesManager->Init();
  }

  for (int side = 1; side <= 3; ++side) groups_[side].clear();
  DetermineCityGroups(1, -1, groups_[1]);
  DetermineCityGroups(2, -1, groups_[2]);
  DetermineCityGroups(3, -1, groups_[3]);
  // Every bloc country gets the groups of its whole bloc.
  if (game.strategicMovesManager) {
    for (const cCountry* c : game.countries) {
      const int side = alliance::BlocOf(c->alliance);
      if (side == 0) continue;
      cGameLockGuard lock;
      game.strategicMovesManager->SetCountryGroups(c->id, groups_[side]);
    }
  }

  game.controller.ShowInfoText(TextBase().GetText("calculating_supply:_supply_goes_to_units..."));
  LogLine(L"Wyznaczanie grup miast dla sojuszy skonczone.");

  Clock::time_point start = Clock::now();
  for (int side = 1; side <= 3; ++side) sources_[side].clear();
  DetermineSupplySources(1, -1, sources_[1]);
  DetermineSupplySources(2, -1, sources_[2]);
  DetermineSupplySources(3, -1, sources_[3]);
  LogF(L"PERFORMANCE: Determining supply sources for units of alliance countries TIME = %i ms",
       MillisecondsSince(start));

  start = Clock::now();
  LogLine(L"Rozpatrzenie zaopatrzenia juz dla pojedynczych panstw sojuszniczych");
  LogF(L"%i", static_cast<int>(game.countries.size()));
  for (size_t i = 0; i < game.countries.size(); ++i) {
    const cCountry* c = game.countries[i];
    if (alliance::BlocOf(c->alliance) == 0) continue;
    // Ids are expected to be index + 1; a mismatch is only logged, and index + 1 is still the id
    // used.
    if (c->id != static_cast<int>(i) + 1) {
      LogF(L"ERROR: Pod indeksem %d w wektorze państw jest panstwo o ID %d (%s)!!!", static_cast<int>(i), c->id,
           c->name);
    }
    LogF(L"Panstwo o ID %d (%s) nie jest neutralne, licze mu zaopatrzenie", c->id, c->name);
    CalculateCountrySupply(static_cast<int>(i) + 1);
  }
  LogF(L"PERFORMANCE: Calculating supply for units of alliance countries (including convoy executions) TIME = %i ms",
       MillisecondsSince(start));
  // Leaves the whole grid unmarked before the neutral passes.
  ClearGrid();

  for (size_t i = 0; i < game.countries.size(); ++i) {
    const cCountry* c = game.countries[i];
    if (alliance::BlocOf(c->alliance) != 0) continue;
    const int id = static_cast<int>(i) + 1;
    LogF(L"*** Licze zaopatrzenie dla kraju neutralnego %s ***", c->name);
    groups_[0].clear();
    sources_[0].clear();
    // A neutral at peace keeps empty groups and sources, so it only runs its convoys and gets the
    // peacetime half supply.
    if (c->IsAtWar()) {
      DetermineCityGroups(-1, id, groups_[0]);
      if (game.strategicMovesManager) {
        cGameLockGuard lock;
        game.strategicMovesManager->SetCountryGroups(id, groups_[0]);
      }
      DetermineSupplySources(-1, id, sources_[0]);
    }
    CalculateCountrySupply(id);
  }
}

// Marks stay on the grid from one city to the next, so a hex joins at most one group, and a city
// already reached by an earlier flood starts none.
void cSupplyCalculator::DetermineCityGroups(int side, int country, TopographyGroups& out) {
  out.clear();
  if (!g_Game || !g_Game->map) return;
  cGame& game = *g_Game;
  cMap& map = *game.map;
  if (side < 0) LogF(L"Wyznaczam grupe miast dla kraju = %i", country);
  else LogF(L"Wyznaczam grupe miast dla sojuszu = %i", side);
  if (grid_.size() != map.hexes.size()) SizeGrid(map.GetWidth(), map.GetHeight());
  RefreshControllerSides();
  ClearGrid();
  for (const auto& city : game.cities) {
    if (city->type == cCity::kResources || !map.IsInside(city->x, city->y)) continue;
    if (!Matches(*map.GetHex(city->x, city->y), side, country) || Cell(city->x, city->y) == 1) continue;
    LogF(L"Znalazłem sprzyjające miasto: %s, rozpoczynam tworzenie grupy.", city->name);
    sTopographyGroup group;
    FloodFillCityGroup(city.get(), side, country, group);
    out.push_back(std::move(group));
  }
}

void cSupplyCalculator::FloodFillCityGroup(cCity* start, int side, int country, sTopographyGroup& group) {
  cMap& map = *g_Game->map;
  // The start city joins whatever its type; later cities join only when they give supply.
  group.cities.push_back(start);
  Cell(start->x, start->y) = 1;
  // A plain list walked from its front: it is the queue of the flood.
  std::vector<std::pair<int, int>> queue{{start->x, start->y}};
  for (size_t head = 0; head < queue.size(); ++head) {
    const auto [x, y] = queue[head];
    for (int d : kNeighbourOrder) {
      sHex* n = map.GetNeighbourHex(x, y, d);
      // The flood spreads over every matching hex, cities or not, so a group is one connected
      // region of friendly control.
      if (!n || !Matches(*n, side, country) || Cell(n->x, n->y) == 1) continue;
      queue.emplace_back(n->x, n->y);
      Cell(n->x, n->y) = 1;
      if (GivesSupply(n->city)) group.cities.push_back(n->city);
    }
  }
}

void cSupplyCalculator::DetermineSupplySources(int side, int country, SupplySources& out) {
  if (!g_Game || !g_Game->map) return;
  cGame& game = *g_Game;
  const cMap& map = *game.map;
  if (grid_.size() != map.hexes.size()) SizeGrid(map.GetWidth(), map.GetHeight());
  RefreshControllerSides();
  ClearGrid();
  auto belongs = [&](const cUnit& u) {
    if (side < 0) return u.country == country;
    const cCountry* c = game.GetCountry(u.country);
    return c && c->BelongsToAlliance(side);
  };
  auto search = [&](cUnit& u) {
    const sUnitSupplyRecord r = FindNearestSupplyCity(&u, side, country);
    if (r.city) LogF(L"Najbl. miastem dla tej jednostki jest %s, odległość %i", r.city->name, r.distance);
    else LogLine(L"Jednostka nie ma połączenia z żadnym własnym/sojuszniczym miastem!");
    // One record per searched unit, land units first and then air units; a unit with no city still
    // gets a record, with a null city.
    out.push_back(r);
  };
  for (const auto& u : game.landUnits) {
    if (!OnMap(map, *u) || !belongs(*u)) continue;
    LogF(L"Szukam najbl. miasta dla jedn. ladowej: %s", u->name);
    search(*u);
  }
  for (const auto& u : game.airUnits) {
    if (!OnMap(map, *u) || !belongs(*u)) continue;
    LogF(L"Szukam najbl. miasta dla j. lot: %s", u->name);
    search(*u);
  }
}

// A label-correcting search: touched_ is also its queue, and a hex goes back on it each time a
// cheaper path reaches it. Entering a hex costs that hex's terrain cost, and paths dearer than M
// are never accepted. When no city is found the city is null and the distance is M + 1.
sUnitSupplyRecord cSupplyCalculator::FindNearestSupplyCity(cUnit* unit, int side, int country) {
  cGame& game = *g_Game;
  cMap& map = *game.map;
  const sRulesConstants& rules = RulesOf(game, unit->country);
  const int fullSupply = FullSupply(rules);
  sUnitSupplyRecord result{unit, nullptr, fullSupply + 1};
  if (!OnMap(map, *unit)) return result;
  if (grid_.size() != map.hexes.size()) SizeGrid(map.GetWidth(), map.GetHeight());

  sHex* here = map.GetHex(unit->x, unit->y);
  // A unit standing in a supplying city draws from it at distance 0, before any control check.
  if (GivesSupply(here->city)) return {unit, here->city, 0};

  const sPathCosts costs(rules, fullSupply);
  int best = fullSupply + 1;
  // A cell holds the path cost plus 1, so that 0 stays "not reached yet"
  // even where a path costs nothing; a hex is entered again only when
  // strictly cheaper, which ends every search.
  touched_.clear();
  touched_.push_back(unit->x + unit->y * width_);
  Cell(unit->x, unit->y) = 1;
  for (size_t i = 0; i < touched_.size(); ++i) {
    const int index = touched_[i];
    const int m = grid_[static_cast<size_t>(index)] - 1;
    // An entry no cheaper than the best city found cannot lead to a cheaper one, since no cost is
    // negative.
    if (m >= best) continue;
    const int x = index % width_, y = index / width_;
    for (int d : kNeighbourOrder) {
      sHex* n = map.GetNeighbourHex(x, y, d);
      if (!n || !Matches(*n, side, country)) continue;
      const int cost = m + costs.Of(n->terrain);
      int32_t& cell = Cell(n->x, n->y);
      if (cell != 0 && cost >= cell - 1) continue;
      cell = cost + 1;
      touched_.push_back(n->x + n->y * width_);
      // Of two cities at one cost the later found wins.
      if (GivesSupply(n->city) && cost <= fullSupply && cost <= best) {
        result.city = n->city;
        // Example: with M 10, a step onto terrain of cost 2 stores 3 in its cell; a city one more
        // cost-2 step on stores 5 and becomes best at 4.
        best = cost;
      }
    }
  }
  ClearTouchedCells();
  result.distance = best;
  return result;
}

void cSupplyCalculator::CalculateCountrySupply(int countryId) {
  if (!g_Game || !g_Game->map) return;
  cGame& game = *g_Game;
  cCountry* country = game.GetCountry(countryId);
  if (!country) {
    LogF(L"ERROR: supply asked for country id=%i, which the game does not hold", countryId);
    return;
  }
  LogF(L"=== %s liczy zaopatrzenie dla swoich jednostek ===", country->name);
  const int side = alliance::BlocOf(country->alliance);
  const int fullSupply = FullSupply(country->rules);
  // A neutral reads slot 0, which was filled just before for that country alone.
  TopographyGroups& groups = groups_[side];
  SupplySources& sources = sources_[side];
  int leaderId = 0;
  if (side != 0) {
    // A side without a leader supplies from each country's own cities only.
    const cCountry* leader = game.GetAllianceLeader(side);
    leaderId = leader ? leader->id : 0;
    static const wchar_t* const kLeaderLines[4] = {nullptr, L"Liderem aliantów jest kraj o id=%i",
                                                   L"Liderem osi jest kraj o id=%i",
                                                   L"Liderem kominernu jest kraj o id=%i"};
    // kLeaderLines is indexed by the side, 1 to 3; a side without a leader logs id 0.
    LogF(kLeaderLines[side], leaderId);
  } else {
    LogF(L"%s to kraj neutralny.", country->name);
    if (!country->IsAtWar()) {
      if (game.convoyManager) game.convoyManager->ExecuteCountryConvoys(countryId, groups, sources);
      // Peace is checked again after the convoys run; every on-map land and air unit then gets M /
      // 2, rounded down, so M 7 gives 3.
      if (!country->IsAtWar()) {
        LogF(L"%s nie prowadzi wojny, wszystkie jednostki dostają zaop. pokojowe", country->name);
        const cMap& map = *game.map;
        cGameLockGuard lock;
        for (const auto& u : game.landUnits)
          if (u->country == countryId && OnMap(map, *u)) u->SetSupply(fullSupply / 2);
        for (const auto& u : game.airUnits)
          if (u->country == countryId && OnMap(map, *u)) u->SetSupply(fullSupply / 2);
      }
      return;
    }
  }

  {
    cMap& map = *game.map;
    cGameLockGuard lock;
    for (const sTopographyGroup& group : groups) {
      if (group.cities.empty()) continue;
      // A group counts as sourced when it holds a regular or port supply city whose hex is held by
      // this country or by the bloc leader; the holder check skips unheld hexes, so a leader id of
      // 0 never matches.
      const bool hasSource = std::any_of(group.cities.begin(), group.cities.end(), [&](const cCity* c) {
        if (c->type != cCity::kRegularSupply && c->type != cCity::kPortSupply) return false;
        const int holder = map.IsInside(c->x, c->y) ? map.GetHex(c->x, c->y)->controller : 0;
        return holder != 0 && (holder == countryId || holder == leaderId);
      });
      for (cCity* c : group.cities) {
        // In a sourced group every city gets the full M; otherwise each city keeps its own supply
        // field as its value for this country.
        const int value = hasSource ? fullSupply : c->supply;
        SetCityValue(*c, countryId, value);
        if (hasSource) LogF(L"%s nie ma połączenia ze źr. zaop.! Zaopatrzenie = %i", c->name, value);
        else LogF(L"%s nie ma połączenia ze źr. zaop. Zaopatrzenie = %i", c->name, value);
      }
    }
  }

  LogF(L"PRZED KONWOJAMI %s, STP obecne:%i  z konwojow z poprzedniej tury:%i", country->name,
       country->seaTransportPoints, country->stpUsedByConvoys);
  // Convoys run after the city values are set and before the units draw from them.
  if (game.convoyManager) game.convoyManager->ExecuteCountryConvoys(countryId, groups, sources);
  LogF(L"PO KONWOJACH %s, STP obecne:%i  z konwojow wróciło: %i", country->name, country->seaTransportPoints,
       country->stpUsedByConvoys);

  // A limit below 1, named at load, counts as 1.
  const int cutOffLimit = std::max(country->rules.Int(kCutOffRow), 1);
  cGameLockGuard lock;
  for (const sUnitSupplyRecord& r : sources) {
    if (!r.unit || r.unit->country != countryId) continue;
    auto* unit = static_cast<cJednostka*>(r.unit);
    const bool land = unit->category == UNIT_CATEGORY_LAND;
    if (r.city) {
      const int value = CityValue(*r.city, countryId);
      // A unit with a city gets value minus distance, but never less than 1: value 10 gives 6 at
      // distance 4 and 1 at distance 12.
      const int level = value - r.distance > 0 ? value - r.distance : 1;
      LogF(L"%s ciagnie zaop z %s(%i). Odl.%i daje zaop = %i", unit->name, r.city->name, value, r.distance,
           value - r.distance);
      unit->SetSupplySourceX(r.city->x);
      unit->SetSupplySourceY(r.city->y);
      unit->SetSupply(level);
      // A supplied land unit's count of turns without supply falls by one, not to 0.
      if (land && unit->turnsWithoutSupply > 0) --unit->turnsWithoutSupply;
    } else if (land && unit->turnsWithoutSupply + 1 < cutOffLimit) {
      ++unit->turnsWithoutSupply;
    } else {
      LogF(L"%s jest całkowicie odcięta od zaopatrzenia!", unit->name);
      unit->SetSupplySourceX(-1);
      unit->SetSupplySourceY(-1);
      unit->SetSupply(0);
    }
  }
}

// ---------------------------------------------------------------------------
// Mulberry harbours

void cSupplyCalculator::DrawMulberrySupply() {
  if (!g_Game || !g_Game->map) return;
  cGame& game = *g_Game;
  const cMap& map = *game.map;
  LogLine(L"Ciagne zaopatrzenie z mulberry...");
  if (grid_.size() != map.hexes.size()) SizeGrid(map.GetWidth(), map.GetHeight());
  for (const auto& u : game.landUnits) {
    // Each Mulberry on the map clears its own count first, then spreads supply around itself.
    if (u->type != UNIT_MULBERRY || !OnMap(map, *u)) continue;
    {
      cGameLockGuard lock;
      u->turnsWithoutSupply = 0;
    }
    SpreadMulberrySupply(u->x, u->y, *u);
  }
}

// Every hex joined to the harbour over friendly land nearer than its range
// is visited once; what a unit gets depends only on its distance, so the
// walk's order does not matter.
void cSupplyCalculator::SpreadMulberrySupply(int x, int y, cUnit& harbour) {
  cGame& game = *g_Game;
  cMap& map = *game.map;
  const cCountry* owner = game.GetCountry(harbour.country);
  // The range is a float from row 135, field 2, of the rules of the harbour's country.
  const float range = RulesOf(game, harbour.country).Float(kMulberryRow, kMulberryRangeField);
  auto friendly = [&](int id) { return id == harbour.country || (owner && owner->IsAlliedWith(id)); };

  touched_.clear();
  std::vector<int32_t> stack{x + y * width_};
  Cell(x, y) = 1;
  touched_.push_back(x + y * width_);
  // The game lock is held for the whole walk.
  cGameLockGuard lock;
  while (!stack.empty()) {
    const int index = stack.back();
    stack.pop_back();
    const int hx = index % width_, hy = index / width_;
    const int d = HexDistance(harbour.x, harbour.y, hx, hy);
    // A hex not nearer than the range is marked but not expanded, which bounds the walk.
    if (!(range > static_cast<float>(d))) continue;
    sHex& hex = *map.GetHex(hx, hy);
    if (cJednostka* u = hex.unit; u && friendly(u->country)) {
      // The supply given truncates range minus distance: a range of 3.5 gives 2 at distance 1 and
      // 0 at distance 3.
      const int s = static_cast<int>(range - static_cast<float>(d));
      const bool land = u->category == UNIT_CATEGORY_LAND;
      // A land unit still counting turns without supply takes s even when s is below its supply,
      // and its count is reset; any other unit's supply is only raised.
      if (u->supply < s || (land && u->turnsWithoutSupply > 0)) {
        u->SetSupply(s);
        if (land) u->turnsWithoutSupply = 0;
      }
    }
    for (int dir = 0; dir < 6; ++dir) {
      sHex* n = map.GetNeighbourHex(hx, hy, dir);
      // Only land hexes held by the harbour's country or an ally are walked; the harbour's own hex
      // is taken whatever its control.
      if (!n || !n->IsLand() || Cell(n->x, n->y) != 0 || !n->IsControlledByCountryOrAlly(harbour.country)) continue;
      Cell(n->x, n->y) = 1;
      touched_.push_back(n->x + n->y * width_);
      stack.push_back(n->x + n->y * width_);
    }
  }
  ClearTouchedCells();
}

// ---------------------------------------------------------------------------
// Ships

std::vector<sHex*> cSupplyCalculator::FindSeaZonesInRange(int x, int y, int range, int countryId) {
  // Collects, for each sea zone, the nearest coastal land hex reachable from (x, y) over hexes
  // held by the country or an ally and within range of (x, y); the start hex is taken whatever its
  // control.
  cMap& map = *g_Game->map;
  std::vector<sHex*> found;
  if (!map.IsInside(x, y)) return found;
  if (grid_.size() != map.hexes.size()) SizeGrid(map.GetWidth(), map.GetHeight());
  // The nearest coastal hex of each zone so far, by the zone's full id.
  std::map<int, sHex*> retained;
  // The frontier is taken in the order of the hexes on the map; a cell is
  // marked once its hex joins the frontier, so no hex joins it twice.
  std::vector<int32_t> frontier{x + y * width_};
  // std::greater makes the heap a min-heap, so the lowest map index leaves first.
  auto later = std::greater<int32_t>();
  Cell(x, y) = 1;
  touched_.clear();
  touched_.push_back(x + y * width_);
  while (!frontier.empty()) {
    std::pop_heap(frontier.begin(), frontier.end(), later);
    const int index = frontier.back();
    frontier.pop_back();
    sHex& hex = map.hexes[static_cast<size_t>(index)];
    if (hex.IsCoastalLand()) {
      auto [it, fresh] = retained.try_emplace(hex.seaNode, &hex);
      // Only a strictly nearer hex replaces the kept one, so of two hexes at one distance the one
      // popped first stays.
      if (!fresh && HexDistance(x, y, it->second->x, it->second->y) > HexDistance(x, y, hex.x, hex.y)) it->second = &hex;
    }
    for (int d = 0; d < 6; ++d) {
      sHex* n = map.GetNeighbourHex(hex.x, hex.y, d);
      // The range is measured straight from (x, y), not along the path.
      if (!n || Cell(n->x, n->y) != 0 || HexDistance(x, y, n->x, n->y) > range) continue;
      if (!n->IsControlledByCountryOrAlly(countryId)) continue;
      Cell(n->x, n->y) = 1;
      touched_.push_back(n->x + n->y * width_);
      frontier.push_back(n->x + n->y * width_);
      std::push_heap(frontier.begin(), frontier.end(), later);
    }
  }
  ClearTouchedCells();
  // Results come out in ascending order of zone id.
  for (const auto& [zone, hex] : retained) found.push_back(hex);
  return found;
}

void cSupplyCalculator::DrawShipSupply() {
  if (!g_Game || !g_Game->map) return;
  cGame& game = *g_Game;
  const cMap& map = *game.map;
  LogLine(L"Ciagne zaopatrzenie ze statkow");
  // The fleets of every sea zone, found once for the pass.
  std::map<int, std::vector<const cFleet*>> fleetsAt;
  for (const auto& f : game.fleets) fleetsAt[f->seaNode].push_back(f.get());

  for (const auto& u : game.landUnits) {
    if (!OnMap(map, *u)) continue;
    const cCountry* country = game.GetCountry(u->country);
    const sRulesConstants& rules = country ? country->rules : game.rules;
    // The cap on ship supply; a negative row value counts as 0.
    const int most = GuardedRow(rules, kShipSupplyMaxRow, 1, 0);
    // A unit already at the cap and not counting turns without supply is skipped.
    if (u->supply >= most && u->turnsWithoutSupply <= 0) continue;
    const int range = GuardedRow(rules, kSeaZoneRangeRow, 1, 0);
    // A computer-run country with row 181 set takes the full cap from any zone where its own ships
    // give a positive value.
    const bool fullFromAnyOwnShip =
        country && country->IsComputerControlled() && rules.Int(kComputerFullShipSupplyRow) != 0;

    int best = 0;
    for (const sHex* coast : FindSeaZonesInRange(u->x, u->y, range, u->country)) {
      int value = 0, own = 0;
      if (auto it = fleetsAt.find(coast->seaNode); it != fleetsAt.end()) {
        for (const cFleet* f : it->second) {
          for (const cJednostkaMorska* ship : f->ships) {
            if (!ship) continue;
            if (ship->country == u->country) {
              // Own ships add their value under the rules of the unit's country; ships of
              // countries at war with it subtract their value under their own country's rules; all
              // other ships count for nothing.
              const int given = ShipRowValue(rules, kOwnShipSupplyRow, ship->type);
              value += given;
              own += given;
            } else if (country && country->HasWarWithCountry(ship->country)) {
              value -= ShipRowValue(RulesOf(game, ship->country), kEnemyShipReductionRow, ship->type);
            }
          }
        }
      }
      if (fullFromAnyOwnShip && own > 0) value = most;
      value = std::min(value, most);
      // Example: a cap of 5, own ships giving 4 and an enemy taking 1 give 3; a coastal hex 2 away
      // leaves 1. The best zone wins, and below 1 nothing is given.
      best = std::max(best, value - HexDistance(u->x, u->y, coast->x, coast->y));
    }
    // The count is reset even when best is below the current supply, so supply can drop here.
    if (best > 0 && (u->supply < best || u->turnsWithoutSupply > 0)) {
      cGameLockGuard lock;
      u->turnsWithoutSupply = 0;
      u->SetSupply(best);
    }
  }
}
