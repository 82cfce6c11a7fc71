// What falls from the air on the ground: a land unit under an air or ship
// strike, a city under strategic bombing or a nuclear bomb, and a port under
// a nuclear bomb, each writing the combat result and the turn reports.
#include <algorithm>
#include <string>
#include <vector>

#include "shell/console_log.h"
#include "shell/helpers.h"
#include "shell/text_base.h"
#include "shell/warnings_given.h"
#include "units/air_unit.h"
#include "units/fleet.h"
#include "units/land_unit.h"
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

// Looks up a report or log line in the text base by its key and returns the wide-character text.
const wchar_t* BombText(const char* key) { return TextBase().GetText(key); }

// A field of a per-level or per-code table; 0 (warned once) for an index
// the table has no field for.
float TableField(const sRulesConstants& rules, int row, int field, int lastField, const wchar_t* what) {
  // Valid fields run from 1 to lastField. A bad index only weakens the product it feeds, because
  // the caller multiplies by 0; it does not stop the caller.
  if (field < 1 || field > lastField) {
    WarnOnce(text::Format(L"no %s factor for index %d (consts.csv row %d); it counts as 0", what, field, row));
    return 0.0f;
  }
  return rules.Float(row, field);
}

// Reports for country id 0 or below are dropped, so a strike on an unowned target files nothing
// for that side.
void FileReport(int type, int countryId, const std::wstring& text) {
  if (!g_Game || !g_Game->reportManager || countryId <= 0) return;
  sReport r;
  r.type = type;
  r.country = countryId;
  r.text = text;
  g_Game->reportManager->AddReport(r);
}

}  // namespace

