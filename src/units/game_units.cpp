// The game's unit bookkeeping: lookups by id, the kill-first steps of
// surrender and scripted events, the reserve pools, effectiveness effects,
// and the victory-point and score queries.
#include <algorithm>
#include <cstdint>
#include <set>

#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/helpers.h"
#include "shell/table_io.h"
#include "units/air_unit.h"
#include "units/fleet.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "world/city.h"
#include "world/commander.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"

namespace {

template <typename List>
auto FirstOfCountry(List& list, int countryId) {
  // Iterator to the first unit of the country, or the list's end when it has none.
  return std::find_if(list.begin(), list.end(), [&](const auto& u) { return u->country == countryId; });
}

// Events add to the effect as often as they fire: held to the int range.
void AddEventsEffect(cJednostkaLadowa& unit, int value) {
  // Widened to 64 bits before adding, so the sum itself cannot wrap before the clamp.
  unit.eventsEffect = tables::ClampToInt(static_cast<int64_t>(unit.eventsEffect) + value);
}

}  // namespace

cCommander* cGame::FindCommander(int id) const {
  // Negative ids give null silently. A valid id with no match is logged.
  if (id < 0) return nullptr;
  for (const auto& c : commanders) {
    if (c->id == id) return c.get();
  }
  LogF(L"Commander with ID=%i not found", id);
  return nullptr;
}

cJednostkaMorska* cGame::FindNavalUnit(int id) const {
  // Only ships in the map list are searched, so ships in the naval reserve pool give null.
  for (const auto& ship : navalUnits) {
    if (ship->id == id) return ship.get();
  }
  return nullptr;
}

cFleet* cGame::FindMovedFleetInSeaNode(int seaNodeId, int countryId) const {
  // Searched from the back, so the most recently added matching fleet wins.
  for (auto it = fleets.rbegin(); it != fleets.rend(); ++it) {
    if ((*it)->country == countryId && (*it)->seaNode == seaNodeId && (*it)->moved) return it->get();
  }
  return nullptr;
}

cFleet* cGame::FindShoreBombardmentFleet(int countryId, int seaNodeId) {
  auto candidate = [](const cJednostkaMorska& s) {
    return (s.type == UNIT_BATTLESHIP || s.type == UNIT_CRUISER) && !s.shoreBombardmentDone;
  };
  // Fleets with a ready battleship or cruiser of the country at the node. The set walks ids in
  // ascending order, and only a strictly larger count replaces the kept one, so on a tie the
  // lowest id wins.
  std::set<int> fleetIds;
  for (const auto& ship : navalUnits) {
    if (candidate(*ship) && ship->country == countryId && ship->fleet && ship->fleet->seaNode == seaNodeId)
      fleetIds.insert(ship->fleetId);
  }
  int kept = -1, most = 0;
  for (int id : fleetIds) {
    int count = 0;
    // This count covers all the game's ships with the fleet id, not only those at the node.
    for (const auto& ship : navalUnits) count += ship->fleetId == id && candidate(*ship);
    if (count > most) {
      most = count;
      kept = id;
    }
  }
  if (kept < 0) return nullptr;
  cFleet* chosen = nullptr;
  for (const auto& ship : navalUnits) {
    // Every ship in the game loses its mark. Afterwards only the ready battleships and cruisers of
    // the chosen fleet are marked.
    ship->marked = false;
    if (ship->fleetId != kept) continue;
    chosen = ship->fleet;
    if (candidate(*ship)) ship->marked = true;
  }
  return chosen;
}

bool cGame::IsLandUnitIdUsed(int id) const {
  // In the reserve pool only land units are checked, then the three land lists.
  for (const auto& u : reservePool) {
    if (u->category == UNIT_CATEGORY_LAND && u->id == id) return true;
  }
  for (const auto* list : {&landUnits, &landUnitsOnTransports, &landUnitsOnAmphibious}) {
    for (const auto& u : *list) {
      if (u->id == id) return true;
    }
  }
  return false;
}

