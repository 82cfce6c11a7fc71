// The game queries an event's comparison can read: one resolver per name of
// the operand vocabulary. Every argument is checked against what it indexes
// before it is used; a bad one makes the operand 0 with one log line.
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "events/event_records.h"
#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/helpers.h"
#include "units/air_unit.h"
#include "units/fleet.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "world/city.h"
#include "world/commander.h"
#include "world/country.h"
#include "world/game.h"
#include "world/game_screens.h"
#include "world/hex.h"
#include "world/map.h"
#include "world/sea_graph.h"

namespace {

// The developer's box: the frame of the events' own text boxes.
constexpr int kDeveloperBoxSecondRow = 680;
constexpr int kDeveloperBoxStyle = 21;
constexpr double kDeveloperBoxValue = 666.0;
constexpr const char* kTraceFile = "event_operands";

// The arguments of one operand as its query reads them. Each accessor checks
// one argument; a bad one is logged (naming the operand and its XML line)
// and the accessor answers false or null, so the query gives 0 after exactly
// one line.
class cOperandArgs {
public:
  cOperandArgs(const sEventOperand& operand, const cGame& game) : operand_(operand), game_(game) {}

  const cGame& Game() const { return game_; }

  void Bad(const std::wstring& what) const {
    LogF(L"ERROR: operand %s at line %i: %s; its value is 0", operand_.method, operand_.line, what);
  }

  // Truncated toward zero; a value that is no number or lies outside the int
  // range is refused (converting it would be undefined).
  bool Int(int i, int& out) const {
    const double v = operand_.param[i];
    const double t = std::isfinite(v) ? std::trunc(v) : 0.0;
    if (!std::isfinite(v) || t < static_cast<double>(INT_MIN) || t > static_cast<double>(INT_MAX)) {
      Bad(text::Format(L"param%i (%g) is outside the int range", i, v));
      return false;
    }
    out = static_cast<int>(t);
    return true;
  }

  const cCountry* Country(int i) const {
    int id = 0;
    if (!Int(i, id)) return nullptr;
    const cCountry* c = game_.GetCountry(id);
    if (!c) Bad(text::Format(L"country %i does not exist", id));
    return c;
  }

  int CountryId(int i) const {
    const cCountry* c = Country(i);
    return c ? c->id : 0;
  }

  const sWezelGrafuMorz* SeaNode(int i) const {
    int id = 0;
    if (!Int(i, id)) return nullptr;
    const sWezelGrafuMorz* node = game_.seaGraph.GetNode(id);
    if (!node) Bad(text::Format(L"sea node %i does not exist", id));
    return node;
  }

  // The hex at (param ix, param iy); off the map there is none (the map
  // itself would answer with hex (0, 0)).
  const sHex* Hex(int ix, int iy) const {
    int x = 0, y = 0;
    if (!Int(ix, x) || !Int(iy, y)) return nullptr;
    if (!game_.map || !game_.map->IsInside(x, y)) {
      Bad(text::Format(L"hex (%i, %i) is off the map", x, y));
      return nullptr;
    }
    return game_.map->GetHex(x, y);
  }

  // A 1-based position in a list of `count` values, as the index from 0.
  bool Position(int i, int count, int& index) const {
    int p = 0;
    if (!Int(i, p)) return false;
    if (p < 1 || p > count) {
      Bad(text::Format(L"position %i is outside 1..%i", p, count));
      return false;
    }
    index = p - 1;
    return true;
  }

