// The computer's fronts: the strengths gathered around every city, the
// chains of cities facing an enemy, how each front holds, and the rail moves
// that rush units to the critical ones.
#include <algorithm>
#include <climits>
#include <vector>

#include "ai/country_ai.h"
#include "platform/text.h"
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

// Air units of this type are left out of every node's air counts and strengths.
constexpr int kStrategicBomber = 22;
constexpr int kTemporaryGarrison = 2;  // the unit's AI order

// The friendly side of a country: itself and its alliance bloc.
bool OnSideOf(const cCountry& own, int countryId) {
  // Country id 0 and negative ids are on nobody's side, so an uncontrolled city is never friendly.
  return countryId > 0 && (countryId == own.id || own.IsAlliedWith(countryId));
}

bool HeldBySideOf(const cCountry& own, const cCity* city) {
  return city && OnSideOf(own, city->GetControllerId());
}

}  // namespace

// --- Queries of one front ----------------------------------------------------------

sCityGraphNode* sAIFront::GetStrongestNode() const {
  // Returns null for a front with no cities; on equal strength the earlier node stays.
  sCityGraphNode* best = nullptr;
  for (sCityGraphNode* n : cities) {
    if (!best || n->friendlyLandStrength > best->friendlyLandStrength) best = n;
  }
  return best;
}

// Returns null for a front with no cities; on equal strength the earlier node stays.
sCityGraphNode* sAIFront::GetWeakestNode() const {
  sCityGraphNode* best = nullptr;
  for (sCityGraphNode* n : cities) {
    if (!best || n->friendlyLandStrength < best->friendlyLandStrength) best = n;
  }
  return best;
}

void sAIFront::CollectSideCities(int countryId, std::list<cCity*>& out) const {
  // Appends without clearing out; an unknown country id leaves out untouched.
  const cCountry* side = g_Game ? g_Game->GetCountry(countryId) : nullptr;
  if (!side) return;
  for (sCityGraphNode* n : cities) {
    if (HeldBySideOf(*side, n->city)) out.push_back(n->city);
  }
}

// True when exactly one of the front's cities is held by the country's side and
// AreAllLandNeighboursOccupied holds for the front's first city.
bool sAIFront::IsLonePocket(int countryId) const {
  std::list<cCity*> side;
  CollectSideCities(countryId, side);
  return side.size() == 1 && !cities.empty() && cities.front()->city &&
         cities.front()->city->AreAllLandNeighboursOccupied();
}

// Writes the front's counts, strengths and state, then one line per city; a node without a city
// logs an empty name.
void sAIFront::Log() const {
  LogF(L"FRONT: %s", name);
  LogF(L"Jedn lotn: Nasze=%i Wlasne=%i Wrogie=%i", friendlyAirCount, ownAirCount, enemyAirCount);
  LogF(L"Sila lotn: Nasza=%i Wlasna=%i Wroga=%i", friendlyAirStrength, ownAirStrength, enemyAirStrength);
  LogF(L"Siła lądowa: Nasza=%.2f Wlasna=%.2f Wroga=%.2f", friendlyLandStrength, ownLandStrength,
       enemyLandStrength);
  LogF(L"Stan frontu = %i", state);
  LogLine(L"MIASTA FRONTOWE:");
  LogLine(L"|");
  for (const sCityGraphNode* n : cities) LogF(L"|- %s", n->city ? n->city->name : std::wstring());
  LogLine(L"-");
}

void sAIFront::LogShort() const {
  // Names the front by its first city and reports its city count and ratio.
  const std::wstring first = !cities.empty() && cities.front()->city ? cities.front()->city->name : std::wstring();
  LogF(L"Front (%s), miasta: %i, Przewaga=%.2f", first, static_cast<int>(cities.size()), ratio);
}

// Ascending, weakest friendly land strength first, so the weakest city of a front is tried first.
bool CompareNodesByFriendlyStrength(const sCityGraphNode* a, const sCityGraphNode* b) {
  return a->friendlyLandStrength < b->friendlyLandStrength;
}

// --- Analysis ------------------------------------------------------------------------

