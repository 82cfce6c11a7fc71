// What air units do in combat and reconnaissance: the interception of a
// mission, the air fight, the reconnaissance of a hex area or a sea node and
// the nuclear strike, each writing the combat result and the turn reports.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/helpers.h"
#include "shell/sound_effects.h"
#include "shell/text_base.h"
#include "units/air_unit.h"
#include "units/interception.h"
#include "units/naval_unit.h"
#include "world/city.h"
#include "world/combat_result.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "world/relations.h"
#include "world/report_manager.h"
#include "world/rules_constants.h"
#include "world/sea_graph.h"

namespace {

// Passed to GetTechLevel in ReconHex, where the country's level in this field becomes the
// reconnaissance radius in hexes.
constexpr int kAircraftTechField = 3;  // a country's research field of aircraft

const wchar_t* AirText(const char* key) { return TextBase().GetText(key); }

// The air combat loss tables of the game's rules by die 1..6 and column
// -4..+4: table A from row 35, table B from row 41.
float TableA(int die, int column) { return g_Game->rules.Float(34 + die, column + 6); }
// Both tables shift the column by 6 to the rules' column index, so column -4 reads rules column 2
// and +4 reads column 10; die 3 reads row 43 here and row 37 in TableA.
float TableB(int die, int column) { return g_Game->rules.Float(40 + die, column + 6); }

// The supply modifier of a supply level.
int SupplyModifier(int supply) { return g_Game->rules.SupplyBand(sRulesConstants::eSupplyTable::C, supply); }

// Files one report for a country; with no game, no report manager or a country id of 0 or below
// nothing is filed, so callers may pass any id. This file files type 2 to the acting side and type
// 3 to the side attacked in the air fight.
void AirReport(int type, int countryId, const std::wstring& text) {
  if (!g_Game || !g_Game->reportManager || countryId <= 0) return;
  sReport r;
  r.type = type;
  r.country = countryId;
  r.flag = 1;
  r.text = text;
  g_Game->reportManager->AddReport(r);
}

// Appends a text and then its ending; the ending sets how a part closes, one line break inside a
// side's details and two at their end.
void Line(std::wstring& text, const wchar_t* part, const wchar_t* ending) {
  text += part;
  text += ending;
}

}  // namespace

