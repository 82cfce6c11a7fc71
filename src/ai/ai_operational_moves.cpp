// Carrying out the computer's operational orders: rail moves where the
// target is far, walks otherwise, the reinforcement of weak fronts along the
// line of defence, and a last attack on the nearest enemy city for idle units.
#include <unordered_set>
#include <vector>

#include "ai/ai_operations.h"
#include "ai/country_ai.h"
#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "units/land_unit.h"
#include "world/city.h"
#include "world/country.h"
#include "world/game.h"
#include "world/hex.h"
#include "world/relations.h"

namespace {

// The same mark the line of defence leaves on the grid for its hexes.
constexpr uint8_t kLineHex = 3;
// Rows of the rules constants read here.
constexpr int kNearestEnemyCityRadiusRow = 182;

bool OnTarget(const cJednostkaLadowa* u) { return u->x == u->aiTargetX && u->y == u->aiTargetY; }
// -1 in either coordinate means the unit has no ultimate target.
bool HasUltimateTarget(const cJednostkaLadowa* u) { return u->aiUltimateTargetX != -1 && u->aiUltimateTargetY != -1; }

// The range is recomputed before moving. Callers treat MoveTo's result as whether the unit moved.
bool WalkToward(cJednostkaLadowa* u, int x, int y) {
  u->ComputeMovementRange(true);
  return u->MoveTo(x, y);
}

bool IsOwnOrAllied(const cCountry& own, int countryId) {
  return countryId != 0 && (countryId == own.id || own.IsAlliedWith(countryId));
}

void SetOrderCode(cJednostkaLadowa* u, int code) {
  cGameLockGuard lock;
  u->aiOrder = code;
}

}  // namespace

// Returns the first city in ring order that is not a resources city and whose controller is at war
// with the country. A resources city is returned only when no other enemy city lies within the
// radius. A radius of 0 or less searches only the start hex. Returns null when there is no map or
// country, or when the start is off the map.
cCity* FindNearestEnemyCity(int x, int y, const cCountry* country, int radius) {
  cMap* map = g_Game ? g_Game->map : nullptr;
  if (!map || !country || !map->IsInside(x, y)) return nullptr;
  // Ring by ring; a hex is listed once, where the walk first meets it.
  std::vector<HexCoord> list{{x, y}};
  std::unordered_set<long long> listed{static_cast<long long>(y) * map->width + x};
  for (size_t i = 0; i < list.size(); ++i) {
    const auto [hx, hy] = list[i];
    const int d = HexDistance(x, y, hx, hy);
    // Hexes at exactly the radius are listed but not expanded, so the search reaches distance
    // radius inclusive.
    if (d >= radius) continue;
    for (int dir = 0; dir < 6; ++dir) {
      int nx = 0, ny = 0;
      cMap::GetNeighbourCoordsOut(hx, hy, dir, nx, ny);
      // Only outward steps, to distance d+1, are taken, so the list stays in ring order. The set
      // stops a hex reached from several inner hexes from being listed twice.
      if (!map->IsInside(nx, ny) || HexDistance(x, y, nx, ny) <= d) continue;
      if (listed.insert(static_cast<long long>(ny) * map->width + nx).second) list.emplace_back(nx, ny);
    }
  }
  cCity* resources = nullptr;
  for (const auto& [hx, hy] : list) {
    cCity* city = map->GetHex(hx, hy)->city;
    if (!city) continue;
    const int controller = city->GetControllerId();
    // Cities with no controller are skipped.
    if (controller == 0 || !country->HasWarWithCountry(controller)) continue;
    if (city->type != cCity::kResources) return city;
    if (!resources) resources = city;
  }
  return resources;
}

