// What ships fight outside the sea battles: a strike on a ship and its return
// fire, a carrier's strike met by interceptors, the surprise attack before
// the sea battles, an air strike on a port or sea zone, and a fleet's shore
// bombardment of a coastal unit, with their combat results and turn reports.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/helpers.h"
#include "shell/sound_effects.h"
#include "shell/text_base.h"
#include "shell/warnings_given.h"
#include "units/air_unit.h"
#include "units/fleet.h"
#include "units/interception.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "world/combat_result.h"
#include "world/country.h"
#include "world/game.h"
#include "world/hex.h"
#include "world/map.h"
#include "world/relations.h"
#include "world/report_manager.h"
#include "world/rules_constants.h"
#include "world/sea_graph.h"

namespace {

constexpr int kArtilleryTech = 0;
constexpr int kAircraftTech = 3;
constexpr int kNavalTech = 5;

const wchar_t* NavalText(const char* key) { return TextBase().GetText(key); }

int NavalTech(int countryId) {
  const cCountry* c = g_Game ? g_Game->GetCountry(countryId) : nullptr;
  return c ? c->GetTechLevel(kNavalTech) : 0;
}

void NavalReport(int type, int countryId, const std::wstring& text) {
  if (!g_Game || !g_Game->reportManager || countryId <= 0) return;
  sReport r;
  r.type = type;
  r.country = countryId;
  r.text = text;
  g_Game->reportManager->AddReport(r);
}

std::wstring FleetName(const cJednostkaMorska& ship) { return ship.fleet ? ship.fleet->name : std::wstring(); }

}  // namespace

// --- A strike on a ship ----------------------------------------------------------------

void cJednostkaMorska::TakeBombardment(sCombatResult* result, cUnit* attacker, sHex*) {
  // Returns before touching `result` when the game, the result or the attacker is missing, so the
  // caller's result then shows no strike at all.
  if (!g_Game || !result || !attacker) return;
  // The attacker is taken as a striking ship when the naval cast succeeds (its type is not checked
  // here) or as an air unit otherwise; anything else is logged and the result is left untouched.
  auto* carrier = dynamic_cast<cJednostkaMorska*>(attacker);
  auto* air = dynamic_cast<cJednostkaLotnicza*>(attacker);
  if (!carrier && !air) {
    LogF(L"WARNING: %s cannot strike the ship %s; only air units and carriers do", attacker->name, name);
    return;
  }
  // A damaged carrier strikes with nothing to answer.
  float factor = 0.0f;
  if (carrier) {
    if (carrier->maxHitPoints > 0) factor = static_cast<float>(carrier->hitPoints / carrier->maxHitPoints);
    else WarnOnce(text::Format(L"carrier %s has no maximum hit points; its strike draws no return fire", carrier->name));
  } else {
    // For an air unit the factor is its effective strength points, so a stronger formation draws
    // more return fire.
    factor = air->GetEffectiveStrengthPoints();
  }
  result->attackerCountry = attacker->country;
  result->defenderCountry = country;

  const sRulesConstants& game = g_Game->rules;
  // Kept so the report shows the total lost over all three steps below, e.g. 5 before and 3 after
  // gives 2.
  const int before = hitPoints;
  // The sure first hit: the result counts one hit point even for a ship already at 0, while
  // AddHitPoints keeps the ship itself at 0.
  AddHitPoints(-1.0f);
  result->defenderHitPoints += 1.0f;
  result->defenderInHitPoints = true;
  // A second hit point goes with the percent chance of rules row 183, only while the ship still
  // has one left.
  if (hitPoints >= 1 && RandomInt(1, 100) <= game.Int(183)) {
    AddHitPoints(-1.0f);
    result->defenderHitPoints += 1.0f;
  }
  // Row 184's percent chance sinks the ship outright: every remaining hit point is added to the
  // result, e.g. 4 left adds 4, and the ship drops to 0.
  if (hitPoints >= 1 && RandomInt(1, 100) <= game.Int(184)) {
    result->defenderHitPoints += static_cast<float>(hitPoints);
    hitPoints = 0;
  }
  result->defenderDetails += text::Format(L" - %s %s\n   (%s, %s)\n", GetUnitTypeText(type), name, FleetName(*this),
                                          g_Game->GetCountryName(country));
  result->defenderDetails += FormatTextOf("report_bombardment_naval_unit_hit_points_lost", before - hitPoints);

  // An attacker without naval technology gets no answer from the ratio.
  const int attackerTech = NavalTech(attacker->country);
  float ratio = 0.0f;
  // Ratio of the defender's naval technology to the attacker's, e.g. 3 against 2 gives 1.5.
  if (attackerTech != 0) ratio = static_cast<float>(NavalTech(country)) / static_cast<float>(attackerTech);
  else WarnOnce(L"an attacker of a ship has naval technology 0; the return fire ratio counts as 0");
  // A carrier target answers more strongly: ratio 1.5 becomes 2.5.
  const float answer = ratio + (type == UNIT_AIRCRAFT_CARRIER ? 1.0f : 0.0f);
  // Return fire percent, truncated: answer 2.5, factor 2 and 4 hit points left give 20; a sunk
  // ship has 0 hit points and so never answers.
  const int v = static_cast<int>(answer * factor * static_cast<float>(hitPoints));
  // The die runs 0..100 and must fall below v, so a v of 20 fires back 20 times in 101; a v of 0
  // or less never does.
  if (RandomInt(0, 100) >= v) return;

  std::wstring& att = result->attackerDetails;
  att += FormatTextOf(carrier ? "report_bombardment_naval_unit_attacker_losses_1_hit_point"
                              : "report_bombardment_naval_unit_attacker_losses_1_strength_point",
                      name, GetUnitTypeText(type), FleetName(*this), g_Game->GetCountryName(country));
  // `lost` is false when the air unit's commander roll spares it, though its loss line is already
  // written above.
  bool down = false, lost = false;
  if (carrier) {
    carrier->AddHitPoints(-1.0f);
    down = carrier->hitPoints < 1;
    lost = true;
  } else if (!air->RollCommanderNoLosses()) {
    // The air unit loses one step of strength; it counts as down once its strength points fall
    // below 0.1.
    air->strength -= 1;
    down = air->GetStrengthPoints() < 0.1f;
    lost = true;
  }
  // The point lost to the answer counts in the attacker's losses in all:
  // a carrier's among its hit points.
  if (lost) (carrier ? result->attackerHitPoints : result->attackerLosses) += 1.0f;
  // Once return fire is rolled, a carrier attacker's side is always read in hit points, even with
  // nothing lost.
  if (carrier) result->attackerInHitPoints = true;
  if (down) {
    att += L"\n";
    att += NavalText("report_unit_killed");
    result->attackerKilled = true;
  }
}

