// The ships a sea node holds: its fleets, the counts and the ships the
// viewing country sees there, and the commander they share.
#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/helpers.h"
#include "shell/settings.h"
#include "units/fleet.h"
#include "units/naval_unit.h"
#include "world/commander.h"
#include "world/country.h"
#include "world/game.h"
#include "world/sea_graph.h"

void sWezelGrafuMorz::GetFleets(std::list<cFleet*>& out) const {
  // The list is cleared even when there is no game. Fleets are then added in the order
  // g_Game->fleets holds them.
  out.clear();
  if (!g_Game) return;
  for (const auto& f : g_Game->fleets) {
    if (f->seaNode == id) out.push_back(f.get());
  }
}

int sWezelGrafuMorz::CountOwnShips() const {
  int sum = 0;
  for (int v : ownShips) sum += v;
  return sum;
}

int sWezelGrafuMorz::CountVisibleEnemyShips() const {
  int sum = 0;
  // After CalculateNavalVisibility, this array holds only the enemy ships that were spotted, so
  // the sum is the visible count and not the real one.
  for (int v : enemyShips) sum += v;
  return sum;
}

void sWezelGrafuMorz::ResetShipCounters(bool spotMode) {
  shownOwnShip = nullptr;
  shownEnemyShip = nullptr;
  std::fill(std::begin(ownShips), std::end(ownShips), 0);
  std::fill(std::begin(alliedShips), std::end(alliedShips), 0);
  // In spot mode, the enemy counts are kept, so a spotting pass adds newly seen ships to what is
  // already known.
  if (!spotMode) std::fill(std::begin(enemyShips), std::end(enemyShips), 0);
}

void sWezelGrafuMorz::ShareBestCommander(int countryId) {
  if (!g_Game) return;
  // A countryId of 0 or less runs the pass once for each country with a fleet at this node. The
  // set removes duplicates and visits the countries in ascending id order.
  if (countryId <= 0) {
    std::set<int> present;
    for (const auto& f : g_Game->fleets) {
      if (f->seaNode == id) present.insert(f->country);
    }
    for (int c : present) {
      if (c > 0) ShareBestCommander(c);
    }
    return;
  }
  const cCommander* best = nullptr;
  for (const auto& f : g_Game->fleets) {
    if (f->seaNode != id || f->country != countryId) continue;
    for (const cJednostkaMorska* ship : f->ships) {
      // The highest skill wins, and on a tie the first commander found is kept.
      if (ship->commander && (!best || ship->commander->skill > best->skill)) best = ship->commander;
    }
  }
  for (const auto& f : g_Game->fleets) {
    if (f->seaNode != id || f->country != countryId) continue;
    for (cJednostkaMorska* ship : f->ships) {
      // Ships with their own commander keep it. Every other ship of the country gets the best
      // commander's id, or -1 when none of its ships at the node has one.
      if (!ship->commander) ship->commanderInRange = best ? best->id : -1;
    }
  }
}

// What the viewing country sees.

