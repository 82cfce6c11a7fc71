// The computer opponent's orders for land units: moves within the movement
// range handed to the main thread's animation, the walk toward an ultimate
// target, approach hexes, order paths over the city graph, hop counts, the
// choice of a strategic transfer's hex and moving out of a friend's way.
#include <list>

#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/settings.h"
#include "units/land_unit.h"
#include "world/city.h"
#include "world/city_graph.h"
#include "world/country.h"
#include "world/game.h"
#include "world/hex.h"
#include "world/map.h"
#include "world/relations.h"
#include "world/topography.h"
#include "world/worker_waits.h"

namespace {

cMap* OrdersMap() { return g_Game ? g_Game->map : nullptr; }

// False off the map, so callers need no bounds check before GetHex.
bool HexIsFree(cMap& map, int column, int row) {
  return map.IsInside(column, row) && !map.GetHex(column, row)->unit;
}

cCity* CityOn(int column, int row) {
  cMap* map = OrdersMap();
  return map && map->IsInside(column, row) ? map->GetHex(column, row)->city : nullptr;
}

// A hex that the walk toward an ultimate target may cross: the unit's own
// country's, an ally's or an enemy's land; nobody's land and a neutral's are
// not.
bool WalkMayCross(const cJednostkaLadowa& unit, const sHex& hex) {
  // Water and hexes with controller 0 are never crossed; the owner's own hexes and an enemy's are
  // crossed; otherwise the hex must belong to an ally.
  if (hex.terrain == TERRAIN_WATER || hex.controller == 0) return false;
  if (hex.controller == unit.country || IsAtWar(unit.country, hex.controller)) return true;
  const cCountry* own = unit.GetCountry();
  return own && own->IsAlliedWith(hex.controller);
}

}  // namespace

// Moves the unit to a hex in its movement range. Under the game lock it leaves its hex and the
// controller builds the move path. A hidden move with an installed walk function is done by that
// function, and its result is returned. Otherwise the main thread animates the move while this
// thread waits; a shown move then pauses for the after-move delay. False when a wait fails.
bool cJednostkaLadowa::MoveByComputer(int column, int row) {
  cMap* map = OrdersMap();
  if (!map || !map->IsInside(x, y)) return false;
  const bool shown = IsVisible() && g_Game->controller.showActions;
  if (shown) map->CenterAtHex(x, y);
  {
    cGameLockGuard lock(__FILE__, __LINE__);
    // The hex is cleared only if it still points at this unit.
    if (sHex* from = map->GetHex(x, y); from->unit == this) from->unit = nullptr;
    g_Game->controller.BuildMovePath(this, column, row);
  }
  const ComputerMoveWalkFn walk = InstalledComputerMoveWalk();
  if (!shown && walk) return walk();
  // Written last: from here on the main thread owns the move.
  g_Game->SetGameState(kStateComputerMove);
  if (!WaitForComputerMove()) return false;
  if (shown && !SleepOnWorker(static_cast<unsigned>(g_DelayValues[DELAY_AI_MOVE_AFTER]), __FILE__, __LINE__))
    return false;
  return true;
}

void cJednostkaLadowa::ClearAiOrder() {
  aiOrder = 0;
  aiTargetX = aiTargetY = -1;
  aiUltimateTargetX = aiUltimateTargetY = -1;
}

// Goes to the target when it is in range and free. Otherwise it goes to the free reachable hex
// nearest the target, which must be strictly nearer than the unit already is. A unit 5 hexes away
// with a free hex at 3 goes there; with none nearer than 5 it stays and false is returned.
bool cJednostkaLadowa::MoveTo(int column, int row) {
  if (column == x && row == y) {
    LogLine(L"Jednostka dostała rozkaz by iść na pole na którym już stoi. No to stoi dalej.");
    return false;
  }
  cMap* map = OrdersMap();
  if (!map) return false;
  int toX = -1, toY = -1;
  if (IsInMovementRange(column, row) && HexIsFree(*map, column, row)) {
    toX = column;
    toY = row;
  } else {
    int best = HexDistance(x, y, column, row);
    for (const sReachableHex& e : movementRange) {
      if (!HexIsFree(*map, e.x, e.y)) continue;
      const int d = HexDistance(e.x, e.y, column, row);
      if (d < best) {
        best = d;
        toX = e.x;
        toY = e.y;
      }
    }
    if (toX < 0) return false;
  }
  return MoveByComputer(toX, toY);
}

