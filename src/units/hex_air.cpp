// The air operations that act on a hex as a whole: the searches for an
// interceptor and the air or carrier strike on a hex.
#include <string>

#include "shell/console_log.h"
#include "shell/sound_effects.h"
#include "shell/text_base.h"
#include "units/air_unit.h"
#include "units/fleet.h"
#include "units/naval_unit.h"
#include "world/city.h"
#include "world/combat_result.h"
#include "world/country.h"
#include "world/game.h"
#include "world/hex.h"
#include "world/map.h"
#include "world/rules_constants.h"
#include "world/sea_graph.h"

namespace {

// Ships leave play only through their own destruction, with their cargo.
void KillAttacker(cUnit* attacker) {
  // Any other kind of unit goes through its own Kill.
  if (auto* ship = dynamic_cast<cJednostkaMorska*>(attacker)) ship->Destroy(true);
  else attacker->Kill();
}

// Looks the key up in the text base and adds the ending; the reports use "\n" after a heading and
// "\n\n" to close a section that found nothing.
void Append(std::wstring& text, const char* key, const wchar_t* ending) {
  text += TextBase().GetText(key);
  text += ending;
}

}  // namespace

// Picks the strongest fighter whose owner is at war with the attacker, that is within its
// operational range of this hex and above half strength. Power is strength plus supply band C plus
// level, so strength 40, band 5 and level 2 give 47. bestPower starts at -1, so any candidate with
// power 0 or more can win. An attackerCountryId of 0 or less finds no one.
cJednostkaLotnicza* sHex::FindInterceptor(int attackerCountryId) {
  LogF(L"Searching for interceptor while attacking hex (%i, %i / land)", x, y);
  cJednostkaLotnicza* best = nullptr;
  int bestPower = -1;
  if (g_Game) {
    for (const auto& u : g_Game->airUnits) {
      if (u->type != UNIT_FIGHTER) continue;
      const cCountry* owner = g_Game->GetCountry(u->country);
      if (!owner || attackerCountryId <= 0 || !owner->HasWarWithCountry(attackerCountryId)) continue;
      if (HexDistance(x, y, u->x, u->y) > u->GetOperationalRange()) continue;
      // Integer half of the owner's rule value: with 30 the limit is 15, so strength must be at
      // least 16.
      if (u->strength <= owner->rules.Int(14, 1) / 2) continue;
      const int power =
          u->strength + g_Game->rules.SupplyBand(sRulesConstants::eSupplyTable::C, u->supply) + u->level;
      LogF(L"Possible interceptor: %s, power: %i", u->name, power);
      // Strictly greater, so on a tie the fighter found first stays.
      if (power > bestPower) {
        LogLine(L"Interceptor above is best so far!");
        bestPower = power;
        best = u.get();
      }
    }
  }
  LogLine(best ? L"Searching for interceptor finished" : L"Searching for interceptor finished, no interceptor found");
  return best;
}

// The defender's search: only this country's or its allies' units qualify. On land these are
// fighters in range; at sea they are carriers in a fleet at the hex's sea node with hit points of
// at least rule 156, and their power is their hit points. bestPower starts at 0 here, so a power
// of 0 or less is never chosen.
cUnit* cCountry::FindBestInterceptor(int hx, int hy) const {
  cMap* map = g_Game ? g_Game->map : nullptr;
  if (!map || !map->IsInside(hx, hy)) return nullptr;
  const sHex& hex = *map->GetHex(hx, hy);
  auto friendly = [&](int c) { return c == id || IsAlliedWith(c); };
  cUnit* best = nullptr;
  int bestPower = 0;
  auto consider = [&](cUnit* u, int power) {
    LogF(L"Possible interceptor: %s, power: %i", u->name, power);
    if (power > bestPower) {
      LogLine(L"Interceptor above is best so far!");
      bestPower = power;
      best = u;
    }
  };
  if (hex.IsLand()) {
    LogF(L"Searching for interceptor while attacking hex (%i, %i / land)", hx, hy);
    for (const auto& u : g_Game->airUnits) {
      if (u->type != UNIT_FIGHTER || !friendly(u->country)) continue;
      // A fighter exactly at its range still qualifies.
      if (u->GetOperationalRange() < HexDistance(hx, hy, u->x, u->y)) continue;
      if (u->strength <= rules.Int(14, 1) / 2) continue;
      consider(u.get(), u->strength + rules.SupplyBand(sRulesConstants::eSupplyTable::C, u->supply) + u->level);
    }
  } else {
    const sWezelGrafuMorz* node = g_Game->seaGraph.GetNode(hex.seaNode);
    // With no sea node or no ships at all, the search logs only its end and returns null.
    if (node && !g_Game->navalUnits.empty()) {
      LogF(L"Searching for interceptor while attacking hex (%i, %i / sea node: %s)", hx, hy, node->name);
      for (const auto& s : g_Game->navalUnits) {
        if (s->type != UNIT_AIRCRAFT_CARRIER || !friendly(s->country) || !s->fleet) continue;
        if (s->fleet->seaNode != node->id || s->hitPoints < rules.Int(156)) continue;
        consider(s.get(), s->hitPoints);
      }
    }
  }
  LogLine(best ? L"Searching for interceptor finished" : L"Searching for interceptor finished, no interceptor found");
  return best;
}

