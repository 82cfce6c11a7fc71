// The hexes a land unit can reach in this impulse and their map marks, the
// path of a move through them, the hexes where a unit of the reserve pool
// may be placed, and its placing.
#include <algorithm>
#include <memory>
#include <vector>

#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/sound_effects.h"
#include "shell/warnings_given.h"
#include "units/air_unit.h"
#include "units/land_unit.h"
#include "world/city.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "world/player_controller.h"
#include "world/rules_constants.h"

namespace {

constexpr int32_t kMarkMoveFar = 4;    // more than an attack's action points left
constexpr int32_t kMarkMoveNear = 8;   // an attack's action points or fewer left
constexpr int32_t kMarkMoveLast = 16;  // no action points left
constexpr int32_t kMarkDeploy = 64;
constexpr int kUnaffordable = 999999;

// A country's supply value and convoy bit at a city; ids outside the city's
// vectors read as no supply and no convoy.
int CitySupplyFor(const cCity& city, int countryId) {
  const size_t i = static_cast<size_t>(countryId - 1);
  return countryId >= 1 && i < city.supplyByCountry.size() ? city.supplyByCountry[i] : 0;
}

bool CityConvoyBitFor(const cCity& city, int countryId) {
  const size_t i = static_cast<size_t>(countryId - 1);
  return countryId >= 1 && i < city.convoyBits.size() && city.convoyBits[i];
}

// May a unit of the country stand on a hex with this controller: nobody's,
// its own, an enemy's or an ally's, never a neutral's.
bool MayEnterController(int countryId, int controller) {
  if (controller == 0 || controller == countryId) return true;
  if (g_Game->relations.IsAtWar(countryId, controller)) return true;
  const cCountry* own = g_Game->GetCountry(countryId);
  return own && own->IsAlliedWith(controller);
}

void PlayMoveSound(const cUnit& unit) {
  switch (unit.type) {
    case UNIT_INFANTRY_DIVISION:
    case UNIT_INFANTRY_CORPS: PlayActionSound(SFX_INFANTRY_MARCHING); break;
    case UNIT_MECHANIZED_DIVISION:
    case UNIT_MECHANIZED_CORPS: PlayActionSound(SFX_TRUCK_DRIVING); break;
    case UNIT_ARMOURED_DIVISION:
    case UNIT_ARMOURED_CORPS: PlayActionSound(SFX_TANK_ROLLING); break;
    default: break;
  }
}

}  // namespace

