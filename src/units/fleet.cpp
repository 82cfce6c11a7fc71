// Fleets: creation, split and destruction, the sums over their ships, the
// ships' marks, the reachable nodes and the move along the sea graph, and
// the target areas a fleet counts and marks for the player.
#include "units/fleet.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/table_io.h"
#include "shell/text_base.h"
#include "units/air_unit.h"
#include "units/id_counter.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "units/sea_marks.h"
#include "world/city.h"
#include "world/commander.h"
#include "world/country.h"
#include "world/game.h"
#include "world/game_screens.h"
#include "world/map.h"
#include "world/rules_constants.h"
#include "world/sea_graph.h"

namespace {

// Tech index given to GetTechLevel when the air and gun ranges are scaled.
constexpr int kAircraftTech = 3;


// Null when no game is loaded, so each caller here checks it before use.
cMap* GameMap() { return g_Game ? g_Game->map : nullptr; }


}  // namespace


// --- Construction and destruction ------------------------------------------------

cFleet* cFleet::CreateNew(int countryId, int seaNodeId, int formationValue, bool hasMoved) {
  if (!g_Game) return nullptr;
  // The lock covers the id, the name and the append to the list, which owns the fleet from then
  // on.
  cGameLockGuard lock(__FILE__, __LINE__);
  auto f = std::make_unique<cFleet>();
  f->id = NewFleetId(*g_Game);
  f->country = countryId;
  f->seaNode = seaNodeId;
  f->formation = formationValue;
  f->moved = hasMoved;
  f->SetName(text::Format(TextBase().GetText("fleet_#%i"), f->id));
  g_Game->fleets.push_back(std::move(f));
  return g_Game->fleets.back().get();
}

cFleet* cFleet::CreateSplit(cFleet& source) {
  cFleet* f = CreateNew(source.country, source.seaNode, source.formation, source.moved);
  if (!f) return nullptr;
  // The split copies the AI order, destination, invasion hex and active flag, so both fleets carry
  // the same order.
  f->active = source.active;
  f->aiDestinationNode = source.aiDestinationNode;
  f->aiOrder = source.aiOrder;
  f->invasionHexX = source.invasionHexX;
  f->invasionHexY = source.invasionHexY;
  cGameLockGuard lock(__FILE__, __LINE__);
  for (cJednostkaMorska* ship : source.ships) {
    // Moved ships keep their marks, so RemoveMarkedShips on the source can later drop the same
    // ships from it.
    if (!ship->marked) continue;
    f->ships.push_back(ship);
    ship->fleet = f;
  }
  return f;
}

void cFleet::Destroy(cFleet* fleet) {
  if (!g_Game || !fleet) return;
  // The screens are told before the lock is taken and the fleet is deleted, while the pointer
  // still holds.
  GameScreens().FleetDestroyed(fleet);
  cGameLockGuard lock(__FILE__, __LINE__);
  // A ship still listed keeps no pointer to the fleet that goes.
  for (cJednostkaMorska* ship : fleet->ships) {
    if (ship->fleet == fleet) ship->fleet = nullptr;
  }
  auto& list = g_Game->fleets;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& f) { return f.get() == fleet; });
  // A fleet missing from the list is logged and not deleted, but its ships have already lost their
  // pointer to it.
  if (it == list.end()) {
    LogLine(text::Format(L"WARNING: fleet %s (ID = %i) is not in the game's list", fleet->name, fleet->id));
    return;
  }
  list.erase(it);  // deletes the fleet
}

// --- Queries and sums ----------------------------------------------------------------

sWezelGrafuMorz* cFleet::GetSeaNode() const {
  sWezelGrafuMorz* node = g_Game ? g_Game->seaGraph.GetNode(seaNode) : nullptr;
  if (!node) LogLine(text::Format(L"ERROR: fleet %s (ID = %i) lies at sea node %i, which does not exist", name, id, seaNode));
  return node;
}