void cCountryAI::AnalyseFrontNodes() {
  // Adds each unit's strength to the graph node of its region's city; the node scratch is reset
  // first, so sums from an earlier analysis do not pile up. Units with no region city are logged
  // and skipped.
  cCityGraph& graph = g_Game->cityGraph;
  graph.ResetNodeScratch();
  auto nodeOf = [&](const cUnit& unit) -> sCityGraphNode* {
    const cCity* city = unit.GetRegionCity();
    return city ? graph.GetNode(city->graphNode) : nullptr;
  };
  for (cJednostkaLadowa* u : ownLandUnits) {
    sCityGraphNode* node = nodeOf(*u);
    if (!node) {
      LogF(L"Wlasna %s nie ma połączenia z zadnym miastem", u->name);
      continue;
    }
    const float s = u->GetEffectiveStrengthPoints();
    // Own land strength goes into both the own and the friendly sums, so friendly already includes
    // own; allied units add to friendly only.
    node->ownLandStrength += s;
    node->friendlyLandStrength += s;
    // ownUnitCount counts own land and own air units together.
    ++node->ownUnitCount;
    LogF(L"Wlasna %s Wezel %s. Dod.sile %5.2f. Silawezla=%5.2f", u->name, node->city->name, s, node->ownLandStrength);
  }
  for (cJednostkaLadowa* u : alliedLandUnits) {
    sCityGraphNode* node = nodeOf(*u);
    if (!node) continue;
    const float s = u->GetEffectiveStrengthPoints();
    node->friendlyLandStrength += s;
    LogF(L"Nasza %s Wezel %s. Dod.sile %5.2f. Silawezla=%5.2f", u->name, node->city->name, s,
         node->friendlyLandStrength);
  }
  for (cJednostkaLadowa* u : enemyLandUnits) {
    sCityGraphNode* node = nodeOf(*u);
    if (!node) continue;
    const float s = u->GetEffectiveStrengthPoints();
    node->enemyLandStrength += s;
    LogF(L"Wroga %s Wezel %s. Dod.sile %5.2f. Silawezla=%5.2f", u->name, node->city->name, s,
         node->enemyLandStrength);
  }
  LogLine(L"==Lotnicze:");
  for (cJednostkaLotnicza* u : ownAirUnits) {
    sCityGraphNode* node = nodeOf(*u);
    // Air units add their strength value and count one each, unlike land units, which add
    // effective strength points.
    if (!node || u->type == kStrategicBomber) continue;
    ++node->friendlyAirCount;
    ++node->ownAirCount;
    ++node->ownUnitCount;
    node->friendlyAirStrength += u->strength;
    node->ownAirStrength += u->strength;
    LogF(L"Wlasna %s Wezel %s. Dod.PS %i. Silawezla=%i", u->name, node->city->name, u->strength,
         node->ownAirStrength);
  }
  for (cJednostkaLotnicza* u : alliedAirUnits) {
    sCityGraphNode* node = nodeOf(*u);
    if (!node || u->type == kStrategicBomber) continue;
    ++node->friendlyAirCount;
    node->friendlyAirStrength += u->strength;
    LogF(L"Nasza %s Wezel %s. Dod.PS %i. Silawezla=%i", u->name, node->city->name, u->strength,
         node->friendlyAirStrength);
  }
  for (cJednostkaLotnicza* u : enemyAirUnits) {
    sCityGraphNode* node = nodeOf(*u);
    if (!node || u->type == kStrategicBomber) continue;
    ++node->enemyAirCount;
    node->enemyAirStrength += u->strength;
    LogF(L"Wroga %s Wezel %s. Dod.PS %i. Silawezla=%i", u->name, node->city->name, u->strength,
         node->enemyAirStrength);
  }
}

// --- The front list --------------------------------------------------------------------

void cCountryAI::UpdateFrontList() {
  // Fronts are rebuilt from nothing on each call; frontFlag marks a node already placed in a
  // front, and this loop never clears it, so a flagged node starts or joins no further front.
  fronts_.clear();
  const cCountry& own = *country_;
  for (sCityGraphNode& start : g_Game->cityGraph.graphNodes) {
    // A front starts at a city held by the country's side that borders, over an edge of type 0, a
    // city whose controller is at war with the country.
    if (start.frontFlag || !HeldBySideOf(own, start.city)) continue;
    for (const sCityGraphEdge& edge : start.edges) {
      if (edge.type != 0 || !edge.target || edge.target->frontFlag || !edge.target->city) continue;
      if (!IsAtWar(own.id, edge.target->city->GetControllerId())) continue;
      start.frontFlag = 1;
      sAIFront front;
      // The name is cut to at most 99 characters.
      front.name = text::Format(L"Front miasta %s", start.city->name).substr(0, 99);
      front.cities.push_back(&start);
      // A queue walk: the list grows behind the node being looked at.
      for (sCityGraphNode* d : front.cities) {
        const int dController = d->city ? d->city->GetControllerId() : 0;
        for (const sCityGraphEdge& e : d->edges) {
          sCityGraphNode* h = e.target;
          if (e.type != 0 || !h || h->frontFlag || !h->city) continue;
          const int hController = h->city->GetControllerId();
          // A neighbour joins when its controller is at war with the current city's controller and
          // one of the two is on the country's side, so the front follows the contested line: own
          // city A against enemy B, then B against allied C.
          if (IsAtWar(dController, hController) && (OnSideOf(own, dController) || OnSideOf(own, hController))) {
            h->frontFlag = 1;
            front.cities.push_back(h);
          }
        }
      }
      fronts_.push_back(std::move(front));
    }
  }
  LogF(L"Kraj ID = %d (%s) zaktualizowal liste frontow do liczby %d", own.id, own.name,
       static_cast<int>(fronts_.size()));
}