int cJednostkaLadowa::ComputeMovementRange(bool quiet) {
  movementRange.clear();
  cMap* map = g_Game ? g_Game->map : nullptr;
  // A unit in a reserve pool or aboard a ship has no hex to move from.
  if (!map || !IsOnMap()) return 0;
  const int ap = actionPoints;
  int appended = 0;

  // The one-hex move: onto a free land neighbour that may be entered.
  auto oneHexMove = [&](int cost, bool skipListed) {
    for (int d = 0; d < 6; ++d) {
      int nx = 0, ny = 0;
      cMap::GetNeighbourCoordsOut(x, y, d, nx, ny);
      if (!map->IsInside(nx, ny)) continue;
      sHex* hex = map->GetHex(nx, ny);
      if (hex->unit || !hex->IsLand() || !MayEnterController(country, hex->controller)) continue;
      if (skipListed && std::any_of(movementRange.begin(), movementRange.end(),
                                    [&](const sReachableHex& e) { return e.x == nx && e.y == ny; }))
        continue;
      movementRange.push_back({this, nx, ny, d, cost});
      ++appended;
      if (!quiet) hex->SetMark(kMarkMoveLast, 0);
    }
  };
  const bool mayStep = !IsMulberry() && freezeCounter <= 0;

  if (ap > 0) {
    const sRulesConstants& c = Rules();
    const cCountry* own = GetCountry();
    const int doctrine = own ? own->GetTechLevel(cCountry::kDoctrine) : 0;
    int attackCost = 0;
    if (doctrine >= 0 && doctrine <= 5)
      attackCost = c.Int(34, doctrine + 1);
    else
      WarnOnce(text::Format(L"no attack cost for doctrine level %d", doctrine));

    // The window reaches as far as the action points could carry the unit;
    // beyond the map's own size it would only add hexes off the map.
    const int half = std::min(ap + 1, std::max(map->GetWidth(), map->GetHeight()));
    const int n = 2 * half + 1;
    const int left = x - half, top = y - half;
    std::vector<sReachableHex> cost(static_cast<size_t>(n) * n, sReachableHex{this, 0, 0, 0, kUnaffordable});
    std::vector<int32_t> obstacle(static_cast<size_t>(n) * n, 0);
    auto cell = [&](int i, int j) { return static_cast<size_t>(i) + static_cast<size_t>(j) * n; };
    auto inWindow = [&](int hx, int hy) { return hx >= left && hy >= top && hx < left + n && hy < top + n; };

    // Neutral hexes close; enemies close their hexes (a hidden one only for
    // the computer) and put their neighbours under their zone of control.
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < n; ++i) {
        const int hx = left + i, hy = top + j;
        if (!map->IsInside(hx, hy)) continue;
        const sHex* hex = map->GetHex(hx, hy);
        if (!MayEnterController(country, hex->controller)) {
          obstacle[cell(i, j)] = 2;
          continue;
        }
        const cJednostka* other = hex->unit;
        if (!other || !g_Game->relations.IsAtWar(country, other->country)) continue;
        if (quiet || other->visibility != 0) obstacle[cell(i, j)] = 2;
        for (int d = 0; d < 6; ++d) {
          int nx = 0, ny = 0;
          cMap::GetNeighbourCoordsOut(hx, hy, d, nx, ny);
          if (!inWindow(nx, ny)) continue;
          int32_t& o = obstacle[cell(nx - left, ny - top)];
          if (o != 2) o = 1;
        }
      }
    }
    cost[cell(half, half)] = {this, x, y, 0, 0};

    const int zocPenalty = c.Int(15, 10);
    const float snowScale = c.Float(139), mudScale = c.Float(141);
    const float winterMove = own ? own->winterMove : 100.0f, mudMove = own ? own->mudMove : 100.0f;
    auto stepCost = [&](const sHex& into, bool fromZoc, bool intoZoc) {
      int s = into.terrain >= 1 && into.terrain <= 7 ? c.Int(15, into.terrain + 1) : c.Int(15, 9);
      if (fromZoc && intoZoc) s += zocPenalty;
      if (into.weather == WEATHER_SNOW)
        s = static_cast<int>(static_cast<float>(s) * (1.0f + winterMove / 100.0f * snowScale / 100.0f));
      else if (into.weather == WEATHER_MUD)
        s = static_cast<int>(static_cast<float>(s) * (1.0f + mudMove / 100.0f * mudScale / 100.0f));
      // Data may give a step of 0 or less; the search relies on every step costing something.
      return std::max(s, 1);
    };

    // Depth first, in the fixed order of neighbours: on ties the first path
    // found keeps a hex, and that fixes the direction the move path follows.
    struct sFrame {
      int x, y, k, next;
    };
    std::vector<sFrame> stack;
    stack.push_back({x, y, 0, 0});
    while (!stack.empty()) {
      sFrame& f = stack.back();
      if (f.next >= 6) {
        stack.pop_back();
        continue;
      }
      const int step = f.next++;
      const bool even = (f.x & 1) == 0;
      static const int kEven[6][3] = {{0, -1, 3}, {0, 1, 0}, {1, 0, 4}, {1, 1, 5}, {-1, 1, 1}, {-1, 0, 2}};
      static const int kOdd[6][3] = {{0, -1, 3}, {0, 1, 0}, {1, -1, 4}, {1, 0, 5}, {-1, 0, 1}, {-1, -1, 2}};
      const int* o = even ? kEven[step] : kOdd[step];
      const int nx = f.x + o[0], ny = f.y + o[1];
      if (!map->IsInside(nx, ny) || !inWindow(nx, ny)) continue;
      const size_t to = cell(nx - left, ny - top);
      if (obstacle[to] == 2) continue;  // closed: never affordable
      const size_t from = cell(f.x - left, f.y - top);
      const int k = f.k + stepCost(*map->GetHex(nx, ny), obstacle[from] == 1, obstacle[to] == 1);
      if (k < cost[to].cost && k <= ap) {
        cost[to] = {this, nx, ny, o[2], k};
        stack.push_back({nx, ny, k, 0});  // `f` is not used past this point
      }
    }

    if (!quiet) map->ClearMarks(kMarkMoveFar | kMarkMoveNear | kMarkMoveLast, false);
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < n; ++i) {
        const sReachableHex& e = cost[cell(i, j)];
        if (e.cost <= 0 || e.cost > ap) continue;
        movementRange.push_back(e);
        ++appended;
        if (quiet) continue;
        sHex* hex = map->GetHex(e.x, e.y);
        if (hex->unit && hex->unit->visibility != 0) continue;
        const int left_ = ap - e.cost;
        hex->SetMark(left_ == 0 ? kMarkMoveLast : (left_ > attackCost ? kMarkMoveFar : kMarkMoveNear), left_);
      }
    }
    if (ap == startingActionPoints && mayStep) oneHexMove(ap, true);
  } else if (ap == 0 && startingActionPoints == 0 && !movedWithoutActionPoints && mayStep) {
    if (!quiet) map->ClearMarks(kMarkMoveFar | kMarkMoveNear | kMarkMoveLast, false);
    oneHexMove(0, false);
  }
  return appended;
}

