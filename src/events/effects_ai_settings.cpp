// What an option tells a country's computer opponent: where to invade or
// not to attack, what to garrison, patrol and press, what to buy and
// research, and how to weigh attacks and fronts. The opponent reads these
// settings on its next turn.
#include <algorithm>
#include <iterator>
#include <string_view>

#include "events/event_effects.h"
#include "events/event_records.h"
#include "shell/console_log.h"
#include "world/city.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"

namespace {

// The entry of a table that argument 1 names, counted from `base`; null,
// logged, outside the table, so no write reaches a neighbouring field.
template <size_t N>
int32_t* TableEntry(const sEventEffect& e, int32_t (&table)[N], int base) {
  int k = 0;
  if (!IntArgument(e, 1, k)) return nullptr;
  const int64_t index = int64_t{k} - base;
  if (index >= 0 && index < static_cast<int64_t>(N)) return &table[index];
  LogF(L"ERROR: %s at line %i: index %i is not %i to %i; the effect is skipped", e.method, e.line, k, base,
       base + static_cast<int>(N) - 1);
  return nullptr;
}

// Argument 2 into the table entry that argument 1 names.
template <size_t N>
void SetTableEntry(const sEventEffect& e, int32_t (&table)[N], int base) {
  int v = 0;
  int32_t* entry = TableEntry(e, table, base);
  if (entry && IntArgument(e, 2, v)) *entry = v;
}

// Arguments 1 to 3 into a table of three, all or nothing.
void SetThree(const sEventEffect& e, int32_t (&table)[3]) {
  int v[3] = {};
  for (int i = 0; i < 3; ++i) {
    if (!IntArgument(e, i + 1, v[i])) return;
  }
  std::copy(v, v + 3, table);
}

// The city on the hex of arguments 1 and 2; null for none or off the map.
cCity* CityArgument(const sEventEffect& e) {
  sHex* hex = HexArgument(e, 1, 2);
  return hex ? hex->city : nullptr;
}

void AddCityOnce(std::list<cCity*>& list, cCity* city) {
  if (city && std::find(list.begin(), list.end(), city) == list.end()) list.push_back(city);
}

void AddObligatoryInvasionPort(const sEventEffect& e, sCountryAISettings& ai) {
  int first = 0;
  sHex* hex = HexArgument(e, 1, 2);
  if (!hex || !IntArgument(e, 3, first)) return;
  // The saved settings must load again, and their loader takes ports only.
  if (!hex->city || !hex->city->IsPort()) {
    LogF(L"ERROR: %s at line %i: hex (%i,%i) holds no port city; nothing is added", e.method, e.line, hex->x,
         hex->y);
    return;
  }
  if (first != 0) ai.ObligatorySeaInvasionTargets.push_front(hex->city);
  else ai.ObligatorySeaInvasionTargets.push_back(hex->city);
}

void AddSeaZoneToPatrol(const sEventEffect& e, sCountryAISettings& ai) {
  int zone = 0, value = 0;
  if (!SeaZoneArgument(e, 1) || !IntArgument(e, 1, zone) || !IntArgument(e, 2, value)) return;
  for (auto& [id, patrolValue] : ai.SeaZonesToPatrol) {
    if (id == zone) {
      patrolValue = value;
      return;
    }
  }
  ai.SeaZonesToPatrol.emplace_back(zone, value);
}

void RemoveSeaZoneFromPatrol(const sEventEffect& e, sCountryAISettings& ai) {
  int zone = 0;
  if (!IntArgument(e, 1, zone)) return;
  auto& list = ai.SeaZonesToPatrol;
  const auto it = std::find_if(list.begin(), list.end(), [zone](const auto& p) { return p.first == zone; });
  if (it != list.end()) list.erase(it);
}

// Every country's carrier priorities, the players' too.
void SetCarrierPrioritiesOfAll(const sEventEffect& e) {
  int32_t p[9] = {};
  for (int i = 0; i < 9; ++i) {
    if (!IntArgument(e, i, p[i])) return;
  }
  for (cCountry* c : g_Game->countries) std::copy(p, p + 9, c->aiSettings.CarrierTargetsPriorities);
}

// One effect on the settings of country c (argument 0); false when `m` is
// none of this family's.
bool RunSettingsEffect(std::wstring_view m, const sEventEffect& e) {
  static constexpr std::wstring_view kMethods[] = {
      L"AI.AddInvasionTarget", L"AI.RemoveInvasionTarget", L"AI.SetMakesSeaInvasionsParameter",
      L"AI.SetMaxNumberOfFrontsForSeaInvasion", L"AI.AddPortForObligatoryInvasion",
      L"AI.RemovePortForObligatoryInvasion", L"AI.TransportUnitsToFrontsBySea", L"AI.AddDoNotAttackCity",
      L"AI.RemoveDoNotAttackCity", L"AI.AddExtraCityToGarrison", L"AI.AddSeaZoneToPatrolList",
      L"AI.RemoveSeaZoneFromPatrolList", L"AI.AddCountryToPress", L"AI.SetDesiredStrategicMovementPoints",
      L"AI.SetDesiredTechLevel", L"AI.SetFortLevelToHoldAtAllCost", L"AI.SetMultipleSideAttackPreferences",
      L"AI.SetOneSideAttackPreferences", L"Country.NewUnitPurchasePreferences", L"Country.SetMaxSafeMoveCost",
      L"Country.SetDesiredLandForcesStructure", L"Country.SetMinRatioToPatchFront",
      L"Country.SetMaxUnitCountOnFront", L"Country.SetMaxCoveringUnitDistance",
      L"Country.ChangeAICarrierTargetsPriorities"};
  if (std::find(std::begin(kMethods), std::end(kMethods), m) == std::end(kMethods)) return false;
  cCountry* country = CountryArgument(e, 0);
  if (!country) return true;
  sCountryAISettings& ai = country->aiSettings;
  int x = 0, y = 0, v = 0;

  if (m == L"AI.AddInvasionTarget") {
    int strength = 0;
    if (IntArgument(e, 1, x) && IntArgument(e, 2, y) && IntArgument(e, 3, strength))
      ai.CurrentTargets.push_back(sAiTarget{x, y, strength});
  } else if (m == L"AI.RemoveInvasionTarget") {
    // Whatever strength each asked for.
    if (IntArgument(e, 1, x) && IntArgument(e, 2, y))
      ai.CurrentTargets.remove_if([x, y](const sAiTarget& t) { return t.x == x && t.y == y; });
  } else if (m == L"AI.SetMakesSeaInvasionsParameter") {
    ai.MakesSeaInvasions = e.param[1] != 0.0;
  } else if (m == L"AI.SetMaxNumberOfFrontsForSeaInvasion") {
    IntArgument(e, 1, ai.MaxNumberOfFrontsForSeaInvasion);
  } else if (m == L"AI.AddPortForObligatoryInvasion") {
    AddObligatoryInvasionPort(e, ai);
  } else if (m == L"AI.RemovePortForObligatoryInvasion") {
    if (cCity* city = CityArgument(e)) ai.ObligatorySeaInvasionTargets.remove(city);
  } else if (m == L"AI.TransportUnitsToFrontsBySea") {
    ai.TransportsUnitsToFrontsBySea = e.param[1] != 0.0;
  } else if (m == L"AI.AddDoNotAttackCity") {
    AddCityOnce(ai.DoNotAttackCities, CityArgument(e));
  } else if (m == L"AI.RemoveDoNotAttackCity") {
    if (IntArgument(e, 1, x) && IntArgument(e, 2, y)) country->RemoveDoNotAttackCity(x, y);
  } else if (m == L"AI.AddExtraCityToGarrison") {
    AddCityOnce(ai.ExtraCitiesToGarrison, CityArgument(e));
  } else if (m == L"AI.AddSeaZoneToPatrolList") {
    AddSeaZoneToPatrol(e, ai);
  } else if (m == L"AI.RemoveSeaZoneFromPatrolList") {
    RemoveSeaZoneFromPatrol(e, ai);
  } else if (m == L"AI.AddCountryToPress") {
    // The same country may be listed twice: each entry is pressed.
    if (CountryArgument(e, 1) && IntArgument(e, 1, v)) ai.CountriesToPress.push_back(v);
  } else if (m == L"AI.SetDesiredStrategicMovementPoints") {
    IntArgument(e, 1, ai.DesiredStrategicMovementPoints);
  } else if (m == L"AI.SetDesiredTechLevel") {
    SetTableEntry(e, ai.DesiredTechLevels, 0);
  } else if (m == L"AI.SetFortLevelToHoldAtAllCost") {
    IntArgument(e, 1, ai.FortLevelToHoldAtAllCost);
  } else if (m == L"AI.SetMultipleSideAttackPreferences") {
    SetThree(e, ai.MultipleSideAttackPreferences);
  } else if (m == L"AI.SetOneSideAttackPreferences") {
    SetThree(e, ai.OneSideAttackPreferences);
  } else if (m == L"Country.NewUnitPurchasePreferences") {
    SetTableEntry(e, ai.NewUnitPurchasePreferences, 1);
  } else if (m == L"Country.SetMaxSafeMoveCost") {
    IntArgument(e, 1, ai.MaxSafeMoveCost);
  } else if (m == L"Country.SetDesiredLandForcesStructure") {
    SetTableEntry(e, ai.DesiredLandForcesStructure, 1);
  } else if (m == L"Country.SetMinRatioToPatchFront") {
    FloatArgument(e, 1, ai.MinRatioToPatchFront);
  } else if (m == L"Country.SetMaxUnitCountOnFront") {
    IntArgument(e, 1, ai.MaxUnitCountOnFront);
  } else if (m == L"Country.SetMaxCoveringUnitDistance") {
    IntArgument(e, 1, ai.MaxCoveringUnitDistance);
  } else if (m == L"Country.ChangeAICarrierTargetsPriorities") {
    // Scenarios were tuned with this "Change" assigning, so it assigns.
    SetTableEntry(e, ai.CarrierTargetsPriorities, 1);
  }
  return true;
}

}  // namespace

bool ExecuteAISettingsEffect(const sEventEffect& effect) {
  const std::wstring_view method = effect.method;
  if (method == L"Country.SetAICarrierTargetsPriorities") {
    if (g_Game) SetCarrierPrioritiesOfAll(effect);
    return true;
  }
  return RunSettingsEffect(method, effect);
}