int cFleet::GetHopsToFriendlyPort() const {
  // A fleet at no node (-1) reports zero hops without a lookup or a log line. A node the graph
  // lacks also gives 0.
  if (seaNode == -1) return 0;
  const sWezelGrafuMorz* node = GetSeaNode();
  return node ? node->GetDistanceToFriendlyPort(country) : 0;
}

int cFleet::GetTotalHitPoints() {
  int sum = 0;
  for (cJednostkaMorska* ship : ships) {
    sum += ship->hitPoints;
    ship->seaZoneAssignment = -1;
  }
  return sum;
}

int cFleet::GetTotalMaxHitPoints() const {
  int sum = 0;
  for (const cJednostkaMorska* ship : ships) sum += ship->maxHitPoints;
  return sum;
}

float cFleet::GetTotalCombatValue() const {
  float sum = 0.0f;
  for (const cJednostkaMorska* ship : ships) sum += ship->GetCombatValue();
  return sum;
}

int cFleet::RollConvoyDamage() const {
  int sum = 0;
  for (const cJednostkaMorska* ship : ships) sum += ship->RollConvoyDamage();
  return sum;
}

cCommander* cFleet::GetBestCommander() const {
  cCommander* best = nullptr;
  for (const cJednostkaMorska* ship : ships) {
    // Only a strictly higher skill replaces the best, so among equal commanders the first ship's
    // wins. Null when no ship has one.
    if (ship->commander && (!best || ship->commander->skill > best->skill)) best = ship->commander;
  }
  return best;
}

bool cFleet::HaveSameSeaZoneAssignment(int& outId) const {
  // An empty fleet returns true with -1. Every ship is compared with the first. Assignments 4, 4,
  // 7 give false with outId 7. When all agree, outId is -1, not the shared value.
  if (!ships.empty() && ships.front()->seaZoneAssignment == -1)
    LogLine(L"ERROR: Unexpected assignment of ship to seazone (-1)");
  for (const cJednostkaMorska* ship : ships) {
    if (ship->seaZoneAssignment != ships.front()->seaZoneAssignment) {
      outId = ship->seaZoneAssignment;
      return false;
    }
  }
  outId = -1;
  return true;
}

// --- Ship marks ------------------------------------------------------------------------

void cFleet::ClearShipMarks() {
  for (cJednostkaMorska* ship : ships) ship->marked = false;
}

void cFleet::MarkShipsAssignedTo(int seaNodeId) {
  for (cJednostkaMorska* ship : ships) {
    if (ship->seaZoneAssignment == seaNodeId) ship->marked = true;
  }
}

void cFleet::RemoveMarkedShips() {
  cGameLockGuard lock(__FILE__, __LINE__);
  // Ships only leave this list: their fleet pointer and mark stay as they were.
  std::erase_if(ships, [](const cJednostkaMorska* s) { return s->marked; });
}

void cFleet::TransferMarkedShipsTo(cFleet& other) {
  // A transfer to itself is refused, since the final removal would drop the marked ships from the
  // only list holding them.
  if (&other == this) return;
  cGameLockGuard lock(__FILE__, __LINE__);
  for (cJednostkaMorska* ship : ships) {
    if (!ship->marked) continue;
    other.ships.push_back(ship);
    ship->fleet = &other;
  }
  RemoveMarkedShips();
}

// --- Movement --------------------------------------------------------------------------

