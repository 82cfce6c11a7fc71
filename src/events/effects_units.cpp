// Scripted effects on units already in play: moving, freezing, removing and
// killing them, handing a country's fleets or air force over, their event
// effectiveness for one impulse, and damage to the ships of a sea zone.
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "events/event_effects.h"
#include "events/event_records.h"
#include "shell/console_log.h"
#include "shell/helpers.h"
#include "units/air_unit.h"
#include "units/fleet.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "world/country.h"
#include "world/game.h"
#include "world/hex.h"
#include "world/map.h"
#include "world/report_manager.h"
#include "world/sea_graph.h"

namespace {

// The report of a ship an event sank.
constexpr int kReportShipLostToEvent = 33;

// 0..count-1 with equal chances: raw draws beyond the last whole multiple of
// the count are drawn again, so the last candidate is as likely as the first.
int UniformIndex(int count) {
  constexpr int64_t kOneDraw = 32768;
  const int64_t range = count <= kOneDraw ? kOneDraw : kOneDraw * kOneDraw;
  const int64_t limit = range - range % count;
  int64_t raw = 0;
  do {
    raw = RandomRaw();
    if (range > kOneDraw) raw = raw * kOneDraw + RandomRaw();
  } while (raw >= limit);
  return static_cast<int>(raw % count);
}

// The land unit on hex (x, y) of param0 and param1, or null.
cJednostkaLadowa* LandUnitAt(const sEventEffect& effect) {
  int x = 0, y = 0;
  sHex* hex = HexArgument(effect, 0, 1, x, y);
  return hex ? dynamic_cast<cJednostkaLadowa*>(hex->unit) : nullptr;
}

void Teleport(const sEventEffect& effect) {
  int x = 0, y = 0, x2 = 0, y2 = 0;
  sHex* from = HexArgument(effect, 0, 1, x, y);
  if (!from || !from->unit) return;
  sHex* to = HexArgument(effect, 2, 3, x2, y2);
  if (!to || to->unit) return;
  if (!to->IsLand()) {
    LogF(L"WARNING: %s at line %i: unit %s cannot stand on the water hex (%i, %i); it stays where it is", effect.method,
         effect.line, from->unit->name, x2, y2);
    return;
  }
  from->unit->Teleport(x2, y2);
}

void Freeze(const sEventEffect& effect) {
  int n = 0;
  cJednostkaLadowa* u = LandUnitAt(effect);
  if (u && IntArgument(effect, 2, n)) u->freezeCounter = n;
}

void FreezeIfOwned(const sEventEffect& effect) {
  int n = 0;
  cJednostkaLadowa* u = LandUnitAt(effect);
  // The owner is compared as a number: no country needs to exist for it.
  if (u && static_cast<double>(u->country) == effect.param[3] && IntArgument(effect, 2, n)) u->freezeCounter = n;
}

void Unfreeze(const sEventEffect& effect) {
  if (cJednostkaLadowa* u = LandUnitAt(effect)) u->Unfreeze();
}

// A land or air unit on the map by owner, type and id; a negative id kills
// one of the matches at random. Units in a pool or aboard a ship and ships
// are never removed here.
void RemoveUnit(const sEventEffect& effect) {
  int c = 0, type = 0, id = 0;
  if (!IntArgument(effect, 0, c) || !IntArgument(effect, 1, type) || !IntArgument(effect, 2, id)) return;
  auto matches = [&](const cUnit& u) { return (c <= 0 || u.country == c) && (type == -1 || u.type == type); };
  std::vector<cUnit*> candidates;
  for (const auto& u : g_Game->landUnits) {
    if (matches(*u) && (id < 0 || u->id == id)) candidates.push_back(u.get());
  }
  for (const auto& u : g_Game->airUnits) {
    if (matches(*u) && (id < 0 || u->id == id)) candidates.push_back(u.get());
  }
  if (candidates.empty()) return;
  const size_t pick = id >= 0 ? 0 : static_cast<size_t>(UniformIndex(static_cast<int>(candidates.size())));
  candidates[pick]->Kill();
}

void KillUnitOnHex(const sEventEffect& effect) {
  int x = 0, y = 0;
  sHex* hex = HexArgument(effect, 0, 1, x, y);
  if (hex && hex->unit) hex->unit->Kill();
}

void KillAllLand(const sEventEffect& effect) {
  if (cCountry* c = CountryArgument(effect, 0)) c->KillAllLandUnits();
}
void KillAllAir(const sEventEffect& effect) {
  if (cCountry* c = CountryArgument(effect, 0)) c->KillAllAirUnits();
}
void KillAllNaval(const sEventEffect& effect) {
  if (cCountry* c = CountryArgument(effect, 0)) c->KillAllNavalUnits();
}
void KillAllInReserve(const sEventEffect& effect) {
  if (cCountry* c = CountryArgument(effect, 0)) g_Game->KillAllLandAndAirUnitsInReserve(c->id);
}

void HandOverNavy(const sEventEffect& effect) {
  cCountry* from = CountryArgument(effect, 0);
  cCountry* to = from ? CountryArgument(effect, 1) : nullptr;
  if (to) from->ChangeOwnershipOfAllNavalUnits(to->id);
}

void HandOverAirForce(const sEventEffect& effect) {
  cCountry* from = CountryArgument(effect, 0);
  cCountry* to = from ? CountryArgument(effect, 1) : nullptr;
  if (to) from->ChangeOwnershipOfAllAirUnits(to->id);
}

void UnfreezeAll(const sEventEffect& effect) {
  if (cCountry* c = CountryArgument(effect, 0)) c->UnFreezeAllUnits();
}

void SetFreezeLevelOfFrozen(const sEventEffect& effect) {
  cCountry* c = CountryArgument(effect, 0);
  int n = 0;
  if (c && IntArgument(effect, 1, n)) c->SetFreezeLevelForAllFreezedUnits(n);
}

void ChangeEffectivityInCountry(const sEventEffect& effect) {
  cCountry* c = CountryArgument(effect, 0);
  int side = 0, value = 0;
  if (c && IntArgument(effect, 1, side) && IntArgument(effect, 2, value))
    g_Game->ChangeEffectivityOfAllUnitsInCountry(c->id, side, value);
}

void ChangeEffectivityInArea(const sEventEffect& effect) {
  int v[6] = {};
  for (int i = 0; i < 6; ++i) {
    if (!IntArgument(effect, i, v[i])) return;
  }
  g_Game->ChangeEffectivityOfAllUnitsInArea(v[0], v[1], v[2], v[3], v[4], v[5]);
}

// Every ship in the zone, of whatever owner, loses a random share of its hit
// points between the two fractions; the ships left with none are sunk.
void DamageShipsInSeaZone(const sEventEffect& effect) {
  sWezelGrafuMorz* node = SeaZoneArgument(effect, 1);
  if (!node) return;
  const double low = effect.param[2], high = effect.param[3];
  std::vector<cJednostkaMorska*> sunk;
  for (const auto& ship : g_Game->navalUnits) {
    if (!ship->fleet || ship->fleet->seaNode != node->id) continue;
    const double share = static_cast<double>(RandomFraction()) * (high - low) + low;
    int loss = 0;
    if (!TruncatedArgument(share * ship->hitPoints, loss)) loss = share * ship->hitPoints > 0 ? INT32_MAX : INT32_MIN;
    int64_t left = static_cast<int64_t>(ship->hitPoints) - loss;
    // A negative share repairs, never beyond the ship's maximum.
    if (left > ship->maxHitPoints) left = ship->maxHitPoints;
    ship->hitPoints = static_cast<int32_t>(left < INT32_MIN ? INT32_MIN : left);
    if (ship->hitPoints <= 0) sunk.push_back(ship.get());
  }
  for (cJednostkaMorska* ship : sunk) {
    if (g_Game->reportManager) {
      sReport report;
      report.type = kReportShipLostToEvent;
      report.country = ship->fleet->country;
      report.flag = 1;
      report.text = text::Format(L"%s\n%s;(no data);%s\nEvent", ship->name, ship->fleet->name, node->name);
      g_Game->reportManager->AddReport(report);
    }
    ship->Destroy(true);
  }
  node->CalculateNavalVisibility(false);
}

}  // namespace