// Resolves one interception of a mission by a fighter or a carrier with one die on the combat
// tables, then writes losses, texts and reports for both countries. Returns true when the mission
// is stopped, either brought down or losing more than the interceptor, and false when it goes on
// or the call is refused. The mission brings its own column value and pays its loss through its
// callbacks, so the caller decides how a loss lands on it.
bool ResolveMissionInterception(const sInterceptedMission& mission, cUnit* interceptor, sCombatResult* result) {
  cUnit* attacker = mission.unit;
  if (!g_Game || !attacker || !interceptor || !result) return false;
  auto* fighter = dynamic_cast<cJednostkaLotnicza*>(interceptor);
  auto* carrier = dynamic_cast<cJednostkaMorska*>(interceptor);
  if (!fighter && !carrier) {
    LogF(L"WARNING: %s cannot intercept %s; only fighters and carriers do", interceptor->name, attacker->name);
    return false;
  }
  // A carrier defends with its hit points and tech level in place of a fighter's strength and
  // level.
  const int dStrength = fighter ? fighter->strength : carrier->hitPoints;
  const int dLevel = fighter ? fighter->level : carrier->GetTechLevel();
  if (attacker->IsVisible() || interceptor->IsVisible()) PlayActionSound(SFX_AIR_TO_AIR_COMBAT);
  // 6 marks an interception, as the air fight, nuclear strike and reconnaissance below set 1, 4
  // and 5.
  result->type = 6;
  LogF(L"%s tries to intercept %s", interceptor->name, attacker->name);
  // The mission's column value minus the defender's level and strength, kept within the tables'
  // -4..+4. A mission value of 9 against level 2 and strength 4 gives column 3; against level 3
  // and strength 10 it gives -4.
  const int column = std::clamp(mission.columnValue - dLevel - dStrength, -4, 4);
  const int die = RandomInt(1, 6);
  // Here table B is the defender's loss and table A the attacker's; in the air fight the attacker
  // reads B.
  float dLoss = TableB(die, column);
  float aLoss = TableA(die, column);
  if (fighter) {
    fighter->strength -= static_cast<int>(dLoss);
  } else {
    const int before = carrier->hitPoints;
    // dLoss becomes the drop in hit points across both calls, so what RestoreMinimumHitPoints
    // gives back is not counted or reported.
    carrier->AddHitPoints(-dLoss);
    carrier->RestoreMinimumHitPoints();
    dLoss = static_cast<float>(before - carrier->hitPoints);
  }
  // The mission applies the table loss its own way, and the value it returns is what is counted
  // and reported from here on.
  aLoss = mission.pay(aLoss);
  // The first call records the interceptor's loss under the attacker's country, the second the
  // mission's loss under the interceptor's.
  g_Game->relations.ChangeLosses(attacker->country, interceptor->country, dLoss);
  g_Game->relations.ChangeLosses(interceptor->country, attacker->country, aLoss);

  // A carrier on either side pays in hit points, counted and worded apart.
  const bool missionShip = dynamic_cast<cJednostkaMorska*>(attacker) != nullptr;
  result->intercepted = true;
  (missionShip ? result->attackerHitPoints : result->attackerLosses) += aLoss;
  (carrier ? result->defenderHitPoints : result->defenderLosses) += dLoss;
  if (missionShip) result->attackerInHitPoints = true;
  if (carrier) result->defenderInHitPoints = true;
  result->attackerLossesText +=
      FormatCountedTextOf(missionShip ? "report_looses_interception_hit_points" : "report_looses_interception", aLoss,
                          static_cast<double>(aLoss));
  result->attackerLossesText += L"\n";
  result->attackerCountry = attacker->country;
  result->defenderLossesText +=
      FormatCountedTextOf(carrier ? "report_looses_interception_hit_points" : "report_looses_interception", dLoss,
                          static_cast<double>(dLoss));
  result->defenderLossesText += L"\n";
  result->defenderCountry = interceptor->country;
  // What the interceptor has left, never below 0, for its details line.
  const int dLeft = std::max(0, fighter ? fighter->strength : carrier->hitPoints);
  // Each side's line names the other unit and what it lost, in its own measure.
  auto otherLoss = [](bool hitPoints, float loss) {
    return hitPoints ? FormatCountedTextOf("report_details_interception_loss_hit_points", loss, static_cast<double>(loss))
                     : FormatTextOf("report_details_interception_loss", static_cast<double>(loss));
  };
  // The details' lengths before this interception, so each report carries only what this call
  // appends; the min at use keeps substr within a string that is shorter than expected.
  const size_t attFrom = result->attackerDetails.size(), defFrom = result->defenderDetails.size();
  result->attackerDetails +=
      FormatCountedTextOf(missionShip ? "report_details_interception_att_hit_points" : "report_details_interception_att",
                          missionShip ? aLoss : static_cast<float>(mission.left()), attacker->name,
                          g_Game->GetCountryName(attacker->country), static_cast<double>(aLoss), mission.left(),
                          interceptor->name, g_Game->GetCountryName(interceptor->country), otherLoss(carrier, dLoss));
  result->attackerDetails += L"\n";
  result->defenderDetails +=
      FormatCountedTextOf(carrier ? "report_details_interception_hit_points" : "report_details_interception",
                          carrier ? dLoss : static_cast<float>(dLeft), interceptor->name,
                          g_Game->GetCountryName(interceptor->country), static_cast<double>(dLoss), dLeft,
                          attacker->name, g_Game->GetCountryName(attacker->country), otherLoss(missionShip, aLoss));
  result->defenderDetails += L"\n";
  auto progress = [&](const wchar_t* line) {
    if (mission.logProgress) LogLine(line);
  };
  progress(L"Intercepcja w toku, linia 486");

  std::wstring& att = result->attackerDetails;
  std::wstring& def = result->defenderDetails;
  // Each side reads the interception among its air combats, whoever's turn
  // it was, with this interception's details; names are taken before a dead
  // interceptor is gone.
  const int attackerCountry = attacker->country, interceptorCountry = interceptor->country;
  const std::wstring attackerName = attacker->name, interceptorName = interceptor->name;
  // Files both reports, each a heading plus this call's share of the details, then passes the
  // result on, so every branch below files and returns in one step.
  auto fileReports = [&](bool stopped) {
    const std::wstring attackerCountryName = g_Game->GetCountryName(attackerCountry);
    const std::wstring interceptorCountryName = g_Game->GetCountryName(interceptorCountry);
    AirReport(2, attackerCountry,
              FormatTextOf("report_interception_of_own_unit", attackerName, attackerCountryName, interceptorName,
                           interceptorCountryName) +
                  att.substr(std::min(attFrom, att.size())));
    AirReport(2, interceptorCountry,
              FormatTextOf("report_interception_by_own_unit", interceptorName, interceptorCountryName, attackerName,
                           attackerCountryName) +
                  def.substr(std::min(defFrom, def.size())));
    return stopped;
  };
  // The interceptor's death is checked first: a fighter at 0 or below is killed and the call
  // returns false, even when the mission went down in the same roll.
  if (fighter && fighter->strength <= 0) {
    fighter->Kill();
    result->defenderKilled = true;
    Line(def, AirText("report_unit_killed"), L"\n");
    Line(def, AirText("report_details_interception_failed"), L"\n");
    Line(att, AirText("report_details_interception_failed_att"), L"\n");
    progress(L"Intercepcja nieudana, interceptor zdechl");
    return fileReports(false);
  }
  // The mission is marked killed and its texts say so, but no kill is made here; what becomes of
  // the unit is left to the mission's owner.
  if (mission.down()) {
    result->interceptionSucceeded = true;
    result->attackerKilled = true;
    Line(att, AirText("report_unit_killed"), L"\n");
    Line(att, AirText("report_details_interception_succeeded_att"), L"\n");
    Line(def, AirText("report_details_interception_succeeded"), L"\n");
    progress(L"Intercepcja udana, ataker zabity");
    return fileReports(true);
  }
  // With both sides still flying, the interception holds only when the mission lost strictly more.
  // Losses of 3 against 2 stop it; 2 against 2 let it through.
  if (aLoss > dLoss) {
    Line(att, AirText("report_details_interception_succeeded_att"), L"\n\n");
    Line(def, AirText("report_details_interception_succeeded"), L"\n\n");
    progress(L"Intercepcja udana, interceptor stracił mniej niż ataker");
    result->interceptionSucceeded = true;
    return fileReports(true);
  }
  Line(def, AirText("report_details_interception_failed"), L"\n\n");
  Line(att, AirText("report_details_interception_failed_att"), L"\n\n");
  progress(L"Intercepcja nieudana, interceptor stracił więcej niż ataker");
  return fileReports(false);
}