bool cCountryAI::TryStrategicMove(cJednostkaLadowa* unit, int x, int y, int minimumHops) {
  cMap* map = g_Game->map;
  // Fails for a missing target, a frozen unit (freezeCounter of 1 or more) or a target off the
  // map. It also fails below when the hex has no city, the hop count is unknown (-1) or below
  // minimumHops, or TransferStrategically refuses.
  if (x == -1 || y == -1 || unit->freezeCounter >= 1 || !map->IsInside(x, y)) return false;
  cCity* city = map->GetHex(x, y)->city;
  if (!city) return false;
  const int hops = unit->CountHopsToCity(x, y);
  if (hops == -1 || hops < minimumHops) return false;
  int toX = -1, toY = -1;
  if (!unit->TransferStrategically(city, toX, toY)) return false;
  // The unit is moved to the hex TransferStrategically reported, not necessarily onto the city
  // itself.
  PrzeniesStrategicznieJednostke(unit, city, toX, toY);
  return true;
}

// Searches the whole line whatever the unit can reach. Ties keep the first hex in list order, and
// {-1,-1} means no empty line hex exists.
HexCoord cCountryAI::FindFreeDefenceLineHexNear(int x, int y) const {
  cMap* map = g_Game->map;
  HexCoord best{-1, -1};
  int nearest = 0;
  for (const auto& [hx, hy] : lineOfDefence) {
    if (!map->IsInside(hx, hy) || map->GetHex(hx, hy)->unit) continue;
    const int d = HexDistance(hx, hy, x, y);
    if (best.first == -1 || d < nearest) {
      best = {hx, hy};
      nearest = d;
    }
  }
  return best;
}

HexCoord cCountryAI::FindReachableDefenceLineHexNear(const cJednostkaLadowa* unit, int x, int y) const {
  cMap* map = g_Game->map;
  // Without a grid sized to the map the line marks cannot be read, so nothing is found.
  if (map->gridBytes.size() != static_cast<size_t>(map->width) * map->height) return {-1, -1};
  HexCoord best{-1, -1};
  int nearest = 0;
  // Only hexes in the unit's current movement range are considered, so the caller must compute the
  // range first.
  for (const sReachableHex& e : unit->movementRange) {
    if (!map->IsInside(e.x, e.y) || map->GetHex(e.x, e.y)->unit || map->GetGridByte(e.x, e.y) != kLineHex) continue;
    const int d = HexDistance(e.x, e.y, x, y);
    if (best.first == -1 || d < nearest) {
      best = {e.x, e.y};
      nearest = d;
    }
  }
  return best;
}

void cCountryAI::ExecuteReinforceOrders() {
  cMap* map = g_Game->map;
  const bool haveGrid = map->gridBytes.size() == static_cast<size_t>(map->width) * map->height;
  const std::vector<cJednostkaLadowa*> units(ownLandUnits.begin(), ownLandUnits.end());
  // Each pass that moves somebody spends action points; the cap only guards
  // against rules data that lets a move cost nothing.
  const size_t maxPasses = 4 * units.size() + 4;
  size_t passes = 0;
  // Passes repeat while anyone moved, since one unit's move can free a line hex or open a way for
  // another.
  for (bool movedAny = true; movedAny;) {
    if (++passes > maxPasses) {
      LogLine(L"WARNING: reinforcing moves stopped: units keep moving without spending action points");
      return;
    }
    movedAny = false;
    for (cJednostkaLadowa* u : units) {
      if (AITurnStopped()) return;
      if (u->aiOrder != AI_ORDER_REINFORCE || OnTarget(u) || !u->IsOnMap()) continue;
      // On a fort above the hold level the unit switches to holding and stays put.
      if (map->GetHex(u->x, u->y)->fort > country_->aiSettings.FortLevelToHoldAtAllCost) {
        SetOrderCode(u, AI_ORDER_HOLD);
        continue;
      }
      const int tx = u->aiTargetX, ty = u->aiTargetY;
      u->ComputeMovementRange(true);
      const HexCoord reachable = FindReachableDefenceLineHexNear(u, tx, ty);
      // A reachable line hex is taken only if it is strictly nearer the target than the unit
      // already is.
      if (reachable.first != -1 &&
          HexDistance(reachable.first, reachable.second, tx, ty) < HexDistance(u->x, u->y, tx, ty)) {
        // The move comes before || so it is always made; movedAny keeps any earlier success.
        movedAny = u->MoveTo(reachable.first, reachable.second) || movedAny;
      } else if (!haveGrid || map->GetGridByte(u->x, u->y) != kLineHex) {
        HexCoord to = FindFreeDefenceLineHexNear(tx, ty);
        if (to.first == -1) to = {tx, ty};
        movedAny = WalkToward(u, to.first, to.second) || movedAny;
      }
    }
  }
}