bool cGame::IsAirUnitIdUsed(int id) const {
  for (const auto& u : reservePool) {
    if (u->category == UNIT_CATEGORY_AIR && u->id == id) return true;
  }
  for (const auto& u : airUnits) {
    if (u->id == id) return true;
  }
  return false;
}

namespace {

// The controller of a city's hex; a city without one is logged and counts
// for nobody.
int CityController(const cGame& game, const cCity& city, const wchar_t* context) {
  // A city off the map or on a hex with controller 0 is logged with the caller's text and returns
  // 0.
  const int c = game.map && game.map->IsInside(city.x, city.y) ? game.map->GetHex(city.x, city.y)->controller : 0;
  if (c == 0) LogLine(text::Format(context, city.name));
  return c;
}

}  // namespace

int cGame::GetAllianceVictoryPoints(int bloc) const {
  // Blocs outside 1 to 6 return -1 rather than a sum. A city counts when its holder's alliance
  // maps to the same bloc as the one asked for.
  if (bloc < 1 || bloc > 6) return -1;
  const int wanted = alliance::BlocOf(bloc);
  int sum = 0;
  for (const auto& city : cities) {
    const int c = CityController(
        *this, *city, L"City %s is not controlled by any country (controller id = 0)! (Counting alliance VPs)");
    const cCountry* holder = GetCountry(c);
    if (holder && alliance::BlocOf(holder->alliance) == wanted) sum += city->victoryPoints;
  }
  return sum;
}

int cGame::GetCountryVictoryPoints(int countryId) const {
  int sum = 0;
  for (const auto& city : cities) {
    const int c = CityController(
        *this, *city, L"ERROR: City %s is not controlled by any country (controller id = 0)! (Counting country VPs)");
    // The nonzero test means country 0 never collects points from cities held by nobody.
    if (c != 0 && c == countryId) sum += city->victoryPoints;
  }
  return sum;
}

float cGame::GetCountryScore(int countryId) const {
  // Land and air strength (map, carried and pool), ship hit points (map and pool), then victory
  // plus production points of held cities. A 3.5 unit, a 10-point ship and a city of 5 and 2 give
  // 20.5. Non-land pool units count here as air.
  float score = 0.0f;
  for (const auto* list : {&landUnits, &landUnitsOnAmphibious, &landUnitsOnTransports}) {
    for (const auto& u : *list) {
      if (u->country == countryId) score += u->GetStrengthPoints();
    }
  }
  for (const auto& u : reservePool) {
    if (u->country == countryId && u->category == UNIT_CATEGORY_LAND) score += u->GetStrengthPoints();
  }
  for (const auto& u : airUnits) {
    if (u->country == countryId) score += u->GetStrengthPoints();
  }
  for (const auto& u : reservePool) {
    if (u->country == countryId && u->category != UNIT_CATEGORY_LAND) score += u->GetStrengthPoints();
  }
  for (const auto& s : navalUnits) {
    if (s->country == countryId) score += static_cast<float>(s->hitPoints);
  }
  for (const auto& s : navalReservePool) {
    if (s->country == countryId) score += static_cast<float>(s->hitPoints);
  }
  for (const auto& city : cities) {
    const int c = CityController(
        *this, *city, L"City %s is not controlled by any country (controller id = 0)! (Counting country VPs)");
    if (c != 0 && c == countryId) score += static_cast<float>(city->victoryPoints) + city->productionPoints;
  }
  return score;
}

void cGame::ClearCityVisitedFlags() {
  for (auto& city : cities) city->visited = false;
}

void cGame::LoadUnitsOntoTransporters() {
  // Each unit leaves the list while it goes aboard: pick them out first.
  std::vector<cJednostkaLadowa*> aboard;
  // A transporter id of -1 means the unit starts on no ship.
  for (const auto& u : landUnits)
    if (u->transporterId != -1) aboard.push_back(u.get());
  for (cJednostkaLadowa* u : aboard) u->LoadIntoStartTransporter();
}

