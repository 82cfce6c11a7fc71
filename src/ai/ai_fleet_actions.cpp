// The computer at sea: its carriers' strikes, the cargo, invasion, escort
// and patrol fleets, and its tactical bombers' strikes on enemy ships.
#include <algorithm>
#include <array>
#include <iterator>
#include <list>
#include <set>
#include <vector>

#include "ai/ai_at_sea.h"
#include "ai/country_ai.h"
#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/helpers.h"
#include "shell/settings.h"
#include "units/air_unit.h"
#include "units/fleet.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "world/city.h"
#include "world/combat_result.h"
#include "world/country.h"
#include "world/game.h"
#include "world/hex.h"
#include "world/map.h"
#include "world/relations.h"
#include "world/sea_graph.h"
#include "world/worker_waits.h"

namespace {

// The fleet orders the computer gives.
constexpr int kFleetNoOrder = 0;
constexpr int kFleetInvasion = 2;
constexpr int kFleetCargo = 3;
constexpr int kFleetEscort = 4;
constexpr int kFleetPatrol = 5;
// The mark of the hex an air strike falls on.
constexpr int32_t kMarkStrikeTarget = 0x2;

// Reads the configured pause for one delay slot as milliseconds: a zero or negative value yields 0
// and a fraction is cut off, so 1.9 gives 1.
unsigned Delay(int index) {
  const float ms = g_DelayValues[index];
  return ms > 0 ? static_cast<unsigned>(ms) : 0u;
}

// The worker sleeps only when the slot gives at least one whole millisecond; a zero delay skips
// the wait call entirely.
void Pause(int delayIndex) {
  if (const unsigned ms = Delay(delayIndex)) SleepOnWorker(ms, __FILE__, __LINE__);
}

// True only while a game exists and its controller asks for the computer's actions to be shown;
// the strikes below centre the map and pause only then.
bool ShowFlag() { return g_Game && g_Game->controller.showActions; }

// Compares the pointer against the live fleet list under the game lock and never reads through it,
// so a fleet that may already be destroyed can be tested without touching it.
bool FleetExists(const cFleet* fleet) {
  cGameLockGuard lock;
  for (const auto& f : g_Game->fleets) {
    if (f.get() == fleet) return true;
  }
  return false;
}

// Writes a numbered progress marker to the log; MakeNavalAirStrikes numbers its steps 1 to 10, so
// a log shows how far a strike got.
void Trace(int step) { LogF(L"bu bu bu bu %i", step); }

// What the sea graph shows of one node, put back after the computer looked.
struct sNodeView {
  // The node that RestoreView writes the saved counters back into.
  sWezelGrafuMorz* node;
  // Copies of the node's per-ship-type counts; kShipTypeCount must match the node's own arrays for
  // the copies to stay in bounds.
  std::array<int, kShipTypeCount> own, allied, enemy;
  // The ships the node displays, saved with the counts because the visibility pass may replace
  // them too.
  cUnit* shownOwn;
  cUnit* shownEnemy;
};

// Snapshot taken before CalculateNavalVisibilityFor overwrites the node's counters for the fleet's
// country.
sNodeView SaveView(sWezelGrafuMorz* node) {
  sNodeView v{node, {}, {}, {}, node->shownOwnShip, node->shownEnemyShip};
  std::copy(std::begin(node->ownShips), std::end(node->ownShips), v.own.begin());
  std::copy(std::begin(node->alliedShips), std::end(node->alliedShips), v.allied.begin());
  std::copy(std::begin(node->enemyShips), std::end(node->enemyShips), v.enemy.begin());
  return v;
}

// Writes the whole snapshot back, so the node again shows what it showed before the computer
// looked.
void RestoreView(const sNodeView& v) {
  std::copy(v.own.begin(), v.own.end(), v.node->ownShips);
  std::copy(v.allied.begin(), v.allied.end(), v.node->alliedShips);
  std::copy(v.enemy.begin(), v.enemy.end(), v.node->enemyShips);
  v.node->shownOwnShip = v.shownOwn;
  v.node->shownEnemyShip = v.shownEnemy;
}

// A null unit counts as no enemy, so an empty hex never becomes a target.
bool AtWarWith(int countryId, const cUnit* unit) { return unit && IsAtWar(countryId, unit->country); }

}  // namespace