bool cJednostkaLadowa::IsInMovementRange(int column, int row) {
  const bool found = std::any_of(movementRange.begin(), movementRange.end(),
                                 [&](const sReachableHex& e) { return e.x == column && e.y == row; });
  LogLine(found ? L"Pole jest w zasięgu ruchu jednostki" : L"Pole jest poza zasięgiem ruchu jednostki");
  return found;
}

int cJednostkaLadowa::MarkDeploymentHexes(bool mark) {
  cMap* map = g_Game ? g_Game->map : nullptr;
  if (!map) return 0;
  const cCountry* own = GetCountry();
  const int maxSupply = Rules().Int(48);
  const bool atWar = own && own->IsAtWar();
  if (mark) map->ClearMarks(~kMarkSelected, true);
  auto heldByOwner = [&](const sHex& hex) { return hex.controller == country && hex.owner == country; };
  int count = 0;
  for (const auto& city : g_Game->cities) {
    if (city->type == cCity::kResources || !map->IsInside(city->x, city->y)) continue;
    sHex* hex = map->GetHex(city->x, city->y);
    if (!heldByOwner(*hex)) continue;
    if (atWar && (CitySupplyFor(*city, country) < maxSupply / 2 || CityConvoyBitFor(*city, country))) continue;
    if (!hex->unit) {
      ++count;
      if (mark) hex->SetMark(kMarkDeploy, -1);
    }
    for (int d = 0; d < 6; ++d) {
      int nx = 0, ny = 0;
      cMap::GetNeighbourCoordsOut(city->x, city->y, d, nx, ny);
      if (!map->IsInside(nx, ny)) continue;
      sHex* n = map->GetHex(nx, ny);
      if (n->unit || !heldByOwner(*n)) continue;
      ++count;
      if (mark) n->SetMark(kMarkDeploy, -1);
    }
  }
  return count;
}

bool cJednostka::DeployAt(int column, int row) {
  cMap* map = g_Game ? g_Game->map : nullptr;
  if (!map || !map->IsInside(column, row) || map->GetHex(column, row)->unit) {
    LogLine(text::Format(L"WARNING: unit %s (ID=%d) cannot be deployed at (%i,%i)", name, id, column, row));
    return false;
  }
  const cCountry* own = GetCountry();
  const bool atWar = own && own->IsAtWar();
  const int maxSupply = Rules().Int(48);
  const bool convoyMatters = own && (own->humanControlled || own->pbemPlayerId >= 1);
  sHex* target = map->GetHex(column, row);
  cCity* city = target->city;
  if (!city) {
    for (int d = 0; d < 6; ++d) {
      int nx = 0, ny = 0;
      cMap::GetNeighbourCoordsOut(column, row, d, nx, ny);
      if (!map->IsInside(nx, ny)) continue;
      const sHex* n = map->GetHex(nx, ny);
      cCity* c = n->city;
      if (!c || c->type == cCity::kResources || n->controller != country) continue;
      if (atWar && (CitySupplyFor(*c, country) < maxSupply / 2 || (convoyMatters && CityConvoyBitFor(*c, country))))
        continue;
      city = c;
    }
  }
  if (!city) {
    // The hex was offered by the marking, so the data disagree; the unit stays in the pool.
    LogLine(text::Format(L"Error while deploying unit: cant find appropriate city near (%i,%i)", column, row));
    return false;
  }
  std::unique_ptr<cJednostka> owned;
  {
    cGameLockGuard lock(__FILE__, __LINE__);
    for (auto it = g_Game->reservePool.begin(); it != g_Game->reservePool.end(); ++it) {
      if (it->get() == this) {
        owned = std::move(*it);
        g_Game->reservePool.erase(it);
        break;
      }
    }
    if (!owned) {
      LogLine(text::Format(L"WARNING: unit %s (ID=%d) is not in the reserve pool and cannot be deployed", name, id));
      return false;
    }
    SetSupplySourceX(city->x);
    SetSupplySourceY(city->y);
    SetSupply(CitySupplyFor(*city, country));
    if (auto* land = dynamic_cast<cJednostkaLadowa*>(this)) {
      land->turnsSinceParadrop = 0;
      land->movedWithoutActionPoints = true;
      owned.release();
      g_Game->landUnits.emplace_back(land);
    } else {
      owned.release();
      g_Game->airUnits.emplace_back(static_cast<cJednostkaLotnicza*>(this));
    }
    inReserve = false;
    target->unit = this;
    x = column;
    y = row;
  }
  return true;
}