namespace {

enum class eSide { kNone, kOwn, kAllied, kEnemy };

eSide SideOf(int viewer, int countryId) {
  // The checks run in order: own, then allied, then at war. Neutral ships come out as kNone and
  // are never counted or shown.
  if (!g_Game || viewer <= 0 || countryId <= 0) return eSide::kNone;
  if (countryId == viewer) return eSide::kOwn;
  const cCountry* v = g_Game->GetCountry(viewer);
  if (!v) return eSide::kNone;
  if (v->IsAlliedWith(countryId)) return eSide::kAllied;
  if (g_Game->relations.IsAtWar(viewer, countryId)) return eSide::kEnemy;
  return eSide::kNone;
}

// Column 0..5 of a ship type; -1 (logged, the ship skipped) for another type.
int ShipTypeIndex(const cJednostkaMorska& ship, int nodeId) {
  // Carrier through amphibious map to 0..5, so carriers are column 0. The detection step depends
  // on that.
  if (ship.type >= UNIT_AIRCRAFT_CARRIER && ship.type <= UNIT_AMPHIBIOUS_SHIP) return ship.type - UNIT_AIRCRAFT_CARRIER;
  LogF(L"ERROR: Unknown naval unit type (%i) while calculating ships for node id=%i", ship.type, nodeId);
  return -1;
}

// The friendly and enemy ships of a node as the viewer sees them.
void ClassifyShips(const sWezelGrafuMorz& node, int viewer, std::vector<cJednostkaMorska*>& friendly,
                   std::vector<cJednostkaMorska*>& enemy) {
  // In a port node under port restriction, only the viewer's own fleets are seen. Allied and enemy
  // ships there are ignored.
  const bool restricted = cSeaGraph::portRestriction.load() && !node.isSeaZone;
  for (const auto& f : g_Game->fleets) {
    if (f->seaNode != node.id) continue;
    const eSide side = SideOf(viewer, f->country);
    if (side == eSide::kNone || (restricted && side != eSide::kOwn)) continue;
    for (cJednostkaMorska* ship : f->ships) {
      if (ShipTypeIndex(*ship, node.id) < 0) continue;
      (side == eSide::kEnemy ? enemy : friendly).push_back(ship);
    }
  }
}

cJednostkaMorska* PickShown(std::vector<cJednostkaMorska*>& ships) {
  // Ships the viewer does not see can never be chosen as the marker ship.
  std::erase_if(ships, [](const cJednostkaMorska* s) { return s->visibility == 0; });
  if (ships.empty()) return nullptr;
  return ships[static_cast<size_t>(RandomInt(0, static_cast<int>(ships.size()) - 1))];
}

// The own marker's ship: the viewer's own before an ally's, so that a player
// always finds his fleet there; among them the heaviest type, then the lowest
// id, so the counter stays the same from frame to frame and across a save
// and its load, where a drawn pick would change.
cJednostkaMorska* PickOwnShown(std::vector<cJednostkaMorska*>& ships, int viewer) {
  std::erase_if(ships, [](const cJednostkaMorska* s) { return s->visibility == 0; });
  const auto first = [viewer](const cJednostkaMorska* a, const cJednostkaMorska* b) {
    // false sorts before true, so the viewer's own ships come before allied ones; then the lowest
    // type code, then the lowest id. For example, an own cruiser is picked ahead of an allied
    // carrier.
    return std::tuple(a->country != viewer, a->type, a->id) < std::tuple(b->country != viewer, b->type, b->id);
  };
  const auto it = std::min_element(ships.begin(), ships.end(), first);
  return it == ships.end() ? nullptr : *it;
}

}  // namespace

