// The computer's invasion of an enemy port over the sea: picking the
// target, gathering units in friendly ports over several turns, loading
// them onto amphibious fleets, and the landing once the fleet's zone is
// safe, with the beach bombarded first and an artificial harbour after.
#include <algorithm>
#include <limits>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ai/country_ai.h"
#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/helpers.h"
#include "shell/settings.h"
#include "units/fleet.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "world/city.h"
#include "world/city_graph.h"
#include "world/combat_result.h"
#include "world/country.h"
#include "world/game.h"
#include "world/game_screens.h"
#include "world/map.h"
#include "world/relations.h"
#include "world/sea_graph.h"
#include "world/worker_waits.h"

namespace {

// aiOrder codes this file gives land units travelling to a port and waiting ready in it;
// PlanSeaInvasion counts units by them.
constexpr int kCodeTravelling = 14, kCodeReady = 15;
// Fleet aiOrder values that ExecuteAmphibiousInvasions looks for when picking fleets to land from.
constexpr int kFleetInvasion = 2, kFleetAtDestination = 1;
constexpr int kInvasionCostRow = 70, kMaxSupplyRow = 48, kMulberryRow = 135;
constexpr int32_t kMarkBombarded = 0x2;

void Pause(int delayIndex) {
  const float ms = g_DelayValues[delayIndex];
  if (ms > 0) SleepOnWorker(static_cast<unsigned>(ms), __FILE__, __LINE__);
}

// A null unit counts as not shown, so callers may pass an emptied hex's unit.
bool Shown(const cUnit* unit) { return unit && unit->IsVisible() && g_Game->controller.showActions; }

bool HeldBySide(const cCity& city, const cCountry& country) {
  const int holder = city.GetControllerId();
  return holder == country.id || country.IsAlliedWith(holder);
}

// A type without a rules column costs nothing, so it adds nothing to the amphibious points needed.
int InvasionCost(const cJednostkaLadowa& unit, const cCountry& country) {
  const int column = unittype::LandColumn(unit.type);
  return column >= 0 ? country.rules.Int(kInvasionCostRow, 2 + column) : 0;
}

bool OnTargetHex(const cJednostkaLadowa& unit) { return unit.x == unit.aiTargetX && unit.y == unit.aiTargetY; }

}  // namespace

void cCountryAI::PruneObligatorySeaInvasionTargets(std::list<cCity*>& targets, int countryId) {
  // Drops null entries, non-port cities and cities whose controller the country is not at war
  // with. A target taken or at peace therefore never reaches ChooseSeaInvasionTarget.
  targets.remove_if([&](const cCity* city) {
    if (!city) return true;
    if (!city->IsPort()) {
      // Data or an event may have named any city; only a port can be invaded.
      LogF(L"WARNING: obligatory sea invasion target %s is no port city and is dropped", city->name);
      return true;
    }
    return !IsAtWar(countryId, city->GetControllerId());
  });
}

// One route search from the target's node answers for every port: the
// route search leaves each node's distance from its start behind.
void cCountryAI::CollectEmbarkationPorts(cCity* target, std::list<cCity*>& ports) {
  ports.clear();
  if (!target || !g_Game) return;
  cSeaGraph& graph = g_Game->seaGraph;
  const int from = target->GetSeaNodeId();
  if (!graph.GetNode(from)) return;
  std::list<int> route;
  // The route found is not used; only the distances the search leaves on the nodes are read below.
  graph.FindSeaRoute(from, from, country_->id, true, route);
  for (const auto& city : g_Game->cities) {
    if (city.get() == target || !city->IsPort() || !HeldBySide(*city, *country_)) continue;
    const sWezelGrafuMorz* node = graph.GetNode(city->GetSeaNodeId());
    // Only a positive distance counts a port as reached.
    if (node && node->searchDistance > 0) ports.push_back(city.get());
  }
}

