// The unit panel's action predicates for land units and Mulberry harbours:
// each test in turn, the first that fails decides the answer and its hint.
#include <cmath>
#include <string>

#include "platform/text.h"
#include "shell/text_base.h"
#include "units/air_unit.h"
#include "units/land_unit.h"
#include "units/unit_hints.h"
#include "world/city.h"
#include "world/commander.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "world/rules_constants.h"

namespace {

// Indices of technology fields passed to GetTechLevel.
constexpr int kTechArtillery = 0;
constexpr int kTechTanks = 1;

// Writes the text of `key`, formatted with the arguments, into the hint.
template <typename... Args>
bool Hint(std::wstring* out, bool result, const char* key, const Args&... args) {
  // The hint is written only when the caller asked for one. The result passes through unchanged,
  // so callers can return Hint(...) directly. A missing text key formats an empty string.
  if (out) {
    const wchar_t* format = TextBase().GetText(key);
    *out = text::Format(format ? std::wstring_view(format) : std::wstring_view(), args...);
  }
  return result;
}

// A unit whose starting action points are 0 also counts as full while it has 0.
bool FullActionPoints(const cJednostka& u) { return u.actionPoints == u.startingActionPoints; }

// A unit without any action points qualifies only while frozen.
bool FullAndAbleOrFrozen(const cJednostka& u) {
  // For example, with 0 of 0 action points, the test passes only if freezeCounter is non-zero.
  // With 3 of 3 it passes whatever the freeze.
  return FullActionPoints(u) && (u.actionPoints > 0 || u.freezeCounter != 0);
}

// With no country there are 0 production points, so any positive cost fails.
double ProductionPointsOf(const cCountry* c) { return c ? c->productionPoints : 0.0; }

int MaxSupply(const cUnit& u) { return u.Rules().Int(48); }
// The result is truncated: a maximum of 10 gives 6.
int JumpSupply(const cUnit& u) { return static_cast<int>(static_cast<float>(MaxSupply(u)) * 0.66f); }

// The cost of a land type in a per-type row (fields 2..8); 0 for no column.
int LandTypeCost(const cUnit& u, int row) {
  // Column t reads field 2 + t, so column 3 reads field 5. A type with no column costs 0, so the
  // point check that uses it passes for any non-negative points.
  const int t = unittype::LandColumn(u.type);
  return t < 0 ? 0 : u.Rules().Int(row, 2 + t);
}

// Both conditions are needed: positive supply, and no turns counted without supply.
bool InSupply(const cJednostka& u) { return u.supply > 0 && u.turnsWithoutSupply <= 0; }

}  // namespace

bool cUnit::FindAdjacentFriendlyPort(int& outX, int& outY) const {
  // The outputs stay at -1 whenever the answer is false.
  outX = -1;
  outY = -1;
  cMap* map = g_Game ? g_Game->map : nullptr;
  if (!map || !map->IsInside(x, y)) return false;
  auto friendlyPort = [&](const sHex* h) {
    return h && h->city && h->city->IsPort() && h->IsControlledByCountryOrAlly(country);
  };
  // The unit's own hex is tried first, then neighbours 0 to 5 in order. The first friendly port
  // found is reported.
  if (friendlyPort(map->GetHex(x, y))) {
    outX = x;
    outY = y;
    return true;
  }
  for (int d = 0; d < 6; ++d) {
    // HasNeighbour is checked first so that hexes on the map edge skip missing directions.
    if (!map->HasNeighbour(x, y, d)) continue;
    const sHex* n = map->GetNeighbourHex(x, y, d);
    if (friendlyPort(n)) {
      outX = n->x;
      outY = n->y;
      return true;
    }
  }
  return false;
}

