// Operational planning: a standing order for every land unit of the
// computer's country (garrisons, attacks on neighbouring cities,
// reinforcements, the way to a front), the build-up against the scenario's
// current targets and the rebalancing of strength along a front.
#include <algorithm>
#include <vector>

#include "ai/ai_operations.h"
#include "ai/country_ai.h"
#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "units/land_unit.h"
#include "world/city.h"
#include "world/city_graph.h"
#include "world/country.h"
#include "world/game.h"
#include "world/hex.h"
#include "world/relations.h"
#include "world/topography.h"

namespace {

// Also used to index best[2] and to pick the other size as 1 - size, so the values must stay 0 and
// 1.
enum eCaseSize { kDivision = 0, kCorps = 1 };

struct sGarrisonCase {
  cCity* city = nullptr;
  int size = kDivision;
  // filled means a unit of the wanted size already stands in the city. wrongSizePresent means an
  // own unit of the other size stands there and holds it as a temporary garrison.
  bool filled = false;
  bool wrongSizePresent = false;
};

struct sBuildUpCase {
  cCity* staging = nullptr;
  sAiTarget target;
  // The summed effective strength of units ordered to this staging city for this target.
  float sent = 0;
};

bool IsOwnOrAllied(const cCountry& own, int countryId) {
  return countryId != 0 && (countryId == own.id || own.IsAlliedWith(countryId));
}

sCityGraphNode* NodeOf(const cCity* city) {
  // Null for a null city or when there is no game.
  return city && g_Game ? g_Game->cityGraph.GetNode(city->graphNode) : nullptr;
}

bool CanReachByRail(const cJednostkaLadowa* unit, const cCity* city) {
  // False when there is no strategic moves manager.
  return g_Game->strategicMovesManager && g_Game->strategicMovesManager->CanReachByStrategicMove(unit, city);
}

// Harbours stand on the map among the land units but never move or hold.
bool TakesOrders(const cJednostkaLadowa* unit) { return !unit->IsMulberry() && !unit->transporter && unit->IsOnMap(); }

}  // namespace

// Removes every entry that matches on position and wanted strength, not only the first.
void RemoveCurrentTarget(std::list<sAiTarget>& targets, sAiTarget entry) {
  targets.remove_if([&](const sAiTarget& t) {
    return t.x == entry.x && t.y == entry.y && t.wantedStrength == entry.wantedStrength;
  });
}