int cFleet::ComputeReachableNodes() {
  // Cleared first, so every early return leaves the list empty and returns 0.
  reachableNodes.clear();
  if (!g_Game) return 0;
  cSeaGraph& graph = g_Game->seaGraph;
  sWezelGrafuMorz* start = graph.GetNode(seaNode);
  if (!start) return 0;
  // Passages are open or closed for the acting country; with none acting,
  // for the fleet's owner.
  const int c = g_Game->controller.country ? g_Game->controller.country->id : country;
  // Rule row 71 is the hop limit: no node further than that many hops from the start is reached.
  const int limit = g_Game->rules.Int(71);
  int needed = 0;
  // Ports must be at least as large as the largest need among the fleet's ships from carrier to
  // amphibious type. The carrier reads column 1 and each later type the next column. If no ship is
  // of these types, needed stays 0.
  for (const cJednostkaMorska* ship : ships) {
    if (ship->type >= UNIT_AIRCRAFT_CARRIER && ship->type <= UNIT_AMPHIBIOUS_SHIP)
      needed = std::max(needed, ship->Rules().Int(161, ship->type - UNIT_AIRCRAFT_CARRIER + 1));
  }
  // A searchDistance of 0 marks an unvisited node. The start also keeps 0, which is why it is
  // excluded by id below.
  for (sWezelGrafuMorz& node : graph.nodes) node.searchDistance = 0;
  cMap* map = GameMap();
  auto hexAt = [&](int hx, int hy) -> const sHex* { return map && map->IsInside(hx, hy) ? map->GetHex(hx, hy) : nullptr; };
  auto friendlyPort = [&](const sWezelGrafuMorz& n) {
    if (n.portSize < needed) return false;
    const sHex* main = hexAt(n.mainHexX, n.mainHexY);
    return main && main->controller != 0 && main->IsControlledByCountryOrAlly(c);
  };
  const bool startAtSea = start->isSeaZone != 0;
  std::vector<int> list{seaNode};
  // Breadth-first: the list grows while it is walked, so each node gets its fewest hops.
  for (size_t i = 0; i < list.size(); ++i) {
    const sWezelGrafuMorz& k = *graph.GetNode(list[i]);
    const int dk = k.searchDistance;
    for (const sSeaEdge& e : k.edges) {
      sWezelGrafuMorz* n = graph.GetNode(e.target);
      // A node at the limit is not expanded. With limit 2, the neighbours of a node at distance 2
      // are skipped, so none gets 3.
      if (!n || !(n->isSeaZone || friendlyPort(*n)) || dk >= limit) continue;
      if (n->searchDistance != 0 || n->id == seaNode) continue;
      // An edge through a passage hex is usable only while that hex is held by the acting country
      // or an ally.
      if (e.passX >= 0) {
        const sHex* pass = hexAt(e.passX, e.passY);
        if (!pass || !pass->IsControlledByCountryOrAlly(c)) continue;
      }
      // From a port, the first step must enter a sea zone, and later ports are entered only from
      // nodes at one hop. Port start, sea A at 1: port B next to A gets 2, but a port next to a
      // sea at 2 is not reached. A sea start has no such bar.
      if (!(startAtSea || n->isSeaZone || dk == 1)) continue;
      n->searchDistance = dk + 1;
      list.push_back(n->id);
    }
  }
  // The start is left out. The rest are nodes in the order found, nearest first.
  reachableNodes.assign(list.begin() + 1, list.end());
  return static_cast<int>(reachableNodes.size());
}

bool cFleet::CanReachNode(int seaNodeId) {
  // The list is recomputed on each call and left filled; MoveToward reads it right after this
  // call.
  ComputeReachableNodes();
  return std::find(reachableNodes.begin(), reachableNodes.end(), seaNodeId) != reachableNodes.end();
}

void cFleet::MarkReachableNodes() {
  cMap* map = GameMap();
  if (!map || !g_Game) return;
  // Clears earlier reach and sea-target marks, then marks from reachableNodes as last computed. So
  // ComputeReachableNodes must have run for the current node.
  map->ClearMarks(kMarkFleetSeaTarget | kMarkReachableNode, true);
  for (int id : reachableNodes) {
    const sWezelGrafuMorz* node = g_Game->seaGraph.GetNode(id);
    if (!node) continue;
    // A sea zone is marked at its main hex, a port at its own marker hex.
    const int hx = node->isSeaZone ? node->mainHexX : node->ownMarkerX;
    const int hy = node->isSeaZone ? node->mainHexY : node->ownMarkerY;
    if (map->IsInside(hx, hy)) map->GetHex(hx, hy)->SetMark(kMarkReachableNode, -1);
  }
}

