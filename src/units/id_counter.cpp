/*
 * Hands out a new id for each kind of game object, each from its own counter in cGame. Step
 * increments the counter while it is below INT32_MAX. At the top it scans upward from 1 for the
 * lowest id that the kind's in-use test does not report, and leaves the counter unchanged. Each
 * New function supplies that test over the lists that hold its kind.
 */
#include "units/id_counter.h"

#include <algorithm>

#include "shell/console_log.h"
#include "units/convoy_manager.h"
#include "units/fleet.h"
#include "units/naval_unit.h"
#include "world/game.h"

namespace {

template <typename InUse>
int32_t Step(int32_t& counter, const wchar_t* what, InUse inUse) {
  // A counter of 41 becomes 42, and 42 is returned.
  if (counter < INT32_MAX) return ++counter;
  int32_t id = 1;
  while (id < INT32_MAX && inUse(id)) ++id;
  LogF(L"WARNING: %s ids have reached %i; the free id %i is given", what, counter, id);
  return id;
}

template <typename Container>
bool HoldsId(const Container& c, int32_t id) {
  return std::any_of(c.begin(), c.end(), [id](const auto& p) { return p->id == id; });
}

}  // namespace

int32_t NewFleetId(cGame& game) {
  return Step(game.lastFleetId, L"fleet", [&](int32_t id) { return HoldsId(game.fleets, id); });
}

int32_t NewShipId(cGame& game) {
  return Step(game.lastNavalUnitId, L"ship",
              [&](int32_t id) { return HoldsId(game.navalUnits, id) || HoldsId(game.navalReservePool, id); });
}

int32_t NewLandUnitId(cGame& game) {
  return Step(game.lastLandUnitId, L"land unit", [&](int32_t id) { return game.IsLandUnitIdUsed(id); });
}

int32_t NewAirUnitId(cGame& game) {
  return Step(game.lastAirUnitId, L"air unit", [&](int32_t id) { return game.IsAirUnitIdUsed(id); });
}

int32_t NewConvoyId(cGame& game) {
  return Step(game.lastConvoyId, L"convoy", [&](int32_t id) {
    // Without a convoy manager no convoy id counts as in use, so the scan returns 1.
    if (!game.convoyManager) return false;
    for (const auto& list : game.convoyManager->convoys)
      if (std::any_of(list.begin(), list.end(), [id](const sConvoy& c) { return c.id == id; })) return true;
    return false;
  });
}
