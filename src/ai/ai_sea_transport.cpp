// Idle land units shipped to the fronts: ports on the far side of the sea,
// the ports to embark at, the walk there and the loading onto cargo fleets.
#include <algorithm>
#include <climits>
#include <list>
#include <vector>

#include "ai/ai_at_sea.h"
#include "ai/country_ai.h"
#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/settings.h"
#include "units/fleet.h"
#include "units/land_unit.h"
#include "world/city.h"
#include "world/city_graph.h"
#include "world/country.h"
#include "world/game.h"
#include "world/hex.h"
#include "world/map.h"
#include "world/sea_graph.h"
#include "world/topography.h"
#include "world/worker_waits.h"

namespace {

// aiOrder given to the cargo fleets this file loads units onto.
constexpr int kFleetCargo = 3;

void Pause(int delayIndex) {
  const float ms = g_DelayValues[delayIndex];
  if (ms > 0) SleepOnWorker(static_cast<unsigned>(ms), __FILE__, __LINE__);
}

// A port city paired with the sea node found at its main hex.
struct sPort {
  cCity* city;
  int node;
};

bool Listed(const std::vector<sPort>& list, const cCity* city) {
  return std::any_of(list.begin(), list.end(), [&](const sPort& p) { return p.city == city; });
}

}  // namespace

// Ascending ratio; std::list::sort is stable, so fronts with equal ratios keep their order.
bool CompareFrontsByRatio(const sAIFront& a, const sAIFront& b) { return a.ratio < b.ratio; }