// An air unit's mission uses its level plus strength as the column value; level 2 and strength 7
// give 9. A loss comes off strength truncated to whole points, while the table value is returned
// for counting.
bool cJednostkaLotnicza::ResolveInterception(cUnit* interceptor, sCombatResult* result) {
  sInterceptedMission mission;
  mission.unit = this;
  mission.columnValue = level + strength;
  mission.pay = [this](float loss) {
    strength -= static_cast<int>(loss);
    return loss;
  };
  mission.left = [this] { return std::max(0, strength); };
  mission.down = [this] { return strength <= 0; };
  return ResolveMissionInterception(mission, interceptor, result);
}

// One air fight of this unit, as defender, against an attacking air unit or carrier; one die
// decides both losses. The attacker fights one level below its own, a carrier counts as supply 30,
// and only an air attacker spends an action point. A side loses nothing when its
// RollCommanderNoLosses returns true.
void cJednostkaLotnicza::Airfight(sCombatResult* result, cUnit* attacker) {
  if (!g_Game || !result || !attacker) return;
  auto* air = dynamic_cast<cJednostkaLotnicza*>(attacker);
  auto* carrier = dynamic_cast<cJednostkaMorska*>(attacker);
  if (!air && !carrier) {
    LogF(L"WARNING: %s cannot fight %s in the air; only air units and carriers do", attacker->name, name);
    return;
  }
  const int aStrength = air ? air->strength : carrier->hitPoints;
  const int aLevel = (air ? air->level : carrier->GetTechLevel()) - 1;
  const int aSupply = air ? air->supply : 30;
  if (air) air->AddActionPoints(-1);
  result->attackerCountry = attacker->country;
  result->defenderCountry = country;
  result->type = 1;
  LogF(L"%s (strength:%i, level:%i, supply:%i) airfight with %s (strength:%i, level:%i, supply: %i)", attacker->name,
       aStrength, aLevel, SupplyModifier(aSupply), name, strength, level, SupplyModifier(supply));
  // Each side's supply modifier, level and strength, attacker minus defender, then clamped. An
  // attacker with modifier 1, level 2 after the minus one and strength 6 against a defender with
  // 0, 2 and 4 gives 9 - 6 = 3.
  const int column = std::clamp(
      SupplyModifier(aSupply) + aLevel + aStrength - SupplyModifier(supply) - level - strength, -4, 4);
  const int die = RandomInt(1, 6);
  // Table values are truncated to whole points for both sides.
  int aLoss = static_cast<int>(TableB(die, column));
  if (air && air->RollCommanderNoLosses()) aLoss = 0;
  int dLoss = static_cast<int>(TableA(die, column));
  if (RollCommanderNoLosses()) dLoss = 0;
  g_Game->relations.ChangeLosses(attacker->country, country, static_cast<float>(dLoss));
  g_Game->relations.ChangeLosses(country, attacker->country, static_cast<float>(aLoss));
  LogF(L"Column = %+i, D6=%i, att losses=%i, def losses=%i", column, die, aLoss, dLoss);

  bool attackerDown = false;
  if (air) {
    air->strength -= aLoss;
    attackerDown = air->strength <= 0;
  } else {
    carrier->AddHitPoints(static_cast<float>(-aLoss));
    // A carrier is down below 1 hit point; an air unit is down at strength 0 or below.
    attackerDown = carrier->hitPoints < 1;
  }
  if (attackerDown) {
    result->attackerDetails += AirText("report_unit_killed");
    result->attackerKilled = true;
  }
  (air ? result->attackerLosses : result->attackerHitPoints) += static_cast<float>(aLoss);
  if (!air) result->attackerInHitPoints = true;
  result->attackerLossesText += FormatCountedTextOf(
      air ? "report_looses_air_fight" : "report_looses_air_fight_hit_points", aLoss, static_cast<double>(aLoss));
  result->attackerLossesText += L"\n";
  // This unit may die below: what the texts need is taken now.
  const std::wstring defenderName = name;
  const std::wstring defenderCountryName = g_Game->GetCountryName(country);
  const int defenderCountry = country;
  result->defenderDetails += FormatTextOf("report_air_fight", GetUnitTypeText(type), defenderName, defenderCountryName,
                                      static_cast<double>(GetEffectiveStrengthPoints()), static_cast<double>(dLoss));
  result->defenderDetails += L"\n";
  // Strength may fall below 0 here; the check at the end kills at 0 or below.
  strength -= dLoss;
  result->defenderLosses += static_cast<float>(dLoss);
  result->defenderLossesText += FormatTextOf("report_looses_air_fight", static_cast<double>(dLoss));
  result->defenderLossesText += L"\n";

  const std::wstring attackerCountryName = g_Game->GetCountryName(attacker->country);
  // Both reports are filed before this unit can be killed, and the defender's report uses the name
  // and country taken above.
  AirReport(2, attacker->country,
            text::Format(L"Air combat\n\n%s attacked %s (%s).\n\nAttacker losses: %.2f\nDefender losses: %.2f",
                         attacker->name, defenderName, defenderCountryName, static_cast<double>(aLoss),
                         static_cast<double>(dLoss)));
  AirReport(3, defenderCountry,
            text::Format(L"Air combar\n\n%s was attacked by %s (%s).\n\nAttacker losses: %.2f\nDefender losses: %.2f",
                         defenderName, attacker->name, attackerCountryName, static_cast<double>(aLoss),
                         static_cast<double>(dLoss)));
  if (strength <= 0) {
    Kill();  // nothing of this unit is touched from here on
    result->defenderDetails += AirText("report_unit_killed");
    result->defenderKilled = true;
  }
  result->defenderDetails += L"\n\n";
}