// Breadth-first search over type-0 city graph edges from the ports, entering only cities held by
// the side. The work vector is walked by index because it grows while being read.
std::set<const cCity*> cCountryAI::CitiesReachableFromPorts(const std::list<cCity*>& ports) {
  std::set<const cCity*> reached;
  cCityGraph& graph = g_Game->cityGraph;
  std::vector<const sCityGraphNode*> work;
  for (cCity* port : ports) {
    const sCityGraphNode* node = graph.GetNode(port->graphNode);
    if (node && reached.insert(port).second) work.push_back(node);
  }
  for (size_t i = 0; i < work.size(); ++i) {
    for (const sCityGraphEdge& e : work[i]->edges) {
      // The reached set keeps each city from being queued twice, so the search ends.
      if (e.type != 0 || !e.target || !e.target->city || reached.count(e.target->city)) continue;
      if (!HeldBySide(*e.target->city, *country_)) continue;
      reached.insert(e.target->city);
      work.push_back(e.target);
    }
  }
  return reached;
}

cCity* cCountryAI::ChooseSeaInvasionTarget() {
  sCountryAISettings& settings = country_->aiSettings;
  // Obligatory targets come first, one per call. Each is popped, so the next plan takes the next.
  if (!settings.ObligatorySeaInvasionTargets.empty()) {
    cCity* city = settings.ObligatorySeaInvasionTargets.front();
    settings.ObligatorySeaInvasionTargets.pop_front();
    return city;
  }
  cMap& map = *g_Game->map;
  cCity* best = nullptr;
  // Starts at the lowest int value, so the first coastal candidate wins whatever its score; equal
  // scores keep the earlier city.
  double bestScore = -2147483648.0;
  std::list<cCity*> ports;
  for (const auto& owned : g_Game->cities) {
    cCity* city = owned.get();
    LogF(L"Checking city %s", city->name);
    if (!city->IsPort() || !IsAtWar(country_->id, city->GetControllerId())) continue;
    LogLine(L"Condition 1 passed");
    // Clears and refills ports for each city; a city with no embarkation port cannot be chosen.
    CollectEmbarkationPorts(city, ports);
    if (ports.empty()) continue;
    LogLine(L"Condition 2 passed");
    if (!map.IsInside(city->x, city->y)) continue;
    const sHex& hex = *map.GetHex(city->x, city->y);
    double score = 0;
    LogLine(L"Checking bonus for unit");
    // Scoring example: defender 6 gives -6, a sea connection +10, three empty land neighbours +6,
    // a neighbouring land unit of 4 gives -2 and air strength 5 gives +5, for a total of 13.
    if (hex.unit) score -= hex.unit->GetEffectiveStrengthPoints();
    LogLine(L"Checking bonus for sea connection");
    if (g_Game->cityGraph.HasSeaConnectionToFriendlyCity(city->graphNode, country_->id)) score += 10;
    for (int d = 0; d < 6; ++d) {
      if (!map.HasNeighbour(hex.x, hex.y, d)) continue;
      const sHex& n = *map.GetNeighbourHex(hex.x, hex.y, d);
      LogLine(L"Checking bonus for empty hexes");
      if (n.IsLand() && !n.unit) score += 2;
      LogLine(L"Checking bonus for nearby units");
      // Neighbouring land units of either side lower the score.
      if (n.unit && n.unit->category == UNIT_CATEGORY_LAND) score -= 0.5 * n.unit->GetEffectiveStrengthPoints();
    }
    LogLine(L"Getting node");
    if (const sCityGraphNode* node = g_Game->cityGraph.GetNode(city->graphNode)) score += node->ownAirStrength;
    LogLine(L"----- Sofar the best! :)");
    if (score > bestScore && hex.IsCoastalLand()) {
      bestScore = score;
      best = city;
    }
  }
  return best;
}