// --- A carrier's strike intercepted ----------------------------------------------------

bool cJednostkaMorska::ResolveInterception(cUnit* interceptor, sCombatResult* result) {
  // The shared interception routine works on the ship only through these callbacks, so a carrier
  // pays in hit points instead of strength.
  sInterceptedMission mission;
  mission.unit = this;
  // Naval technology plus current hit points, e.g. technology 3 with 5 hit points gives 8.
  mission.columnValue = NavalTech(country) + hitPoints;
  // The carrier pays in hit points and never below its minimum.
  mission.pay = [this](float loss) {
    const int before = hitPoints;
    AddHitPoints(-loss);
    RestoreMinimumHitPoints();
    // Reports the hit points actually lost after the floor is restored: 6 hit points, a loss of 4
    // and a minimum of 3 give 2, raised to 3, so 3 is returned.
    return static_cast<float>(before - hitPoints);
  };
  // Hit points left, never below 0.
  mission.left = [this] { return std::max(0, hitPoints); };
  // Hit points are whole numbers, so the mission is down only at 0.
  mission.down = [this] { return static_cast<float>(hitPoints) < 0.1f; };
  mission.logProgress = false;
  return ResolveMissionInterception(mission, interceptor, result);
}

// --- The surprise attack ---------------------------------------------------------------