bool cJednostkaLadowa::CanUpgrade(std::wstring* hint) {
  // The tests run in a fixed order and the first failure supplies the hint. Type bars come first,
  // then location, then action points, then cost.
  if (IsCorps()) return Hint(hint, false, "unitpanel_upgrade_hint_already_corp");
  if (type == UNIT_AIRBORNE_DIVISION) return Hint(hint, false, "unitpanel_upgrade_hint_airborne_division");
  if (type == UNIT_MULBERRY) return Hint(hint, false, "unitpanel_upgrade_hint_mulberry");
  cMap* map = g_Game ? g_Game->map : nullptr;
  // Short-circuiting means GetHex is reached only for coordinates inside the map. A hex of another
  // owner, even an ally, blocks the upgrade.
  if (!map || !map->IsInside(x, y) || map->GetHex(x, y)->owner != country)
    return Hint(hint, false, "unitpanel_upgrade_hint_not_in_owned_hex");
  if (!FullAndAbleOrFrozen(*this)) return Hint(hint, false, "unitpanel_upgrade_hint_not_full_ap_or_frozen");
  const double pp = ProductionPointsOf(GetCountry());
  const float cost = GetUpgradeCost();
  // The shortfall is passed along with the cost, so the hint can name both. A cost of 40 against
  // 25 points passes 40 and 15.
  if (cost > pp) return Hint(hint, false, "unitpanel_upgrade_hint_not_enough_pp", cost, cost - pp);
  // The success hint names the current type and type + 1, with the cost and the points left
  // afterwards.
  return Hint(hint, true, "unitpanel_upgrade_hint", GetUnitTypeText(type), GetUnitTypeText(type + 1), cost, pp - cost);
}

bool cJednostkaLadowa::CanLevelUp(std::wstring* hint) {
  if (type == UNIT_MULBERRY) return Hint(hint, false, "unitpanel_levelup_hint_mulberry");
  // Level 5 is the cap, as in ClampLevel.
  if (level >= 5) return Hint(hint, false, "unitpanel_levelup_hint_max_level");
  const cCountry* c = GetCountry();
  const bool armour = type == UNIT_ARMOURED_DIVISION || type == UNIT_ARMOURED_CORPS;
  const int tech = c ? c->GetTechLevel(armour ? kTechTanks : kTechArtillery) : 0;
  // The technology level must exceed the unit's level: level 2 needs technology 3. Armoured
  // divisions and corps read the tanks field; all others read artillery.
  if (tech <= level) {
    const std::wstring field = TextBase().GetText(armour ? "research_tanks" : "research_artillery");
    return Hint(hint, false, "unitpanel_levelup_hint_no_technology", level + 1, field);
  }
  if (!FullAndAbleOrFrozen(*this)) return Hint(hint, false, "unitpanel_levelup_hint_not_full_ap_or_frozen");
  const double pp = ProductionPointsOf(c);
  const float cost = GetLevelUpCost();
  if (cost > pp) return Hint(hint, false, "unitpanel_levelup_hint_not_enough_pp", cost, cost - pp);
  // Only the cost is passed here, while the air version also passes the points left.
  return Hint(hint, true, "unitpanel_levelup_icon_hint", cost);
}

bool cJednostkaLadowa::CanReinforce(std::wstring* hint) {
  // The action-point test comes before the strength test. A unit at full strength that has acted
  // gets the "other action" hint.
  if (!FullActionPoints(*this))
    return Hint(hint, false, "unitpanel_strength_icon_hint_other_action_performed_or_frozen");
  // Land strength tops out at exactly 100.
  if (strength == 100) return Hint(hint, false, "unitpanel_strength_icon_hint_max_strength");
  if (InSupply(*this)) return Hint(hint, true, "unitpanel_strength_icon_hint");
  return Hint(hint, false, "unitpanel_strength_icon_hint_no_supply");
}

bool cJednostkaLadowa::CanMoveStrategically(std::wstring* hint) {
  const cCountry* c = GetCountry();
  const int smp = c ? c->strategicMovementPoints : 0;
  // The movement cost comes from rule row 68 by land column. With no country, 0 points fail any
  // positive cost.
  if (smp < LandTypeCost(*this, 68)) return Hint(hint, false, "unitpanel_strategic_move_icon_hint_no_smp");
  if (!FullActionPoints(*this) || freezeCounter >= 1)
    return Hint(hint, false, "unitpanel_strategic_move_icon_hint_not_full_ap_or_frozen");
  // Either coordinate at -1 means there is no supply source.
  if (supplySourceX == -1 || supplySourceY == -1)
    return Hint(hint, false, "unitpanel_strategic_move_icon_hint_no_supply_source_or_peace-time_supply");
  if (InSupply(*this)) return Hint(hint, true, "unitpanel_strategic_move_icon_hint");
  return Hint(hint, false, "unitpanel_strategic_move_icon_out_of_supply");
}