// Runs one air or carrier strike on this hex and writes the outcome into result. Interception
// comes first; if it stops the mission, nothing else happens. Otherwise the attacker pays for the
// strike and the targets are struck in order: a sea hex's sea zone, or on land the unit, then the
// city (heavy attackers only), then the port. Any stage that flags attackerKilled removes the
// attacker and ends the strike.
void sHex::SufferAirBombardment(sCombatResult* result, cUnit* attacker) {
  if (!g_Game || !result || !attacker) return;
  const bool land = IsLand();
  // A sea hex has no defending country; on land the unit's owner counts, or else the hex
  // controller.
  const int defender = land ? (unit ? unit->country : controller) : 0;

  cUnit* interceptor = nullptr;
  if (land) {
    // Land interceptors come from the defender and its allies; sea interceptors come from anyone
    // at war with the attacker.
    if (const cCountry* d = g_Game->GetCountry(defender)) interceptor = d->FindBestInterceptor(x, y);
  } else if (sWezelGrafuMorz* node = g_Game->seaGraph.GetNode(seaNode)) {
    interceptor = node->FindInterceptor(attacker->country);
  }
  // True means the mission is stopped, whether or not the attacker died; the strike then ends
  // without bombing.
  if (interceptor && attacker->ResolveInterception(interceptor, result)) {
    if (result->attackerKilled) {
      LogLine(L"Przechwycenie przy bombowaniu heksa udane, ataker zabijany");
      KillAttacker(attacker);
    }
    return;
  }

  // Carriers count as heavy, so they also get the strategic sound and strike the city.
  const bool heavy = attacker->type == UNIT_STRATEGIC_BOMBER || attacker->type == UNIT_AIRCRAFT_CARRIER;
  if (attacker->IsVisible()) PlaySoundEffect(heavy ? SFX_STRATEGIC_BOMBARDMENT : SFX_AIR_STRIKE);
  // The first cast that matches decides: that attacker pays one action point; otherwise a carrier
  // marks its air strike as done. Types 2 and 3 are land and sea for the first kind, 8 and 9 for
  // the carrier.
  if (auto* air = dynamic_cast<cJednostka*>(attacker)) {
    air->AddActionPoints(-1);
    result->type = land ? 2 : 3;
  } else if (auto* carrier = dynamic_cast<cJednostkaMorska*>(attacker)) {
    carrier->airstrikeDone = true;
    result->type = land ? 8 : 9;
    // A carrier's side reads in hit points even when nothing fires back.
    result->attackerInHitPoints = true;
  }
  result->attackerCountry = attacker->country;
  result->defenderCountry = defender;
  // Every report line of this strike goes into the defender's details.
  std::wstring& text = result->defenderDetails;

  if (!land) {
    // Only ships lie in a sea zone, so its side counts hit points, even of none hit.
    result->defenderInHitPoints = true;
    // The heading is written before the node is looked up, so it appears even when no sea zone is
    // struck.
    Append(text, "report_bombardment_sea_zone_affected", L"\n");
    sWezelGrafuMorz* node = g_Game->seaGraph.GetNode(seaNode);
    // Only a node that is a sea zone is struck here; a port node is reached through a land hex's
    // markerSeaNode.
    if (node && node->isSeaZone) {
      node->SufferBombardment(result, attacker, this);
      if (result->attackerKilled) {
        LogLine(L"Attacker zabity podczas nalotu na hex (sea zone na heksie)");
        KillAttacker(attacker);
      }
    }
    return;
  }

  if (cJednostka* target = unit) {
    // The struck unit is revealed: its visibility is raised to at least 3 and it is added to the
    // attacker's discovered units.
    if (target->visibility < 3) target->visibility = 3;
    if (cCountry* a = g_Game->GetCountry(attacker->country)) a->discoveredUnits.push_back(target);
    Append(text, "report_bombardment_affected_unit", L"\n");
    target->TakeBombardment(result, attacker, this);
    if (result->attackerKilled) {
      LogLine(L"Attacker zabity podczas nalotu na hex (jednostke na heksie)");
      KillAttacker(attacker);
      // A dead attacker stops the strike before the city and the port.
      return;
    }
  } else {
    Append(text, "report_bombardment_no_unit", L"\n\n");
  }

  if (heavy) {
    if (city) {
      Append(text, "report_bombardment_affected_city", L"\n");
      city->SufferStrategicBombardment(result, attacker, this);
      if (result->attackerKilled) {
        LogLine(L"Attacker zabity podczas nalotu na hex (miasto na heksie)");
        KillAttacker(attacker);
        // The report still gets its closing no-port line before the strike ends.
        Append(text, "report_bombardment_no_port", L"\n\n");
        return;
      }
    } else {
      Append(text, "report_bombardment_no_city", L"\n\n");
    }
  }

  // A port is struck only when the city is a port and the hex names a port node; that node must
  // not be a sea zone.
  if (city && city->IsPort() && markerSeaNode != 0) {
    Append(text, "report_bombardment_port_affected", L"\n");
    sWezelGrafuMorz* node = g_Game->seaGraph.GetNode(markerSeaNode);
    if (node && !node->isSeaZone) {
      node->SufferBombardment(result, attacker, this);
      if (result->attackerKilled) {
        LogLine(L"Attacker zabity podczas nalotu na hex (port na heksie)");
        KillAttacker(attacker);
      }
    }
  } else {
    Append(text, "report_bombardment_no_port", L"\n\n");
  }
}