bool cJednostkaMorska::LaunchSurpriseAttack(std::wstring& message) {
  // Set first so a caller that gets false still has a text to show.
  message = NavalText("wait...");
  if (!g_Game || !fleet) return false;
  const sRulesConstants& rules = Rules();
  int chance = 0;
  // Only carriers (row 72, field 7) and submarines in formation 1 (row 72, field 8) may try; the
  // chance is out of 1000.
  if (type == UNIT_AIRCRAFT_CARRIER) chance = rules.Int(72, 7);
  else if (type == UNIT_SUBMARINE && fleet->formation == 1) chance = rules.Int(72, 8);
  if (chance <= 0) return false;
  // Too long at sea costs row 188 times 1000, e.g. 0.05 takes 50 off the chance.
  if (IsTooLongAtSea()) chance = static_cast<int>(static_cast<float>(chance) - rules.Float(188) * 1000.0f);
  // Each hop beyond range costs row 192 times 1000, e.g. 0.02 and 3 hops take 60.
  chance = static_cast<int>(static_cast<float>(chance) -
                            rules.Float(192) * 1000.0f * static_cast<float>(GetHopsBeyondRange()));
  if (chance <= 0) return false;
  // Passes when the die 1..1000 is at most the chance, so a chance of 120 passes 12% of the time.
  if (chance < RandomInt(1, 1000)) {
    LogLine(FormatTextOf("%s_tries_to_launch_a_surprise_attack._check_failed.", name));
    return false;
  }
  LogLine(FormatTextOf("%s_tries_to_launch_a_surprise_attack._check_passed._searching_for_enemies...", name));

  std::vector<cJednostkaMorska*> targets;
  for (const auto& s : g_Game->navalUnits) {
    // Targets are ships afloat, in a fleet at this fleet's sea node, whose country is at war with
    // this ship's.
    if (s->hitPoints > 0 && s->fleet && s->fleet->seaNode == fleet->seaNode && IsAtWar(s->country, country))
      targets.push_back(s.get());
  }
  if (targets.empty()) {
    LogLine(NavalText("no_enemy_ships_present_in_sea_zone"));
    return false;
  }
  // RandomInt(1, n) minus 1 picks an index 0..n-1 with equal chance.
  cJednostkaMorska* target = targets[static_cast<size_t>(RandomInt(1, static_cast<int>(targets.size())) - 1)];
  LogLine(FormatTextOf("target_chosen:_%s", target->name));

  // The attack percent is set against a die 1..100; RollHit gives 0 or 1 hit point of damage.
  const int attack = GetAttackChance();
  const int hit = RollHit();
  const int die = RandomInt(1, 100);
  const bool fromCarrier = type == UNIT_AIRCRAFT_CARRIER;
  const char* key = nullptr;
  const std::wstring targetCountry = g_Game->GetCountryName(target->country);
  const std::wstring ownCountry = g_Game->GetCountryName(country);
  // Fails when the chance is below the die, e.g. a chance of 55 against a die of 60.
  if (attack < die) {
    key = fromCarrier ? "aircraft_from_%s_(%s)_detected_and_attacked_%s_(%s)._attack_failed."
                      : "%s_(%s)_detected_%s_(%s)_and_launched_surprise_attack._attack_failed.";
  } else {
    {
      // Only the hit point change is made under the game lock; it is subtracted directly, not
      // through AddHitPoints, so it can go below 0.
      cGameLockGuard lock(__FILE__, __LINE__);
      target->hitPoints -= hit;
    }
    if (target->hitPoints > 0) {
      key = fromCarrier ? "aircraft_from_%s_(%s)_detected_and_attacked_%s_(%s)._target_was_damaged."
                        : "%s_(%s)_detected_%s_(%s)_and_launched_surprise_attack._target_was_damaged.";
    } else {
      key = fromCarrier ? "aircraft_from_%s_(%s)_detected_and_attacked_%s_(%s)._target_was_destroyed!"
                        : "%s_(%s)_detected_%s_(%s)_and_launched_surprise_attack._target_was_destroyed!";
      const sWezelGrafuMorz* node = g_Game->seaGraph.GetNode(fleet->seaNode);
      // Type 33 report to the owner of the sunk ship's fleet, naming ship, fleet, attacker, its
      // country and the node (empty when the node is not found).
      NavalReport(33, target->fleet->country,
                  text::Format(L"%s\n%s;%s\n%s;%s\nSurprise attack", target->name, target->fleet->name, name, ownCountry,
                               node ? node->name : std::wstring()));
    }
  }
  // All six keys take the same four arguments in order: attacker, its country, target, the
  // target's country.
  const std::wstring outcome = FormatTextOf(key, name, ownCountry, target->name, targetCountry);
  // Only the target's country gets this report; the attacker's side receives it through `message`.
  NavalReport(20, target->country, outcome);
  message = outcome;
  return true;
}