bool ExecuteUnitEffect(const sEventEffect& effect) {
  static const sEffectBlock kBlocks[] = {
      {L"Unit.Teleport", Teleport},
      {L"Unit.Freeze", Freeze},
      {L"Unit.FreezeIfOwnedByCountry", FreezeIfOwned},
      {L"Unit.Unfreeze", Unfreeze},
      {L"Unit.Remove", RemoveUnit},
      {L"Hex.KillUnit", KillUnitOnHex},
      {L"Country.KillAllLandUnits", KillAllLand},
      {L"Country.KillAllAirUnits", KillAllAir},
      {L"Country.KillAllNavalUnits", KillAllNaval},
      {L"Country.KillAllUnitsInReserve", KillAllInReserve},
      {L"Country.ChangeOwnershipOfAllNavalUnits", HandOverNavy},
      {L"Country.ChangeOwnershipOfAllAirUnits", HandOverAirForce},
      {L"Country.UnFreezeAllUnits", UnfreezeAll},
      {L"Country.SetFreezeLevelForAllFreezedUnits", SetFreezeLevelOfFrozen},
      {L"Country.ChangeEffectivityOfAllUnits", ChangeEffectivityInCountry},
      {L"Area.ChangeEffectivityOfAllUnits", ChangeEffectivityInArea},
      {L"Country.DamageRandomShipsInSeaZone", DamageShipsInSeaZone},
  };
  return RunEffectBlock(kBlocks, std::size(kBlocks), effect);
}