void cFleet::MoveToNode(int target) {
  const int from = seaNode;
  {
    // The lock covers only the position and the moved flag. Node counts and visibility are updated
    // after it is released.
    cGameLockGuard lock(__FILE__, __LINE__);
    seaNode = target;
    moved = true;
  }
  if (sWezelGrafuMorz* old = g_Game->seaGraph.GetNode(from)) old->RemoveFleetFromCounts(this);
  if (sWezelGrafuMorz* now = g_Game->seaGraph.GetNode(target)) now->CalculateNavalVisibility(true);
}

void cFleet::MoveToward(int target) {
  if (!g_Game) return;
  // A fleet moves once per turn: a second order is logged and ignored.
  if (moved) {
    LogLine(text::Format(L"WARNING: Fleet %s wanted to go: node %i -> %i, but it already moved this turn.", name, seaNode,
                         target));
    return;
  }
  // A target equal to the current node counts as the turn's move, with no graph work.
  if (target == seaNode) {
    moved = true;
    return;
  }
  std::list<int> route;
  if (!g_Game->seaGraph.FindSeaRoute(seaNode, target, country, true, route)) {
    LogLine(text::Format(L"WARNING: fleet %s (at node %i) wants to go to node %i but there's no path", name, seaNode,
                         target));
    return;
  }
  // Besides answering, this fills reachableNodes for the scan below.
  if (CanReachNode(target)) {
    LogLine(text::Format(L"Fleet %s going: node %i -> %i, movement finished.", name, seaNode, target));
    MoveToNode(target);
    return;
  }
  // Walking the route backwards picks the reachable node nearest its far end. If none is
  // reachable, the fleet stays and a warning is logged.
  for (auto it = route.rbegin(); it != route.rend(); ++it) {
    if (std::find(reachableNodes.begin(), reachableNodes.end(), *it) == reachableNodes.end()) continue;
    LogLine(text::Format(L"Fleet %s going: node %i -> %i, final destination = %i.", name, seaNode, *it, target));
    MoveToNode(*it);
    return;
  }
  LogLine(text::Format(L"WARNING: Fleet %s wanted to go: node %i -> %i, but theres no path!", name, seaNode, target));
}

bool cFleet::LeaveEnemyPort() {
  if (!g_Game) return false;
  const int m = g_Game->seaGraph.FindAdjacentSeaZone(seaNode);
  const sWezelGrafuMorz* node = g_Game->seaGraph.GetNode(m);
  // The fleet moves only when the returned id names a node in the graph; otherwise it stays and
  // false is returned.
  if (!node) return false;
  {
    cGameLockGuard lock(__FILE__, __LINE__);
    seaNode = m;
  }
  LogLine(text::Format(L"%s left port which became enemy controlled and moved to %s", name, node->name));
  return true;
}

// --- Actions and target areas ----------------------------------------------------------

int cFleet::ScaledRange(int row) const {
  const cCountry* owner = g_Game ? g_Game->GetCountry(country) : nullptr;
  if (!owner) return 0;
  // The range is the factor times the rule row, truncated toward zero: factor 1.5 and row value 5
  // give 7. With no owner found it is 0.
  return static_cast<int>(AirRangeFactor(owner->rules, owner->GetTechLevel(kAircraftTech)) *
                          static_cast<float>(owner->rules.Int(row)));
}

template <typename Fn>
void cFleet::ForCoastalReach(int r, int32_t mask, Fn visit) const {
  cMap* map = GameMap();
  // A negative range visits nothing. Range 0 visits only the coastal hexes themselves that are
  // land.
  if (!map || r < 0) return;
  for (const HexCoord& q : map->GetCoastalHexes(seaNode)) {
    // A square box around each coastal hex, clipped to the map. The hex distance below then drops
    // its corners.
    for (int y = std::max(0, q.second - r); y <= std::min(map->GetHeight() - 1, q.second + r); ++y) {
      for (int x = std::max(0, q.first - r); x <= std::min(map->GetWidth() - 1, q.first + r); ++x) {
        sHex& h = *map->GetHex(x, y);
        // Sea hexes and hexes already carrying the mask are skipped. In marking mode, the mark set
        // on a hit keeps a hex from being counted again from another coastal hex.
        if (!h.IsLand() || (h.markBits & mask) || HexDistance(q.first, q.second, x, y) > r) continue;
        visit(h);
      }
    }
  }
}

