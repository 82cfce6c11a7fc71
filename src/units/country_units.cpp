// A country's own units: their end with the country, what its side sees of
// them, their count by type and their upkeep.
#include <algorithm>
#include <list>
#include <vector>

#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/settings.h"
#include "units/air_unit.h"
#include "units/fleet.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "world/relations.h"

namespace {

// Strength points of the country's land and air units, on the map and in the
// reserve pool, in list order.
void GatherUnitStrengths(int countryId, std::list<float>& land, std::list<float>& air) {
  // Without a game both lists stay empty. Land strengths come first from the map list, then from
  // the pool's land units. Every pool unit that is not land goes into the air list, whatever its
  // category.
  if (!g_Game) return;
  for (const auto& u : g_Game->landUnits) {
    if (u->country == countryId) land.push_back(u->GetStrengthPoints());
  }
  for (const auto& u : g_Game->reservePool) {
    if (u->country == countryId && u->category == UNIT_CATEGORY_LAND) land.push_back(u->GetStrengthPoints());
  }
  for (const auto& u : g_Game->airUnits) {
    if (u->country == countryId) air.push_back(u->GetStrengthPoints());
  }
  for (const auto& u : g_Game->reservePool) {
    if (u->country == countryId && u->category != UNIT_CATEGORY_LAND) air.push_back(u->GetStrengthPoints());
  }
}

}  // namespace

void cCountry::KillAllLandUnits() {
  if (!g_Game) return;
  // Each call kills at most one unit and returns false once the country has none left in that
  // list, so each loop empties one list. Carried units go with their ship, which is sunk with all
  // its cargo.
  while (g_Game->KillFirstLandUnitOfCountry(id)) {}
  while (g_Game->KillFirstTransportedLandUnitOfCountry(id)) {}
  while (g_Game->KillFirstAmphibiousLandUnitOfCountry(id)) {}
}

void cCountry::KillAllAirUnits() {
  if (!g_Game) return;
  // The loop also stops when a kill leaves the unit in the list, so it cannot spin forever.
  while (g_Game->KillFirstAirUnitOfCountry(id)) {}
}

void cCountry::KillAllNavalUnits() {
  if (!g_Game) return;
  while (g_Game->KillFirstNavalUnitOfCountry(id)) {}
}

void cCountry::UnFreezeAllUnits() {
  if (!g_Game) return;
  for (const auto& u : g_Game->landUnits) {
    // Only land units on the map with a positive counter count as frozen. Air and naval units are
    // not touched.
    if (u->country == id && u->freezeCounter > 0) u->Unfreeze();
  }
}

void cCountry::SetFreezeLevelForAllFreezedUnits(int value) {
  if (!g_Game) return;
  for (const auto& u : g_Game->landUnits) {
    // Only units that are already frozen take the value. A value of 0 or less makes them fail the
    // positive-counter test used here.
    if (u->country == id && u->freezeCounter > 0) u->freezeCounter = value;
  }
}

void cCountry::ChangeOwnershipOfAllNavalUnits(int newCountryId) {
  if (!g_Game) return;
  // The guard covers all three walks, so fleets, their ships and the land units aboard those ships
  // change owner together.
  cGameLockGuard lock(__FILE__, __LINE__);
  for (const auto& f : g_Game->fleets) {
    if (f->country == id) f->country = newCountryId;
  }
  for (const auto& s : g_Game->navalUnits) {
    if (s->country != id) continue;
    s->country = newCountryId;
    if (s->carriedUnit) s->carriedUnit->country = newCountryId;
  }
  for (const auto& s : g_Game->navalReservePool) {
    if (s->country == id) s->country = newCountryId;
  }
}

void cCountry::ChangeOwnershipOfAllAirUnits(int newCountryId) {
  if (!g_Game) return;
  cGameLockGuard lock(__FILE__, __LINE__);
  cMap* map = g_Game->map;
  std::vector<cJednostkaLotnicza*> leaving;
  for (const auto& u : g_Game->airUnits) {
    if (u->country != id) continue;
    u->country = newCountryId;
    const sHex* hex = map && map->IsInside(u->x, u->y) ? map->GetHex(u->x, u->y) : nullptr;
    // A unit above a hex whose controller is at war with its new owner is collected for the
    // reserve pool. Hexes off the map are skipped.
    if (hex && ::IsAtWar(hex->controller, newCountryId)) leaving.push_back(u.get());
  }
  // Moved once the walk is over: the move takes the unit out of the list.
  for (cJednostkaLotnicza* u : leaving) u->MoveToReservePool();
  // Units just sent to the pool already carry the new id, so this walk changes only air units that
  // were in the pool before.
  for (const auto& u : g_Game->reservePool) {
    if (u->country == id && u->category == UNIT_CATEGORY_AIR) u->country = newCountryId;
  }
}

void cCountry::RecalculateUnitsVisibility() {
  LogLine(L"Recalculating units visibility");
  if (!g_Game) return;
  const bool seeAll = g_Settings.fogOfWar == 0;
  // Without fog every land and air unit gets level 6. With fog all start at 0 and only the
  // spotting below raises them.
  for (const auto& u : g_Game->landUnits) u->visibility = seeAll ? 6 : 0;
  for (const auto& u : g_Game->airUnits) u->visibility = seeAll ? 6 : 0;
  if (!seeAll) {
    auto spot = [&](cUnit& u) {
      // Own and allied units get level 6 and reveal the units around them. Any other unit keeps
      // only the level that this revealing gives it.
      if (u.country != id && !IsAlliedWith(u.country)) return;
      u.visibility = 6;
      u.RevealUnitsAround(false);
    };
    for (const auto& u : g_Game->landUnits) spot(*u);
    for (const auto& u : g_Game->airUnits) spot(*u);
    // Discovered units are raised to at least level 3 and never lowered, so a unit already at 6
    // stays at 6.
    for (cUnit* u : discoveredUnits) u->visibility = std::max<int32_t>(u->visibility, 3);
  }
  g_Game->seaGraph.CalculateNavalVisibilityAll(id, false);
}

void cCountry::CountUnitsByType(sUnitCounts& n) const {
  n = sUnitCounts{};
  if (!g_Game) return;
  auto add = [&](const cUnit* u, int where) {
    if (!u || u->country != id) return;
    const int table = sUnitCounts::TableEntry(u->type), byType = sUnitCounts::TypeEntry(u->type);
    if (table < 0 || byType < 0) return;
    // Each unit adds one to two rows of the same column: its table row and its type row. Column 0
    // holds map and carried units, column 1 both reserve pools. A type lacking either row is not
    // counted at all.
    ++n.counts[table][where];
    ++n.counts[byType][where];
  };
  const cGame& game = *g_Game;
  for (const auto& u : game.landUnits) add(u.get(), 0);
  for (const auto& u : game.landUnitsOnTransports) add(u.get(), 0);
  for (const auto& u : game.landUnitsOnAmphibious) add(u.get(), 0);
  for (const auto& u : game.airUnits) add(u.get(), 0);
  for (const auto& u : game.navalUnits) add(u.get(), 0);
  for (const auto& u : game.reservePool) add(u.get(), 1);
  for (const auto& u : game.navalReservePool) add(u.get(), 1);
}

void cCountry::PayUnitUpkeep(sReportText* report) {
  std::list<float> land, air;
  // Naval units are not gathered here: only land and air strengths reach the upkeep.
  GatherUnitStrengths(id, land, air);
  PayUpkeepForStrengths(land, air, report);
}