// --- Queries -------------------------------------------------------------------------

bool HasEnemyShipsAtNode(int countryId, int nodeId) {
  // A fleet counts only if it sits at the node, still holds ships and belongs to a country at war
  // with the given one; an emptied fleet left at the node is ignored.
  if (!g_Game) return false;
  for (const auto& f : g_Game->fleets) {
    if (f->seaNode == nodeId && !f->ships.empty() && IsAtWar(countryId, f->country)) return true;
  }
  return false;
}

// Appends in the set's ascending order without clearing out, so the caller must pass an empty
// vector to get only this set's nodes.
void CollectSeaNodesWithEnemyShips(const std::set<int>& nodes, std::vector<int>& out, int countryId) {
  for (int id : nodes) {
    if (HasEnemyShipsAtNode(countryId, id)) out.push_back(id);
  }
}

// Fills targets with enemy hexes a carrier fleet's aircraft can strike for one target kind: kind 0
// looks at ports next to the fleet's node, kinds 5 to 8 scan land hexes that share the fleet's
// node. targets is cleared first, even when the call returns early.
void CollectCarrierTargets(cFleet* fleet, std::vector<sHex*>& targets, int kind) {
  targets.clear();
  // Kinds 1 to 4 and anything outside 0 to 8 leave the list empty, which MakeCarrierStrikes reads
  // as no target of that kind.
  if (!g_Game || !g_Game->map || !fleet || kind < 0 || kind > 8 || (kind >= 1 && kind <= 4)) return;
  sWezelGrafuMorz* home = g_Game->seaGraph.GetNode(fleet->seaNode);
  if (!home) return;
  cMap& map = *g_Game->map;
  const int own = fleet->country;

  // The whole look holds the lock: the frame must never draw the counters
  // as the computer sees them, and nothing here waits.
  cGameLockGuard lock(__FILE__, __LINE__);
  // The fleet's own node stands first and its neighbours follow; the kind-0 loop starts at index
  // 1, so only neighbouring nodes are searched as ports.
  std::vector<sWezelGrafuMorz*> looked{home};
  for (const sSeaEdge& e : home->edges) {
    if (sWezelGrafuMorz* n = g_Game->seaGraph.GetNode(e.target)) looked.push_back(n);
  }
  std::vector<sNodeView> saved;
  for (sWezelGrafuMorz* n : looked) saved.push_back(SaveView(n));
  // The viewing country is saved here and put back at the end together with the node counters.
  const int viewer = g_Game->seaGraph.viewingCountry;
  // The aircraft look into the ports too: enemy ships there are targets.
  const bool restricted = cSeaGraph::portRestriction.exchange(false);
  // Every looked-at node is recomputed as the fleet's country sees it, with the port restriction
  // cleared just before, so enemy ships in ports are counted.
  for (sWezelGrafuMorz* n : looked) n->CalculateNavalVisibilityFor(own, false);
  cSeaGraph::portRestriction = restricted;

  if (kind == 0) {
    for (size_t i = 1; i < looked.size(); ++i) {
      const sWezelGrafuMorz* port = looked[i];
      // Sea zones are skipped, as are ports where the fleet's country sees no enemy ship.
      if (port->isSeaZone || port->CountVisibleEnemyShips() < 1) continue;
      if (!map.IsInside(port->mainHexX, port->mainHexY)) continue;
      sHex* hex = map.GetHex(port->mainHexX, port->mainHexY);
      // The find keeps one hex from being listed twice when two port nodes share a main hex.
      if (hex->unit && hex->unit->IsVisible() && AtWarWith(own, hex->unit) &&
          std::find(targets.begin(), targets.end(), hex) == targets.end())
        targets.push_back(hex);
    }
  } else {
    // Kinds 5 and 7 want city hexes and 6 and 8 open ground; kinds 5 and 6 look for air units, 7
    // and 8 for land units. Example: kind 7 takes a land unit standing in a city.
    const bool wantCity = kind == 5 || kind == 7;
    const int category = kind == 5 || kind == 6 ? UNIT_CATEGORY_AIR : UNIT_CATEGORY_LAND;
    for (int y = 0; y < map.GetHeight(); ++y) {
      for (int x = 0; x < map.GetWidth(); ++x) {
        sHex* hex = map.GetHex(x, y);
        // Only land hexes that belong to the fleet's own sea node and hold a unit are considered.
        if (!hex->IsLand() || hex->seaNode != fleet->seaNode || !hex->unit) continue;
        if (hex->unit->category != category || (hex->city != nullptr) != wantCity) continue;
        // A city target is chosen by who controls the hex, so an unseen unit inside an enemy city
        // still counts; on open ground the unit itself must be visible and belong to an enemy.
        const bool hit = wantCity ? IsAtWar(own, hex->controller) : hex->unit->IsVisible() && AtWarWith(own, hex->unit);
        if (hit) targets.push_back(hex);
      }
    }
  }

  // Everything changed for the look is put back under the same lock, so no frame draws the fleet's
  // view.
  g_Game->seaGraph.viewingCountry = viewer;
  for (const sNodeView& v : saved) RestoreView(v);
}