// Only air units and ships may bombard. Any other attacker returns before result is touched.
void cJednostkaLadowa::TakeBombardment(sCombatResult* result, cUnit* attacker, sHex* hex) {
  if (!g_Game || !result || !attacker) return;
  auto* air = dynamic_cast<cJednostkaLotnicza*>(attacker);
  auto* ship = dynamic_cast<cJednostkaMorska*>(attacker);
  if (!air && !ship) {
    LogF(L"WARNING: %s cannot bombard %s; only air units and ships do", attacker->name, name);
    return;
  }
  cMap* map = g_Game->map;
  // With no hex given, the unit's own map position is used, but only if it lies on the map.
  if (!hex && map && map->IsInside(x, y)) hex = map->GetHex(x, y);
  if (!hex) {
    LogF(L"WARNING: %s is bombed off the map; nothing happens", name);
    return;
  }
  LogF(L"%s is bombed by %s", name, attacker->name);
  const sRulesConstants& ar = attacker->Rules();
  const sRulesConstants& dr = Rules();

  float s = 0.0f;
  if (air) {
    // Row 14, field 2 is the full strength a tactical bomber is measured against. For example,
    // strength 6 against 8 gives s = 0.75.
    const int full = ar.Int(14, 2);
    if (full > 0) s = static_cast<float>(air->strength) / static_cast<float>(full);
    else WarnOnce(L"consts.csv row 14 gives tactical bombers no strength; a bombing strength ratio counts as 0");
  } else if (ship->maxHitPoints > 0) {
    s = static_cast<float>(ship->hitPoints) / static_cast<float>(ship->maxHitPoints);
  } else {
    WarnOnce(text::Format(L"ship %s has no maximum hit points; its strength ratio counts as 0", ship->name));
  }
  // A ship uses its tech level where an air unit uses its level. Levels 1 to 5 map to fields 1 to
  // 5 of row 58.
  const float levelFactor = TableField(ar, 58, air ? air->level : ship->GetTechLevel(), 5, L"bombardment level");
  // A ship is always looked up at supply 30, since only air units carry a supply value.
  const float supply = static_cast<float>(ar.SupplyBand(sRulesConstants::eSupplyTable::D, air ? air->supply : 30));
  // Terrain values start at 0 and table fields at 1, hence the +1. Terrains 0 to 7 use fields 1 to
  // 8.
  const float terrain = TableField(dr, 57, static_cast<int>(hex->terrain) + 1, 8, L"bombardment terrain");
  const float weather = TableField(dr, 59, hex->weather + 1, 3, L"bombardment weather");
  // Field 9 of row 57, just past the terrain fields, is the city factor. Without a city the factor
  // is 100, which leaves the product unchanged.
  const float city = hex->city ? dr.Float(57, 9) : 100.0f;
  // Each fort point takes the row 60 value off 100 percent.
  float fort = 100.0f - dr.Float(60) * static_cast<float>(hex->fort);
  if (fort <= 0.0f) {
    // A fort the table cannot weaken that far: the bombing goes on as if the
    // fort took everything.
    LogLine(text::Format(BombText("error:_fort_in_hex_(%i,%i)_is_%i_which_exceeds_max._allowed_value!"),
                         static_cast<int>(hex->x), static_cast<int>(hex->y), static_cast<int>(hex->fort)));
    fort = 0.0f;
  }
  // Each point of entrenchment takes the row 144 value off 100 percent.
  const float entrench = 100.0f - dr.Float(144) * static_cast<float>(entrenchment);
  result->type = 2;
  result->attackerCountry = attacker->country;
  result->defenderCountry = country;
  LogF(L"Modifiers: Strength(%.1f) Level(%.0f) Supply(%.0f) Terrain(%.0f) Weather(%.0f) City(%.0f) Fort(%.0f) "
       L"Enforcement(%.0f)",
       100.0f * s, levelFactor, supply, terrain, weather, city, fort, entrench);
  // Each factor is a percent, divided by 100. For example, s = 0.5 with terrain 80 and all other
  // factors 100 gives 100 × 0.5 × 0.8 = 40.
  float e = 100.0f * s * levelFactor / 100.0f * supply / 100.0f * terrain / 100.0f * weather / 100.0f * city / 100.0f *
            fort / 100.0f * entrench / 100.0f;
  // The floor of 1 means even a fully shielded target still takes a loss scaled from at least 1.
  if (e < 1.0f) e = 1.0f;
  LogF(L"Attack effectiveness = %.1f", e);

  const int dieA = RandomInt(1, 6);
  const int dieD = RandomInt(1, 6);
  const sRulesConstants& game = g_Game->rules;
  // The defender's die picks field 2 to 7 of row 61. That value is scaled by effectiveness, so
  // with a table value of 3 and e = 40 the loss is 1.2.
  float loss = game.Float(61, dieD + 1) * e / 100.0f;
  if (air && air->RollCommanderDoubleDamage()) loss *= 2.0f;
  // The first country is the one that inflicts the loss. The attacker's own loss further down is
  // recorded the other way round.
  g_Game->relations.ChangeLosses(attacker->country, country, loss);
  LogF(L"Obronca: D6=%i Straty=%.2f", dieD, loss);

  // Every full 20 points of strength below 100 costs the defender one level. For example, strength
  // 45 gives penalty 55/20 = 2, and level 3 then reads column 1.
  const int penalty = (100 - strength) / 20;
  const int column = std::clamp(level - penalty, 1, 5);
  LogF(L"Wyznaczenie kolumny. Poziom obroncy(%i)-Kara(%i) = KOLUMNA %i", level, penalty, column);
  // The attacker's die picks a row from 62 to 67, and the column picks field 2 to 6.
  int h = game.Int(61 + dieA, column + 1);
  if (air && air->RollCommanderNoLosses()) h = 0;
  LogF(L"Atakujacy: D6=%i, stracone pkty siły = %i", dieA, h);

  bool attackerDown = false;
  float left = 0.0f;
  if (air) {
    air->strength -= h;
    attackerDown = air->strength <= 0;
    left = air->GetStrengthPoints();
  } else {
    ship->AddHitPoints(static_cast<float>(-h));
    attackerDown = ship->hitPoints <= 0;
    left = static_cast<float>(ship->hitPoints);
  }
  if (attackerDown) result->attackerKilled = true;
  // Clamped only for the report text; the unit keeps its negative value.
  if (left < 0.0f) left = 0.0f;
  // A ship pays in hit points and is told so.
  (air ? result->attackerLosses : result->attackerHitPoints) += static_cast<float>(h);
  if (!air) result->attackerInHitPoints = true;
  result->attackerLossesText += FormatCountedTextOf(
      air ? "report_looses_bombardment" : "report_looses_bombardment_hit_points", h, static_cast<double>(h));
  result->attackerLossesText += L"\n";
  g_Game->relations.ChangeLosses(country, attacker->country, static_cast<float>(h));

  std::wstring& att = result->attackerDetails;
  att += FormatCountedTextOf(
      air ? "report_bombardment_land_unit_attacker" : "report_bombardment_land_unit_attacker_hit_points", left,
      GetUnitTypeText(attacker->type), attacker->name, static_cast<double>(left), h);
  att += L"\n";
  att += FormatTextOf("report_bombardment_land_unit_attacker_parameters", 100.0 * s, static_cast<double>(levelFactor),
                   static_cast<double>(supply));
  if (attackerDown) {
    att += L"\n";
    att += BombText("report_unit_killed");
  }
  att += L"\n\n";

  const float maxPoints = GetMaxStrengthPoints();
  int lost = 0;
  // The loss in strength points becomes a percent of the unit's maximum, truncated. For example, a
  // loss of 1.2 with a maximum of 10 gives 12.
  if (maxPoints > 0.0f) lost = static_cast<int>(loss * 100.0f / maxPoints);
  else WarnOnce(text::Format(L"unit type %d has no strength points; a bombing takes no percent from it", type));
  AddStrength(-lost);

  // The unit may die below: everything the reports need is taken now.
  const int defenderCountry = country;
  const std::wstring defenderName = name;
  const std::wstring defenderCountryName = g_Game->GetCountryName(country);
  std::wstring& def = result->defenderDetails;
  def += FormatTextOf("report_bombardment_land_unit", GetUnitTypeText(type), defenderName, defenderCountryName,
                   static_cast<double>(GetStrengthPoints()), static_cast<double>(loss));
  def += L"\n";
  def += FormatTextOf("report_bombardment_land_unit_parameters", static_cast<double>(terrain), static_cast<double>(city),
                   static_cast<double>(fort), static_cast<double>(weather), static_cast<double>(entrench));
  const std::wstring header = text::Format(L"\n%s (%s) bombed %s (%s) on hex (%d, %d)\n\n", attacker->name,
                                           g_Game->GetCountryName(attacker->country), defenderName, defenderCountryName,
                                           static_cast<int>(hex->x), static_cast<int>(hex->y));
  // Anything under 0.1 strength points counts as destroyed.
  if (GetStrengthPoints() < 0.1f) {
    Kill();  // nothing of this unit is touched from here on
    def += BombText("report_unit_killed");
    result->defenderKilled = true;
    LogLine(L"Defender killed");
  }
  def += L"\n\n";
  // The strength points its line names, not the percent they took.
  result->defenderLosses += loss;
  result->defenderLossesText += FormatTextOf("report_looses_bombardment", static_cast<double>(loss));
  result->defenderLossesText += L"\n";
  // The header and both detail texts were built before Kill, so neither report reads the dead
  // unit.
  FileReport(8, attacker->country, header + result->attackerDetails);
  FileReport(8, defenderCountry, header + result->defenderDetails);
  LogLine(L"Bombowanie skonczone");
}