// --- An air or carrier strike on a port or sea zone ------------------------------------

void sWezelGrafuMorz::SufferBombardment(sCombatResult* result, cUnit* attacker, sHex* target) {
  if (!g_Game || !result || !attacker) return;
  const int a = attacker->country;
  const cCountry* acting = g_Game->GetCountry(a);
  // An attacker whose country is unknown is logged and strikes nothing.
  if (!acting) {
    LogF(L"WARNING: %s of no known country cannot bombard %s", attacker->name, name);
    return;
  }
  std::wstring& description = result->defenderDetails;
  // The final report should carry only what this call adds to the shared details, so the starting
  // offset is kept.
  const size_t descriptionStart = description.size();
  cMap* map = g_Game->map;
  // A port given no hex falls back to the node's main hex when it lies on the map.
  if (!isSeaZone && !target && map && map->IsInside(mainHexX, mainHexY)) target = map->GetHex(mainHexX, mainHexY);
  if (isSeaZone || !target) {
    description += FormatTextOf("report_bombardment_sea_zone", name);
  } else {
    const int d = target->controller;
    const cCountry* holder = g_Game->GetCountry(d);
    // Chance to shrink the port: attacker's aircraft technology times row 176 field 1, less the
    // holder's artillery technology times field 2, clamped to 0..100; e.g. 4×10 − 2×5 = 30.
    float p = static_cast<float>(acting->GetTechLevel(kAircraftTech)) * acting->rules.Float(176, 1);
    if (holder) p -= static_cast<float>(holder->GetTechLevel(kArtilleryTech)) * holder->rules.Float(176, 2);
    const int chance = std::clamp(static_cast<int>(p), 0, 100);
    const int before = portSize;
    // The die must fall strictly below the chance, so 30 succeeds 29 times in 100; a port of size
    // 1 is never reduced.
    if (RandomInt(1, 100) < chance && portSize > 1) {
      cGameLockGuard lock(__FILE__, __LINE__);
      portSize = std::max(1, portSize - 1);
      result->portAffected = true;
    }
    description += FormatTextOf("report_bombardment_port", name, g_Game->GetCountryName(d), before, maxPortSize, portSize,
                              maxPortSize);
  }
  description += L"\n";

  // Each ship after a hit is a little harder to find: the chance falls by a
  // quarter of the previous ship's for every ship already hit.
  const sRulesConstants& rules = acting->rules;
  auto* air = dynamic_cast<cJednostkaLotnicza*>(attacker);
  std::list<cFleet*> fleets;
  GetFleets(fleets);
  std::vector<cJednostkaMorska*> hit;
  int previous = 0;
  for (cFleet* f : fleets) {
    // Only fleets of countries at war with the attacking country are searched.
    if (!IsAtWar(f->country, a)) continue;
    for (cJednostkaMorska* ship : f->ships) {
      // Base chance from row 178: field 1 for a visible ship, field 2 otherwise; field 3 adds per
      // hit point, and an air attacker adds its commander's skill factor.
      float c = rules.Float(178, ship->IsVisible() ? 1 : 2);
      c += rules.Float(178, 3) * static_cast<float>(ship->hitPoints);
      if (air) c += static_cast<float>(air->GetCommanderSkillFactor());
      // A strategic bomber's chance is scaled by field 4 as a percent and truncated, e.g. 40 at 50
      // gives 20.
      if (attacker->type == UNIT_STRATEGIC_BOMBER) c = std::trunc(c * rules.Float(178, 4) / 100.0f);
      // `previous` is the value of the ship just tried, hit or not: after one hit on a ship of
      // value 40, the next of base 40 gets 40 − 1×0.25×40 = 30.
      const int value = static_cast<int>(c - static_cast<float>(hit.size()) * 0.25f * static_cast<float>(previous));
      previous = value;
      if (RandomInt(1, 100) < value) hit.push_back(ship);
    }
  }

  const bool zone = isSeaZone != 0;
  std::set<int> hitCountries;
  int losses = 0;
  if (hit.empty()) {
    description += NavalText(zone ? "report_bombardment_sea_zone_no_naval_units_affected"
                                  : "report_bombardment_port_no_naval_units_affected");
  } else {
    result->navalUnitsHit = true;
    description +=
        NavalText(zone ? "report_bombardment_sea_zone_naval_units_affected" : "report_bombardment_port_naval_units_affected");
    // Each hit ship is resolved by TakeBombardment into the same result, and each may fire back at
    // the attacker.
    for (auto it = hit.rbegin(); it != hit.rend(); ++it) {
      cJednostkaMorska* ship = *it;
      hitCountries.insert(ship->country);
      description += L"\n";
      ship->TakeBombardment(result, attacker, target);
      // Losses count ships hit, not hit points.
      ++losses;
      if (ship->hitPoints < 1) {
        description += text::Format(L"\n%s destroyed!\n", ship->name);
        // Taken before Destroy, which deletes the ship and may delete its fleet.
        NavalReport(33, ship->country,
                    text::Format(zone ? L"%s\n%s;%s;%s\nSea bombardment" : L"%s\n%s;%s;%s\nPort bombardment",
                                 ship->name, FleetName(*ship), acting->name, name));
        ship->Destroy(true);  // with its fleet when it was the last ship; nothing of it is touched after
        result->defenderKilled = true;
      }
    }
  }
  description += L"\n\n";
  result->defenderLossesText += FormatTextOf("report_looses_sea_zone_port_bombardment", static_cast<double>(losses));
  result->defenderLossesText += L"\n";

  const std::wstring report =
      text::Format(L"%s (%s) attacked %s\n\n", attacker->name, acting->name, name) + description.substr(descriptionStart);
  // The bombing country and each country with a hit ship get the same text; the set sends one copy
  // per country.
  NavalReport(16, a, report);
  for (int c : hitCountries) NavalReport(16, c, report);
}