bool cJednostkaLadowa::CanAirborneAssault(std::wstring* hint) {
  if (type != UNIT_AIRBORNE_DIVISION) return Hint(hint, false, "unitpanel_airborne_assault_icon_hint_not_airborne");
  if (!FullActionPoints(*this) || freezeCounter >= 1)
    return Hint(hint, false, "unitpanel_airborne_assault_hint_not_full_ap_or_frozen");
  // The unit needs at least the truncated two-thirds of maximum supply.
  if (supply < JumpSupply(*this)) return Hint(hint, false, "unitpanel_airborne_assault_hint_supply_too_low");
  const int preparation = Rules().Int(134);
  // For example, with preparation 3 and 1 turn since the last drop, 2 turns are left. The hint is
  // built by FormatCountedTextOf rather than Hint.
  if (turnsSinceParadrop < preparation) {
    const int left = preparation - turnsSinceParadrop;
    if (hint) *hint = FormatCountedTextOf("unitpanel_airborne_assault_hint_not_prepared", left, left);
    return false;
  }
  return Hint(hint, true, "unitpanel_airborne_assault_icon_hint");
}

bool cJednostkaLadowa::CanSeaTransport(std::wstring* hint) {
  int px, py;
  // Only whether a port exists matters here. Its coordinates are not used.
  if (!FindAdjacentFriendlyPort(px, py))
    return Hint(hint, false, "unitpanel_sea_transport_icon_hint_not_in_or_near_friendly_port");
  if (actionPoints <= 0 || freezeCounter >= 1)
    return Hint(hint, false, "unitpanel_sea_transport_hint_not_enough_ap_or_frozen");
  const cCountry* c = GetCountry();
  // The cost is read from rule row 69 by land column, and passed to the hint on both outcomes.
  const int cost = LandTypeCost(*this, 69);
  if ((c ? c->seaTransportPoints : 0) < cost)
    return Hint(hint, false, "unitpanel_sea_transport_icon_hint_not_enough_sea_transport_points", cost);
  return Hint(hint, true, "unitpanel_sea_transport_icon_hint", cost);
}

bool cJednostkaLadowa::CanAmphibiousTransport(std::wstring* hint) {
  int px, py;
  if (!FindAdjacentFriendlyPort(px, py))
    return Hint(hint, false, "unitpanel_amph_transport_icon_hint_not_in_or_near_friendly_port");
  if (actionPoints <= 0 || freezeCounter >= 1)
    return Hint(hint, false, "unitpanel_amph_transport_hint_not_enough_ap_or_frozen");
  const cCountry* c = GetCountry();
  const int cost = LandTypeCost(*this, 70);
  if ((c ? c->amphibiousInvasionPoints : 0) < cost)
    return Hint(hint, false, "unitpanel_amph_transport_icon_hint_not_enough_sea_invasion_points", cost);
  // Supply is checked last, after the port, action points and points cost.
  if (supply < JumpSupply(*this)) return Hint(hint, false, "unitpanel_amph_transport_icon_hint_not_enough_supply");
  return Hint(hint, true, "unitpanel_amph_transport_icon_hint", cost);
}

bool cJednostkaLadowa::CanAirfight(std::wstring* hint) {
  // Land units always refuse the four air actions. The hint names why.
  return Hint(hint, false, "unitpanel_airfight_icon_hint_not_airfighter_unit");
}
bool cJednostkaLadowa::CanBombard(std::wstring* hint) {
  return Hint(hint, false, "unitpanel_bombardment_icon_hint_not_bomber_unit");
}
bool cJednostkaLadowa::CanNuclearStrike(std::wstring* hint) {
  return Hint(hint, false, "unitpanel_nuclear_icon_hint_not_strategic_bomber");
}
bool cJednostkaLadowa::CanAirRecon(std::wstring* hint) {
  return Hint(hint, false, "unitpanel_recon_icon_hint_not_air_unit");
}