void cCity::SufferStrategicBombardment(sCombatResult* result, cUnit* attacker, sHex* hex) {
  if (!g_Game || !result || !attacker) return;
  auto* air = dynamic_cast<cJednostkaLotnicza*>(attacker);
  auto* ship = dynamic_cast<cJednostkaMorska*>(attacker);
  if (!air && !ship) {
    LogF(L"WARNING: %s cannot bomb the city %s; only air units and ships do", attacker->name, name);
    return;
  }
  const sRulesConstants& ar = attacker->Rules();
  int base = 0, level = 0;
  if (air) {
    const int full = ar.Int(14, 3);
    // This is integer division, so strength 7 against a full value of 4 gives base 1.
    if (full > 0) base = air->strength / full;
    else WarnOnce(L"consts.csv row 14 gives strategic bombers no strength; a city bombing has base 0");
    level = air->level;
  } else {
    if (ship->maxHitPoints > 0) base = ship->hitPoints / ship->maxHitPoints;
    level = ship->GetTechLevel();
  }
  // A level outside 1 to 5 zeroes the base, but the level is still clamped so the table lookup
  // stays in range.
  if (level < 1 || level > 5) {
    WarnOnce(text::Format(L"no strategic bombing value for level %d; the city loses nothing", level));
    base = 0;
  }
  const int loss = TakeBombardmentLoss(base, std::clamp(level, 1, 5) - 1, ar);

  // The hex position and controller are preferred. Without a hex, the city's own position and
  // controller are used.
  const int cx = hex ? hex->x : x, cy = hex ? hex->y : y;
  const int defenderId = hex ? hex->controller : GetControllerId();
  const cCountry* defender = g_Game->GetCountry(defenderId);
  // The ratio is -1 when the controlling id names no country, and BombardmentColumn receives it as
  // given.
  const float ratio = defender ? defender->GetAirSuperiorityRatio(cx, cy) : -1.0f;
  const int column = BombardmentColumn(ratio, level, defender ? defender->GetTechLevel(0) : 0);
  const int die = RandomInt(1, 6);
  // The die picks a row from 41 to 46, and the column is shifted to field column + 6.
  const int k = ar.Int(40 + die, column + 6);

  // This is computed before the loss is applied, because the attacker report names what is left.
  int left = (air ? air->strength : ship->hitPoints) - k;
  if (left < 0) left = 0;
  result->attackerDetails +=
      FormatCountedTextOf(air ? "report_bombardment_city_attacker" : "report_bombardment_city_attacker_hit_points",
                          left, name, GetUnitTypeText(attacker->type), attacker->name, left, k);
  const std::wstring defenderName = g_Game->GetCountryName(defenderId);
  result->defenderDetails +=
      FormatTextOf("report_bombardment_city", name, defenderName, static_cast<double>(productionPoints), loss);
  result->defenderDetails += L"\n\n";
  // The flag is set only when production was actually lost.
  if (loss > 0) result->cityAffected = true;

  bool down = false;
  if (air) {
    air->strength -= k;
    down = air->strength <= 0;
  } else {
    ship->AddHitPoints(static_cast<float>(-k));
    down = ship->hitPoints <= 0;
  }
  if (down) {
    result->attackerDetails += BombText("report_unit_killed");
    result->attackerDetails += L"\n";
    result->attackerKilled = true;
  }
  result->attackerLossesText +=
      FormatCountedTextOf(air ? "report_looses_city_bombardment" : "report_looses_city_bombardment_hit_points", k, k);
  result->attackerLossesText += L"\n";
  (air ? result->attackerLosses : result->attackerHitPoints) += static_cast<float>(k);
  if (!air) result->attackerInHitPoints = true;
  result->attackerDetails += L"\n\n";
  result->type = 2;
  result->defenderCountry = defenderId;
  result->attackerCountry = attacker->country;
  const std::wstring attackerName = g_Game->GetCountryName(attacker->country);
  // The defender's report goes to the hex or city controller, not to the city's owner.
  FileReport(13, defenderId,
             text::Format(L"Strategic bombardment\n\nCity %s (%d, %d) was attacked by %s (%s) and lost %d PP", name, cx,
                          cy, attacker->name, attackerName, loss));
  FileReport(12, attacker->country,
             text::Format(L"Strategic bombardment\n\nAttacked city %s (%d, %d) controlled by %s with %s. City lost %d PP",
                          name, cx, cy, defenderName, attacker->name, loss));
}