// Searches for an interceptor over this sea node among all countries at war with the attacker.
// Carriers in a fleet at this node with hit points of at least their rule 156 are tried first,
// with their hit points as power. Fighters that can reach the node and are above half strength
// follow, with strength plus supply band C plus level as power. Both kinds are compared on one
// scale, and on a tie the earlier candidate wins.
cUnit* sWezelGrafuMorz::FindInterceptor(int attackerCountryId) {
  LogF(L"Searching for interceptor while attacking sea node: %s)", name);
  if (!g_Game) return nullptr;
  cUnit* best = nullptr;
  int bestPower = -1;
  auto consider = [&](cUnit* u, int power) {
    LogF(L"Possible interceptor: %s, power: %i", u->name, power);
    if (power > bestPower) {
      LogLine(L"Interceptor above is best so far!");
      bestPower = power;
      best = u;
    }
  };
  auto atWar = [&](int c) { return IsAtWar(c, attackerCountryId); };
  for (const auto& ship : g_Game->navalUnits) {
    if (ship->type != UNIT_AIRCRAFT_CARRIER || !ship->fleet || ship->fleet->seaNode != id) continue;
    if (ship->hitPoints < ship->Rules().Int(156) || !atWar(ship->country)) continue;
    consider(ship.get(), ship->hitPoints);
  }
  LogLine(L"Searching for interceptor from land based airunit");
  for (const auto& air : g_Game->airUnits) {
    if (air->type != UNIT_FIGHTER || !atWar(air->country) || !air->IsSeaNodeInRange(id)) continue;
    if (air->strength <= air->Rules().Int(14, 1) / 2) continue;
    consider(air.get(), air->strength + g_Game->rules.SupplyBand(sRulesConstants::eSupplyTable::C, air->supply) +
                            air->level);
  }
  LogLine(best ? L"Searching for interceptor finished" : L"Searching for interceptor finished, no interceptor found");
  return best;
}