void cCountryAI::AssignOperationalCases() {
  // Orders and city values change; nothing here waits.
  cGameLockGuard lock;
  cMap* map = g_Game->map;
  const int own = country_->id;
  const sCountryAISettings& settings = country_->aiSettings;

  // Every city's count of strength sent against it restarts at zero, for the attack choice further
  // down.
  for (const auto& city : g_Game->cities) city->sentStrength = 0;
  BuildUnitLists();
  for (cJednostkaLadowa* u : ownLandUnits) {
    // An obvious-move order survives as a temporary garrison. Every other order is cleared, so
    // every unit starts the planning without one.
    if (u->aiOrder == AI_ORDER_OBVIOUS_MOVE)
      u->aiOrder = AI_ORDER_TEMPORARY_GARRISON;
    else
      u->ClearAiOrder();
  }
  LogLine(L"bu bu 1");

  std::vector<sGarrisonCase> cases;
  for (const auto& owned : g_Game->cities) {
    cCity* city = owned.get();
    if (city->type == cCity::kResources) continue;
    const bool mine = city->GetControllerId() == own;
    // The first matching rule sets the size. An own supply city still held by its original owner,
    // or an own city on a front in state 1 or 2, wants a corps. An own port, a captured city with
    // victory points, or an own city on a front in state 0 wants a division. A city listed as an
    // extra garrison wants a division even when it is not the country's. Resource cities never
    // want a garrison.
    int size = -1;
    if (mine && city->GetOriginalOwnerId() == own &&
        (city->type == cCity::kRegularSupply || city->type == cCity::kPortSupply))
      size = kCorps;
    else if (mine && (IsCityOnFrontInState(city, 1) || IsCityOnFrontInState(city, 2)))
      size = kCorps;
    else if (mine && city->IsPort())
      size = kDivision;
    else if (mine && city->GetOriginalOwnerId() != own && city->victoryPoints > 0)
      size = kDivision;
    else if (mine && IsCityOnFrontInState(city, 0))
      size = kDivision;
    else if (std::find(settings.ExtraCitiesToGarrison.begin(), settings.ExtraCitiesToGarrison.end(), city) !=
             settings.ExtraCitiesToGarrison.end())
      size = kDivision;
    // The remaining flags start false.
    if (size >= 0) cases.push_back({city, size});
  }
  LogLine(L"bu bu 2");

  for (sGarrisonCase& c : cases) {
    if (!map->IsInside(c.city->x, c.city->y)) continue;
    auto* unit = dynamic_cast<cJednostkaLadowa*>(map->GetHex(c.city->x, c.city->y)->unit);
    // A unit of another country, or one that takes no orders, leaves the case open.
    if (!unit || unit->country != own || !TakesOrders(unit)) continue;
    if (unit->IsCorps() == (c.size == kCorps)) {
      unit->BuildOrderPath(AI_ORDER_GARRISON, c.city->x, c.city->y, 0);
      c.filled = true;
    } else {
      unit->BuildOrderPath(AI_ORDER_TEMPORARY_GARRISON, c.city->x, c.city->y, 0);
      c.wrongSizePresent = true;
    }
  }
  // Only cases still lacking a unit of the wanted size remain.
  std::erase_if(cases, [](const sGarrisonCase& c) { return c.filled; });
  LogLine(L"bu bu 3");

  for (const sGarrisonCase& c : cases) {
    struct sBest {
      cJednostkaLadowa* unit = nullptr;
      int hops = 0, distance = 0;
    } best[2];
    for (cJednostkaLadowa* u : ownLandUnits) {
      // Only unassigned, order-taking units whose type falls in the infantry division to armoured
      // corps range, airborne divisions excepted.
      if (u->aiOrder != AI_ORDER_NONE || !TakesOrders(u) || u->type == UNIT_AIRBORNE_DIVISION) continue;
      if (u->type < UNIT_INFANTRY_DIVISION || u->type > UNIT_ARMOURED_CORPS) continue;
      const cCity* region = u->GetRegionCity();
      if (!region || !CanReachByRail(u, c.city)) continue;
      const int hops = c.city->GetHopsTo(*region);
      if (hops == -1) continue;
      const int distance = HexDistance(u->x, u->y, c.city->x, c.city->y);
      sBest& b = best[u->IsCorps() ? kCorps : kDivision];
      if (b.unit && (hops > b.hops || (hops == b.hops && distance >= b.distance))) continue;
      // The hops ignore who holds the cities between; a unit whose way the
      // war has cut would only drop the order, and leave the case empty.
      if (!u->HasOrderPath(c.city->x, c.city->y, hops)) continue;
      b = {u, hops, distance};
    }
    // right is the wanted size and other the second size.
    const sBest& right = best[c.size];
    const sBest& other = best[1 - c.size];
    const int cx = c.city->x, cy = c.city->y;
    if (!right.unit && !other.unit) continue;
    // With only one size available, that unit takes the garrison even if it is the wrong size.
    if (!right.unit || !other.unit) {
      const sBest& only = right.unit ? right : other;
      only.unit->BuildOrderPath(AI_ORDER_GARRISON, cx, cy, only.hops);
      continue;
    }
    right.unit->BuildOrderPath(AI_ORDER_GARRISON, cx, cy, right.hops);
    const bool rightAtLeastAsGood =
        right.hops < other.hops || (right.hops == other.hops && right.distance <= other.distance);
    // The right-size unit always gets the garrison. The other size is sent as a temporary garrison
    // only when it is strictly better placed, the right unit cannot reach the city this turn, and
    // no wrong-size unit already stands there.
    if (rightAtLeastAsGood) continue;
    right.unit->ComputeMovementRange(true);
    if (!right.unit->IsInMovementRange(cx, cy) && !c.wrongSizePresent)
      other.unit->BuildOrderPath(AI_ORDER_TEMPORARY_GARRISON, cx, cy, other.hops);
  }
  LogLine(L"bu bu 4");
  LogLine(L"bu bu 5");
  LogLine(L"bu bu 6");
  for (cJednostkaLadowa* u : ownLandUnits) {
    // Any unit still carrying an obvious-move order is cleared, so it gets a case below.
    if (u->aiOrder == AI_ORDER_OBVIOUS_MOVE) u->ClearAiOrder();
  }
  LogLine(L"bu bu 7");

  for (cJednostkaLadowa* u : ownLandUnits) {
    if (u->aiOrder != AI_ORDER_NONE || !TakesOrders(u)) continue;
    cCity* region = u->GetRegionCity();
    sCityGraphNode* node = NodeOf(region);
    // Each remaining unit is placed by its region city. A front in state 0 means attack. State 1
    // or 2 means reinforce. A region off any front means going to the front.
    if (region && IsCityOnFrontInState(region, 0)) {
      // The least attacked enemy city next door, the region's own city last.
      cCity* target = nullptr;
      // A city must have strictly less sent strength than the current pick to replace it, so ties
      // keep the earlier neighbour. The region itself wins only when strictly less attacked.
      float least = 1000000000.0f;
      auto consider = [&](cCity* city) {
        const sCityGraphNode* n = NodeOf(city);
        if (!city->mayBeAttacked || !IsAtWar(own, city->GetControllerId())) return;
        // A city is passed over if it may not be attacked, is not held by an enemy at war, has no
        // graph node, or already has more own units than the front allows.
        if (!n || n->ownUnitCount > settings.MaxUnitCountOnFront || city->sentStrength >= least) return;
        target = city;
        least = city->sentStrength;
      };
      if (node) {
        for (const sCityGraphEdge& e : node->edges) {
          if (e.type == 0 && e.target && e.target->city) consider(e.target->city);
        }
      }
      consider(region);
      if (target) {
        u->BuildOrderPath(AI_ORDER_ATTACK_CITY, target->x, target->y, 0);
        // Adding the unit's strength makes the next unit in the same region lean toward a less
        // attacked city.
        target->sentStrength += u->GetEffectiveStrengthPoints();
      } else {
        u->BuildOrderPath(AI_ORDER_STAY_IN_REGION, -1, -1, 0);
      }
    } else if (region && (IsCityOnFrontInState(region, 1) || IsCityOnFrontInState(region, 2))) {
      cCity* chosen = nullptr;
      int nearest = 0;
      if (node) {
        for (const sCityGraphEdge& e : node->edges) {
          cCity* city = e.target ? e.target->city : nullptr;
          if (e.type != 0 || !city || !IsOwnOrAllied(*country_, city->GetControllerId()) || !IsCityOnFront(city))
            continue;
          const int d = HexDistance(u->x, u->y, city->x, city->y);
          // Here ties take the later neighbour, since distance uses <=.
          if (!chosen || d <= nearest) {
            chosen = city;
            nearest = d;
          }
        }
      }
      const int toRegion = HexDistance(u->x, u->y, region->x, region->y);
      // The region wins only if it is held by the country's side and is strictly nearer than every
      // friendly front neighbour. If neither exists, the unit gets no order.
      if (IsOwnOrAllied(*country_, region->GetControllerId()) && (!chosen || toRegion < nearest)) chosen = region;
      if (chosen) u->BuildOrderPath(AI_ORDER_REINFORCE, chosen->x, chosen->y, 0);
    } else if (region && !IsCityOnFront(region)) {
      if (cCity* front = FindFrontCityForUnit(u)) {
        u->BuildOrderPath(AI_ORDER_GO_TO_FRONT, front->x, front->y, u->CountHopsToCity(front->x, front->y));
      } else {
        u->BuildOrderPath(AI_ORDER_IDLE, -1, -1, 0);
      }
    } else {
      // Reached with no region city, or with a region on a front in none of states 0, 1 or 2.
      LogF(L"ERROR: Jednostka %s nieprzyporządkowana do żadnego przypadku!", u->name);
    }
  }
}