// Runs after unloading at the destination; only a fleet with at least one loaded cargo ship is
// redirected, to a port held by the country or an ally that has a free landing hex and a sea
// route.
void cCountryAI::RerouteBlockedCargo(cFleet& fleet) {
  const bool laden = std::any_of(fleet.ships.begin(), fleet.ships.end(), [](const cJednostkaMorska* s) {
    return s->type == UNIT_CARGO_SHIP && s->carriedUnit;
  });
  if (!laden) return;
  const int own = country_->id;
  const sWezelGrafuMorz* here = g_Game->seaGraph.GetNode(fleet.seaNode);
  if (!here) return;
  // The shortest voyage; of two as short, the port nearer the full one, so
  // that the troops land near the front they were sent to.
  int best = -1, bestDistance = 0;
  size_t bestLength = 0;
  for (const auto& city : g_Game->cities) {
    const int holder = city->GetControllerId();
    if (!city->IsPort() || (holder != own && !country_->IsAlliedWith(holder))) continue;
    const int node = g_Game->seaGraph.FindNodeAtMainHex(city->x, city->y);
    // The current node is left out, so a fleet whose own port is full never picks it again.
    if (node < 0 || node == fleet.seaNode || !cJednostkaMorska::FreeLandingHexAtPort(node, own)) continue;
    std::list<int> route;
    // Ports the sea graph cannot reach for this country are dropped; the route's length is the
    // number of entries in the returned list.
    if (!g_Game->seaGraph.FindSeaRoute(fleet.seaNode, node, own, true, route)) continue;
    const int distance = HexDistance(here->mainHexX, here->mainHexY, city->x, city->y);
    // Example: routes of 4 entries at 9 hexes and 4 at 6 hexes beat one of 5 entries, and the one
    // at 6 hexes wins; a later route of 4 entries at 6 hexes does not replace it, since only a
    // strictly shorter distance does.
    if (best == -1 || route.size() < bestLength || (route.size() == bestLength && distance < bestDistance)) {
      best = node;
      bestLength = route.size();
      bestDistance = distance;
    }
  }
  // With no port free the fleet waits where it is and looks again next turn.
  if (best == -1) return;
  LogF(L"Cargo fleet %s finds no free hex at its port; it sails for node %i", fleet.name, best);
  // Only the destination is written, under the lock; the fleet sails there when PlayFleetActions
  // next moves its cargo fleets.
  cGameLockGuard lock;
  fleet.aiDestinationNode = best;
}

// Rebuilt from the game's fleets under the lock; a pointer stays good only until its fleet is
// destroyed, so PlayFleetActions collects again after each phase that can destroy one.
void cCountryAI::CollectOwnFleets(std::list<cFleet*>& out) const {
  out.clear();
  cGameLockGuard lock;
  for (const auto& f : g_Game->fleets) {
    if (f->country == country_->id) out.push_back(f.get());
  }
}

// Same as CollectOwnFleets, but over single ships, whether or not they belong to a fleet.
void cCountryAI::CollectOwnShips(std::list<cJednostkaMorska*>& out) const {
  out.clear();
  cGameLockGuard lock;
  for (const auto& s : g_Game->navalUnits) {
    if (s->country == country_->id) out.push_back(s.get());
  }
}