void cCountryAI::ExecuteOperationalMoves() {
  cMap* map = g_Game->map;
  const int own = country_->id;
  const int holdAbove = country_->aiSettings.FortLevelToHoldAtAllCost;
  // The list as planned; a unit carried off meanwhile has left the map.
  const std::vector<cJednostkaLadowa*> units(ownLandUnits.begin(), ownLandUnits.end());
  // A fort strictly above the hold level turns the order into holding, and the unit skips its
  // move.
  auto holds = [&](cJednostkaLadowa* u) {
    if (map->GetHex(u->x, u->y)->fort <= holdAbove) return false;
    SetOrderCode(u, AI_ORDER_HOLD);
    return true;
  };
  // Returns false once the turn is stopped, which ends all later passes. Units being carried, off
  // the map or outside it are skipped. evenOnTarget keeps units already on their target in the
  // pass.
  auto pass = [&](int order, bool evenOnTarget, auto&& act) {
    for (cJednostkaLadowa* u : units) {
      if (AITurnStopped()) return false;
      if (u->aiOrder != order || u->transporter || !u->IsOnMap() || !map->IsInside(u->x, u->y)) continue;
      if (!evenOnTarget && OnTarget(u)) continue;
      act(u);
    }
    return true;
  };

  // Garrisons; one that finds its city held by a friend stepping aside
  // releases the temporary garrison.
  if (!pass(AI_ORDER_GARRISON, false, [&](cJednostkaLadowa* u) {
        const int tx = u->aiTargetX, ty = u->aiTargetY;
        u->ComputeMovementRange(true);
        if (u->IsInMovementRange(tx, ty)) {
          auto* occupant = dynamic_cast<cJednostkaLadowa*>(map->IsInside(tx, ty) ? map->GetHex(tx, ty)->unit : nullptr);
          // If a unit of the same country stands on the target and steps aside, every unit with a
          // temporary garrison order on that hex loses it. This includes the occupant, if it held
          // such an order.
          if (occupant && occupant != u && occupant->country == own && occupant->MoveAside()) {
            for (cJednostkaLadowa* other : units) {
              if (other->aiOrder == AI_ORDER_TEMPORARY_GARRISON && other->aiTargetX == tx && other->aiTargetY == ty) {
                cGameLockGuard lock;
                other->ClearAiOrder();
              }
            }
          }
          WalkToward(u, tx, ty);
          return;
        }
        // Out of reach, the unit tries rail to its ultimate target first (at least one hop), then
        // the unit's own move toward that target. Only if both fail does it walk toward the
        // target.
        if (TryStrategicMove(u, u->aiUltimateTargetX, u->aiUltimateTargetY, 1) || u->TryMoveToUltimateTarget()) return;
        WalkToward(u, tx, ty);
      }))
    return;

  if (!pass(AI_ORDER_TEMPORARY_GARRISON, false, [&](cJednostkaLadowa* u) {
        if (TryStrategicMove(u, u->aiUltimateTargetX, u->aiUltimateTargetY, 1) || u->TryMoveToUltimateTarget()) return;
        WalkToward(u, u->aiTargetX, u->aiTargetY);
      }))
    return;

  // Attacks: toward the enemy's units first, the city itself otherwise.
  if (!pass(AI_ORDER_ATTACK_CITY, false, [&](cJednostkaLadowa* u) {
        if (holds(u)) return;
        u->ComputeMovementRange(true);
        if (u->movementRange.empty()) return;
        const int tx = u->aiTargetX, ty = u->aiTargetY;
        HexCoord best{-1, -1};
        int nearest = 0;
        for (const sReachableHex& e : u->movementRange) {
          // Hexes held by the country or an ally are excluded. Hexes with controller 0 remain
          // candidates.
          if (!map->IsInside(e.x, e.y) || IsOwnOrAllied(*country_, map->GetHex(e.x, e.y)->controller)) continue;
          bool touchesEnemy = false;
          for (int d = 0; d < 6 && !touchesEnemy; ++d) {
            int nx = 0, ny = 0;
            cMap::GetNeighbourCoordsOut(e.x, e.y, d, nx, ny);
            const cJednostka* other = map->IsInside(nx, ny) ? map->GetHex(nx, ny)->unit : nullptr;
            // Any unit not of the country's side counts as enemy, including one whose country is
            // 0.
            touchesEnemy = other && !IsOwnOrAllied(*country_, other->country);
          }
          if (!touchesEnemy) continue;
          const int dist = HexDistance(e.x, e.y, tx, ty);
          // Among hexes bordering an enemy unit, the one nearest the city wins; ties keep the
          // first in range order.
          if (best.first == -1 || dist < nearest) {
            best = {e.x, e.y};
            nearest = dist;
          }
        }
        if (best.first != -1)
          u->MoveTo(best.first, best.second);
        else
          u->MoveTo(tx, ty);
      }))
    return;

  // Reinforcements move after the attacks and before units head to the front.
  ExecuteReinforceOrders();
  if (AITurnStopped()) return;

  if (!pass(AI_ORDER_GO_TO_FRONT, false, [&](cJednostkaLadowa* u) {
        if (holds(u)) return;
        if (HasUltimateTarget(u) &&
            (TryStrategicMove(u, u->aiUltimateTargetX, u->aiUltimateTargetY, 1) || u->TryMoveToUltimateTarget()))
          return;
        WalkToward(u, u->aiTargetX, u->aiTargetY);
      }))
    return;

  pass(AI_ORDER_BUILD_UP, true, [&](cJednostkaLadowa* u) {
    if (holds(u)) return;
    if (HasUltimateTarget(u)) {
      if (TryStrategicMove(u, u->aiUltimateTargetX, u->aiUltimateTargetY, 1) || u->TryMoveToUltimateTarget()) return;
      WalkToward(u, u->aiTargetX, u->aiTargetY);
      return;
    }
    // Within one hop of the staging city: as near the target as it gets.
    const sAiTarget* target = nullptr;
    int nearest = 0;
    for (const sAiTarget& t : country_->aiSettings.CurrentTargets) {
      if (!map->IsInside(t.x, t.y)) continue;
      const int d = HexDistance(u->x, u->y, t.x, t.y);
      if (!target || d < nearest) {
        target = &t;
        nearest = d;
      }
    }
    if (!target) return;
    const int ap = u->actionPoints;
    WalkToward(u, target->x, target->y);
    // If the walk spent no action points, the unit is taken to be as near as it can get and is
    // marked arrived. A unit starting with 0 points is never marked.
    if (ap > 0 && u->actionPoints == ap) SetOrderCode(u, AI_ORDER_BUILD_UP_ARRIVED);
  });
}

int cCountryAI::OrderAttacksOnNearestEnemyCities() {
  cGameLockGuard lock;
  // Read once per call and used for every unit.
  const int radius = country_->rules.Int(kNearestEnemyCityRadiusRow);
  int ordered = 0;
  for (cJednostkaLadowa* u : ownLandUnits) {
    if (u->aiOrder != AI_ORDER_NONE && u->aiOrder != AI_ORDER_IDLE) continue;
    // The movement range is computed here as part of the test. A unit with no reachable hexes gets
    // no order.
    if (u->transporter || !u->IsOnMap() || u->actionPoints <= 0 || u->ComputeMovementRange(true) <= 0) continue;
    if (cCity* city = FindNearestEnemyCity(u->x, u->y, country_, radius)) {
      // The order is set directly, without BuildOrderPath, and without checking how many units
      // already target the city.
      u->aiOrder = AI_ORDER_ATTACK_CITY;
      u->aiTargetX = city->x;
      u->aiTargetY = city->y;
      ++ordered;
    }
  }
  // The number of units given an attack order.
  return ordered;
}
