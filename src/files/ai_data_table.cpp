// ai_data.csv: the scenario designer's settings for each country's computer
// opponent. A "Country" line picks the country the following keys set; a
// setting the file leaves out keeps its default.
#include <functional>
#include <string>
#include <vector>

#include "world/ai_settings.h"
#include "files/scenario_tables.h"
#include "files/table_helpers.h"
#include "shell/table_io.h"
#include "world/city.h"
#include "world/country.h"
#include "world/game.h"

namespace tables {

namespace {

using Values = std::vector<std::wstring>;

struct sLineContext {
  // Holds the game for city lookups and the file's 1-based line number for the error messages of
  // the setters that read coordinates.
  const cGame& game;
  int lineNo;
};

// Fixed-count keys: a surplus value wraps around to the first place again.
template <typename T, size_t N>
void SetInts(T (&slots)[N], const Values& v) {
  // With N = 3 and five values a,b,c,d,e the slots end as d,e,c, because later values overwrite
  // from the front; fewer than N values leave the other slots as they were.
  for (size_t i = 0; i < v.size(); ++i) slots[i % N] = ParseInt(v[i]);
}

cCity* RequireCity(const sLineContext& ctx, int x, int y, bool port) {
  cCity* city = detail::CityAt(ctx.game, x, y);
  // A missing city, or a non-port where a port is required, is logged with the file's line and
  // handed to FatalLoadExit rather than skipped.
  if (!city) {
    LogF(L"ERROR (ai_data.csv, line %i): There is no city at coords (%i,%i)", ctx.lineNo, x, y);
    FatalLoadExit();
  }
  if (port && !city->IsPort()) {
    LogF(L"ERROR(ai_data.csv, line %i): City at coords (%i, %i) is not a port", ctx.lineNo, x, y);
    FatalLoadExit();
  }
  return city;
}

void AppendCities(const sLineContext& ctx, std::list<cCity*>& list, const Values& v, bool port) {
  // Values are read as x,y pairs and appended, so two lines with the same key add both lists; an
  // odd last value is ignored, so five values give two cities.
  for (size_t i = 0; i + 1 < v.size(); i += 2)
    list.push_back(RequireCity(ctx, ParseInt(v[i]), ParseInt(v[i + 1]), port));
}

using Setter = std::function<void(sCountryAISettings&, const Values&, const sLineContext&)>;

struct sKey {
  const wchar_t* name;
  Setter set;
};

const std::vector<sKey>& Keys() {
  // Built once, on the first call; the names are distinct, so a key matches at most one entry.
  // Single-value keys take each value in turn, so the last value on the line wins and a key with
  // no values keeps the default.
  static const std::vector<sKey> keys = {
      {L"MakesSeaInvasions",
       [](sCountryAISettings& s, const Values& v, const sLineContext&) {
         for (const auto& x : v) s.MakesSeaInvasions = ParseBool(x);
       }},
      {L"MaxNumberOfFrontsForSeaInvasion",
       [](sCountryAISettings& s, const Values& v, const sLineContext&) {
         for (const auto& x : v) s.MaxNumberOfFrontsForSeaInvasion = ParseInt(x);
       }},
      {L"DoNotAttackCities",
       [](sCountryAISettings& s, const Values& v, const sLineContext& c) {
         AppendCities(c, s.DoNotAttackCities, v, false);
       }},
      {L"FortLevelToHoldAtAllCost",
       [](sCountryAISettings& s, const Values& v, const sLineContext&) {
         for (const auto& x : v) s.FortLevelToHoldAtAllCost = ParseInt(x);
       }},
      {L"ExtraCitiesToGarrison",
       [](sCountryAISettings& s, const Values& v, const sLineContext& c) {
         AppendCities(c, s.ExtraCitiesToGarrison, v, false);
       }},
      {L"CurrentTargets",
       [](sCountryAISettings& s, const Values& v, const sLineContext&) {
         // Values are read in triples of x, y and wanted strength; one or two values left over at
         // the end are dropped.
         for (size_t i = 0; i + 2 < v.size(); i += 3)
           s.CurrentTargets.push_back({ParseInt(v[i]), ParseInt(v[i + 1]), ParseInt(v[i + 2])});
       }},
      {L"ObligatorySeaInvasionTargets",
       [](sCountryAISettings& s, const Values& v, const sLineContext& c) {
         AppendCities(c, s.ObligatorySeaInvasionTargets, v, true);
       }},
      {L"SeaZonesToPatrol",
       [](sCountryAISettings& s, const Values& v, const sLineContext&) {
         // Values are read as pairs of sea node and value and appended, like the city lists.
         for (size_t i = 0; i + 1 < v.size(); i += 2) s.SeaZonesToPatrol.emplace_back(ParseInt(v[i]), ParseInt(v[i + 1]));
       }},
      {L"DesiredLandForcesStructure",
       [](sCountryAISettings& s, const Values& v, const sLineContext&) { SetInts(s.DesiredLandForcesStructure, v); }},
      {L"DesiredTechLevels",
       [](sCountryAISettings& s, const Values& v, const sLineContext&) { SetInts(s.DesiredTechLevels, v); }},
      {L"DesiredStrategicMovementPoints",
       [](sCountryAISettings& s, const Values& v, const sLineContext&) {
         for (const auto& x : v) s.DesiredStrategicMovementPoints = ParseInt(x);
       }},
      {L"NewUnitPurchasePreferences",
       [](sCountryAISettings& s, const Values& v, const sLineContext&) { SetInts(s.NewUnitPurchasePreferences, v); }},
      {L"CurrentSeaInvasionTarget",
       [](sCountryAISettings& s, const Values& v, const sLineContext&) {
         for (const auto& x : v) s.CurrentSeaInvasionTarget = ParseInt(x);
       }},
      {L"MultipleSideAttackPreferences",
       [](sCountryAISettings& s, const Values& v, const sLineContext&) { SetInts(s.MultipleSideAttackPreferences, v); }},
      {L"OneSideAttackPreferences",
       [](sCountryAISettings& s, const Values& v, const sLineContext&) { SetInts(s.OneSideAttackPreferences, v); }},
      {L"AllianceEntryPolicy",
       [](sCountryAISettings& s, const Values& v, const sLineContext&) {
         for (const auto& x : v) s.AllianceEntryPolicy = ParseInt(x);
       }},
      {L"CountriesToPress",
       [](sCountryAISettings& s, const Values& v, const sLineContext&) {
         // Appended, not replaced, so repeated lines accumulate.
         for (const auto& x : v) s.CountriesToPress.push_back(ParseInt(x));
       }},
      {L"TransportsUnitsToFrontsBySea",
       [](sCountryAISettings& s, const Values& v, const sLineContext&) {
         for (const auto& x : v) s.TransportsUnitsToFrontsBySea = ParseBool(x);
       }},
      {L"PurchaseQueue",
       [](sCountryAISettings& s, const Values& v, const sLineContext&) {
         for (const auto& x : v) s.PurchaseQueue.push_back(ParseInt(x));
       }},
      {L"NewUnitPurchaseData",
       [](sCountryAISettings& s, const Values& v, const sLineContext&) {
         for (size_t i = 0; i < v.size(); ++i) {
           // Six values fill three entries in code,value order: i 0..5 go to entries 0,0,1,1,2,2,
           // and a seventh value wraps back to entry 0's code.
           sAiPurchaseData& d = s.NewUnitPurchaseData[(i % 6) / 2];
           if (i % 2 == 0) d.code = ParseInt(v[i]);
           else d.value = ParseFloat(v[i]);
         }
       }},
      {L"MinRatioToPatchFront",
       [](sCountryAISettings& s, const Values& v, const sLineContext&) {
         for (const auto& x : v) s.MinRatioToPatchFront = ParseFloat(x);
       }},
      {L"MaxUnitCountOnFront",
       [](sCountryAISettings& s, const Values& v, const sLineContext&) {
         for (const auto& x : v) s.MaxUnitCountOnFront = ParseInt(x);
       }},
      {L"MaxCoveringUnitDistance",
       [](sCountryAISettings& s, const Values& v, const sLineContext&) {
         for (const auto& x : v) s.MaxCoveringUnitDistance = ParseInt(x);
       }},
      {L"MaxSafeMoveCost",
       [](sCountryAISettings& s, const Values& v, const sLineContext&) {
         for (const auto& x : v) s.MaxSafeMoveCost = ParseInt(x);
       }},
      {L"ShoreBombardmentSingleUse",
       [](sCountryAISettings& s, const Values& v, const sLineContext&) {
         // Percent in the file, a fraction in the game.
         // In double precision, so that the percentage a save wrote gives its fraction back.
         for (size_t i = 0; i < v.size(); ++i)
           s.ShoreBombardmentSingleUse[i % 2] = static_cast<float>(ParseDouble(v[i]) / 100.0);
       }},
      {L"CarrierTargetsPriorities",
       [](sCountryAISettings& s, const Values& v, const sLineContext&) { SetInts(s.CarrierTargetsPriorities, v); }},
  };
  return keys;
}

// One written line: the key, then ";" and each value.
class cKeyLine {
public:
  // Because the constructor starts the line, each temporary cKeyLine(...).Int(...) writes one
  // whole line in a single expression.
  cKeyLine(cTableWriter& w, std::wstring_view key) : w_(w) {
    w_.NewLine();
    w_.Text(key);
  }
  cKeyLine& Int(int v) {
    w_.Raw(";" + FormatInt(v));
    return *this;
  }
  cKeyLine& Float(float v) {
    w_.Raw(";" + FormatFloat(v));
    return *this;
  }
  // A fraction as the percentage the file holds: exact in double precision.
  cKeyLine& Percent(float fraction) {
    // For example, a stored 0.25f is written as 25.
    w_.Raw(";" + FormatFloat(static_cast<double>(fraction) * 100.0));
    return *this;
  }
  template <typename T, size_t N>
  cKeyLine& Ints(const T (&values)[N]) {
    for (const T& v : values) Int(v);
    return *this;
  }

private:
  cTableWriter& w_;
};

void WriteCities(cTableWriter& w, std::wstring_view key, const std::list<cCity*>& cities) {
  // An empty list writes no line at all; the loader then leaves the list empty, which gives the
  // same result.
  if (cities.empty()) return;
  cKeyLine line(w, key);
  for (const cCity* c : cities) line.Int(c->x).Int(c->y);
}

}  // namespace

// TablePath turns the folder format into the path, and the path is logged before opening so that a
// failure names the file.
void LoadAiData(cGame& game, std::wstring_view folderFormat) {
  const std::wstring path = TablePath(folderFormat, L"ai_data.csv");
  LogLine(L"Otwieram plik z danymi AI ze sciezki...");
  LogLine(path);
  std::vector<std::wstring> lines;
  // An unreadable file is handed to FatalLoadExit; unlike the air record tables, ai_data.csv has
  // no empty fallback.
  if (!ReadTextLines(path, 4096, lines)) {
    LogLine(kOpenFailedLine);
    FatalLoadExit();
  }
  LogLine(kOpenOkLine);
  cCountry* current = nullptr;
  int lineNo = 0;
  for (const std::wstring& line : lines) {
    ++lineNo;
    // An empty line is logged under its own key and skipped; it neither ends nor changes the
    // current country.
    if (line.empty()) {
      detail::LogKey("empty_line...");
      continue;
    }
    if (line[0] == L'#') continue;
    Values tokens = SplitTokens(line);
    if (tokens.empty()) continue;
    const std::wstring key = tokens.front();
    // The key is taken off the token list, so each setter sees only the values.
    tokens.erase(tokens.begin());
    if (key == L"Country") {
      if (tokens.empty()) continue;
      // The last token is the id, so "Country;7" selects country 7.
      const int id = ParseInt(tokens.back());
      // An unknown id leaves `current` null, so every key up to the next Country line is dropped
      // by the check below.
      current = game.GetCountry(id);
      if (!current) LogF(L"WARNING: ai_data.csv line %i: no country with id %i; its settings are ignored", lineNo, id);
      continue;
    }
    const sKey* match = nullptr;
    for (const sKey& k : Keys()) {
      if (key == k.name) match = &k;
    }
    // An unknown key with no values is passed over; with values it is handed to FatalLoadExit.
    if (!match) {
      if (tokens.empty()) continue;
      LogF(L"ERROR: line %i in ai_data.csv has incorrect variable name (%s)!", lineNo, key);
      FatalLoadExit();
    }
    // Keys before the first valid Country line have no settings to write into.
    if (!current) {
      if (!tokens.empty()) LogF(L"WARNING: ai_data.csv line %i sets no country's settings; the line is ignored", lineNo);
      continue;
    }
    // A fresh context is built for each line so that city errors name this line.
    match->set(current->aiSettings, tokens, sLineContext{game, lineNo});
  }
}

bool WriteAiData(const cGame& game, std::wstring_view folder) {
  cTableWriter w;
  if (!w.Open(WriterPath(folder, L"ai_data.csv"))) return false;
  w.Header(L"# ai data");
  // Every country is written with all its single-value and fixed-size keys, even when unchanged,
  // so a reload reproduces the settings; the appended lists are written only when they are not
  // empty.
  for (const auto& country : game.countries) {
    const sCountryAISettings& s = country->aiSettings;
    cKeyLine(w, L"Country").Int(country->id);
    cKeyLine(w, L"MakesSeaInvasions").Int(s.MakesSeaInvasions);
    cKeyLine(w, L"MaxNumberOfFrontsForSeaInvasion").Int(s.MaxNumberOfFrontsForSeaInvasion);
    WriteCities(w, L"DoNotAttackCities", s.DoNotAttackCities);
    cKeyLine(w, L"FortLevelToHoldAtAllCost").Int(s.FortLevelToHoldAtAllCost);
    WriteCities(w, L"ExtraCitiesToGarrison", s.ExtraCitiesToGarrison);
    if (!s.CurrentTargets.empty()) {
      cKeyLine line(w, L"CurrentTargets");
      for (const sAiTarget& t : s.CurrentTargets) line.Int(t.x).Int(t.y).Int(t.wantedStrength);
    }
    WriteCities(w, L"ObligatorySeaInvasionTargets", s.ObligatorySeaInvasionTargets);
    if (!s.SeaZonesToPatrol.empty()) {
      cKeyLine line(w, L"SeaZonesToPatrol");
      for (const auto& [node, value] : s.SeaZonesToPatrol) line.Int(node).Int(value);
    }
    // Fixed arrays are written in full, so the loader's SetInts refills every slot in order.
    cKeyLine(w, L"DesiredLandForcesStructure").Ints(s.DesiredLandForcesStructure);
    cKeyLine(w, L"DesiredTechLevels").Ints(s.DesiredTechLevels);
    cKeyLine(w, L"DesiredStrategicMovementPoints").Int(s.DesiredStrategicMovementPoints);
    cKeyLine(w, L"NewUnitPurchasePreferences").Ints(s.NewUnitPurchasePreferences);
    cKeyLine(w, L"CurrentSeaInvasionTarget").Int(s.CurrentSeaInvasionTarget);
    cKeyLine(w, L"MultipleSideAttackPreferences").Ints(s.MultipleSideAttackPreferences);
    cKeyLine(w, L"OneSideAttackPreferences").Ints(s.OneSideAttackPreferences);
    cKeyLine(w, L"AllianceEntryPolicy").Int(s.AllianceEntryPolicy);
    if (!s.CountriesToPress.empty()) {
      cKeyLine line(w, L"CountriesToPress");
      for (int id : s.CountriesToPress) line.Int(id);
    }
    cKeyLine(w, L"TransportsUnitsToFrontsBySea").Int(s.TransportsUnitsToFrontsBySea);
    if (!s.PurchaseQueue.empty()) {
      cKeyLine line(w, L"PurchaseQueue");
      for (int entry : s.PurchaseQueue) line.Int(entry);
    }
    {
      // Always written, as one code,value pair per entry, in the order the loader's (i % 6) / 2
      // indexing reads them back.
      cKeyLine line(w, L"NewUnitPurchaseData");
      for (const sAiPurchaseData& d : s.NewUnitPurchaseData) line.Int(d.code).Float(d.value);
    }
    cKeyLine(w, L"MinRatioToPatchFront").Float(s.MinRatioToPatchFront);
    cKeyLine(w, L"MaxUnitCountOnFront").Int(s.MaxUnitCountOnFront);
    cKeyLine(w, L"MaxCoveringUnitDistance").Int(s.MaxCoveringUnitDistance);
    cKeyLine(w, L"MaxSafeMoveCost").Int(s.MaxSafeMoveCost);
    // Always two values, matching the loader's i % 2 alternation.
    cKeyLine(w, L"ShoreBombardmentSingleUse")
        .Percent(s.ShoreBombardmentSingleUse[0])
        .Percent(s.ShoreBombardmentSingleUse[1]);
    cKeyLine(w, L"CarrierTargetsPriorities").Ints(s.CarrierTargetsPriorities);
  }
  // The result is Close's, so a write that fails at the end reports false.
  return w.Close();
}

}  // namespace tables