void cCity::SufferNuclearStrike(sCombatResult* result) {
  if (!g_Game || !result) return;
  const cCountry* attacker = g_Game->GetCountry(result->attackerCountry);
  // The attacking country's rules apply when that country exists; otherwise the game-wide rules
  // do.
  TakeNuclearStrike(attacker ? attacker->rules : g_Game->rules, result->defenderLossesText);
  if (IsPort()) {
    cMap* map = g_Game->map;
    const sHex* h = map && map->IsInside(x, y) ? map->GetHex(x, y) : nullptr;
    // A markerSeaNode of 0 means the hex has no sea node.
    sWezelGrafuMorz* node = h && h->markerSeaNode != 0 ? g_Game->seaGraph.GetNode(h->markerSeaNode) : nullptr;
    // Only a port node takes the strike. A sea-zone node at the same hex is left alone.
    if (node && !node->isSeaZone) node->SufferNuclearStrike(result);
  }
  result->defenderLossesText += L"\n";
}

void sWezelGrafuMorz::SufferNuclearStrike(sCombatResult* result) {
  if (!g_Game || !result) return;
  // Any port hit by a nuclear strike is set to size 1, whatever its size was.
  portSize = 1;
  std::wstring& text = result->defenderLossesText;
  text += BombText("report_nuclear_on_port_size_decreased");
  std::list<cFleet*> fleets;
  GetFleets(fleets);
  // Ships are collected first and destroyed only after the loops, so that Destroy never changes a
  // fleet list while it is being walked.
  std::vector<cJednostkaMorska*> hit;
  for (cFleet* f : fleets) {
    for (cJednostkaMorska* ship : f->ships) {
      // Each ship is tested on its own and is hit for rolls of 1 to 49.
      if (RandomInt(1, 100) < 50) hit.push_back(ship);
    }
  }
  if (hit.empty()) {
    text += BombText("report_nuclear_on_port_no_naval_units_destroyed");
  } else {
    // One destroyed ship is enough to mark the defender as killed.
    result->defenderKilled = true;
    text += BombText("report_nuclear_on_port_destroyed_naval_units");
    const std::wstring acting = g_Game->GetCountryName(result->attackerCountry);
    for (cJednostkaMorska* ship : hit) {
      // A ship's fleet goes with its last ship: its name is taken first.
      const std::wstring fleetName = ship->fleet ? ship->fleet->name : std::wstring();
      // The loss report goes to the fleet's country when the ship has a fleet, and to the ship's
      // own country otherwise.
      const int owner = ship->fleet ? ship->fleet->country : ship->country;
      text += text::Format(L" %s - %s (%s)\n", fleetName, ship->name, g_Game->GetCountryName(ship->country));
      // Only remaining hit points count, and a ship already below zero adds none.
      result->defenderHitPoints += static_cast<float>(std::max(0, ship->hitPoints));
      FileReport(33, owner, text::Format(L"%s\n%s;%s;%s\nNuclear hit", ship->name, fleetName, acting, name));
      ship->Destroy(true);
    }
  }
  text += L"\n";
}