// --- The fleet step -------------------------------------------------------------------

void cCountryAI::PlayFleetActions() {
  if (!g_Game) return;
  // Carriers strike before the fleets move and again after, so a carrier that found nothing at
  // first may find a target from its new position; airstrikeDone holds each carrier to one strike.
  MakeCarrierStrikes();
  if (AITurnStopped()) return;

  int invasionNode = -1;
  std::list<cFleet*> fleets;
  CollectOwnFleets(fleets);
  for (cFleet* fleet : fleets) {
    if (AITurnStopped()) return;
    // A cargo fleet gone with its last ship is never read again.
    if (!FleetExists(fleet)) continue;
    if (fleet->aiOrder == kFleetCargo) {
      // A cargo fleet with a destination moves toward it; with no destination (-1) or while still
      // under way it does nothing more on this call.
      if (fleet->aiDestinationNode != -1 && fleet->aiDestinationNode != fleet->seaNode)
        fleet->MoveToward(fleet->aiDestinationNode);
      if (fleet->aiDestinationNode == -1 || fleet->seaNode != fleet->aiDestinationNode) continue;
      bool gone = false;
      // Unloads one cargo ship at a time and restarts the scan, because destroying a ship changes
      // the fleet's list; the loop ends when a pass unloads nothing or the last ship is gone.
      for (bool unloaded = true; unloaded && !gone;) {
        unloaded = false;
        for (cJednostkaMorska* ship : fleet->ships) {
          if (ship->type != UNIT_CARGO_SHIP || !ship->carriedUnit || !ship->UnloadCargoInPort(false)) continue;
          // gone is set before Destroy, while the ship count can still be read.
          gone = fleet->ships.size() == 1;
          ship->Destroy(false);
          unloaded = true;
          break;  // the list changed: look again from its first ship
        }
      }
      // Ships still laden after the loop found no landing here; RerouteBlockedCargo looks for
      // another port.
      if (!gone) RerouteBlockedCargo(*fleet);
    } else if (fleet->aiOrder == kFleetInvasion) {
      if (fleet->seaNode == fleet->aiDestinationNode) {
        LogF(L"Invasion fleet %s has arrived at node %i", fleet->name, fleet->seaNode);
      } else {
        LogF(L"Invasion fleet %s is on its way to node %i", fleet->name, fleet->aiDestinationNode);
        fleet->MoveToward(fleet->aiDestinationNode);
      }
      // With several invasion fleets, the last one in the list sets the node the escorts go to.
      invasionNode = fleet->aiDestinationNode;
    }
  }

  CollectOwnFleets(fleets);
  // Collected again after the moves, so the check sees the fleets as they stand now.
  const bool invasionUnderWay =
      std::any_of(fleets.begin(), fleets.end(), [](const cFleet* f) { return f->aiOrder == kFleetInvasion; });
  // Escorts are sent only when the node id names a node of the sea graph.
  if (invasionUnderWay && g_Game->seaGraph.GetNode(invasionNode)) {
    for (cFleet* fleet : fleets) {
      // Fleets with no order, or an escort or patrol order, are taken; invasion and cargo fleets
      // keep their task. A patrol fleet taken here stays an escort until AssignPatrolZones runs.
      if (fleet->aiOrder != kFleetNoOrder && fleet->aiOrder < kFleetEscort) continue;
      std::list<int> route;
      if (!g_Game->seaGraph.FindSeaRoute(fleet->seaNode, invasionNode, country_->id, true, route)) continue;
      {
        cGameLockGuard lock;
        fleet->aiOrder = kFleetEscort;
        fleet->aiDestinationNode = invasionNode;
      }
      fleet->MoveToward(invasionNode);
    }
  }

  // Without an invasion node no ship stands there to threaten a landing.
  const bool safe = invasionNode == -1 || IsSeaZoneSafe(invasionNode);
  // The landing runs only when no enemy threatens the invasion node; afterwards every escort is
  // set back to no order, so AssignPatrolZones below can hand it a zone.
  if (safe) {
    ExecuteAmphibiousInvasions();
    CollectOwnFleets(fleets);
    cGameLockGuard lock;
    for (cFleet* fleet : fleets) {
      if (fleet->aiOrder == kFleetEscort) fleet->aiOrder = kFleetNoOrder;
    }
  }
  if (AITurnStopped()) return;
  MakeCarrierStrikes();
  if (AITurnStopped()) return;
  AssignPatrolZones();
}