bool cGame::KillFirstLandUnitOfCountry(int countryId) {
  auto it = FirstOfCountry(landUnits, countryId);
  if (it == landUnits.end()) return false;
  (*it)->Kill();
  return true;
}

namespace {

// Sinks the carrier of the first of the country's units in a carried list,
// with its cargo; a unit aboard no ship is killed alone, so that the
// callers' loops always make progress.
bool SinkFirstCarrier(std::list<std::unique_ptr<cJednostkaLadowa>>& list, int countryId) {
  auto it = FirstOfCountry(list, countryId);
  if (it == list.end()) return false;
  cJednostkaLadowa* unit = it->get();
  if (cJednostkaMorska* ship = unit->transporter) {
    ship->Destroy(true);
  } else {
    LogLine(text::Format(L"WARNING: unit %s (ID=%d) is carried by no ship; it is killed alone", unit->name, unit->id));
    unit->Kill();
  }
  return true;
}

}  // namespace

bool cGame::KillFirstTransportedLandUnitOfCountry(int countryId) {
  return SinkFirstCarrier(landUnitsOnTransports, countryId);
}

bool cGame::KillFirstAmphibiousLandUnitOfCountry(int countryId) {
  return SinkFirstCarrier(landUnitsOnAmphibious, countryId);
}

bool cGame::KillFirstAirUnitOfCountry(int countryId) {
  auto it = FirstOfCountry(airUnits, countryId);
  if (it == airUnits.end()) return false;
  const size_t before = airUnits.size();
  (*it)->Kill();
  // A unit whose kill left it in the list would make the callers' loops endless.
  if (airUnits.size() == before) {
    LogLine(L"WARNING: an air unit stayed in the list after its kill");
    return false;
  }
  return true;
}

bool cGame::KillFirstNavalUnitOfCountry(int countryId) {
  auto it = FirstOfCountry(navalUnits, countryId);
  if (it == navalUnits.end()) return false;
  (*it)->Destroy(true);
  return true;
}


void cGame::ChangeEffectivityOfAllUnitsInCountry(int countryId, int allianceSide, int value) {
  // Units are picked by the original owner of the hex they stand on and by the alliance side of
  // their current owner. Units off the map are skipped.
  if (!map) return;
  for (const auto& u : landUnits) {
    const cCountry* owner = GetCountry(u->country);
    if (!owner || owner->GetAllianceSide() != allianceSide || !map->IsInside(u->x, u->y)) continue;
    if (map->GetHex(u->x, u->y)->originalOwner == countryId) AddEventsEffect(*u, value);
  }
}

void cGame::ChangeEffectivityOfAllUnitsInArea(int x1, int y1, int x2, int y2, int allianceSide, int value) {
  for (const auto& u : landUnits) {
    const cCountry* owner = GetCountry(u->country);
    if (!owner || owner->GetAllianceSide() != allianceSide) continue;
    // The rectangle includes its edges. With x1 greater than x2, no unit matches.
    if (x1 <= u->x && u->x <= x2 && y1 <= u->y && u->y <= y2) AddEventsEffect(*u, value);
  }
}