void cJednostkaLadowa::FormatEffectivenessHint(std::wstring& out) {
  const sRulesConstants& c = Rules();
  const cCountry* owner = GetCountry();
  const int doctrine = owner ? owner->GetTechLevel(cCountry::kDoctrine) : 0;
  // For example, row 18 holding 5 at doctrine level 2 gives 10.
  const double doctrineTerm = static_cast<double>(c.Int(18)) * doctrine;
  double commanderTerm = 0.0;
  // With a commander attached, the bonus is treated as a factor: 1.15 shows as 15. With only one
  // in range, the in-range bonus is treated as a fraction: 0.1 shows as 10.
  if (commander)
    commanderTerm = (static_cast<double>(commander->GetBonus(0)) - 1.0) * 100.0;
  else if (GetCommanderInRange())
    commanderTerm = static_cast<double>(GetCommanderBonusInRange()) * 100.0;
  // The supply band is expressed relative to 100, so a band of 80 shows as -20.
  const double supplyTerm = static_cast<double>(c.SupplyBand(sRulesConstants::eSupplyTable::A, supply)) - 100.0;
  double cutOffTerm = 0.0;
  if (turnsWithoutSupply > 0) {
    const int u = c.Int(137);
    // A divisor of 0, named at load, shows the term as 0.
    if (u != 0) cutOffTerm = -(static_cast<double>(turnsWithoutSupply) / u);
  }
  // An effect of 0.25 shows as -25.
  const double shoreTerm = -100.0 * shoreBombardmentEffect;
  const double eventsTerm = eventsEffect;
  out = text::Format(TextBase().GetText("unitpanel_effectiveness_land_hint"), doctrineTerm, commanderTerm, supplyTerm,
                     cutOffTerm, shoreTerm, eventsTerm);
}

// --- Air units -------------------------------------------------------------------