void cCountryAI::TransportUnitsToFronts() {
  if (!g_Game || !g_Game->map) return;
  cMap& map = *g_Game->map;
  const int own = country_->id;
  LogLine(L"Transporting sea units to fronts");
  if (fronts_.empty()) {
    LogLine(L"No open fronts... aborting procedure.");
    return;
  }
  if (std::none_of(ownLandUnits.begin(), ownLandUnits.end(),
                   [](const cJednostkaLadowa* u) { return u->aiOrder == AI_ORDER_IDLE; })) {
    LogLine(L"No own idle land units (idle = no order). Aborting procedure.");
    return;
  }
  LogLine(L"Fronts before sort:");
  for (const sAIFront& f : fronts_) f.LogShort();
  fronts_.sort(CompareFrontsByRatio);  // stable: equal ratios keep their order
  LogLine(L"Fronts after sort:");
  for (const sAIFront& f : fronts_) f.LogShort();

  std::vector<sPort> friendly;
  // Friendly ports are port cities on the map whose hex the country or an ally controls.
  for (const auto& c : g_Game->cities) {
    if (!c->IsPort() || !map.IsInside(c->x, c->y) || !map.GetHex(c->x, c->y)->IsControlledByCountryOrAlly(own))
      continue;
    // A port without its sea node is a data fault the city has logged.
    const int node = g_Game->seaGraph.FindNodeAtMainHex(c->x, c->y);
    if (node < 0) {
      LogF(L"WARNING: port %s (%i,%i) has no sea node; no unit sails from it", c->name, c->x, c->y);
      continue;
    }
    friendly.push_back({c.get(), node});
  }

  // Both lists grow across all fronts, and Listed keeps each city in them once.
  std::vector<sPort> frontSide, embarkation;
  for (const sAIFront& front : fronts_) {
    if (AITurnStopped()) return;
    if (front.IsLonePocket(own)) continue;
    for (const sPort& p : friendly) {
      if (Listed(frontSide, p.city)) continue;
      for (const sCityGraphNode* n : front.cities) {
        std::list<cCity*> path;
        // A port is front-side when it is one of the front's cities or a city path joins it to
        // one.
        if (n->city && (n->city == p.city || g_Game->cityGraph.FindCityPath(p.city, n->city, own, path))) {
          frontSide.push_back(p);
          break;
        }
      }
    }
    for (const sPort& q : friendly) {
      if (Listed(embarkation, q.city)) continue;
      for (const sPort& f : frontSide) {
        std::list<int> route;
        // An embarkation port needs a sea route to a different front-side port.
        if (f.city == q.city || !g_Game->seaGraph.FindSeaRoute(q.node, f.node, own, true, route)) continue;
        embarkation.push_back(q);
        LogF(L"tempus7 %s: polaczenie %s -> %s jest!", country_->name, q.city->name, f.city->name);
        break;
      }
    }
    if (frontSide.empty() || embarkation.empty()) continue;
    const cStrategicMovesManager* rail = g_Game->strategicMovesManager;
    // Units ordered here stop being idle, so later fronts do not pick them again. With no
    // strategic moves manager, no unit is ordered.
    for (cJednostkaLadowa* unit : ownLandUnits) {
      if (unit->aiOrder != AI_ORDER_IDLE || !rail) continue;
      const sPort* best = nullptr;
      int bestHops = INT_MAX;
      for (const sPort& e : embarkation) {
        if (!rail->CanReachByStrategicMove(unit, e.city)) continue;
        const int hops = unit->CountHopsToCity(e.city->x, e.city->y);
        // Hops ignore who holds the cities between; the way must be its side's.
        if (hops != -1 && hops < bestHops && unit->HasOrderPath(e.city->x, e.city->y, hops)) {
          best = &e;
          bestHops = hops;
        }
      }
      if (!best) continue;
      LogF(L"%s goes to %s to embark for the front", unit->name, best->city->name);
      cGameLockGuard lock;
      unit->BuildOrderPath(AI_ORDER_TO_TRANSPORT_PORT, best->city->x, best->city->y, bestHops);
    }
  }

  for (cJednostkaLadowa* unit : ownLandUnits) {
    if (AITurnStopped()) return;
    if (unit->aiOrder != AI_ORDER_TO_TRANSPORT_PORT) continue;
    const int ux = unit->aiUltimateTargetX, uy = unit->aiUltimateTargetY;
    if (ux != -1 && (TryStrategicMove(unit, ux, uy, 1) || unit->TryMoveToUltimateTarget())) continue;
    if (TryStrategicMove(unit, unit->aiTargetX, unit->aiTargetY, 1)) continue;
    unit->ComputeMovementRange(true);
    const int before = unit->actionPoints;
    unit->MoveToward(unit->aiTargetX, unit->aiTargetY);
    // A unit that could not spend any action points is treated as having arrived and waits for
    // transport.
    if (unit->actionPoints == before) {
      cGameLockGuard lock;
      unit->aiOrder = AI_ORDER_WAIT_FOR_TRANSPORT;
    }
  }

  // Units planned in an earlier turn may wait in port while no front has a
  // port this turn: they stay ashore rather than sail nowhere.
  std::list<cJednostkaLadowa*> loaded;
  for (cJednostkaLadowa* unit : ownLandUnits) {
    if (AITurnStopped() || frontSide.empty()) break;
    int px = -1, py = -1;
    // Loading needs action points left and a friendly port next to the unit.
    if (unit->aiOrder != AI_ORDER_WAIT_FOR_TRANSPORT || unit->actionPoints <= 0 || !unit->FindAdjacentFriendlyPort(px, py))
      continue;
    const int column = unittype::LandColumn(unit->type);
    if (column < 0) continue;
    const int cost = country_->rules.Int(69, 2 + column);
    if (country_->seaTransportPoints < cost) {
      // Sea transport points come first in the purchases; the unit waits.
      cGameLockGuard lock;
      auto& queue = country_->aiSettings.PurchaseQueue;
      queue.remove(1);
      // Entry 1 is moved to the head of the purchase queue and stands there once.
      queue.push_front(1);
      continue;
    }
    const int node = g_Game->seaGraph.FindNodeAtMainHex(px, py);
    // The first front-side port, unless it is this one or the sea bars the
    // way there: then the first one it reaches, and with none the unit stays.
    int destination = -1;
    for (const sPort& f : frontSide) {
      std::list<int> route;
      if (node >= 0 && f.node != node && g_Game->seaGraph.FindSeaRoute(node, f.node, own, true, route)) {
        destination = f.node;
        break;
      }
    }
    if (destination == -1) {
      LogF(L"WARNING: %s: no front-side port can be reached by sea from (%i,%i); %s stays ashore", country_->name, px,
           py, unit->name);
      continue;
    }
    LogF(L"%s meets all conditions and will be loaded onto transport to go to front", unit->name);
    const bool shown = unit->IsVisible() && g_Game->controller.showActions;
    if (shown) {
      map.CenterAtHex(unit->x, unit->y);
      Pause(DELAY_AI_MOVE_BEFORE);
    }
    // The centring and pauses surround the load only when the human can see the unit.
    cFleet* fleet = unit->LoadOntoTransport(UNIT_CARGO_SHIP, node, kFleetCargo);
    if (shown) Pause(DELAY_AI_MOVE_AFTER);
    if (!fleet) continue;
    {
      cGameLockGuard lock;
      fleet->aiDestinationNode = destination;
    }
    loaded.push_back(unit);
  }
  // Removed after the walk, since removing the current element inside the range-for would
  // invalidate its iterator.
  for (cJednostkaLadowa* unit : loaded) ownLandUnits.remove(unit);
}