void cCountryAI::PlanSeaInvasion() {
  if (!g_Game || !g_Game->map) return;
  sCountryAISettings& settings = country_->aiSettings;
  // Reset first, so that any early return before a target is chosen leaves no invasion target.
  settings.CurrentSeaInvasionTarget = -1;
  if (!settings.MakesSeaInvasions || !settings.CurrentTargets.empty() ||
      static_cast<int>(fronts_.size()) > settings.MaxNumberOfFrontsForSeaInvasion)
    return;
  PruneObligatorySeaInvasionTargets(settings.ObligatorySeaInvasionTargets, country_->id);
  LogF(L"%s plannning sea invasion. Determining target", country_->name);
  cCity* target = ChooseSeaInvasionTarget();
  const int targetNode = target ? target->GetSeaNodeId() : -1;
  LogF(L"Target for invasion: %i", targetNode);
  settings.CurrentSeaInvasionTarget = targetNode;
  const sWezelGrafuMorz* node = g_Game->seaGraph.GetNode(targetNode);
  if (!node) {
    settings.CurrentSeaInvasionTarget = -1;
    return;
  }
  cMap& map = *g_Game->map;

  // With no defender the required strength is 0.1, so one unit of more than 1.2 effective strength
  // ends the assignment.
  float required = 0.1f;
  if (map.IsInside(node->mainHexX, node->mainHexY)) {
    if (cJednostka* defender = map.GetHex(node->mainHexX, node->mainHexY)->unit)
      required = defender->GetEffectiveStrengthPoints();
  }

  std::list<cCity*> ports;
  CollectEmbarkationPorts(target, ports);
  const std::set<const cCity*> reachable = CitiesReachableFromPorts(ports);
  std::list<cJednostkaLadowa*> candidates;
  for (cJednostkaLadowa* unit : ownLandUnits) {
    // Mulberries and units off the map never join. A unit joins only when its region city is
    // reachable over land from an embarkation port.
    if ((unit->aiOrder != 0 && unit->aiOrder != 3) || unit->IsMulberry() || !unit->IsOnMap()) continue;
    const cCity* region = unit->GetRegionCity();
    if (region && reachable.count(region)) candidates.push_back(unit);
  }
  if (candidates.empty()) {
    LogLine(L"No land units applicable for invasion. Exiting sea invasion procedure.");
    return;
  }
  candidates.sort(CompareUnitsByStrength);

  float assigned = 0;
  for (cJednostkaLadowa* unit : candidates) {
    // Stops once the assigned strength reaches twelve times the defender's: a defender of 3 needs
    // 36.
    if (assigned >= 12.0f * required) break;
    const cCity* region = unit->GetRegionCity();
    cCity* port = nullptr;
    int hops = -1;
    // Picks the port with the fewest hops from the unit's region city that the unit also has an
    // order path to.
    for (cCity* p : ports) {
      const int h = p->GetHopsTo(*region);
      if (h != -1 && (hops == -1 || h < hops) && unit->HasOrderPath(p->x, p->y, h)) {
        hops = h;
        port = p;
      }
    }
    if (!port) continue;
    unit->BuildOrderPath(kCodeTravelling, port->x, port->y, hops);
    // BuildOrderPath may leave the order unchanged; only units it sets travelling count toward the
    // strength.
    if (unit->aiOrder != kCodeTravelling) continue;
    assigned += unit->GetEffectiveStrengthPoints();
  }

  GatherAtEmbarkationPorts();
  if (AITurnStopped()) return;

  int travelling = 0, cost = 0;
  for (cJednostkaLadowa* unit : ownLandUnits) {
    if (unit->aiOrder == kCodeTravelling) ++travelling;
    if (unit->aiOrder == kCodeReady) cost += InvasionCost(*unit, *country_);
  }
  // Loading waits until no unit is still travelling, so a plan can take several turns to gather.
  if (travelling > 0) return;
  LogLine(L"All units ready for invasion!");
  if (country_->amphibiousInvasionPoints < cost) {
    // Removed and then pushed to the front, so purchase entry 0 stands once, at the head of the
    // queue.
    settings.PurchaseQueue.remove(0);
    settings.PurchaseQueue.push_front(0);
    LogLine(L"Need to buy more AIP for invasion! Exiting sea invasion procedure");
    return;
  }
  LogLine(L"We have enough AIP. Starting loading units.");
  LoadInvasionForce(*target);
}

void cCountryAI::GatherAtEmbarkationPorts() {
  // Moves change the list's units only, never the list.
  for (cJednostkaLadowa* unit : ownLandUnits) {
    if (AITurnStopped()) return;
    if (unit->aiOrder != kCodeTravelling) continue;
    // A negative ultimate target means the port itself is the unit's target.
    const bool direct = unit->aiUltimateTargetX < 0;
    const int portX = direct ? unit->aiTargetX : unit->aiUltimateTargetX;
    const int portY = direct ? unit->aiTargetY : unit->aiUltimateTargetY;
    if (unit->x == portX && unit->y == portY) {
      // Waiting in the port is being ready: nothing would ever move it on.
      unit->aiTargetX = portX;
      unit->aiTargetY = portY;
      unit->aiOrder = kCodeReady;
      continue;
    }
    // A strategic move or the move to the ultimate target is tried first; hex-by-hex movement
    // follows only when neither happens.
    if (!OnTargetHex(*unit) &&
        (TryStrategicMove(unit, unit->aiUltimateTargetX, unit->aiUltimateTargetY, 1) || unit->TryMoveToUltimateTarget()))
      continue;
    const int before = unit->actionPoints;
    unit->ComputeMovementRange(true);
    if (OnTargetHex(*unit))
      unit->MoveToward(portX, portY);
    else
      unit->MoveToward(unit->aiTargetX, unit->aiTargetY);
    // A unit that had action points and spent none cannot get closer, so it is marked ready where
    // it stands.
    if (before > 0 && unit->actionPoints == before) unit->aiOrder = kCodeReady;
  }
}