// --- Carrier strikes ---------------------------------------------------------------------

void cCountryAI::MakeCarrierStrikes() {
  if (!g_Game || !g_Game->map) return;
  // Kinds are ranked by the country's priority table, highest first, and stable_sort keeps lower
  // kind numbers first on ties. Example: priority 3 for both kind 7 and kind 0 puts 0 before 7.
  // The table must hold at least nine entries.
  std::array<int, 9> kinds{0, 1, 2, 3, 4, 5, 6, 7, 8};
  const int* priority = country_->aiSettings.CarrierTargetsPriorities;
  std::stable_sort(kinds.begin(), kinds.end(), [&](int a, int b) { return priority[a] > priority[b]; });
  // A value of the country's rules: a carrier with fewer hit points than this does not strike.
  const int minimumHitPoints = country_->rules.Int(156);

  std::list<cJednostkaMorska*> ships;
  CollectOwnShips(ships);
  bool struck = false;
  for (cJednostkaMorska* carrier : ships) {
    if (AITurnStopped()) break;
    if (carrier->type != UNIT_AIRCRAFT_CARRIER || carrier->airstrikeDone || !carrier->fleet) continue;
    if (carrier->hitPoints < minimumHitPoints) continue;
    std::vector<sHex*> targets;
    sHex* target = nullptr;
    // Kinds are tried in priority order and the first kind with any target ends the search; within
    // a kind the hex whose unit has the most strength points wins, the first one on ties.
    for (int kind : kinds) {
      CollectCarrierTargets(carrier->fleet, targets, kind);
      float best = 0;
      for (sHex* hex : targets) {
        const float sp = hex->unit->GetStrengthPoints();
        if (!target || sp > best) {
          target = hex;
          best = sp;
        }
      }
      if (target) {
        LogF(L"%s strikes (%i,%i), target kind %i", carrier->name, target->x, target->y, kind);
        break;
      }
    }
    if (!target) continue;
    // Visibility is read before the strike, since the strike may remove the unit from the hex.
    const bool shown = target->unit && target->unit->IsVisible();
    sCombatResult result;
    {
      // A carrier shot down is destroyed by the strike itself: not touched after.
      cGameLockGuard lock(__FILE__, __LINE__);
      target->SufferAirBombardment(&result, carrier);
      if (!result.attackerKilled) carrier->airstrikeDone = true;
    }
    struck = true;
    ShowAirStrikeResult(result, target, shown);
  }
  // A strike may have killed units the lists still hold.
  if (struck) BuildUnitLists();
}

// Centres the map, marks the hex and pauses only when the target was visible and actions are
// shown; the result box needs only visibility and a non-zero result delay. The mark is cleared in
// every case, so no hex keeps it.
void cCountryAI::ShowAirStrikeResult(sCombatResult& result, sHex* hex, bool shown) {
  if (!g_Game || !g_Game->map || !hex) return;
  cMap* map = g_Game->map;
  const bool watched = shown && ShowFlag();
  if (watched) {
    map->CenterAtHex(hex->x, hex->y);
    Pause(DELAY_AI_COMBAT_BEFORE);
    {
      cGameLockGuard lock(__FILE__, __LINE__);
      hex->SetMark(kMarkStrikeTarget, -1);
    }
    Pause(DELAY_AI_COMBAT_BEFORE);
  }
  // An unwatched strike makes the turn wait for nothing.
  if (watched) Pause(DELAY_AI_COMBAT_AFTER);
  if (shown && g_DelayValues[DELAY_AI_COMBAT_RESULT] != 0) ShowCombatResult(result);
  result.Reset();
  cGameLockGuard lock(__FILE__, __LINE__);
  hex->ClearMark(kMarkStrikeTarget, true);
}

// --- Patrols -----------------------------------------------------------------------------

