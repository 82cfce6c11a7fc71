// The computer's air units moving between bases, and its supply convoys to
// cut-off ports: two jobs of the turn that move nothing into battle.
#include <algorithm>
#include <climits>
#include <set>

#include "ai/country_ai.h"
#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "units/air_unit.h"
#include "units/convoy_manager.h"
#include "units/land_unit.h"
#include "world/city.h"
#include "world/country.h"
#include "world/game.h"
#include "world/hex.h"
#include "world/map.h"
#include "world/topography.h"

namespace {

// Enemy units on hexes with a fort of this value or more are left out of CountEnemyLandUnitsNear.
constexpr int kUnfortifiedBelow = 5;
// The one base of the scenario rule.
constexpr int kScenarioBaseX = 37, kScenarioBaseY = 78;

// Supply figures are stored by country id starting at 1; an id outside the stored range reads as
// 0.
int SupplyOf(const cCity& city, int countryId) {
  const size_t i = static_cast<size_t>(countryId - 1);
  return countryId >= 1 && i < city.supplyByCountry.size() ? city.supplyByCountry[i] : 0;
}

// Controller 0 counts as held by no side.
bool HeldBySide(const cCountry& country, int controller) {
  return controller != 0 && (controller == country.id || country.IsAlliedWith(controller));
}

}  // namespace

// Returns INT_MAX when there are no enemy land units, so RebaseAirUnits treats the unit as far
// from any enemy.
int cCountryAI::GetDistanceToNearestEnemyLandUnit(int column, int row) const {
  int best = INT_MAX;
  for (const cJednostkaLadowa* u : enemyLandUnits) best = std::min(best, HexDistance(column, row, u->x, u->y));
  return best;
}

int cCountryAI::CountEnemyLandUnitsNear(int column, int row, int distance) const {
  cMap* map = g_Game ? g_Game->map : nullptr;
  if (!map) return 0;
  int count = 0;
  for (const cJednostkaLadowa* u : enemyLandUnits) {
    if (!map->IsInside(u->x, u->y) || HexDistance(column, row, u->x, u->y) > distance) continue;
    if (map->GetHex(u->x, u->y)->fort < kUnfortifiedBelow) ++count;
  }
  return count;
}

sAirRebaseHex cCountryAI::ChooseRetreatRebaseHex(const std::vector<sAirRebaseHex>& candidates) const {
  // Safe distance is the rules distance times 1.3, truncated. Example: 5 gives 6.
  const int safe = static_cast<int>(static_cast<float>(country_->rules.Int(4, 6)) * 1.3f);
  sAirRebaseHex best{-1, -1, 0, 0};
  bool found = false;
  for (const sAirRebaseHex& c : candidates) {
    if (c.distanceToEnemy < safe) continue;
    // Among safe hexes, the one nearest the enemy wins, with ties going to more enemies in range.
    // An x of -1 means no hex qualified.
    if (!found || c.distanceToEnemy < best.distanceToEnemy ||
        (c.distanceToEnemy == best.distanceToEnemy && c.enemiesInRange > best.enemiesInRange)) {
      best = c;
      found = true;
    }
  }
  return best;
}

sAirRebaseHex cCountryAI::ChooseOffensiveRebaseHex(const std::vector<sAirRebaseHex>& candidates) const {
  const int distance = country_->rules.Int(4, 6);
  sAirRebaseHex best{-1, -1, 0, 0};
  for (const sAirRebaseHex& c : candidates) {
    // best starts with 0 enemies, so a hex must have at least one enemy in range. Among equals,
    // the first candidate wins.
    if (c.distanceToEnemy > distance && c.enemiesInRange > best.enemiesInRange) best = c;
  }
  return best;
}