void cCountryAI::LoadInvasionForce(cCity& target) {
  cMap& map = *g_Game->map;
  const sHex* targetHex = map.IsInside(target.x, target.y) ? map.GetHex(target.x, target.y) : nullptr;
  // Copied first because the loop removes loaded units from ownLandUnits.
  std::vector<cJednostkaLadowa*> ready;
  for (cJednostkaLadowa* unit : ownLandUnits)
    if (unit->aiOrder == kCodeReady) ready.push_back(unit);
  for (cJednostkaLadowa* unit : ready) {
    if (AITurnStopped()) return;
    const sHex* at = map.IsInside(unit->aiTargetX, unit->aiTargetY) ? map.GetHex(unit->aiTargetX, unit->aiTargetY)
                                                                     : nullptr;
    // The port is looked up at the unit's aiTarget hex, which GatherAtEmbarkationPorts sets to the
    // port on arrival.
    cCity* port = at ? at->city : nullptr;
    if (!port) {
      LogLine(L"ERROR: No target for unit!");
      continue;
    }
    if (!port->IsPort()) {
      LogF(L"ERROR: cannot load %s, %s is not a port (!)", unit->name, port->name);
      continue;
    }
    if (!targetHex || !targetHex->IsCoastalLand()) {
      // Checked before boarding, so that nothing is paid for a landing that
      // cannot be made; the invasion is called off.
      LogF(L"Error! Hex(%i,%i) was targeted for amphib invasion but tasksIt has no seazone attribute", target.x,
           target.y);
      country_->aiSettings.CurrentSeaInvasionTarget = -1;
      continue;
    }
    const bool shown = Shown(unit);
    if (shown) {
      map.CenterAtHex(unit->x, unit->y);
      Pause(DELAY_AI_MOVE_BEFORE);
    }
    cFleet* fleet = unit->LoadOntoTransport(UNIT_AMPHIBIOUS_SHIP, port->GetSeaNodeId(), kFleetInvasion);
    // A failed load leaves the unit ashore and in the list.
    if (!fleet) continue;
    {
      cGameLockGuard lock(__FILE__, __LINE__);
      // The fleet is aimed at the sea node of the target hex, and the landing hex is stored for
      // LandFromFleet.
      fleet->aiDestinationNode = targetHex->seaNode;
      fleet->invasionHexX = target.x;
      fleet->invasionHexY = target.y;
    }
    // Aboard, it is no longer one of the units later steps of the turn walk.
    ownLandUnits.remove(unit);
    if (shown) Pause(DELAY_AI_MOVE_AFTER);
  }
}

bool cCountryAI::IsSeaZoneSafe(int seaNodeId) {
  // No ship stands at a node that does not exist.
  if (!g_Game || !g_Game->seaGraph.GetNode(seaNodeId)) return true;
  std::list<cJednostkaMorska*> friendly, enemy;
  int transports = 0;
  // Strength of friendly ships at the node, with the number of transports among them counted into
  // transports.
  const float f = g_Game->GatherFriendlyNavalForces(country_->id, seaNodeId, friendly, transports);
  const float e = g_Game->GatherEnemyNavalForces(country_->id, seaNodeId, enemy);
  // Safe outright with at most one enemy ship.
  if (enemy.size() <= 1) return true;
  if (f <= 0) return false;
  // Example: enemy 4 against friendly 10 gives 0.4, which is safe only with at most 2 transports.
  // Below 0.3, it is safe while transports are under half the friendly ships.
  const float r = e / f;
  if (r >= 1.0f) return false;
  if (r >= 0.3f) return transports <= 2;
  return static_cast<float>(transports) / static_cast<float>(friendly.size()) < 0.5f;
}