void cCountryAI::AssignPatrolZones() {
  if (!g_Game) return;
  std::list<cFleet*> fleets;
  CollectOwnFleets(fleets);
  {
    // Every patrol order is cleared first, so all patrolling fleets are dealt out afresh on each
    // call.
    cGameLockGuard lock;
    for (cFleet* f : fleets) {
      if (f->aiOrder == kFleetPatrol) f->aiOrder = kFleetNoOrder;
    }
  }
  std::vector<int> zones;
  // Zones missing from the sea graph are dropped with a warning; with none left, the fleets just
  // freed stay without an order.
  for (const auto& [zone, value] : country_->aiSettings.SeaZonesToPatrol) {
    if (!g_Game->seaGraph.GetNode(zone)) {
      LogF(L"WARNING: %s: sea zone %i to patrol is no node of the sea graph; no fleet goes there", country_->name,
           zone);
      continue;
    }
    zones.push_back(zone);
  }
  if (zones.empty()) return;

  int total = 0;
  for (cFleet* f : fleets) {
    // Only fleets without an order count: idle fleets, those freed from patrol above and escorts
    // released after a landing.
    if (f->aiOrder == kFleetNoOrder) total += f->GetTotalHitPoints();
  }
  // Each zone gets about an equal share of hit points. Example: 900 over 3 zones gives 300 each,
  // and the 1 left over by integer division is lost.
  const int share = total / static_cast<int>(zones.size());

  std::list<cJednostkaMorska*> ships;
  CollectOwnShips(ships);
  size_t zone = 0;
  int running = 0;
  // Ships of free fleets are dealt to zones in list order: a zone takes ships until its running
  // total passes the share, then the next one starts, and the last zone keeps all the rest.
  // Example: share 300 and ships of 200, 150, 120: the first two go to zone 0 (350 > 300), the
  // third starts zone 1.
  for (cJednostkaMorska* ship : ships) {
    if (!ship->fleet || ship->fleet->aiOrder != kFleetNoOrder) continue;
    ship->seaZoneAssignment = zones[zone];
    running += ship->hitPoints;
    if (running > share && zone + 1 < zones.size()) {
      ++zone;
      running = 0;
    }
  }

  // Split until every fleet holds the ships of one zone. Each split takes
  // ships out of a fleet, so the loop ends; a split that moves none ends it too.
  for (bool split = true; split && !AITurnStopped();) {
    split = false;
    CollectOwnFleets(fleets);
    for (cFleet* f : fleets) {
      int other = -1;
      // A fleet whose ships all share one assignment is left alone; otherwise other names a zone
      // whose ships are marked and moved into a new fleet.
      if (f->aiOrder != kFleetNoOrder || f->ships.empty() || f->HaveSameSeaZoneAssignment(other)) continue;
      f->ClearShipMarks();
      f->MarkShipsAssignedTo(other);
      cFleet* part = cFleet::CreateSplit(*f);
      // A failed split leaves the inner loop with split still false, which ends all splitting on
      // this call.
      if (!part) break;
      // An empty new fleet means no ship moved; the marks are cleared, the empty fleet destroyed
      // and splitting stops, so the same split is not tried forever.
      if (part->ships.empty()) {
        LogF(L"WARNING: fleet %s could not be split for sea zone %i", f->name, other);
        f->ClearShipMarks();
        cFleet::Destroy(part);
        break;
      }
      f->RemoveMarkedShips();
      {
        cGameLockGuard lock;
        // Each moved ship is pointed at its new fleet's id, under the lock.
        for (cJednostkaMorska* s : part->ships) s->fleetId = part->id;
      }
      f->ClearShipMarks();
      part->ClearShipMarks();
      LogF(L"Fleet %s split: %s goes to sea zone %i", f->name, part->name, other);
      split = true;
      // After one split the collected list is stale, so it is collected again and the scan
      // restarts.
      break;
    }
  }
  CollectOwnFleets(fleets);
  // Fleets emptied by the splitting are destroyed before orders are given.
  for (cFleet* f : fleets) {
    if (f->ships.empty()) cFleet::Destroy(f);
  }

  CollectOwnFleets(fleets);
  int patrolling = 0;
  for (cFleet* f : fleets) {
    if (f->aiOrder != kFleetNoOrder || f->ships.empty()) continue;
    // The first ship's assignment stands for the fleet; -1 means no zone was dealt to it.
    const int target = f->ships.front()->seaZoneAssignment;
    if (target == -1) continue;
    cGameLockGuard lock;
    f->aiOrder = kFleetPatrol;
    f->aiDestinationNode = target;
    // The formation takes the value the country's settings hold for that zone.
    f->formation = country_->aiSettings.GetSeaZonePatrolValue(target);
    ++patrolling;
  }
  // Moves happen only after every order is set, and stop as soon as the turn is stopped.
  for (cFleet* f : fleets) {
    if (AITurnStopped()) return;
    if (f->aiOrder == kFleetPatrol) f->MoveToward(f->aiDestinationNode);
  }
  LogF(L"%s: %i fleets patrol %i sea zones", country_->name, patrolling, static_cast<int>(zones.size()));
}