namespace airhints {

namespace {
// Index of the aircraft technology field.
constexpr int kTechAircraft = 3;

// The field of a per-air-type row (fields 1..3 for types 20..22); 0 else.
int AirTypeValue(const cJednostka& u, int row) {
  // Non-air types give 0, so a comparison against it fails for any positive value.
  if (u.type < UNIT_FIGHTER || u.type > UNIT_STRATEGIC_BOMBER) return 0;
  return u.Rules().Int(row, 1 + u.type - UNIT_FIGHTER);
}
}  // namespace

// Air units always refuse upgrading.
bool CanUpgrade(const cJednostka&, std::wstring* hint) { return Hint(hint, false, "unitpanel_upgrade_hint_air_unit"); }

bool CanLevelUp(const cJednostka& u, const sAirFacts& f, std::wstring* hint) {
  if (u.level >= 5) return Hint(hint, false, "unitpanel_levelup_hint_max_level");
  const cCountry* c = u.GetCountry();
  // As for land units, technology must exceed the level: level 2 with aircraft technology 2 is
  // refused.
  if (u.level >= (c ? c->GetTechLevel(kTechAircraft) : 0)) {
    const std::wstring field = TextBase().GetText("research_aircraft");
    return Hint(hint, false, "unitpanel_levelup_hint_no_technology", u.level + 1, field);
  }
  // Unlike the land test, being frozen does not stand in for full action points here.
  if (!FullActionPoints(u)) return Hint(hint, false, "unitpanel_levelup_hint_not_full_ap_or_frozen");
  const double pp = ProductionPointsOf(c);
  if (f.levelUpCost > pp)
    return Hint(hint, false, "unitpanel_levelup_hint_not_enough_pp", f.levelUpCost, f.levelUpCost - pp);
  return Hint(hint, true, "unitpanel_levelup_icon_hint", f.levelUpCost, pp - f.levelUpCost);
}

bool CanReinforce(const cJednostka& u, std::wstring* hint) {
  // A unit with 0 of 0 action points counts as full, so the zero check refuses it separately.
  if (!FullActionPoints(u) || u.actionPoints == 0)
    return Hint(hint, false, "unitpanel_strength_icon_hint_other_action_performed_or_no_ap");
  // Maximum strength is per type from rule row 14, not 100. A strength above that value does not
  // match, so it continues to the supply test.
  if (u.strength == AirTypeValue(u, 14)) return Hint(hint, false, "unitpanel_strength_icon_hint_max_strength");
  if (!InSupply(u)) return Hint(hint, false, "unitpanel_strength_icon_hint_no_supply");
  return Hint(hint, true, "unitpanel_strength_icon_hint");
}

bool CanMoveStrategically(const cJednostka& u, std::wstring* hint) {
  // Air units test supply before action points and cost, unlike the land order.
  if (u.supplySourceX == -1 || u.supplySourceY == -1)
    return Hint(hint, false, "unitpanel_strategic_move_icon_hint_no_supply_source_or_peace-time_supply");
  if (!InSupply(u)) return Hint(hint, false, "unitpanel_strategic_move_icon_out_of_supply");
  if (!FullActionPoints(u)) return Hint(hint, false, "unitpanel_strategic_move_icon_hint_not_full_ap_or_frozen");
  const cCountry* c = u.GetCountry();
  // The cost comes from rule row 132 by air type.
  if ((c ? c->strategicMovementPoints : 0) < AirTypeValue(u, 132))
    return Hint(hint, false, "unitpanel_strategic_move_icon_hint_no_smp");
  return Hint(hint, true, "unitpanel_strategic_move_icon_hint");
}

bool CanAirborneAssault(const cJednostka&, std::wstring* hint) {
  // Air units always refuse the ground and sea transport actions.
  return Hint(hint, false, "unitpanel_airborne_assault_icon_hint_not_airborne");
}
bool CanSeaTransport(const cJednostka&, std::wstring* hint) {
  return Hint(hint, false, "unitpanel_sea_transport_icon_hint_not_land_unit");
}
bool CanAmphibiousTransport(const cJednostka&, std::wstring* hint) {
  return Hint(hint, false, "unitpanel_amph_transport_icon_hint_not_land_unit");
}

bool CanAirfight(const cJednostka& u, const sAirFacts& f, std::wstring* hint) {
  // Type, then action points, then targets. The target count comes from the facts the caller
  // filled.
  if (u.type != UNIT_FIGHTER) return Hint(hint, false, "unitpanel_airfight_icon_hint_not_airfighter_unit");
  if (u.actionPoints == 0) return Hint(hint, false, "unitpanel_airfight_icon_hint_not_enough_ap_or_frozen");
  if (f.airfightTargets <= 0) return Hint(hint, false, "unitpanel_airfight_icon_hint_no_target");
  return Hint(hint, true, "unitpanel_airfight_icon_hint");
}

bool CanBombard(const cJednostka& u, const sAirFacts& f, std::wstring* hint) {
  // Both bomber types may bombard.
  if (u.type != UNIT_TACTICAL_BOMBER && u.type != UNIT_STRATEGIC_BOMBER)
    return Hint(hint, false, "unitpanel_bombardment_icon_hint_not_bomber_unit");
  if (u.actionPoints == 0) return Hint(hint, false, "unitpanel_bombardment_icon_hint_not_enough_ap_or_frozen");
  if (f.bombardmentTargets <= 0) return Hint(hint, false, "unitpanel_bombardment_icon_hint_no_target");
  return Hint(hint, true, "unitpanel_bombardment_icon_hint");
}

bool CanNuclearStrike(const cJednostka& u, const sAirFacts& f, std::wstring* hint) {
  if (u.type != UNIT_STRATEGIC_BOMBER) return Hint(hint, false, "unitpanel_nuclear_icon_hint_not_strategic_bomber");
  const cCountry* c = u.GetCountry();
  // With no country there are no bombs, so the strike is refused.
  if (!c || c->nuclearBombs <= 0) return Hint(hint, false, "unitpanel_nuclear_icon_hint_no_nuclear_bomb");
  if (u.actionPoints <= 0) return Hint(hint, false, "unitpanel_nuclear_icon_hint_not_enough_ap_or_frozen");
  if (f.nuclearTargets <= 0) return Hint(hint, false, "unitpanel_nuclear_icon_hint_no_target");
  return Hint(hint, true, "unitpanel_nuclear_icon_hint");
}

bool CanAirRecon(const cJednostka& u, const sAirFacts& f, std::wstring* hint) {
  // Recon has no type test: any air unit with action points may try.
  if (u.actionPoints <= 0) return Hint(hint, false, "unitpanel_recon_icon_hint_not_enough_ap");
  if (f.reconDone) return Hint(hint, false, "unitpanel_recon_icon_hint_already_performed");
  if (f.reconTargets <= 0) return Hint(hint, false, "unitpanel_recon_icon_hint_no_hexes_in_range");
  return Hint(hint, true, "unitpanel_recon_icon_hint");
}

}  // namespace airhints