void cGame::MoveReservedLandAndAirUnitsToPool() {
  // One lock covers both walks, so no unit is ever in neither list.
  cGameLockGuard lock(__FILE__, __LINE__);
  // Units already in the pool stay there: emptying it would lose them.
  for (auto it = landUnits.begin(); it != landUnits.end();) {
    if ((*it)->inReserve) {
      // Ownership passes to the pool before the erase. The erase then returns the next iterator,
      // so the walk needs no increment here.
      reservePool.push_back(std::move(*it));
      it = landUnits.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = airUnits.begin(); it != airUnits.end();) {
    if ((*it)->inReserve) {
      reservePool.push_back(std::move(*it));
      it = airUnits.erase(it);
    } else {
      ++it;
    }
  }
}

void cGame::MoveReservedNavalUnitsToPool() {
  cGameLockGuard lock(__FILE__, __LINE__);
  for (auto it = navalUnits.begin(); it != navalUnits.end();) {
    if ((*it)->inReserve) {
      navalReservePool.push_back(std::move(*it));
      it = navalUnits.erase(it);
    } else {
      ++it;
    }
  }
}

void cGame::KillAllLandAndAirUnitsInReserve(int countryId) {
  std::vector<std::unique_ptr<cJednostka>> dying;
  {
    cGameLockGuard lock(__FILE__, __LINE__);
    // The partition keeps the other countries' units in their order at the front and puts the
    // country's units from keep on.
    auto keep = std::stable_partition(reservePool.begin(), reservePool.end(),
                                      [&](const std::unique_ptr<cJednostka>& u) { return u->country != countryId; });
    // The units move into dying and are deleted when it goes out of scope at the end, after the
    // references below are cleared outside the lock.
    std::move(keep, reservePool.end(), std::back_inserter(dying));
    reservePool.erase(keep, reservePool.end());
  }
  // Nothing else may keep pointing at a unit that goes.
  for (const auto& u : dying) {
    controller.ForgetUnit(u.get());
    for (cCountry* c : countries) {
      if (c) c->discoveredUnits.remove(u.get());
    }
    if (cCommander* c = u->commander) {
      // A commander of a dying unit is sent back to headquarters and loses its unit.
      c->state = cCommander::kGoingToHeadquarters;
      c->unit = nullptr;
    }
  }
}

void cGame::KillAllNavalUnitsInReserve(int countryId) {
  cGameLockGuard lock(__FILE__, __LINE__);
  auto keep = std::stable_partition(navalReservePool.begin(), navalReservePool.end(),
                                    [&](const auto& s) { return s->country != countryId; });
  // Nothing else may keep pointing at a ship that goes.
  for (auto it = keep; it != navalReservePool.end(); ++it) {
    // Here references are cleared inside the lock, before the erase deletes the ships.
    for (cCountry* c : countries) {
      if (c) c->discoveredUnits.remove(it->get());
    }
    if (cCommander* c = (*it)->commander) {
      c->state = cCommander::kGoingToHeadquarters;
      c->unit = nullptr;
    }
  }
  navalReservePool.erase(keep, navalReservePool.end());
}

float cGame::GatherFriendlyNavalForces(int countryId, int seaNodeId, std::list<cJednostkaMorska*>& ships,
                                       int& transports) {
  ships.clear();
  transports = 0;
  float sum = 0.0f;
  const cCountry* acting = controller.country;
  for (const auto& ship : navalUnits) {
    if (!ship->fleet || ship->fleet->seaNode != seaNodeId) continue;
    if (ship->country != countryId && !(acting && acting->IsAlliedWith(ship->country))) continue;
    // One roll per ship: the ship joins when the row 146 value is at least the roll. A value of 70
    // gives a 70% chance; 100 or more always joins, 0 or less never does.
    const int r = RandomInt(1, 100);
    if (ship->Rules().Int(146) < r) continue;
    ships.push_back(ship.get());
    sum += ship->GetCombatValue();
    // Cargo and amphibious ships also count toward the combat sum, not only toward transports.
    if (ship->type == UNIT_CARGO_SHIP || ship->type == UNIT_AMPHIBIOUS_SHIP) ++transports;
  }
  return sum;
}

float cGame::GatherEnemyNavalForces(int countryId, int seaNodeId, std::list<cJednostkaMorska*>& ships) {
  ships.clear();
  float sum = 0.0f;
  for (const auto& ship : navalUnits) {
    if (!ship->fleet) continue;
    const int at = ship->fleet->seaNode;
    // Ships at the node itself, or at a node with an edge their owner can use into it.
    if (at != seaNodeId && !seaGraph.HasUsableEdge(at, seaNodeId, ship->country)) continue;
    if (!relations.IsAtWar(countryId, ship->country)) continue;
    const int r = RandomInt(1, 100);
    // The same roll as for friendly ships, using row 147 for enemy ships.
    if (ship->Rules().Int(147) < r) continue;
    ships.push_back(ship.get());
    sum += ship->GetCombatValue();
  }
  return sum;
}