// --- Naval air strikes --------------------------------------------------------------------

void cCountryAI::MakeNavalAirStrikes() {
  if (!g_Game || !g_Game->map) return;
  Trace(1);
  // A bomber whose strike did not cost it an action point (its interception
  // failed without loss) is not sent again: the walk must end.
  std::set<const cJednostkaLotnicza*> spent;
  auto it = ownAirUnits.begin();
  while (it != ownAirUnits.end()) {
    if (AITurnStopped()) return;
    cJednostkaLotnicza* bomber = *it;
    // Only tactical bombers with an action point left that are not in the spent set strike.
    if (bomber->type != UNIT_TACTICAL_BOMBER || bomber->actionPoints < 1 || spent.count(bomber)) {
      ++it;
      continue;
    }
    Trace(2);
    std::set<int> inRange;
    bomber->CollectSeaNodesInRange(inRange);
    std::vector<int> nodes;
    CollectSeaNodesWithEnemyShips(inRange, nodes, country_->id);
    if (nodes.empty()) {
      Trace(3);
      ++it;
      continue;
    }
    Trace(4);
    // A node is picked at random among those with enemy ships; the cast to size_t makes the modulo
    // unsigned, so the index stays inside the vector.
    const int nodeId = nodes[static_cast<size_t>(RandomRaw()) % nodes.size()];
    sWezelGrafuMorz* node = g_Game->seaGraph.GetNode(nodeId);
    cMap* map = g_Game->map;
    if (!node || !map->IsInside(node->mainHexX, node->mainHexY)) {
      LogF(L"WARNING: sea node %i has no main hex on the map; %s does not strike", nodeId, bomber->name);
      spent.insert(bomber);
      ++it;
      continue;
    }
    sHex* hex = map->GetHex(node->mainHexX, node->mainHexY);
    // The strike is shown if the bomber is visible or the country has a ship at the node to
    // witness it.
    const bool seen = bomber->IsVisible() || node->CountOwnShips() >= 1;
    if (seen && ShowFlag()) {
      Trace(5);
      map->CenterAtHex(hex->x, hex->y);
      Pause(DELAY_AI_COMBAT_BEFORE);
      Pause(DELAY_AI_COMBAT_BEFORE);
    }
    Trace(6);
    LogF(L"%s strikes the ships at sea node %s", bomber->name, node->name);
    sCombatResult result;
    {
      // A bomber shot down is taken out of play by the strike itself.
      cGameLockGuard lock(__FILE__, __LINE__);
      const int before = bomber->actionPoints;
      hex->SufferAirBombardment(&result, bomber);
      // Example: 2 action points before and 2 after put the bomber in spent; 2 then 1 lets it
      // strike again while points remain.
      if (!result.attackerKilled && bomber->actionPoints >= before) spent.insert(bomber);
    }
    Trace(7);
    // The lists are rebuilt because the strike may have removed units; the old iterator is never
    // used again.
    BuildUnitLists();
    // With no own aircraft left there is nothing more to walk.
    if (ownAirUnits.empty()) {
      Trace(8);
      return;
    }
    if (seen && ShowFlag() && g_DelayValues[DELAY_AI_COMBAT_RESULT] != 0) {
      Trace(9);
      Pause(DELAY_AI_COMBAT_AFTER);
      ShowCombatResult(result);
    }
    // The walk goes on from the rebuilt list's second unit.
    it = std::next(ownAirUnits.begin());
  }
  // Marks a walk that reached the end of the list.
  Trace(10);
}