void sWezelGrafuMorz::CalculateNavalVisibility(bool spotMode) {
  if (!g_Game) return;
  // The frame draws the counts and the shown ships; no wait happens inside.
  cGameLockGuard lock(__FILE__, __LINE__);
  const int viewer = g_Game->seaGraph.viewingCountry;
  LogF(L"Calculating naval units visibility for zone %s (ID=%i)", name, id);
  // Outside spot mode, enemy counts restart from zero. Each enemy is first marked seen and
  // counted, and the detection roll below then takes back the ones that are not seen.
  ResetShipCounters(spotMode);
  std::vector<cJednostkaMorska*> friendly, enemy;
  const bool restricted = cSeaGraph::portRestriction.load() && !isSeaZone;
  for (const auto& f : g_Game->fleets) {
    if (f->seaNode != id) continue;
    const eSide side = SideOf(viewer, f->country);
    if (side == eSide::kNone || (restricted && side != eSide::kOwn)) continue;
    for (cJednostkaMorska* ship : f->ships) {
      const int t = ShipTypeIndex(*ship, id);
      if (t < 0) continue;
      if (side == eSide::kEnemy) {
        enemy.push_back(ship);
        if (!spotMode) {
          ship->visibility = 6;
          ++enemyShips[t];
        }
      } else {
        friendly.push_back(ship);
        ship->visibility = 6;
        // Friendly ships are always visible. Own and allied ships go into separate counts.
        ++(side == eSide::kOwn ? ownShips : alliedShips)[t];
      }
    }
  }
  LogLine(L" - Calculating detection chance");
  const cCountry* v = g_Game->GetCountry(viewer);
  const sRulesConstants& r = v ? v->rules : g_Game->rules;
  int own = 0, foes = 0;
  for (int t = 0; t < kShipTypeCount; ++t) own += ownShips[t] + alliedShips[t];
  for (int t = 0; t < kShipTypeCount; ++t) foes += enemyShips[t];
  const int carriers = ownShips[0] + alliedShips[0];
  // Each full group of ships above a threshold adds a step to the base chance. For example, with 7
  // own ships, a threshold of 3, a group size of 2 and a step of 5, the chance gains (7 - 3) / 2 *
  // 5 = 10.
  int chance = r.Int(165);
  // The divisors come from data; a 0 skips its step.
  if (own > r.Int(166, 1) && r.Int(166, 2) != 0) chance += ((own - r.Int(166, 1)) / r.Int(166, 2)) * r.Int(166, 3);
  if (foes > r.Int(167, 1) && r.Int(167, 2) != 0) chance += ((foes - r.Int(167, 1)) / r.Int(167, 2)) * r.Int(167, 3);
  // Each own or allied carrier adds its own bonus, with no threshold.
  chance += carriers * r.Int(166, 4);
  // With fog of war off, every enemy is spotted.
  if (chance > 100 || g_Settings.fogOfWar == 0) chance = 100;
  if (chance < 0) chance = 0;
  LogF(L"Chance of spotting enemy unit = %i", chance);
  for (cJednostkaMorska* ship : enemy) {
    const int t = ship->type - UNIT_AIRCRAFT_CARRIER;
    if (!spotMode) {
      // A roll above the chance hides the ship again and removes it from the count, so a higher
      // chance hides fewer ships.
      if (RandomInt(0, 100) > chance) {
        ship->visibility = 0;
        --enemyShips[t];
      }
    } else if (ship->visibility != 5 && ship->visibility != 6) {
      if (RandomInt(0, 100) <= chance) {
        ship->visibility = 6;
        ++enemyShips[t];
      }
    }
  }
  shownEnemyShip = nullptr;
  // An enemy marker is shown only in sea zones; in a port node it stays null.
  if (isSeaZone) shownEnemyShip = PickShown(enemy);
  shownOwnShip = PickOwnShown(friendly, viewer);
}

void sWezelGrafuMorz::CalculateNavalVisibilityFor(int countryId, bool spotMode) {
  if (!g_Game) return;
  // The viewing country stays set after this call. Later calls to ChooseMarkerShips and
  // RemoveFleetFromCounts use it.
  g_Game->seaGraph.viewingCountry = countryId;
  CalculateNavalVisibility(spotMode);
}

// Only the marker ships are picked again here. The counts and the visibility flags stay unchanged.
void sWezelGrafuMorz::ChooseMarkerShips(bool pickOwn, bool pickEnemy) {
  if (!g_Game) return;
  cGameLockGuard lock(__FILE__, __LINE__);
  std::vector<cJednostkaMorska*> friendly, enemy;
  const int viewer = g_Game->seaGraph.viewingCountry;
  ClassifyShips(*this, viewer, friendly, enemy);
  if (pickEnemy) shownEnemyShip = isSeaZone ? PickShown(enemy) : nullptr;
  if (pickOwn) shownOwnShip = PickOwnShown(friendly, viewer);
}

void sWezelGrafuMorz::RemoveFleetFromCounts(const cFleet* fleet) {
  if (!g_Game || !fleet) return;
  // Only the viewer's own fleets lower ownShips. Allied and enemy counts are left as they are.
  if (fleet->country == g_Game->seaGraph.viewingCountry) {
    for (const cJednostkaMorska* ship : fleet->ships) {
      if (ship->type >= UNIT_AIRCRAFT_CARRIER && ship->type <= UNIT_AMPHIBIOUS_SHIP)
        --ownShips[ship->type - UNIT_AIRCRAFT_CARRIER];
    }
  }
  // The own marker is picked again from the fleets still listed at this node.
  ChooseMarkerShips(true, false);
}

void cSeaGraph::CalculateNavalVisibilityAll(int countryId, bool spotMode) {
  // Every marker the map draws changes here, from either thread; no trace
  // line, as the worker comes here often.
  cGameLockGuard lock;
  viewingCountry = countryId;
  for (sWezelGrafuMorz& node : nodes) node.CalculateNavalVisibility(spotMode);
}
