// The computer places the units waiting in the reserve pools: land units
// where a front is weakest, air units in rich cities behind the fronts,
// ships in the first own port of the sea graph.
#include <climits>
#include <cmath>

#include "ai/country_ai.h"
#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/settings.h"
#include "shell/warnings_given.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "world/city.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "world/worker_waits.h"

namespace {

int SupplyOf(const cCity& city, int countryId) {
  // Countries are numbered from 1: id 3 reads index 2, while id 0 or an id past the list reads 0.
  const size_t i = static_cast<size_t>(countryId - 1);
  return countryId >= 1 && i < city.supplyByCountry.size() ? city.supplyByCountry[i] : 0;
}

// The richest city; a later one wins when its production exceeds the whole
// part of the best so far.
cCity* RichestCity(const std::list<cCity*>& cities) {
  cCity* best = nullptr;
  double whole = 0;
  for (cCity* c : cities) {
    // A later city that only equals the best's whole part does not replace it; an empty list gives
    // null.
    if (!best || c->productionPoints > whole) {
      best = c;
      whole = std::trunc(static_cast<double>(c->productionPoints));
    }
  }
  return best;
}

void Pause(int delayIndex) {
  const float ms = g_DelayValues[delayIndex];
  if (ms > 0) SleepOnWorker(static_cast<unsigned>(ms), __FILE__, __LINE__);
}

// A placed unit is hidden, the view goes to it, and it appears: only when
// the human sees it and the acting country's actions are shown.
void ShowDeployment(cJednostka* unit) {
  cGame* game = g_Game;
  // Nothing is shown when the human cannot see the unit or actions are hidden; the unit keeps the
  // visibility its caller set.
  if (!unit->IsVisible() || !game->controller.showActions) return;
  {
    // Each guard covers only the visibility write, and its scope ends before the pause.
    cGameLockGuard lock;
    unit->visibility = 0;
  }
  if (game->map) game->map->CenterAtHex(unit->x, unit->y);
  Pause(DELAY_AI_DEPLOY_BEFORE);
  {
    cGameLockGuard lock;
    unit->visibility = 6;
  }
  Pause(DELAY_AI_DEPLOY_AFTER);
}

}  // namespace

void cCountryAI::CollectDeploymentCities(std::list<cCity*>& out) {
  out.clear();
  cGame* game = g_Game;
  cMap* map = game ? game->map : nullptr;
  if (!map) return;
  const int own = country_->id;
  const bool atWar = country_->IsAtWar();
  // Half the rules value, rounded down by integer division; the supply check applies only while at
  // war.
  const int halfSupply = country_->rules.Int(48) / 2;
  for (const auto& city : game->cities) {
    // Resource cities and cities off the map are never used.
    if (city->type == cCity::kResources || !map->IsInside(city->x, city->y)) continue;
    const sHex* hex = map->GetHex(city->x, city->y);
    if (hex->controller != own) continue;
    if (atWar && SupplyOf(*city, own) < halfSupply) continue;
    // A city qualifies when its own hex is free, or when any neighbour is non-water, empty and
    // held by this country.
    bool room = !hex->unit;
    for (int d = 0; d < 6 && !room; ++d) {
      int nx = 0, ny = 0;
      cMap::GetNeighbourCoordsOut(city->x, city->y, d, nx, ny);
      if (!map->IsInside(nx, ny)) continue;
      const sHex* n = map->GetHex(nx, ny);
      room = n->terrain != TERRAIN_WATER && !n->unit && n->controller == own;
    }
    if (room) out.push_back(city.get());
  }
}

void cCountryAI::CollectReserveLandUnits(std::list<cJednostka*>& out) {
  out.clear();
  // Only units whose production is over: a scenario's delayed reserves
  // arrive when due.
  for (const auto& u : g_Game->reservePool) {
    if (u->country == country_->id && u->category == UNIT_CATEGORY_LAND && u->availableInTurns < 1)
      out.push_back(u.get());
  }
}

void cCountryAI::CollectReserveAirUnits(std::list<cJednostka*>& out) {
  out.clear();
  // The same filter as for land units, for the air category.
  for (const auto& u : g_Game->reservePool) {
    if (u->country == country_->id && u->category == UNIT_CATEGORY_AIR && u->availableInTurns < 1)
      out.push_back(u.get());
  }
}

void cCountryAI::CollectReserveShips(std::list<cJednostkaMorska*>& out) {
  out.clear();
  for (const auto& s : g_Game->navalReservePool) {
    if (s->country == country_->id && s->availableInTurns < 1) out.push_back(s.get());
  }
}