void cCountryAI::BombardBeach(int seaNodeId, int column, int row) {
  cMap& map = *g_Game->map;
  int tx = -1, ty = -1;
  // Picks the weakest enemy unit within 6 hexes of the landing hex; without one, nothing is fired.
  if (!map.FindWeakestEnemyUnitNear(country_, column, row, 6, tx, ty)) return;
  sHex& hex = *map.GetHex(tx, ty);
  // Guns reach only the coast of the zone the ships are in.
  if (hex.seaNode != seaNodeId) return;
  sCombatResult result;
  bool fired = false;
  std::vector<int> fleetIds;
  // Fleets are kept by id and looked up again inside the lock on each pass, so a fleet gone
  // meanwhile is skipped.
  for (const auto& f : g_Game->fleets)
    if (f->country == country_->id && f->seaNode == seaNodeId) fleetIds.push_back(f->id);
  for (int id : fleetIds) {
    cGameLockGuard lock(__FILE__, __LINE__);
    cFleet* fleet = FindOwnFleet(id);
    if (!fleet || !hex.unit) continue;
    // A fleet fires only while it has a battleship or cruiser that has not yet bombarded.
    const bool guns = std::any_of(fleet->ships.begin(), fleet->ships.end(), [](const cJednostkaMorska* s) {
      return (s->type == UNIT_BATTLESHIP || s->type == UNIT_CRUISER) && !s->shoreBombardmentDone;
    });
    // All fleets share one result, so the result shown is the one left by the last fleet that
    // fired.
    if (guns && fleet->ShoreBombard(&hex, &result, true)) fired = true;
  }
  if (!fired) return;
  if (Shown(hex.unit)) {
    map.CenterAtHex(tx, ty);
    Pause(DELAY_AI_COMBAT_BEFORE);
    {
      cGameLockGuard lock(__FILE__, __LINE__);
      hex.SetMark(kMarkBombarded, -1);
    }
    Pause(DELAY_AI_COMBAT_BEFORE);
    // The combat result is shown only when its delay is non-zero.
    if (g_DelayValues[DELAY_AI_COMBAT_RESULT] != 0) {
      Pause(DELAY_AI_COMBAT_AFTER);
      ShowCombatResult(result);
    }
  }
  // The result is reset and the mark cleared even when nothing was shown.
  result.Reset();
  cGameLockGuard lock(__FILE__, __LINE__);
  hex.ClearMark(kMarkBombarded, true);
}

cFleet* cCountryAI::FindOwnFleet(int fleetId) const {
  for (const auto& f : g_Game->fleets)
    if (f->id == fleetId && f->country == country_->id) return f.get();
  return nullptr;
}

void cCountryAI::BuildMulberry(int column, int row) {
  const double price = country_->rules.Float(kMulberryRow, 1);
  // Checked before anything is built, so a short budget creates no unit.
  if (price > country_->productionPoints) {
    LogLine(L"Not enough PP for Mulberry purcharse");
    return;
  }
  auto m = std::make_unique<cMulberry>();
  m->country = country_->id;
  m->SetType(UNIT_MULBERRY);
  m->SetName(L"Artificial harbour");
  m->level = 1;
  m->strength = static_cast<int>(country_->rules.Float(kMulberryRow, 3));
  m->monthsLeft = static_cast<int>(country_->rules.Float(kMulberryRow, 4));
  m->actionPoints = m->startingActionPoints = 0;
  m->inReserve = false;
  m->visibility = 6;
  m->ClearAiOrder();
  // Starts at the maximum supply the rules give.
  m->SetSupply(country_->rules.Int(kMaxSupplyRow));
  m->RecalculateEffectiveness();
  m->SetSupplySourceX(-1);
  m->SetSupplySourceY(-1);
  m->x = column;
  m->y = row;
  {
    cGameLockGuard lock(__FILE__, __LINE__);
    // Placed on the hex and handed to g_Game->landUnits in one locked step; the unique_ptr gives
    // up ownership there.
    g_Game->map->GetHex(column, row)->unit = m.get();
    g_Game->landUnits.push_back(std::move(m));
  }
  // Paid once it stands on the beach.
  country_->ChangeProductionPoints(-price);
  LogF(L"Mulberry created at (%d, %d) for country %s", column, row, country_->name);
}