void cJednostkaLotnicza::TakeBombardment(sCombatResult* result, cUnit* attacker, sHex*) {
  // Only a carrier's strike meets an air unit in the air; other strikes pass it by.
  if (attacker && attacker->type == UNIT_AIRCRAFT_CARRIER) Airfight(result, attacker);
}

// Reconnoitres the hex area around a map hex. An action point is spent and recon is marked done
// before any interception, so both are charged even when the flight is stopped. Returns false when
// refused or intercepted, true when the area was searched.
bool cJednostkaLotnicza::ReconHex(int column, int row, sCombatResult* result) {
  cMap* map = g_Game ? g_Game->map : nullptr;
  if (!map || !result || !map->IsInside(column, row)) return false;
  AddActionPoints(-1);
  reconDone = true;
  cJednostkaLotnicza* interceptor = map->GetHex(column, row)->FindInterceptor(country);
  if (interceptor && ResolveInterception(interceptor, result)) return false;
  if (IsVisible()) PlayActionSound(SFX_AIR_RECON);
  result->type = 5;
  const cCountry* own = GetCountry();
  // The radius is the country's aircraft tech level; a unit without a country searches only the
  // target hex.
  const int r = own ? own->GetTechLevel(kAircraftTechField) : 0;
  cCountry* finder = GetCountry();
  // The computer flies its reconnaissance on the worker thread while the
  // map is drawn: what it reveals changes under the lock.
  cGameLockGuard lock(__FILE__, __LINE__);
  // The bounding square is clipped to the map and HexDistance trims it to the radius. Radius 2 at
  // column 0 scans x from 0 to 2 only.
  for (int y = std::max(0, row - r); y <= std::min(map->GetHeight() - 1, row + r); ++y) {
    for (int x = std::max(0, column - r); x <= std::min(map->GetWidth() - 1, column + r); ++x) {
      if (HexDistance(column, row, x, y) > r) continue;
      cJednostka* u = map->GetHex(x, y)->unit;
      // Units at visibility 5 or 6 are left as they are and not listed. Any other unit is raised
      // to at least 3 and added to the finder's discovered units.
      if (!u || u->visibility == 5 || u->visibility == 6) continue;
      if (u->visibility < 3) u->visibility = 3;
      if (finder) finder->discoveredUnits.push_back(u);
    }
  }
  return true;
}