// Recomputes the range and picks the affordable hex nearest the target, preferring the costlier
// one on a tie. MoveTo then checks that the hex is free, and its result is dropped.
void cJednostkaLadowa::MoveToward(int column, int row) {
  if (column == x && row == y) return;
  ComputeMovementRange(true);
  const sReachableHex* chosen = nullptr;
  int bestDistance = 0;
  for (const sReachableHex& e : movementRange) {
    // A hex that costs all remaining action points is skipped.
    if (e.cost >= actionPoints) continue;
    const int d = HexDistance(e.x, e.y, column, row);
    if (!chosen || d < bestDistance || (d == bestDistance && e.cost > chosen->cost)) {
      chosen = &e;
      bestDistance = d;
    }
  }
  if (chosen) MoveTo(chosen->x, chosen->y);
}

// Only simulates a greedy walk from the unit's hex, each step to a crossable neighbour strictly
// nearer the target. Once the target is next to the walk, the unit makes a single MoveTo toward it
// and true is returned, whatever MoveTo gives. False when the walk gets stuck.
bool cJednostkaLadowa::TryMoveToUltimateTarget() {
  cMap* map = OrdersMap();
  const int tx = aiUltimateTargetX, ty = aiUltimateTargetY;
  if (!map || tx == -1 || ty == -1 || !map->IsInside(tx, ty)) return false;
  int cx = x, cy = y;
  int best = HexDistance(x, y, tx, ty);
  // Every step is strictly nearer the target, so the walk ends.
  for (;;) {
    int nextX = -1, nextY = -1;
    for (int d = 0; d < 6; ++d) {
      int nx = 0, ny = 0;
      cMap::GetNeighbourCoordsOut(cx, cy, d, nx, ny);
      if (!map->IsInside(nx, ny)) continue;
      // The target itself need not pass WalkMayCross.
      if (nx == tx && ny == ty) {
        ComputeMovementRange(true);
        MoveTo(tx, ty);
        return true;
      }
      const int dist = HexDistance(nx, ny, tx, ty);
      // Strictly nearer, so among equally near neighbours the first direction wins.
      if (dist < best && WalkMayCross(*this, *map->GetHex(nx, ny))) {
        best = dist;
        nextX = nx;
        nextY = ny;
      }
    }
    if (nextX < 0) return false;
    cx = nextX;
    cy = nextY;
  }
}

// Fills approach slot index, one of six. It takes the cheapest free reachable hex for which
// GetDirectionCode to the target gives 0 and that no slot holds yet. The choice is recorded in
// taken so later calls for other slots pass it over.
bool cJednostkaLadowa::FindApproachHex(int column, int row, std::array<sReachableHex, 6>& taken, sReachableHex& out,
                                       int index) {
  if (index < 0 || index >= static_cast<int>(taken.size())) {
    LogF(L"WARNING: approach hex slot %i of unit %s (ID=%d) is not one of the six sides", index, name, id);
    return false;
  }
  cMap* map = OrdersMap();
  if (!map) return false;
  ComputeMovementRange(true);
  const sReachableHex* chosen = nullptr;
  for (const sReachableHex& e : movementRange) {
    if (cMap::GetDirectionCode(e.x, e.y, column, row) != 0 || !HexIsFree(*map, e.x, e.y)) continue;
    bool isTaken = false;
    for (const sReachableHex& t : taken) isTaken = isTaken || (t.x == e.x && t.y == e.y);
    if (isTaken) continue;
    if (!chosen || e.cost < chosen->cost) chosen = &e;
  }
  if (!chosen) return false;
  out = *chosen;
  taken[static_cast<size_t>(index)] = *chosen;
  return true;
}

// One hop or less sets the target directly and clears the ultimate target. Otherwise the first
// city of the path becomes the immediate target and the destination becomes the ultimate one. An
// empty path means the start city is the destination, so both are the destination.
void cJednostkaLadowa::BuildOrderPath(int order, int column, int row, int hops) {
  if (hops <= 1) {
    aiOrder = order;
    aiTargetX = column;
    aiTargetY = row;
    aiUltimateTargetX = aiUltimateTargetY = -1;
    return;
  }
  std::list<cCity*> path;
  // A failed search leaves the unit with no order at all.
  if (!FindOrderPath(column, row, path)) {
    ClearAiOrder();
    LogF(L"ERROR: Nie znaleziono sciezki dla rozkazu nr %i", order);
    return;
  }
  aiOrder = order;
  aiTargetX = path.empty() ? column : path.front()->x;
  aiTargetY = path.empty() ? row : path.front()->y;
  aiUltimateTargetX = column;
  aiUltimateTargetY = row;
}