// Only air units untouched this turn, on the map, and with supply at or above the rules' minimum
// for their field are considered. A unit closer to an enemy than `distance` retreats. Otherwise it
// moves only if the target has more than three times the enemies in range it has here; example: 2
// here needs 7 there.
void cCountryAI::RebaseAirUnits() {
  if (!g_Game || !g_Game->map) return;
  const int distance = country_->rules.Int(4, 6);
  // A copy: rebasing changes no list, but the walk must not depend on it.
  const std::vector<cJednostkaLotnicza*> units(ownAirUnits.begin(), ownAirUnits.end());
  std::vector<sAirRebaseHex> candidates;
  for (cJednostkaLotnicza* u : units) {
    if (AITurnStopped()) return;
    if (u->actionPoints != u->startingActionPoints || u->actionPoints == 0 || !u->IsOnMap()) continue;
    // Field 1..3 covers the three types counted from UNIT_FIGHTER; any other type is skipped.
    const int field = u->type - UNIT_FIGHTER + 1;
    if (field < 1 || field > 3 || u->supply < country_->rules.Int(133, field)) continue;
    u->CollectRebaseHexes(candidates, *this);
    // Candidates are free hexes; the unit's own hex would be no move at all.
    std::erase_if(candidates, [&](const sAirRebaseHex& c) { return c.x == u->x && c.y == u->y; });
    if (candidates.empty()) continue;
    if (GetDistanceToNearestEnemyLandUnit(u->x, u->y) < distance) {
      const sAirRebaseHex to = ChooseRetreatRebaseHex(candidates);
      if (to.x >= 0) u->RebaseTo(to.x, to.y);
    } else {
      const int here = CountEnemyLandUnitsNear(u->x, u->y, u->GetOperationalRange());
      const sAirRebaseHex to = ChooseOffensiveRebaseHex(candidates);
      if (to.x >= 0 && to.enemiesInRange > 3 * here) u->RebaseTo(to.x, to.y);
    }
  }
}

void cCountryAI::ApplyScenarioAirRule() {
  // Applies only to country 53 in the three named scenarios.
  if (!g_Game || !g_Game->map || country_->id != 53) return;
  const std::wstring& name = g_Game->scenarioName;
  if (name != L"EUROPE 1939" && name != L"EUROPE 1940" && name != L"EUROPE 1941") return;
  cMap* map = g_Game->map;
  if (!map->IsInside(kScenarioBaseX, kScenarioBaseY)) {
    LogF(L"WARNING: the scenario's air base (%i, %i) is off the map; no air unit moves there", kScenarioBaseX,
         kScenarioBaseY);
    return;
  }
  const std::vector<cJednostkaLotnicza*> units(ownAirUnits.begin(), ownAirUnits.end());
  for (cJednostkaLotnicza* u : units) {
    // Air units with x above 15 are left where they are.
    if (u->x > 15 || !u->IsOnMap()) continue;
    // Once the base hex holds a unit, no further unit can be sent there, so the walk ends.
    if (map->GetHex(kScenarioBaseX, kScenarioBaseY)->unit) return;
    u->RebaseTo(kScenarioBaseX, kScenarioBaseY);
  }
}

// Fills `out` with ports held by the country or an ally that share a topography group with a
// supply city owned by the country or its bloc leader. The break stops a port from being listed
// once per group.
void cCountryAI::CollectConvoySourcePorts(std::list<cCity*>& out) const {
  out.clear();
  if (!g_Game || !g_Game->strategicMovesManager) return;
  const int own = country_->id;
  std::vector<int> owners{own};
  const int bloc = country_->alliance;
  // A member draws on its leader's sources too; a leader or a neutral only on its own.
  if (bloc >= 1 && bloc <= 3) {
    if (const cCountry* leader = g_Game->GetAllianceLeader(bloc)) owners.push_back(leader->id);
  }
  std::vector<const cCity*> sources;
  for (const auto& city : g_Game->cities) {
    if (city->type != cCity::kRegularSupply && city->type != cCity::kPortSupply) continue;
    if (std::find(owners.begin(), owners.end(), city->GetOwnerId()) != owners.end()) sources.push_back(city.get());
  }
  const TopographyGroups& groups = g_Game->strategicMovesManager->GetCountryGroups(own);
  for (const auto& city : g_Game->cities) {
    if (!city->IsPort() || !HeldBySide(*country_, city->GetControllerId())) continue;
    for (const sTopographyGroup& group : groups) {
      if (!group.Contains(city.get())) continue;
      const bool supplied =
          std::any_of(sources.begin(), sources.end(), [&](const cCity* s) { return group.Contains(s); });
      if (supplied) {
        out.push_back(city.get());
        break;
      }
    }
  }
}