void cCountryAI::BuildUpForCurrentTargets() {
  cGameLockGuard lock;
  cMap* map = g_Game->map;
  const int own = country_->id;
  std::list<sAiTarget>& targets = country_->aiSettings.CurrentTargets;

  // A target on a hex whose owner is on our side or already at war with us
  // is done with; unowned and neutral hexes wait for their war.
  std::vector<sAiTarget> done;
  for (const sAiTarget& t : targets) {
    if (!map->IsInside(t.x, t.y)) continue;
    const int owner = map->GetHex(t.x, t.y)->owner;
    if (owner != 0 && (IsOwnOrAllied(*country_, owner) || IsAtWar(own, owner))) done.push_back(t);
  }
  // Removal waits until the scan ends, so the list is not changed while it is walked.
  for (const sAiTarget& t : done) RemoveCurrentTarget(targets, t);
  // A country with no target has nothing to gather for; the warning below
  // is for targets no own or allied city stands near.
  if (targets.empty()) return;

  std::vector<sBuildUpCase> cases;
  for (const sAiTarget& t : targets) {
    if (!map->IsInside(t.x, t.y)) {
      LogF(L"WARNING: current target (%i,%i) is off the map; skipped", t.x, t.y);
      continue;
    }
    // The target's region is the nearest city found by the world groups.
    cCity* region = g_Game->controller.worldGroups.NearestCity(t.x, t.y);
    if (!region) {
      LogF(L"WARNING: Target hex (%i,%i) does not belong to any city!", t.x, t.y);
      continue;
    }
    cCity* staging = region;
    // When the region is not held by the country's side, the staging city is its nearest own or
    // allied neighbour in the city graph, over any edge type. Without one, the target is dropped
    // silently.
    if (!IsOwnOrAllied(*country_, region->GetControllerId())) {
      staging = nullptr;
      int nearest = 0;
      if (const sCityGraphNode* node = NodeOf(region)) {
        for (const sCityGraphEdge& e : node->edges) {
          cCity* city = e.target ? e.target->city : nullptr;
          if (!city || !IsOwnOrAllied(*country_, city->GetControllerId())) continue;
          const int d = HexDistance(city->x, city->y, t.x, t.y);
          if (!staging || d < nearest) {
            staging = city;
            nearest = d;
          }
        }
      }
    }
    if (staging) cases.push_back({staging, t, 0});
  }
  if (cases.empty()) {
    LogLine(L"WARNING: cannot build up forces for invasion! No own/allied cities near invasion target!");
    return;
  }

  auto wantsMore = [](const sBuildUpCase& c) {
    // A wanted strength of -1 means no cap.
    return c.target.wantedStrength == -1 || c.sent < static_cast<float>(c.target.wantedStrength);
  };
  for (cJednostkaLadowa* u : ownLandUnits) {
    const int order = u->aiOrder;
    // Only units with no order, idle, going to the front or staying in their region may be taken
    // for a build-up.
    if (order != AI_ORDER_NONE && order != AI_ORDER_IDLE && order != AI_ORDER_GO_TO_FRONT &&
        order != AI_ORDER_STAY_IN_REGION)
      continue;
    if (!TakesOrders(u)) continue;
    const cCity* region = u->GetRegionCity();
    cCity* staging = nullptr;
    int fewest = 0;
    for (const sBuildUpCase& c : cases) {
      if (!wantsMore(c) || !CanReachByRail(u, c.staging)) continue;
      // A staging city with no land path from the unit comes last.
      const int hops = region ? region->GetHopsTo(*c.staging) : -1;
      // The first reachable case is always accepted. A later one replaces it only with a known hop
      // count that is fewer, or when the current hop count is -1. For example, hops -1 then 3 then
      // 3 settle on the first case with 3. A candidate that fails HasOrderPath leaves the choice
      // unchanged.
      const bool better = !staging || (hops != -1 && (fewest == -1 || hops < fewest));
      if (better && u->HasOrderPath(c.staging->x, c.staging->y, hops)) {
        staging = c.staging;
        fewest = hops;
      }
    }
    if (!staging) continue;
    // Every case staged at the chosen city gives the same order. An uncapped case adds no
    // strength, and a capped case adds the unit's strength only while it still wants more.
    for (sBuildUpCase& c : cases) {
      if (c.staging != staging) continue;
      if (c.target.wantedStrength == -1) {
        u->BuildOrderPath(AI_ORDER_BUILD_UP, staging->x, staging->y, fewest);
      } else if (wantsMore(c)) {
        u->BuildOrderPath(AI_ORDER_BUILD_UP, staging->x, staging->y, fewest);
        c.sent += u->GetEffectiveStrengthPoints();
      }
    }
  }
}

