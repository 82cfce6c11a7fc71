// A country's own units: their end with the country and what its side sees
// of them.
#include <algorithm>

#include "shell/console_log.h"
#include "shell/settings.h"
#include "units/air_unit.h"
#include "units/land_unit.h"
#include "world/country.h"
#include "world/game.h"

void cCountry::KillAllLandUnits() {
  if (!g_Game) return;
  while (g_Game->KillFirstLandUnitOfCountry(id)) {}
  while (g_Game->KillFirstTransportedLandUnitOfCountry(id)) {}
  while (g_Game->KillFirstAmphibiousLandUnitOfCountry(id)) {}
}

void cCountry::KillAllAirUnits() {
  if (!g_Game) return;
  while (g_Game->KillFirstAirUnitOfCountry(id)) {}
}

void cCountry::KillAllNavalUnits() {
  if (!g_Game) return;
  while (g_Game->KillFirstNavalUnitOfCountry(id)) {}
}

void cCountry::RecalculateUnitsVisibility() {
  LogLine(L"Recalculating units visibility");
  if (!g_Game) return;
  const bool seeAll = g_Settings.fogOfWar == 0;
  for (const auto& u : g_Game->landUnits) u->visibility = seeAll ? 6 : 0;
  for (const auto& u : g_Game->airUnits) u->visibility = seeAll ? 6 : 0;
  if (!seeAll) {
    auto spot = [&](cUnit& u) {
      if (u.country != id && !IsAlliedWith(u.country)) return;
      u.visibility = 6;
      u.RevealUnitsAround(false);
    };
    for (const auto& u : g_Game->landUnits) spot(*u);
    for (const auto& u : g_Game->airUnits) spot(*u);
    for (cUnit* u : discoveredUnits) u->visibility = std::max<int32_t>(u->visibility, 3);
  }
  // The sea zones' view comes with the sea graph.
}