// Lands at most one ship per call. Ships are recorded in triedShips so no later call tries them
// again, and the call returns true only when a landing hex was found.
bool cCountryAI::LandFromFleet(int fleetId, std::set<int>& triedShips, sLandingMemory& memory) {
  cMap& map = *g_Game->map;
  cFleet* fleet = FindOwnFleet(fleetId);
  if (!fleet) return false;
  // Copied now: the landing may take the fleet away with its last ship.
  const int node = fleet->seaNode, ix = fleet->invasionHexX, iy = fleet->invasionHexY;
  if (!map.IsInside(ix, iy)) {
    LogF(L"ERROR Amphibious invasion of %s (ID=%i) destination hex (%i, %i) out of map!", fleet->name, fleet->id, ix,
         iy);
    cGameLockGuard lock(__FILE__, __LINE__);
    fleet->aiOrder = 0;
    return false;
  }
  // Bombardment comes before the landing, and the fleet is looked up again after it.
  BombardBeach(node, ix, iy);

  bool unloaded = false;
  fleet = FindOwnFleet(fleetId);
  cJednostkaMorska* ship = nullptr;
  if (fleet) {
    for (cJednostkaMorska* s : fleet->ships)
      if (!ship && s->type == UNIT_AMPHIBIOUS_SHIP && s->carriedUnit && !triedShips.count(s->id)) ship = s;
  }
  if (ship) {
    triedShips.insert(ship->id);
    cJednostkaLadowa* unit = ship->carriedUnit;
    LogF(L"[AI] %ls: Amphibious invasion - finding hex to land...", country_->name);
    int lx = -1, ly = -1;
    // On success the hex is remembered for this fleet, so the harbour can go on a beach the force
    // actually used.
    if (map.FindEmptyCoastalHexNear(country_, ix, iy, node, 4, lx, ly, false)) {
      memory.landings.push_back({fleetId, lx, ly});
      LogF(L"[AI] %ls: Amphibious invasion - unloading %s", country_->name, unit->name);
      const bool landed = unit->AmphibiousAssault(lx, ly);
      LogF(L"[AI] %ls: Amphibious invasion - done", country_->name);
      // Only a unit that landed presses on toward the invasion hex.
      if (landed) unit->MoveToward(ix, iy);
      unloaded = true;
    }
  }

  int hx = -1, hy = -1;
  for (const sLandingMemory::sLanding& l : memory.landings) {
    // The first remembered landing hex of this fleet that is now empty is preferred for the
    // harbour; otherwise a fresh search is made.
    if (l.fleetId == fleetId && !map.GetHex(l.x, l.y)->unit) {
      hx = l.x;
      hy = l.y;
      break;
    }
  }
  if (hx < 0 && !map.FindEmptyCoastalHexNear(country_, ix, iy, node, 4, hx, hy, true)) return unloaded;
  // Only the last node with a harbour is remembered, so repeated landings at one node build one
  // harbour.
  if (node == memory.lastHarbourNode) return unloaded;
  memory.lastHarbourNode = node;
  BuildMulberry(hx, hy);
  return unloaded;
}

void cCountryAI::ExecuteAmphibiousInvasions() {
  if (!g_Game || !g_Game->map) return;
  std::set<int> triedShips;
  sLandingMemory memory;
  // Repeats while a landing happened. Each landing uses up a new ship id in triedShips, so the
  // loop ends.
  for (bool unloaded = true; unloaded && !AITurnStopped();) {
    unloaded = false;
    std::vector<int> fleetIds;
    {
      cGameLockGuard lock(__FILE__, __LINE__);
      for (const auto& f : g_Game->fleets) {
        if (f->country != country_->id) continue;
        // Fleets under invasion orders, or fleets that have reached their destination node, are
        // candidates.
        if (f->aiOrder == kFleetInvasion || (f->aiOrder == kFleetAtDestination && f->seaNode == f->aiDestinationNode))
          fleetIds.push_back(f->id);
      }
    }
    for (int id : fleetIds) {
      if (AITurnStopped()) return;
      // A landing starts the walk over: the world it left is not the one
      // the list was taken from.
      if (LandFromFleet(id, triedShips, memory)) {
        unloaded = true;
        break;
      }
    }
  }
  // The unit lists are rebuilt before the attacks, so landed units are included.
  BuildUnitLists();
  MakeMultiDirectionAttacks();
  MakeOneDirectionAttacks();
}