void cCountryAI::RebalanceFronts() {
  const float limit = country_->aiSettings.MinRatioToPatchFront;
  // A weakest node of 0 is outweighed by any strength at all; 0 against 0 is
  // balanced.
  auto lopsided = [&](const sAIFront& f) {
    const sCityGraphNode* strong = f.GetStrongestNode();
    const sCityGraphNode* weak = f.GetWeakestNode();
    if (!strong || !weak || strong == weak) return false;
    if (weak->friendlyLandStrength <= 0) return strong->friendlyLandStrength > 0;
    // With limit 2, a strongest node of 9 against a weakest of 3 gives 3, which is lopsided; 6
    // against 3 gives exactly 2, which is not.
    return strong->friendlyLandStrength / weak->friendlyLandStrength > limit;
  };
  // A unit moved for one front is not moved again for another in the same call.
  std::vector<const cJednostkaLadowa*> moved;
  for (const sAIFront& front : fronts_) {
    if (!lopsided(front)) continue;
    const std::vector<cJednostkaLadowa*> units(ownLandUnits.begin(), ownLandUnits.end());
    for (cJednostkaLadowa* u : units) {
      if (AITurnStopped()) return;
      if (std::find(moved.begin(), moved.end(), u) != moved.end() || !TakesOrders(u)) continue;
      // Re-read for each unit, since AnalyseFrontNodes may change which node is weakest.
      cCity* weakCity = front.GetWeakestNode()->city;
      int x = -1, y = -1;
      if (!weakCity || !u->TransferStrategically(weakCity, x, y)) continue;
      PrzeniesStrategicznieJednostke(u, weakCity, x, y);
      moved.push_back(u);
      // The lock is held for the rest of this iteration, including the new analysis of front
      // nodes.
      cGameLockGuard lock;
      // The unit's target becomes the hex the transfer reported.
      u->aiTargetX = x;
      u->aiTargetY = y;
      AnalyseFrontNodes();
      // Balance is rechecked after each move, so units stop being sent once the ratio is back
      // within the limit.
      if (!lopsided(front)) break;
    }
  }
}