int cFleet::MarkAirStrikeTargets(bool mark) {
  cMap* map = GameMap();
  if (!map || !g_Game) return 0;
  // In marking mode every mark but selection is cleared first. Otherwise nothing is cleared and
  // only the count is returned.
  if (mark) map->ClearMarks(~kMarkSelected, true);
  int count = 0;
  ForCoastalReach(ScaledRange(157), kMarkFleetLandTarget, [&](sHex& h) {
    const cJednostka* u = h.unit;
    // A unit is a target at visibility 3 to 6 when its owner is at war with the fleet's owner. A
    // city whose controller is at war with the fleet's owner counts even with no visible unit.
    const bool unitTarget = u && u->visibility >= 3 && u->visibility <= 6 && IsAtWar(country, u->country);
    if (unitTarget || (h.city && IsAtWar(h.controller, country))) {
      ++count;
      if (mark) h.SetMark(kMarkFleetLandTarget, -1);
    }
  });
  auto seaTarget = [&](int nodeId) {
    const sWezelGrafuMorz* node = g_Game->seaGraph.GetNode(nodeId);
    // The own node and each neighbour reached by an edge count once per edge when they hold at
    // least one visible enemy ship.
    if (!node || node->CountVisibleEnemyShips() < 1) return;
    ++count;
    if (mark) MarkWaterOfSeaNode(*map, nodeId, kMarkFleetSeaTarget);
  };
  seaTarget(seaNode);
  if (const sWezelGrafuMorz* node = g_Game->seaGraph.GetNode(seaNode)) {
    for (const sSeaEdge& e : node->edges) seaTarget(e.target);
  }
  return count;
}

int cFleet::MarkShoreBombardmentTargets(bool mark) {
  cMap* map = GameMap();
  if (!map || !g_Game) return 0;
  if (mark) map->ClearMarks(~kMarkSelected, true);
  int count = 0;
  ForCoastalReach(ScaledRange(158), kMarkFleetLandTarget, [&](sHex& h) {
    // Besides hidden units, units whose effect in truncated hundredths is nonzero are skipped:
    // 0.004 gives 0 and still counts, 0.01 gives 1 and is skipped.
    const cJednostka* u = h.unit;
    // The guns reach land units only; an air unit on its field is no target.
    if (!u || u->category != UNIT_CATEGORY_LAND || u->visibility == 0 ||
        tables::TruncateToInt(u->shoreBombardmentEffect * 100.0f) != 0)
      return;
    const cCountry* owner = g_Game->GetCountry(u->country);
    // War is tested from the unit owner's side, and a unit whose owner is not found is no target.
    if (!owner || !owner->HasWarWithCountry(country)) return;
    ++count;
    if (mark) h.SetMark(kMarkFleetLandTarget, -1);
  });
  return count;
}

int cFleet::MarkAirReconArea(bool mark) {
  cMap* map = GameMap();
  if (!map || !g_Game) return 0;
  if (mark) map->ClearMarks(~kMarkSelected, true);
  int count = 0;
  ForCoastalReach(ScaledRange(157), kMarkFleetRecon, [&](sHex& h) {
    // Every land hex in range counts, whoever holds it.
    ++count;
    if (mark) h.SetMark(kMarkFleetRecon, -1);
  });
  // The own node is marked but not counted. Each edge then adds one, whether or not it is marked.
  if (mark) MarkWaterOfSeaNode(*map, seaNode, kMarkFleetSeaTarget);
  if (const sWezelGrafuMorz* node = g_Game->seaGraph.GetNode(seaNode)) {
    for (const sSeaEdge& e : node->edges) {
      ++count;
      if (mark) MarkWaterOfSeaNode(*map, e.target, kMarkFleetSeaTarget);
    }
  }
  return count;
}