void cCountryAI::UpdateFrontStates() {
  for (sAIFront& f : fronts_) {
    // The sums restart at zero on each call and are rebuilt from the node sums.
    f.friendlyLandStrength = f.ownLandStrength = f.enemyLandStrength = 0;
    f.friendlyAirCount = f.ownAirCount = f.enemyAirCount = 0;
    f.friendlyAirStrength = f.ownAirStrength = f.enemyAirStrength = 0;
    for (const sCityGraphNode* n : f.cities) {
      f.friendlyLandStrength += n->friendlyLandStrength;
      f.ownLandStrength += n->ownLandStrength;
      f.enemyLandStrength += n->enemyLandStrength;
      f.friendlyAirCount += n->friendlyAirCount;
      f.ownAirCount += n->ownAirCount;
      f.enemyAirCount += n->enemyAirCount;
      f.friendlyAirStrength += n->friendlyAirStrength;
      f.ownAirStrength += n->ownAirStrength;
      f.enemyAirStrength += n->enemyAirStrength;
    }
    // Example: friendly 12 against enemy 40 gives 0.3, state 2; 30 against 40 gives 0.75, state 1;
    // friendly strength with no enemy gives 99999, state 0; both zero give 1, state 0.
    if (f.friendlyLandStrength == 0 && f.enemyLandStrength == 0) {
      f.ratio = 1;
    } else if (f.enemyLandStrength != 0) {
      f.ratio = f.friendlyLandStrength / f.enemyLandStrength;
    } else {
      f.ratio = 99999;
    }
    f.state = f.ratio < 0.33f ? 2 : f.ratio < 0.8f ? 1 : 0;
  }
  cGameLockGuard lock;
  // Every city is set to 3 first, so a city on no front keeps 3 while front cities take their
  // front's state.
  for (const auto& city : g_Game->cities) city->frontState = 3;
  for (const sAIFront& f : fronts_) {
    for (sCityGraphNode* n : f.cities) {
      if (n->city) n->city->frontState = f.state;
    }
  }
}

// --- Rushing units to critical fronts ---------------------------------------------------

void cCountryAI::AnalyseFronts() {
  // The node sums must come first: UpdateFrontStates adds them up over the list UpdateFrontList
  // builds.
  AnalyseFrontNodes();
  UpdateFrontList();
  UpdateFrontStates();
}