// Reconnoitres one sea node; ids start at 1, so 0 or below is refused before the sea graph is
// asked. Costs, interception and result are handled as in ReconHex.
bool cJednostkaLotnicza::ReconSeaNode(int seaNodeId, sCombatResult* result) {
  if (!g_Game || !result || seaNodeId <= 0) return false;
  sWezelGrafuMorz* node = g_Game->seaGraph.GetNode(seaNodeId);
  if (!node) {
    LogF(L"WARNING: %s cannot reconnoitre sea node %i, which the sea graph does not hold", name, seaNodeId);
    return false;
  }
  AddActionPoints(-1);
  reconDone = true;
  cUnit* interceptor = node->FindInterceptor(country);
  if (interceptor && ResolveInterception(interceptor, result)) return false;
  if (IsVisible()) PlayActionSound(SFX_AIR_RECON);
  result->type = 5;
  cGameLockGuard lock(__FILE__, __LINE__);
  // The flight looks into ports too, for this count only.
  cSeaGraph::portRestriction.store(false);
  node->CalculateNavalVisibility(true);
  cSeaGraph::portRestriction.store(true);
  return true;
}

// Destroys every unit but this one on controlled hexes within the rules' radius and strikes each
// city there once. It then raises the unrest of each country controlling a hit hex, and by a
// second rules value the unrest of their allies outside that set, and finally spends one of the
// own country's bombs. Every line of the strike goes into the defender's loss text.
void cJednostkaLotnicza::NuclearStrike(sHex* target, sCombatResult* result) {
  cMap* map = g_Game ? g_Game->map : nullptr;
  if (!map || !target || !result) return;
  if (IsVisible()) PlayActionSound(SFX_NUCLEAR_ATTACK);
  result->type = 4;
  result->attackerCountry = country;
  result->defenderCountry = target->controller;
  const sRulesConstants& rules = Rules();
  const int radius = rules.Int(175);
  const int tx = target->x, ty = target->y;
  std::set<int> hitCountries;
  std::vector<cCity*> hitCities;
  std::wstring& text = result->defenderLossesText;
  bool anyUnit = false;
  for (int y = std::max(0, ty - radius); y <= std::min(map->GetHeight() - 1, ty + radius); ++y) {
    for (int x = std::max(0, tx - radius); x <= std::min(map->GetWidth() - 1, tx + radius); ++x) {
      if (HexDistance(tx, ty, x, y) > radius) continue;
      sHex& hex = *map->GetHex(x, y);
      // Hexes no country controls are skipped whole, so their units and cities are not struck.
      if (hex.controller == 0) continue;
      hitCountries.insert(hex.controller);
      // This unit is spared even when it stands within the radius.
      if (cJednostka* u = hex.unit; u && u != this) {
        if (!anyUnit) Line(text, AirText("report_nuclear_affected_units"), L"\n");
        anyUnit = true;
        text += text::Format(L" %s (%s)\n", u->name, g_Game->GetCountryName(u->country));
        // The strike's loss is the strength of what it destroyed.
        result->defenderLosses += std::max(0.0f, u->GetStrengthPoints());
        result->defenderKilled = true;
        u->Kill();
      }
      // A city met on more than one hex is struck once; the list keeps the order in which cities
      // were first met.
      if (hex.city && std::find(hitCities.begin(), hitCities.end(), hex.city) == hitCities.end())
        hitCities.push_back(hex.city);
    }
  }
  if (!hitCities.empty()) {
    Line(text, AirText("report_nuclear_affected_cities"), L"\n");
    for (cCity* city : hitCities) {
      // Each city is struck with a fresh result whose defender is -1. Only its loss text, hit
      // points and killed flag are carried into the strike's result.
      sCombatResult scratch;
      scratch.attackerCountry = country;
      scratch.defenderCountry = -1;
      city->SufferNuclearStrike(&scratch);
      text += scratch.defenderLossesText;
      result->defenderHitPoints += scratch.defenderHitPoints;
      if (scratch.defenderKilled) result->defenderKilled = true;
    }
  }
  // Rules row 124: column 2 is the unrest added to countries hit directly, column 3 the unrest
  // added to their allies.
  const float direct = rules.Float(124, 2), allied = rules.Float(124, 3);
  text += FormatTextOf("report_nuclear_social_unrest_results_direct", static_cast<double>(direct));
  text += L"\n";
  std::set<int> allies;
  {
    cGameLockGuard lock(__FILE__, __LINE__);
    for (int id : hitCountries) {
      cCountry* c = g_Game->GetCountry(id);
      if (!c) continue;
      // Unrest stays within 0..100, so 95 plus a direct value of 10 becomes 100.
      c->socialUnrest = std::clamp(c->socialUnrest + direct, 0.0f, 100.0f);
      text += text::Format(L" %s\n", c->name);
      for (cCountry* other : g_Game->countries) {
        // Only countries not hit themselves are collected, and the set means each gets the allied
        // raise once even when it is allied with several hit countries.
        if (other && !hitCountries.count(other->id) && c->IsAlliedWith(other->id)) allies.insert(other->id);
      }
    }
    if (!allies.empty()) {
      text += FormatTextOf("report_nuclear_social_unrest_results_allies", static_cast<double>(allied));
      text += L"\n";
      for (int id : allies) {
        cCountry* c = g_Game->GetCountry(id);
        c->socialUnrest = std::clamp(c->socialUnrest + allied, 0.0f, 100.0f);
        text += text::Format(L" %s\n", c->name);
      }
    }
  }
  text += L"\n";
  // A bomb is spent after the strike is resolved, and only when this unit's country is found.
  if (cCountry* own = GetCountry()) own->ChangeNuclearBombs(-1);
}