  bool TechField(int i, int& field) const {
    if (!Int(i, field)) return false;
    if (field < 0 || field >= cCountry::kTechFields) {
      Bad(text::Format(L"tech field %i is outside 0..%i", field, cCountry::kTechFields - 1));
      return false;
    }
    return true;
  }

private:
  const sEventOperand& operand_;
  const cGame& game_;
};

using tResolver = double (*)(const cOperandArgs&);

struct sOperandResolver {
  std::wstring_view name;
  tResolver resolve;
};

double Yes(bool b) { return b ? 1.0 : 0.0; }

// A field of the country that param0 names.
template <auto Field>
double CountryField(const cOperandArgs& a) {
  const cCountry* c = a.Country(0);
  return c ? static_cast<double>(c->*Field) : 0.0;
}

// A field of the computer-opponent settings of the country that param0 names.
template <auto Field>
double AiSetting(const cOperandArgs& a) {
  const cCountry* c = a.Country(0);
  return c ? static_cast<double>(c->aiSettings.*Field) : 0.0;
}

// Value param1 (counted from 1) of a list of the country's AI settings.
template <auto List>
double AiListValue(const cOperandArgs& a) {
  const cCountry* c = a.Country(0);
  if (!c) return 0.0;
  const auto& list = c->aiSettings.*List;
  const int count = static_cast<int>(std::size(list));
  int index = 0;
  return a.Position(1, count, index) ? static_cast<double>(list[index]) : 0.0;
}

// Field param1 (0..6) of one of the country's research tables.
template <auto Table>
double TechTable(const cOperandArgs& a) {
  const cCountry* c = a.Country(0);
  int field = 0;
  if (!c || !a.TechField(1, field)) return 0.0;
  return static_cast<double>((c->*Table)[field]);
}

double RulesRow(const cOperandArgs& a, int row) { return static_cast<double>(a.Game().rules.Float(row)); }

// The controller of a land hex belongs to the bloc of param2; a water hex or
// one held by no country is logged with `seaLine`.
double HexHeldByAlliance(const cOperandArgs& a, const wchar_t* seaLine, bool occupied) {
  const sHex* h = a.Hex(0, 1);
  int bloc = 0;
  if (!h || !a.Int(2, bloc)) return 0.0;
  const cCountry* c = h->IsLand() ? h->GetControllerCountry() : nullptr;
  if (!c) {
    LogF(seaLine, static_cast<int>(h->x), static_cast<int>(h->y));
    return 0.0;
  }
  return Yes(c->BelongsToAlliance(bloc) && (!occupied || h->unit != nullptr));
}

// Units of the type on the map, of every country; the reserve pools hold
// units out of play and are not counted.
double UnitCount(const cOperandArgs& a) {
  int type = 0;
  if (!a.Int(1, type)) return 0.0;
  const cGame& g = a.Game();
  auto count = [type](const auto& list) {
    return std::count_if(list.begin(), list.end(), [type](const auto& u) { return u->type == type; });
  };
  if ((type >= UNIT_INFANTRY_DIVISION && type <= UNIT_AIRBORNE_DIVISION) || type == UNIT_MULBERRY) {
    return static_cast<double>(count(g.landUnits) + count(g.landUnitsOnTransports) + count(g.landUnitsOnAmphibious));
  }
  if (type >= UNIT_FIGHTER && type <= UNIT_STRATEGIC_BOMBER) return static_cast<double>(count(g.airUnits));
  if (type >= UNIT_AIRCRAFT_CARRIER && type <= UNIT_AMPHIBIOUS_SHIP) return static_cast<double>(count(g.navalUnits));
  return 0.0;
}

double ShipsInSeaZone(const cOperandArgs& a) {
  const int country = a.CountryId(0);
  const sWezelGrafuMorz* node = country ? a.SeaNode(1) : nullptr;
  int type = 0;
  if (!node || !a.Int(2, type)) return 0.0;
  const auto& ships = a.Game().navalUnits;
  return static_cast<double>(std::count_if(ships.begin(), ships.end(), [&](const auto& s) {
    return s->country == country && s->type == type && s->fleet && s->fleet->seaNode == node->id;
  }));
}

double RandomNumber(const cOperandArgs& a) {
  int lo = 0, hi = 0;
  if (!a.Int(0, lo) || !a.Int(1, hi)) return 0.0;
  // The draw works on hi - lo, which must itself be an int.
  const int64_t span = static_cast<int64_t>(hi) - lo;
  if (span < INT_MIN || span > INT_MAX) {
    a.Bad(text::Format(L"the range %i..%i is too wide", lo, hi));
    return 0.0;
  }
  return static_cast<double>(RandomInt(lo, hi));
}

double FlagValue(const cOperandArgs& a) {
  int index = 0;
  if (!a.Int(0, index)) return 0.0;
  if (index < 0) {
    a.Bad(text::Format(L"flag index %i is negative", index));
    return 0.0;
  }
  const std::vector<int32_t>& flags = a.Game().flags;
  if (index >= cGame::kFlagCount || static_cast<size_t>(index) >= flags.size()) {
    LogF(L"ERR: Flag.GetValue arg out of range: %d, max is %d", index, cGame::kFlagCount);
    return 0.0;
  }
  return static_cast<double>(flags[index]);
}

double CommanderSkill(const cOperandArgs& a) {
  int id = 0;
  if (!a.Int(0, id)) return 0.0;
  for (const auto& c : a.Game().commanders) {
    if (c->id == id) return static_cast<double>(c->skill);
  }
  a.Bad(text::Format(L"commander %i does not exist", id));
  return 0.0;
}

// A message box the scenario's developer uses to see that a condition is
// reached at all: shown through the dialog stack and waited for without the
// lock, so the frames go on drawing it.
double DeveloperBox(const cOperandArgs&) {
  ShowMessageBoxAndWait(L"Zajebiste okienko", L"daraiarar", kDeveloperBoxSecondRow, kDeveloperBoxStyle, kTraceFile,
                        __LINE__, __LINE__, __LINE__);
  return kDeveloperBoxValue;
}

double CityOnHex(const cOperandArgs& a, bool supply) {
  const sHex* h = a.Hex(0, 1);
  if (!h) return 0.0;
  if (!h->city) return supply ? -1.0 : 0.0;
  return supply ? static_cast<double>(h->city->supply) : Yes(h->city->bombardmentLosses > 0);
}

const std::array<sOperandResolver, 55> kResolvers{{
    {L"Country.GetProductionPoints", CountryField<&cCountry::productionPoints>},
    {L"Country.GetDiplomaticPoints", CountryField<&cCountry::diplomaticPoints>},
    {L"Country.GetVP",
     [](const cOperandArgs& a) {
       const int id = a.CountryId(0);
       return id ? static_cast<double>(a.Game().GetCountryVictoryPoints(id)) : 0.0;
     }},
    {L"Country.GetPoliticalStrength", CountryField<&cCountry::politicalStrength>},
    {L"Country.GetAllianceEntry", CountryField<&cCountry::allianceEntry>},
    {L"Country.GetSocialUnrest", CountryField<&cCountry::socialUnrest>},
    {L"Country.HasWarWithCountry",
     [](const cOperandArgs& a) {
       const int first = a.CountryId(0);
       const int second = first ? a.CountryId(1) : 0;
       return second ? Yes(a.Game().relations.IsAtWar(first, second)) : 0.0;
     }},
    {L"Country.HadConvoyInSeaZone",
     [](const cOperandArgs& a) {
       const int id = a.CountryId(0);
       const sWezelGrafuMorz* node = id ? a.SeaNode(1) : nullptr;
       return node ? Yes(node->HadConvoyInSeaZone(id)) : 0.0;
     }},
    {L"Country.IsActive", CountryField<&cCountry::isActive>},
    {L"Country.GetZoneOfInfluence", CountryField<&cCountry::zoneOfInfluence>},
    {L"Country.GetOrientation", CountryField<&cCountry::orientation>},
    {L"Flag.GetValue", FlagValue},
    {L"Commander.GetLevel", CommanderSkill},
    {L"System.GetRandomNumber", RandomNumber},
    {L"Hex.ControlledByAliance",
     [](const cOperandArgs& a) {
       return HexHeldByAlliance(a, L"ERROR Hex.ControlledByAliance called with arg pointing hex (%d, %d) which is sea hex",
                                false);
     }},
    {L"Hex.Occupied",
     [](const cOperandArgs& a) {
       const sHex* h = a.Hex(0, 1);
       return h ? Yes(h->unit != nullptr) : 0.0;
     }},
    {L"Hex.OccupiedAndControlledByAlliance",
     [](const cOperandArgs& a) {
       return HexHeldByAlliance(
           a, L"ERROR Hex.OccupiedAndControlledByAlliance called with arg pointing hex (%d, %d) which is sea hex", true);
     }},
    {L"Country.IsAIControlled",
     [](const cOperandArgs& a) {
       const cCountry* c = a.Country(0);
       return c ? Yes(!c->humanControlled) : 0.0;
     }},
    {L"Country.GetWarEconomy", CountryField<&cCountry::warEconomy>},
    {L"Country.GetAlliance", CountryField<&cCountry::alliance>},
    // The per-turn maximum, not the points left: scenarios were written
    // against this reading.
    {L"Country.GetStrategicMovementPoints", CountryField<&cCountry::smpMaximum>},
    {L"Country.IsAtWar",
     [](const cOperandArgs& a) {
       const cCountry* c = a.Country(0);
       return c ? Yes(c->IsAtWar()) : 0.0;
     }},
    {L"Country.GetShipsAmountInSeaZone", ShipsInSeaZone},
    {L"Country.WyswietlZajebisteOkienko", DeveloperBox},
    {L"Hex.ControlledByCountry",
     [](const cOperandArgs& a) {
       const sHex* h = a.Hex(0, 1);
       const int id = h ? a.CountryId(2) : 0;
       return id ? Yes(h->controller == id) : 0.0;
     }},
    {L"Country.GetUnitPurchasePreferences", AiListValue<&sCountryAISettings::NewUnitPurchasePreferences>},
    {L"Country.GetTechLevel", TechTable<&cCountry::techLevel>},
    {L"Country.GetSTP", CountryField<&cCountry::seaTransportPoints>},
    {L"Country.GetAIP", CountryField<&cCountry::amphibiousInvasionPoints>},
    {L"Country.GetAICarrierTargetsPriorities", AiListValue<&sCountryAISettings::CarrierTargetsPriorities>},
    {L"Get.WinterBattle", [](const cOperandArgs& a) { return RulesRow(a, 138); }},
    {L"Get.WinterMove", [](const cOperandArgs& a) { return RulesRow(a, 139); }},
    {L"Country.GetWinterBattle", CountryField<&cCountry::winterBattle>},
    {L"Country.GetWinterMove", CountryField<&cCountry::winterMove>},
    {L"Get.MudBattle", [](const cOperandArgs& a) { return RulesRow(a, 140); }},
    {L"Get.MudMove", [](const cOperandArgs& a) { return RulesRow(a, 141); }},
    {L"Country.GetMudBattle", CountryField<&cCountry::mudBattle>},
    {L"Country.GetMudMove", CountryField<&cCountry::mudMove>},
    {L"Country.GetMaxNumberOfFrontsForSeaInvasion", AiSetting<&sCountryAISettings::MaxNumberOfFrontsForSeaInvasion>},
    {L"Country.GetTechResearchProgress", TechTable<&cCountry::techProgress>},
    {L"Country.GetTechInvestment", TechTable<&cCountry::techInvestment>},
    {L"AI.IsSeaZonePatrolled",
     [](const cOperandArgs& a) {
       const cCountry* c = a.Country(0);
       const sWezelGrafuMorz* node = c ? a.SeaNode(1) : nullptr;
       if (!node) return 0.0;
       const auto& patrols = c->aiSettings.SeaZonesToPatrol;
       return Yes(std::any_of(patrols.begin(), patrols.end(), [&](const auto& p) { return p.first == node->id; }));
     }},
    {L"Game.GetCurrentTurn", [](const cOperandArgs& a) { return static_cast<double>(a.Game().turnCounter); }},
    {L"Country.GetUpkeepCost", CountryField<&cCountry::unitUpkeepCostModifier>},
    {L"Country.GetMaxSafeMoveCost", AiSetting<&sCountryAISettings::MaxSafeMoveCost>},
    {L"Country.GetMaxCoveringUnitDistance", AiSetting<&sCountryAISettings::MaxCoveringUnitDistance>},
    {L"Country.GetMaxUnitCountOnFront", AiSetting<&sCountryAISettings::MaxUnitCountOnFront>},
    {L"Country.GetMinRatioToPatchFront", AiSetting<&sCountryAISettings::MinRatioToPatchFront>},
    {L"Country.GetDesiredLandForcesStructure", AiListValue<&sCountryAISettings::DesiredLandForcesStructure>},
    {L"Country.GetUnitCount", UnitCount},
    {L"City.WasBombed", [](const cOperandArgs& a) { return CityOnHex(a, false); }},
    {L"City.GetOwnSupply", [](const cOperandArgs& a) { return CityOnHex(a, true); }},
    {L"Port.GetSize",
     [](const cOperandArgs& a) {
       const sWezelGrafuMorz* node = a.SeaNode(0);
       return node ? static_cast<double>(node->portSize) : 0.0;
     }},
    {L"Country.GetDifficultyLevel", CountryField<&cCountry::difficulty>},
    {L"Hex.OccupiedByUnitOwnedByCountry",
     [](const cOperandArgs& a) {
       const sHex* h = a.Hex(0, 1);
       const int id = h ? a.CountryId(2) : 0;
       return id ? Yes(h->unit && h->unit->country == id) : 0.0;
     }},
}};

}  // namespace

double sEventOperand::Resolve() const {
  if (constValue != kEventDoubleNotSet) return constValue;
  const auto it = std::find_if(kResolvers.begin(), kResolvers.end(),
                               [this](const sOperandResolver& r) { return r.name == method; });
  if (it == kResolvers.end()) {
    // Validation refuses such a name before any evaluation; the game goes on.
    LogF(L"CRICITAL: Could not resolve operand at line %i! Method=%s unknown?", line, method);
    return 0.0;
  }
  if (!g_Game) {
    LogF(L"ERROR: operand %s at line %i: no game is running; its value is 0", method, line);
    return 0.0;
  }
  return it->resolve(cOperandArgs(*this, *g_Game));
}