// --- Shore bombardment -----------------------------------------------------------------

void cJednostkaLadowa::SufferShoreBombardment(cFleet* fleet, sCombatResult* result, bool allShips) {
  if (!g_Game || !fleet || !result) return;
  const int g = fleet->country;
  // Type 7 marks the result as a shore bombardment.
  result->type = 7;
  result->attackerCountry = g;
  result->defenderCountry = country;
  // The guns lose nothing, but the fleet's side still reads its total in hit points.
  result->attackerInHitPoints = true;

  std::vector<cJednostkaMorska*> battleships, cruisers;
  for (cJednostkaMorska* ship : fleet->ships) {
    // Ships that already bombarded are skipped; without `allShips` only marked ships fire, and
    // only battleships and cruisers take part.
    if (ship->shoreBombardmentDone || !(allShips || ship->marked)) continue;
    if (ship->type == UNIT_BATTLESHIP) battleships.push_back(ship);
    else if (ship->type == UNIT_CRUISER) cruisers.push_back(ship);
  }
  const int n = static_cast<int>(battleships.size() + cruisers.size());
  const sRulesConstants& game = g_Game->rules;
  // One six-sided die is shared by every firing ship.
  const int die = RandomInt(1, 6);
  // Each further ship adds less than the one before.
  const float exponent = game.Float(117, 14);
  float attenuation = 0.0f;
  // With n ships each ship's share is n^(−1/exponent): 4 ships with exponent 2 give 0.5 each, so
  // four ships hit twice as hard as one.
  if (n > 0 && exponent != 0.0f) attenuation = std::pow(static_cast<float>(n), -1.0f / exponent);
  else if (n > 0) WarnOnce(L"consts.csv row 117 gives shore bombardment no exponent; a bombardment hits nothing");

  // The result names the unit on both sides: the hex alone leaves the
  // player to guess whom the guns found.
  const std::wstring target = FormatTextOf("report_shore_bombardment_target", GetUnitTypeText(type), name,
                                           g_Game->GetCountryName(country));
  std::wstring& att = result->attackerDetails;
  att += target;
  att += NavalText("report_shore_bombardment_fleet");
  att += fleet->name;
  att += L"\n";
  result->defenderDetails += target;
  float hits = 0.0f;
  auto fire = [&](const std::vector<cJednostkaMorska*>& ships, const char* key, int firstField) {
    if (ships.empty()) return;
    att += NavalText(key);
    for (cJednostkaMorska* ship : ships) {
      att += ship->name;
      att += L"\n  ";
      ship->shoreBombardmentDone = true;
      float health = 1.0f;
      // A ship whose maximum is below 1 fires at full health 1.
      if (ship->maxHitPoints >= 1) {
        // Health is measured against the nominal hit points of row 73 for the ship's type, e.g. 6
        // of 8 gives 0.75.
        const int nominal = ship->Rules().Int(73, ship->type - UNIT_AIRCRAFT_CARRIER + 1);
        health = 0.0f;
        if (nominal > 0) health = static_cast<float>(ship->hitPoints) / static_cast<float>(nominal);
        else WarnOnce(L"consts.csv row 73 gives a ship type no hit points; it bombards with nothing");
      }
      // Battleships read row 117 fields 2..7 and cruisers fields 8..13 by the die, e.g. a die of 4
      // gives a battleship field 5.
      hits += health * game.Float(117, firstField + die - 1) * attenuation;
    }
    att += L"\n";
  };
  fire(battleships, "report_battleships", 2);
  fire(cruisers, "report_cruisers", 8);

  const float points = GetStrengthPoints();
  // Hits are capped at the unit's strength points.
  const float e = std::min(hits, points);
  const cCountry* attacker = g_Game->GetCountry(g);
  const int tech = attacker ? attacker->GetTechLevel(kNavalTech) : 0;
  float percent = 0.0f;
  // The percent comes from the bombarding country's row 150 by its naval technology; only levels
  // 1..5 have one.
  if (attacker && tech >= 1 && tech <= 5) percent = attacker->rules.Float(150, tech);
  else WarnOnce(text::Format(L"no shore bombardment percent for naval technology %d; it counts as 0", tech));
  float effect = 0.0f;
  // Effect: capped hits × percent / 100 / strength × effectiveness / 100; e.g. 2 hits, 50%, 4
  // points and effectiveness 80 give 0.2, shown as 20.
  if (points > 0.0f) effect = e * percent / 100.0f / points * static_cast<float>(effectiveness) / 100.0f;
  result->defenderDetails += FormatTextOf("report_details_shorebombardment_def", static_cast<int>(effect * 100.0f));

  // The unit may die below: what the reports need is taken now.
  const int defenderCountry = country;
  const std::wstring hexLine = FormatTextOf("report_shore_bombardment_hex", x, y);
  const std::wstring attackerName = g_Game->GetCountryName(g);
  // Type 14 goes to the bombarding country with the attacker's losses text, type 15 to the
  // defender with the details.
  NavalReport(14, g,
              hexLine + FormatTextOf("report_attacked_unit_from_sea_with", name, g_Game->GetCountryName(country), fleet->name) +
                  result->attackerLossesText);
  NavalReport(15, defenderCountry,
              hexLine + FormatTextOf("report_unit_was_attacked_from_sea_by", name, fleet->name, attackerName) +
                  result->defenderDetails);
  {
    cGameLockGuard lock(__FILE__, __LINE__);
    // A non-zero stored effect also makes ShoreBombard refuse this unit again.
    shoreBombardmentEffect = effect;
    RecalculateEffectiveness();
  }
  // Strength is read after the recalculation, so the bombardment's effect can kill the unit.
  if (GetStrengthPoints() < 0.1f) {
    Kill();  // nothing of this unit is touched from here on
    result->defenderKilled = true;
  }
}

bool cFleet::ShoreBombard(sHex* hex, sCombatResult* result, bool allShips) {
  PlayActionSound(SFX_SHORE_BOMBARDMENT);
  // The sound plays even when the bombardment is refused: on an empty hex or a unit already
  // bombarded.
  if (!g_Game || !hex || !result || !hex->unit || hex->unit->shoreBombardmentEffect != 0.0f) return false;
  const cCountry* target = g_Game->GetCountry(hex->unit->country);
  // The unit's country must be at war with the fleet's.
  if (!target || !target->HasWarWithCountry(country)) return false;
  // Guns reach land units only; an air unit on its field is no target here.
  auto* land = dynamic_cast<cJednostkaLadowa*>(hex->unit);
  if (!land) return false;
  land->SufferShoreBombardment(this, result, allShips);
  // Every ship of the fleet is marked done, including those that did not fire, so the fleet
  // bombards once.
  for (cJednostkaMorska* ship : ships) ship->shoreBombardmentDone = true;
  return true;
}