void cPlayerController::BuildMovePath(cJednostkaLadowa* unit, int column, int row) {
  cMap* map = g_Game ? g_Game->map : nullptr;
  if (!unit || !map || !map->IsInside(unit->x, unit->y)) return;
  unit->enemySpotted = false;
  undo.Record(unit, unit->actionPoints, unit->x, unit->y);
  movePath.unit = unit;
  movePath.receivingCountry = map->GetHex(unit->x, unit->y)->controller;
  movePath.ClearSteps();
  movePath.trail.assign(1, {unit->x, unit->y, 0});

  if (HexDistance(unit->x, unit->y, column, row) == 1) {
    int cost = unit->actionPoints;
    for (const sReachableHex& e : unit->movementRange) {
      if (e.x == column && e.y == row) {
        cost = e.cost;
        break;
      }
    }
    movePath.steps.push_back({column, row, cost});
    movePath.stepCount = 1;
    if (unit->startingActionPoints == 0) unit->movedWithoutActionPoints = true;
  } else {
    // The range gives each reached hex the direction back to the hex it was
    // reached from; following those from the target leads to the unit.
    const int half = unit->actionPoints + 1;
    const int n = 2 * half + 1;
    const int left = unit->x - half, top = unit->y - half;
    auto inWindow = [&](int x, int y) { return x >= left && y >= top && x < left + n && y < top + n; };
    std::vector<const sReachableHex*> grid(static_cast<size_t>(n) * n, nullptr);
    auto at = [&](int x, int y) -> const sReachableHex*& {
      return grid[static_cast<size_t>(x - left) + static_cast<size_t>(y - top) * n];
    };
    for (const sReachableHex& e : unit->movementRange) {
      if (inWindow(e.x, e.y)) at(e.x, e.y) = &e;
    }
    int x = column, y = row;
    std::list<sPathStep> steps;
    // A route never visits a cell twice; the bound stops a corrupt range.
    for (size_t guard = 0; guard < grid.size(); ++guard) {
      if (x == unit->x && y == unit->y) {
        movePath.steps = std::move(steps);
        movePath.stepCount = static_cast<int32_t>(movePath.steps.size());
        break;
      }
      const sReachableHex* cell = inWindow(x, y) ? at(x, y) : nullptr;
      if (!cell) {
        LogF(L"WARNING: no route for %s from (%i,%i) to (%i,%i); it stays", unit->name, unit->x, unit->y, column,
             row);
        break;
      }
      int px = x, py = y;
      cMap::GetNeighbourCoordsOut(x, y, cell->direction, px, py);
      const int previousCost =
          px == unit->x && py == unit->y ? 0 : (inWindow(px, py) && at(px, py) ? at(px, py)->cost : 0);
      const int stepCost = cell->cost - previousCost;
      steps.push_front({x, y, stepCost});
      LogF(L"Adding hex (%i,%i) to path (cost %i)", x, y, stepCost);
      x = px;
      y = py;
    }
  }
  if (unit->IsVisible()) PlayMoveSound(*unit);
}
