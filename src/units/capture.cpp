// Whole territories changing hands: the return of occupied land at peace,
// the annexation of a surrendered country, the scripted hand-overs of a
// country's land or of a stripe of hexes, and the fleets that leave a port
// changing hands. Each runs on whichever thread
// calls it and takes the game lock for each change only.
#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/text_base.h"
#include "units/fleet.h"
#include "world/city.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "world/sea_graph.h"
#include "world/unit.h"

namespace {

// The country's bloc takes the other in; an id that is no country is no ally.
bool Allied(int countryId, int otherId) {
  const cCountry* c = g_Game->GetCountry(countryId);
  return c && g_Game->GetCountry(otherId) && c->IsAlliedWith(otherId);
}

// A unit standing where a country takes over that is neither that country's
// nor an ally's leaves the map for its reserve pool.
void SendForeignUnitToPool(sHex& hex, int countryId) {
  cJednostka* u = hex.unit;
  if (u && u->country != countryId && !Allied(countryId, u->country)) u->MoveToReservePool();
}

void SetHex(sHex& hex, int controller, int owner) {
  cGameLockGuard lock(__FILE__, __LINE__);
  if (hex.controller != controller) hex.SetController(controller);
  if (hex.owner != owner) hex.SetOwner(owner);
}

// The unit on annexed land: an ally of the annexed country goes to the pool,
// an enemy holds its ground. Any other has no business there; the scenario
// is at fault, so it is logged and sent to the pool too.
void CheckUnitOnAnnexedHex(sHex& hex, int annexedId) {
  cJednostka* u = hex.unit;
  if (!u) return;
  if (Allied(annexedId, u->country)) {
    u->MoveToReservePool();
    return;
  }
  if (IsAtWar(u->country, annexedId)) return;
  const cCountry* c = g_Game->GetCountry(u->country);
  LogLine(text::Format(TextBase().GetText("critical_error!_while_annexing,_unit_%s_was_found"), u->GetName()));
  LogLine(text::Format(TextBase().GetText("it_belongs_to_%s,_but_this_country_isn't_ally_or_enemy_of_annexed_nation"),
                       c ? c->name : std::wstring(L"?")));
  LogLine(L"And if its not enemy or ally - it cannot occupy this hex! Report this as a bug! Exiting.");
  u->MoveToReservePool();
}

void ChangeStripe(cMap& map, int x, int y, int count, int countryId, bool originalOwnerToo) {
  // The country must be one the game holds: an id of no country would leave
  // land that nobody controls.
  const bool valid = x >= 0 && x < map.GetWidth() && y >= 0 && y < map.GetHeight() && count > 0 &&
                     y + count - 1 < map.GetHeight() && g_Game->GetCountry(countryId);
  if (!valid) {
    static constexpr const char* kKey =
        "error:_hexstripe.changecontrollerandowner(%i_%i_%i_%i)_incorrect_parameter(s)!_ignoring_this...";
    LogLine(text::Format(TextBase().GetText(kKey), x, y, count, countryId));
    return;
  }
  for (int row = y; row < y + count; ++row) {
    sHex& hex = *map.GetHex(x, row);
    // Water belongs to nobody, whatever a stripe crosses.
    if (!hex.IsLand()) continue;
    SetHex(hex, countryId, countryId);
    if (originalOwnerToo) {
      cGameLockGuard lock(__FILE__, __LINE__);
      hex.originalOwner = static_cast<uint8_t>(countryId);
    }
    SendForeignUnitToPool(hex, countryId);
  }
}

}  // namespace

void cMap::ReturnHexesToOwners(int countryId) {
  if (!g_Game || countryId <= 0) return;
  for (sHex& hex : hexes) {
    if (hex.controller == hex.owner || (hex.controller != countryId && hex.owner != countryId)) continue;
    cGameLockGuard lock(__FILE__, __LINE__);
    hex.SetController(hex.owner);
  }
}

void cMap::AnnexCountryHexes(int loserId, int victorId) {
  if (!g_Game) return;
  if (!g_Game->GetCountry(loserId) || !g_Game->GetCountry(victorId) || loserId == victorId) {
    LogF(L"ERROR: country %i cannot annex country %i: each must be another country of the game", victorId, loserId);
    return;
  }
  for (sHex& hex : hexes) {
    const int controller = hex.controller, owner = hex.owner;
    if (controller == loserId) {
      // Land the loser held: its own goes to the victor, what it occupied
      // goes back to its owner. Land whose owner is no country goes to the
      // victor whole.
      if (owner == loserId || !g_Game->GetCountry(owner)) SetHex(hex, victorId, victorId);
      else SetHex(hex, owner, owner);
      CheckUnitOnAnnexedHex(hex, loserId);
      RetreatFleetsFromCapturedPort(hex.x, hex.y);
    } else if (owner == loserId) {
      // The loser's land in other hands stays with whoever holds it; land
      // nobody holds goes to the victor.
      if (g_Game->GetCountry(controller)) SetHex(hex, controller, controller);
      else SetHex(hex, victorId, victorId);
    }
  }
}

void cMap::HandOverHexes(int fromId, int toId) {
  if (!g_Game) return;
  // Water is held by no country, so a hand-over from or to nobody is refused.
  if (!g_Game->GetCountry(fromId) || !g_Game->GetCountry(toId)) {
    LogF(L"ERROR: the hexes of country %i cannot be handed over to country %i: both must be countries of the game",
         fromId, toId);
    return;
  }
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      sHex& hex = *GetHex(x, y);
      if (hex.controller != fromId) continue;
      SetHex(hex, toId, toId);
      {
        cGameLockGuard lock(__FILE__, __LINE__);
        hex.originalOwner = static_cast<uint8_t>(toId);
      }
      SendForeignUnitToPool(hex, toId);
    }
  }
}

void cMap::ChangeStripeControllerAndOwner(int x, int y, int count, int countryId) {
  if (g_Game) ChangeStripe(*this, x, y, count, countryId, false);
}

void cMap::ChangeStripeControllerOwnerAndOriginalOwner(int x, int y, int count, int countryId) {
  if (g_Game) ChangeStripe(*this, x, y, count, countryId, true);
}

void cMap::RetreatFleetsFromCapturedPort(int x, int y) {
  if (!g_Game || !IsInside(x, y)) return;
  const cCity* city = GetHex(x, y)->city;
  if (!city || !city->IsPort()) return;
  const int node = g_Game->seaGraph.FindNodeAtMainHex(x, y);
  if (node < 0) {
    // Bad scenario data, found in play: the port changes hands and its
    // fleets stay where they are.
    LogLine(text::Format(TextBase().GetText("critical_error!_port_%s_(%i,%i)_not_found_in_sea_graph!"), city->name, x,
                         y));
    return;
  }
  for (const auto& fleet : g_Game->fleets) {
    if (fleet->seaNode != node) continue;
    // A fleet with no sea zone beside its port stays in it.
    if (!fleet->LeaveEnemyPort())
      LogLine(text::Format(L"ERROR: %s cannot retreat to adjacent seazone from captured port!", fleet->name));
  }
}