// --- The air unit's own predicates ------------------------------------------------
// The target searches run only when every test before them has passed.

bool cJednostkaLotnicza::CanUpgrade(std::wstring* hint) { return airhints::CanUpgrade(*this, hint); }
bool cJednostkaLotnicza::CanLevelUp(std::wstring* hint) {
  airhints::sAirFacts f;
  // The cost is computed up front and handed in, whether or not the earlier tests pass.
  f.levelUpCost = GetLevelUpCost();
  return airhints::CanLevelUp(*this, f, hint);
}
bool cJednostkaLotnicza::CanReinforce(std::wstring* hint) { return airhints::CanReinforce(*this, hint); }
bool cJednostkaLotnicza::CanMoveStrategically(std::wstring* hint) {
  return airhints::CanMoveStrategically(*this, hint);
}
bool cJednostkaLotnicza::CanAirborneAssault(std::wstring* hint) { return airhints::CanAirborneAssault(*this, hint); }
bool cJednostkaLotnicza::CanSeaTransport(std::wstring* hint) { return airhints::CanSeaTransport(*this, hint); }
bool cJednostkaLotnicza::CanAmphibiousTransport(std::wstring* hint) {
  return airhints::CanAmphibiousTransport(*this, hint);
}
bool cJednostkaLotnicza::CanAirfight(std::wstring* hint) {
  airhints::sAirFacts f;
  // The guard is the exact complement of the two earlier tests in airhints::CanAirfight. When it
  // skips the search, the default target count is never consulted.
  if (type == UNIT_FIGHTER && actionPoints != 0) f.airfightTargets = MarkAirfightTargets(false);
  return airhints::CanAirfight(*this, f, hint);
}
bool cJednostkaLotnicza::CanBombard(std::wstring* hint) {
  airhints::sAirFacts f;
  // This matches airhints::CanBombard's type and action-point tests, so an unsearched count never
  // decides the answer.
  if ((type == UNIT_TACTICAL_BOMBER || type == UNIT_STRATEGIC_BOMBER) && actionPoints != 0)
    f.bombardmentTargets = MarkBombardmentTargets(false);
  return airhints::CanBombard(*this, f, hint);
}
bool cJednostkaLotnicza::CanNuclearStrike(std::wstring* hint) {
  airhints::sAirFacts f;
  const cCountry* c = GetCountry();
  // These three conditions mirror the type, bomb and action-point tests in
  // airhints::CanNuclearStrike.
  if (type == UNIT_STRATEGIC_BOMBER && c && c->nuclearBombs > 0 && actionPoints > 0)
    f.nuclearTargets = MarkNuclearTargets(false);
  return airhints::CanNuclearStrike(*this, f, hint);
}
bool cJednostkaLotnicza::CanAirRecon(std::wstring* hint) {
  airhints::sAirFacts f;
  // The done flag is copied so that airhints can refuse before the target count, which is searched
  // only in the case that reaches it.
  f.reconDone = reconDone;
  if (actionPoints > 0 && !reconDone) f.reconTargets = MarkReconTargets(false);
  return airhints::CanAirRecon(*this, f, hint);
}