void cCountryAI::SavePoorlyDefendedFronts() {
  // Units are sorted once by CompareUnitsByStrength, and every pass tries them in that order.
  ownLandUnits.sort(CompareUnitsByStrength);
  // A unit moved once stays where it was sent: with a strategic move that
  // costs nothing the same unit could otherwise be sent back and forth.
  std::vector<const cJednostkaLadowa*> moved;
  // Each pass re-analyses every front, sends at most one unit and starts over; it ends when a pass
  // sends nothing, and since moved only grows, the passes end.
  for (;;) {
    if (AITurnStopped()) return;
    LogF(L"[AI] %ls: Saving poorly defended fronts", country_->name);
    AnalyseFronts();
    for (const sAIFront& f : fronts_) {
      LogLine(L".");
      f.Log();
      LogLine(L",");
    }
    bool sent = false;
    for (sAIFront& f : fronts_) {
      // Only critical fronts (state 2) get help, their cities tried weakest first.
      if (f.state != 2) continue;
      std::vector<sCityGraphNode*> byStrength(f.cities.begin(), f.cities.end());
      std::stable_sort(byStrength.begin(), byStrength.end(), CompareNodesByFriendlyStrength);
      for (sCityGraphNode* node : byStrength) {
        LogLine(L",,");
        for (cJednostkaLadowa* u : ownLandUnits) {
          if (AITurnStopped()) return;
          if (std::find(moved.begin(), moved.end(), u) != moved.end()) continue;
          const cCity* region = u->GetRegionCity();
          if (!region) {
            LogLine(L"oj nieladnie");
            continue;
          }
          // Units already standing on a critical front, and temporary garrisons, are never taken
          // away.
          if (IsCityOnFrontInState(region, 2) || u->aiOrder == kTemporaryGarrison) continue;
          int x = 0, y = 0;
          // TransferStrategically gives the landing hex in x and y; when it fails the next unit is
          // tried.
          if (!node->city || !u->TransferStrategically(node->city, x, y)) continue;
          PrzeniesStrategicznieJednostke(u, node->city, x, y);
          moved.push_back(u);
          sent = true;
          break;
        }
        if (sent) break;
      }
      if (sent) break;
    }
    if (!sent) break;
  }
  LogLine(L"Cannot find other units. Ending saving poorly defended front procedure.");
}

// --- Front queries ------------------------------------------------------------------------

bool cCountryAI::IsCityOnFrontInState(const cCity* city, int state) const {
  // False when no fronts are built or no front in that state holds the city.
  for (const sAIFront& f : fronts_) {
    if (f.state != state) continue;
    for (const sCityGraphNode* n : f.cities) {
      if (n->city == city) return true;
    }
  }
  return false;
}

bool cCountryAI::IsCityOnFront(const cCity* city) const {
  for (const sAIFront& f : fronts_) {
    for (const sCityGraphNode* n : f.cities) {
      if (n->city == city) return true;
    }
  }
  return false;
}

bool cCountryAI::GetFrontCityStrength(const cCity* city, int& value) const {
  for (const sAIFront& f : fronts_) {
    for (const sCityGraphNode* n : f.cities) {
      if (n->city != city) continue;
      // Friendly strength already holds own strength, so own 5 and allied 3 give friendly 8 and a
      // value of 5 + 8 = 13, cut toward zero; a city on no front gives -1 and false.
      value = static_cast<int>(n->ownLandStrength + n->friendlyLandStrength);
      return true;
    }
  }
  value = -1;
  return false;
}

// Among the front cities held by the country's side that the unit can reach by strategic move,
// directly or through a side-held neighbour, picks the fewest city-graph hops from its region
// city, then the fewest hexes, and requires an order path. Null with no region city, no manager or
// no such city.
cCity* cCountryAI::FindFrontCityForUnit(cJednostkaLadowa* unit) const {
  const cCity* region = unit ? unit->GetRegionCity() : nullptr;
  const cStrategicMovesManager* rail = g_Game ? g_Game->strategicMovesManager : nullptr;
  if (!region || !rail) return nullptr;
  const cCountry& own = *country_;
  cCity* best = nullptr;
  int bestHops = 0, bestDistance = 0;
  // A hop count of -1 (no land path over the city graph) ranks after all.
  auto rank = [](int hops) { return hops < 0 ? INT_MAX : hops; };
  for (const sAIFront& f : fronts_) {
    for (const sCityGraphNode* n : f.cities) {
      cCity* city = n->city;
      if (!HeldBySideOf(own, city)) continue;
      bool reachable = rail->CanReachByStrategicMove(unit, city);
      for (const sCityGraphEdge& e : n->edges) {
        if (reachable) break;
        if (e.type == 0 && e.target && HeldBySideOf(own, e.target->city))
          reachable = rail->CanReachByStrategicMove(unit, e.target->city);
      }
      if (!reachable) continue;
      const int hops = rank(region->GetHopsTo(*city));
      const int distance = HexDistance(unit->x, unit->y, city->x, city->y);
      // Example: a best of 2 hops at 7 hexes is replaced by 2 hops at 5 or by 1 hop at 20, but not
      // by 2 hops at 7.
      if (best && (hops > bestHops || (hops == bestHops && distance >= bestDistance))) continue;
      // A front the unit cannot reach over its side's cities would only
      // drop the order; a -1 hop count goes straight, without a path.
      if (hops != INT_MAX && !unit->HasOrderPath(city->x, city->y, hops)) continue;
      best = city;
      bestHops = hops;
      bestDistance = distance;
    }
  }
  return best;
}