void cCountryAI::CollectDeploymentPorts(std::list<cCity*>& out) {
  out.clear();
  cGame* game = g_Game;
  cMap* map = game ? game->map : nullptr;
  if (!map) return;
  for (const sWezelGrafuMorz& node : game->seaGraph.nodes) {
    // Only port nodes count, not sea zones, and only when their main hex is on the map and held by
    // this country.
    if (node.isSeaZone || !map->IsInside(node.mainHexX, node.mainHexY)) continue;
    const sHex* hex = map->GetHex(node.mainHexX, node.mainHexY);
    if (hex->controller != country_->id) continue;
    if (!hex->city) {
      WarnOnce(text::Format(L"port node %i has no city on its hex (%i,%i): no ship is deployed there", node.id,
                            node.mainHexX, node.mainHexY));
      continue;
    }
    out.push_back(hex->city);
  }
}

cCity* cCountryAI::ChooseLandDeploymentCity(const std::list<cCity*>& candidates) const {
  cCity* best = nullptr;
  int weakest = INT_MAX;
  for (cCity* c : candidates) {
    int strength = 0;
    // Cities for which GetFrontCityStrength returns false are skipped; among the rest the weakest
    // wins, the earlier one on ties.
    if (!GetFrontCityStrength(c, strength)) continue;
    if (!best || strength < weakest) {
      best = c;
      weakest = strength;
    }
  }
  // With no front city among the candidates, the richest candidate is used.
  return best ? best : RichestCity(candidates);
}

cCity* cCountryAI::ChooseAirDeploymentCity(const std::list<cCity*>& candidates) const {
  std::list<cCity*> behind;
  for (cCity* c : candidates) {
    // Cities away from any front are preferred; if every candidate is on one, all of them are
    // considered.
    if (!IsCityOnFront(c)) behind.push_back(c);
  }
  return RichestCity(behind.empty() ? candidates : behind);
}

void cCountryAI::DeployLandUnits() {
  std::list<cCity*> cities;
  std::list<cJednostka*> units;
  for (;;) {
    // Both lists are collected again each round, since a placed unit leaves the pool and may fill
    // a city's last free hex.
    CollectDeploymentCities(cities);
    CollectReserveLandUnits(units);
    if (cities.empty() || units.empty()) return;
    // Each round places the first ready unit in pool order.
    cJednostka* unit = units.front();
    cCity* city = ChooseLandDeploymentCity(cities);
    const auto [x, y] = city->FindFreeHexForUnit(country_->id);
    // A failed placement leaves the unit in the pool: stop rather than try
    // it forever.
    if (x < 0 || !unit->DeployAt(x, y)) {
      LogLine(text::Format(L"WARNING: %s could not deploy %s at %s", country_->name, unit->name, city->name));
      return;
    }
    {
      cGameLockGuard lock;
      unit->visibility = 0;
      unit->UpdateVisibilityFor(g_Game->humanViewCountry);
    }
    ShowDeployment(unit);
    if (AITurnStopped()) return;
  }
}

void cCountryAI::DeployAirUnits() {
  std::list<cCity*> cities;
  std::list<cJednostka*> units;
  for (;;) {
    CollectDeploymentCities(cities);
    CollectReserveAirUnits(units);
    if (cities.empty() || units.empty()) return;
    cJednostka* unit = units.front();
    cCity* city = ChooseAirDeploymentCity(cities);
    const auto [x, y] = city->FindFreeHexForUnit(country_->id);
    if (x < 0 || !unit->DeployAt(x, y)) {
      LogLine(text::Format(L"WARNING: %s could not deploy %s at %s", country_->name, unit->name, city->name));
      return;
    }
    {
      cGameLockGuard lock;
      unit->UpdateVisibilityFor(g_Game->humanViewCountry);
    }
    ShowDeployment(unit);
    if (AITurnStopped()) return;
  }
}

void cCountryAI::DeployShips() {
  std::list<cCity*> ports;
  std::list<cJednostkaMorska*> ships;
  for (;;) {
    CollectDeploymentPorts(ports);
    CollectReserveShips(ships);
    if (ports.empty() || ships.empty()) return;
    // Every ship goes to the first port found, one ship per round.
    cJednostkaMorska* ship = ships.front();
    cCity* port = ports.front();
    LogF(L"%s is deploying %s in %s", country_->name, ship->name, port->name);
    const int node = port->GetSeaNodeId();
    if (node < 0) return;  // logged by the city
    ship->DeployAtSeaNode(node);
    // The ship still being in reserve after the call marks a failed deployment.
    if (ship->inReserve) {
      LogLine(text::Format(L"WARNING: %s could not deploy %s in %s", country_->name, ship->name, port->name));
      return;
    }
    LogLine(L"Deployment succesful.");
    if (AITurnStopped()) return;
  }
}