bool cJednostkaLadowa::FindOrderPath(int column, int row, std::list<cCity*>& path) const {
  path.clear();
  const cCity* start = CityOn(supplySourceX, supplySourceY);
  if (!start) start = GetRegionCity();
  const cCity* destination = CityOn(column, row);
  // Hops are counted from the region city, the path from the supply city:
  // when the supply city is the destination the way is already there.
  if (start && start == destination) return true;
  // No start city gives false; otherwise the graph search must yield a non-empty path.
  return g_Game && start && g_Game->cityGraph.FindCityPath(start, destination, country, path) && !path.empty();
}

bool cJednostkaLadowa::HasOrderPath(int column, int row, int hops) const {
  std::list<cCity*> path;
  // One hop or less needs no path.
  return hops <= 1 || FindOrderPath(column, row, path);
}

// Returns -1 and clears the order when no city stands on the hex. It returns -1 but keeps the
// order when the unit has no region city.
int cJednostkaLadowa::CountHopsToCity(int column, int row) {
  const cCity* target = CityOn(column, row);
  if (!target) {
    LogLine(L"ERROR (Returining no. of hops - land unit): City is null");
    ClearAiOrder();
    return -1;
  }
  const cCity* region = GetRegionCity();
  return region ? region->GetHopsTo(*target) : -1;
}

// Picks the hex for a strategic transfer toward city, without moving the unit or spending points.
// The manager must allow the move first. The unit must then have a land column, unspent starting
// action points and visibility 0, fog of war must be on, and the owner needs at least rule 68's
// points for the type. The city hex is used if free; otherwise the first free neighbour controlled
// by the country or an ally, in direction order.
bool cJednostkaLadowa::TransferStrategically(const cCity* city, int& outColumn, int& outRow) {
  if (!g_Game || !g_Game->strategicMovesManager || !g_Game->strategicMovesManager->CanReachByStrategicMove(this, city))
    return false;
  if (city)
    LogF(L"[AI] Sprawdzamy czy jednostka o wsp[%i,%i] moze zostac przeniesiona strategicznie w poblize miasta %s [%i,%i]",
         x, y, city->name, city->x, city->y);
  else
    LogF(L"[AI] Sprawdzamy czy jednostka o wsp[%i,%i] moze zostac przeniesiona strategicznie", x, y);
  cMap* map = OrdersMap();
  const cCountry* owner = GetCountry();
  const int landType = unittype::LandColumn(type);
  const bool mayGo = city && map && owner && landType >= 0 && actionPoints == startingActionPoints &&
                     owner->strategicMovementPoints >= Rules().Int(68, 2 + landType) && visibility == 0 &&
                     g_Settings.fogOfWar > 0;
  if (mayGo) {
    if (HexIsFree(*map, city->x, city->y)) {
      LogF(L"[AI] cheat: przenosimy jednostke prosto do miasta %s [%i,%i]", city->name, city->x, city->y);
      outColumn = city->x;
      outRow = city->y;
      return true;
    }
    for (int d = 0; d < 6; ++d) {
      int nx = 0, ny = 0;
      cMap::GetNeighbourCoordsOut(city->x, city->y, d, nx, ny);
      // HexIsFree checks the bounds first, so GetHex is only reached for a hex on the map.
      if (!HexIsFree(*map, nx, ny) || !map->GetHex(nx, ny)->IsControlledByCountryOrAlly(country)) continue;
      LogF(L"[AI] cheat: przenosimy jednostke na przylegajacy do miasta %s [%i,%i] hex", city->name, city->x,
           city->y);
      outColumn = nx;
      outRow = ny;
      return true;
    }
  }
  LogLine(L"[AI] Jednostka nie moze zostac przeniesiona strategicznie");
  return false;
}

// Steps into the cheapest free hex of the recomputed movement range; false when none is free.
bool cJednostkaLadowa::MoveAside() {
  cMap* map = OrdersMap();
  if (!map) return false;
  ComputeMovementRange(true);
  const sReachableHex* chosen = nullptr;
  for (const sReachableHex& e : movementRange) {
    if (HexIsFree(*map, e.x, e.y) && (!chosen || e.cost < chosen->cost)) chosen = &e;
  }
  if (!chosen) return false;
  const int toX = chosen->x, toY = chosen->y;
  return MoveByComputer(toX, toY);
}