namespace {

// The length of the friendly-only sea route between two ports; -1 for none.
int SeaRouteLength(const cCity& from, const cCity& to, int countryId) {
  const int a = from.GetSeaNodeId(), b = to.GetSeaNodeId();
  // A node id of 0 or less means the port has no sea node.
  if (a <= 0 || b <= 0) return -1;
  std::list<int> route;
  if (!g_Game->seaGraph.FindSeaRoute(a, b, countryId, true, route)) return -1;
  return static_cast<int>(route.size());
}

}  // namespace

// Walks group by group and skips groups that already contain a source or have a convoy heading to
// any of their cities. It returns the first port below full supply that some source reaches by a
// friendly sea route.
cCity* cCountryAI::FindConvoyDestination(const std::list<cCity*>& sources) const {
  if (!g_Game || !g_Game->strategicMovesManager || !g_Game->convoyManager) return nullptr;
  const int own = country_->id;
  const int maxSupply = country_->rules.Int(48);
  const cConvoyManager& convoys = *g_Game->convoyManager;
  for (const sTopographyGroup& group : g_Game->strategicMovesManager->GetCountryGroups(own)) {
    const bool joined = std::any_of(sources.begin(), sources.end(), [&](const cCity* s) { return group.Contains(s); });
    if (joined) continue;
    const bool served = std::any_of(group.cities.begin(), group.cities.end(),
                                    [&](const cCity* c) { return c && convoys.HasConvoyTo(c, own); });
    if (served) continue;
    for (cCity* city : group.cities) {
      if (!city || !city->IsPort() || SupplyOf(*city, own) >= maxSupply) continue;
      for (const cCity* s : sources) {
        if (SeaRouteLength(*s, *city, own) >= 0) return city;
      }
    }
  }
  return nullptr;
}

// First removes one of the country's convoys. Then it adds one convoy per unserved group, each
// from the source with the shortest sea route, until no destination remains.
void cCountryAI::PlanConvoys() {
  if (!g_Game || !g_Game->convoyManager) return;
  cConvoyManager& convoys = *g_Game->convoyManager;
  const int own = country_->id;
  {
    cGameLockGuard lock(__FILE__, __LINE__);
    convoys.RemoveFirstConvoy(own);
  }
  std::list<cCity*> sources;
  CollectConvoySourcePorts(sources);
  std::set<const cCity*> served;
  while (cCity* destination = FindConvoyDestination(sources)) {
    if (AITurnStopped()) return;
    // A destination that comes back was not served: it would come back forever.
    if (!served.insert(destination).second) break;
    cCity* from = nullptr;
    int shortest = 0;
    for (cCity* s : sources) {
      const int length = SeaRouteLength(*s, *destination, own);
      // When route lengths tie, the source met first in the list is kept.
      if (length >= 0 && (!from || length < shortest)) {
        from = s;
        shortest = length;
      }
    }
    if (!from) break;
    int added = -1;
    {
      cGameLockGuard lock(__FILE__, __LINE__);
      added = convoys.AddSupplyConvoy(from, destination, own);
    }
    // A negative result from AddSupplyConvoy ends the planning for this turn.
    if (added < 0) break;
    LogF(L"[AI] %s: supply convoy from %s to %s", country_->name, from->name, destination->name);
  }
}
