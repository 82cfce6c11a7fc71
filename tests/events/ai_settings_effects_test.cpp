// Options that steer a country's computer opponent: every settings effect
// run from an option, the lists it appends to, dedupes or replaces in, the
// index base of each table, and the arguments that change nothing at all.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "events/event_manager.h"
#include "events/event_records.h"
#include "platform/text.h"
#include "shell/log_capture.h"
#include "world/game_fixture.h"

namespace {

// The params fill param[0] onward in order, and any slot not given keeps its default. line is only
// used in the error text, which is why the error cases give each effect its own line.
sEventEffect AiFxEffect(const wchar_t* method, std::vector<double> params, int line = 50) {
  sEventEffect e;
  e.line = line;
  e.method = method;
  for (size_t i = 0; i < params.size(); ++i) e.param[i] = params[i];
  return e;
}

// Option numbers passed to ExecuteOption start at 1, so 1 runs the single option built here. The
// ASSERT only returns from this helper, not from the calling test.
void AiFxRun(std::vector<sEventEffect> effects) {
  cEvent e;
  e.options.resize(1);
  e.options[0].effects = std::move(effects);
  ASSERT_TRUE(e.ExecuteOption(1));
}

// It prints a city as "x,y", or "null" for an empty slot, so a list of cities compares by
// position.
std::string AiFxCity(const cCity* c) { return c ? std::to_string(c->x) + "," + std::to_string(c->y) : "null"; }

template <size_t N>
std::string AiFxArray(const int32_t (&a)[N]) {
  std::string s;
  for (int32_t v : a) s += std::to_string(v) + " ";
  return s;
}

// Every field of the record, one per line, so a comparison names the one
// that changed.
std::string AiFxDump(const sCountryAISettings& s) {
  std::ostringstream o;
  o << "MakesSeaInvasions " << s.MakesSeaInvasions << "\nMaxNumberOfFrontsForSeaInvasion "
    << s.MaxNumberOfFrontsForSeaInvasion << "\nCurrentSeaInvasionTarget " << s.CurrentSeaInvasionTarget
    << "\nObligatorySeaInvasionTargets ";
  for (const cCity* c : s.ObligatorySeaInvasionTargets) o << AiFxCity(c) << " ";
  o << "\nCurrentTargets ";
  for (const sAiTarget& t : s.CurrentTargets) o << t.x << "," << t.y << "," << t.wantedStrength << " ";
  o << "\nDoNotAttackCities ";
  for (const cCity* c : s.DoNotAttackCities) o << AiFxCity(c) << " ";
  o << "\nExtraCitiesToGarrison ";
  for (const cCity* c : s.ExtraCitiesToGarrison) o << AiFxCity(c) << " ";
  o << "\nSeaZonesToPatrol ";
  // Each patrol entry prints as zone:value, so a change in the value shows as well as a change in
  // the zone.
  for (const auto& [z, v] : s.SeaZonesToPatrol) o << z << ":" << v << " ";
  o << "\nPurchaseQueue ";
  for (int32_t p : s.PurchaseQueue) o << p << " ";
  o << "\nFortLevelToHoldAtAllCost " << s.FortLevelToHoldAtAllCost << "\nDesiredLandForcesStructure "
    << AiFxArray(s.DesiredLandForcesStructure) << "\nDesiredTechLevels " << AiFxArray(s.DesiredTechLevels)
    << "\nDesiredStrategicMovementPoints " << s.DesiredStrategicMovementPoints << "\nNewUnitPurchasePreferences "
    << AiFxArray(s.NewUnitPurchasePreferences) << "\nNewUnitPurchaseData ";
  for (const sAiPurchaseData& d : s.NewUnitPurchaseData) o << d.code << ";" << d.value << " ";
  o << "\nMultipleSideAttackPreferences " << AiFxArray(s.MultipleSideAttackPreferences)
    << "\nOneSideAttackPreferences " << AiFxArray(s.OneSideAttackPreferences) << "\nAllianceEntryPolicy "
    << s.AllianceEntryPolicy << "\nCountriesToPress ";
  for (int32_t c : s.CountriesToPress) o << c << " ";
  o << "\nTransportsUnitsToFrontsBySea " << s.TransportsUnitsToFrontsBySea << "\nMinRatioToPatchFront "
    << s.MinRatioToPatchFront << "\nMaxUnitCountOnFront " << s.MaxUnitCountOnFront << "\nMaxCoveringUnitDistance "
    << s.MaxCoveringUnitDistance << "\nMaxSafeMoveCost " << s.MaxSafeMoveCost << "\nShoreBombardmentSingleUse "
    << s.ShoreBombardmentSingleUse[0] << " " << s.ShoreBombardmentSingleUse[1] << "\nCarrierTargetsPriorities "
    << AiFxArray(s.CarrierTargetsPriorities) << "\n";
  return o.str();
}

// Three countries; a port at (1,0), a land city at (2,1) and two sea zones.
class AISettingsEffects : public ::testing::Test {
protected:
  // Only two sea nodes exist, so zone 3 is out of range in the error cases. The port at (1,0) and
  // the town at (2,1) are the cities that the effects name by hex.
  void SetUp() override {
    port_ = &game_.AddCity(1, 0, cCity::kPort, 1.0f, 1, 1, 1);
    town_ = &game_.AddCity(2, 1, 1, 1.0f, 2, 2, 2);
    game().seaGraph.nodes.resize(2);
    game().seaGraph.nodes[0].id = 1;
    game().seaGraph.nodes[1].id = 2;
  }
  cGame& game() { return game_.game(); }
  sCountryAISettings& ai(int id) { return game_.country(id).aiSettings; }
  // Each map row is four characters wide, so x runs 0 to 3 and the hex (4, 0) named in an error
  // case is off the map.
  worldtest::TestGame game_{{{5, 1}, {4, 0}, {0, 4}}, {"....", "....", "...."}};
  cCity* port_ = nullptr;
  cCity* town_ = nullptr;
};

TEST_F(AISettingsEffects, EachEffectWritesItsFieldWithItsIndexBaseAndListRule) {
  struct Case {
    std::vector<sEventEffect> effects;
    // Each case starts from a copy of the settings as they were before it, and the lambda makes
    // only the changes that case expects.
    std::function<void(sCountryAISettings&)> expect;  // applied to a copy of the settings before
  } cases[] = {
      // Targets: appended without a duplicate test, removed whatever their strength.
      {{AiFxEffect(L"AI.AddInvasionTarget", {2, 3, 1, 40}), AiFxEffect(L"AI.AddInvasionTarget", {2, 3, 1, -1}),
        AiFxEffect(L"AI.AddInvasionTarget", {2, 0, 2, 9.8})},
       [](sCountryAISettings& s) { s.CurrentTargets = {{3, 1, 40}, {3, 1, -1}, {0, 2, 9}}; }},
      {{AiFxEffect(L"AI.AddInvasionTarget", {2, 3, 1, 40}), AiFxEffect(L"AI.AddInvasionTarget", {2, 0, 2, 9}),
        AiFxEffect(L"AI.AddInvasionTarget", {2, 3, 1, 7}), AiFxEffect(L"AI.RemoveInvasionTarget", {2, 3, 1})},
       [](sCountryAISettings& s) { s.CurrentTargets = {{0, 2, 9}}; }},
      {{AiFxEffect(L"AI.SetMakesSeaInvasionsParameter", {2, 0.5}),
        AiFxEffect(L"AI.TransportUnitsToFrontsBySea", {2, -1}),
        AiFxEffect(L"AI.SetMaxNumberOfFrontsForSeaInvasion", {2, 4.7})},
       [](sCountryAISettings& s) {
         // 0.5 and -1 both count as true, so any nonzero flag turns the option on. 4.7 becomes 4.
         s.MakesSeaInvasions = true;
         s.TransportsUnitsToFrontsBySea = true;
         s.MaxNumberOfFrontsForSeaInvasion = 4;
       }},
      // Cities: the do-not-attack and garrison lists hold each city once.
      {{AiFxEffect(L"AI.AddDoNotAttackCity", {2, 2, 1}), AiFxEffect(L"AI.AddDoNotAttackCity", {2, 2, 1}),
        AiFxEffect(L"AI.AddExtraCityToGarrison", {2, 1, 0}), AiFxEffect(L"AI.AddExtraCityToGarrison", {2, 1, 0}),
        AiFxEffect(L"AI.AddDoNotAttackCity", {2, 0, 0})},
       [this](sCountryAISettings& s) {
         // The repeated adds are ignored. The do-not-attack add at (0,0) names a hex with no city,
         // so it adds nothing and logs nothing.
         s.DoNotAttackCities = {town_};
         s.ExtraCitiesToGarrison = {port_};
       }},
      {{AiFxEffect(L"AI.AddDoNotAttackCity", {2, 2, 1}), AiFxEffect(L"AI.AddDoNotAttackCity", {2, 1, 0}),
        AiFxEffect(L"AI.RemoveDoNotAttackCity", {2, 2, 1})},
       [this](sCountryAISettings& s) { s.DoNotAttackCities = {port_}; }},
      // The obligatory ports: the first flag puts a port ahead.
      {{AiFxEffect(L"AI.AddPortForObligatoryInvasion", {2, 1, 0, 0}),
        AiFxEffect(L"AI.AddPortForObligatoryInvasion", {2, 1, 0, 0})},
       [this](sCountryAISettings& s) { s.ObligatorySeaInvasionTargets = {port_, port_}; }},
      {{AiFxEffect(L"AI.AddPortForObligatoryInvasion", {2, 1, 0, 0}),
        AiFxEffect(L"AI.RemovePortForObligatoryInvasion", {2, 1, 0})},
       [](sCountryAISettings&) {}},
      // Patrols: a zone listed already takes the new value; removal takes the first.
      {{AiFxEffect(L"AI.AddSeaZoneToPatrolList", {2, 1, 50}), AiFxEffect(L"AI.AddSeaZoneToPatrolList", {2, 2, 10}),
        AiFxEffect(L"AI.AddSeaZoneToPatrolList", {2, 1, 70})},
       [](sCountryAISettings& s) { s.SeaZonesToPatrol = {{1, 70}, {2, 10}}; }},
      {{AiFxEffect(L"AI.AddSeaZoneToPatrolList", {2, 1, 50}), AiFxEffect(L"AI.AddSeaZoneToPatrolList", {2, 2, 10}),
        AiFxEffect(L"AI.RemoveSeaZoneFromPatrolList", {2, 1}), AiFxEffect(L"AI.RemoveSeaZoneFromPatrolList", {2, 9})},
       [](sCountryAISettings& s) { s.SeaZonesToPatrol = {{2, 10}}; }},
      {{AiFxEffect(L"AI.AddCountryToPress", {2, 3}), AiFxEffect(L"AI.AddCountryToPress", {2, 3})},
       [](sCountryAISettings& s) { s.CountriesToPress = {3, 3}; }},
      // Tables: desired tech counts from 0, the others from 1.
      {{AiFxEffect(L"AI.SetDesiredTechLevel", {2, 0, 4}), AiFxEffect(L"AI.SetDesiredTechLevel", {2, 6, 2})},
       [](sCountryAISettings& s) {
         // 0 and 6 are the two ends of the tech table, as the error cases' "0 to 6" shows.
         s.DesiredTechLevels[0] = 4;
         s.DesiredTechLevels[6] = 2;
       }},
      {{AiFxEffect(L"Country.NewUnitPurchasePreferences", {2, 1, 33}),
        AiFxEffect(L"Country.NewUnitPurchasePreferences", {2, 14, 44}),
        AiFxEffect(L"Country.SetDesiredLandForcesStructure", {2, 1, 55}),
        AiFxEffect(L"Country.SetDesiredLandForcesStructure", {2, 5, 66}),
        AiFxEffect(L"Country.ChangeAICarrierTargetsPriorities", {2, 1, 95}),
        AiFxEffect(L"Country.ChangeAICarrierTargetsPriorities", {2, 9, 5})},
       [](sCountryAISettings& s) {
         // These tables count from 1: purchase index 14 writes slot 13, structure index 5 writes
         // slot 4, and carrier index 9 writes slot 8.
         s.NewUnitPurchasePreferences[0] = 33;
         s.NewUnitPurchasePreferences[13] = 44;
         s.DesiredLandForcesStructure[0] = 55;
         s.DesiredLandForcesStructure[4] = 66;
         s.CarrierTargetsPriorities[0] = 95;  // assigned, not added
         s.CarrierTargetsPriorities[8] = 5;
       }},
      {{AiFxEffect(L"AI.SetMultipleSideAttackPreferences", {2, 6, 2, 1}),
        AiFxEffect(L"AI.SetOneSideAttackPreferences", {2, 3, 1, 0})},
       [](sCountryAISettings& s) {
         // The three params are copied in order into the three slots of each table.
         const int32_t m[3] = {6, 2, 1}, o[3] = {3, 1, 0};
         std::copy(m, m + 3, s.MultipleSideAttackPreferences);
         std::copy(o, o + 3, s.OneSideAttackPreferences);
       }},
      {{AiFxEffect(L"AI.SetDesiredStrategicMovementPoints", {2, 12}),
        AiFxEffect(L"AI.SetFortLevelToHoldAtAllCost", {2, 3}), AiFxEffect(L"Country.SetMaxSafeMoveCost", {2, 8}),
        AiFxEffect(L"Country.SetMinRatioToPatchFront", {2, 1.75}),
        AiFxEffect(L"Country.SetMaxUnitCountOnFront", {2, 12}),
        AiFxEffect(L"Country.SetMaxCoveringUnitDistance", {2, 4})},
       [](sCountryAISettings& s) {
         s.DesiredStrategicMovementPoints = 12;
         s.FortLevelToHoldAtAllCost = 3;
         s.MaxSafeMoveCost = 8;
         s.MinRatioToPatchFront = 1.75f;
         s.MaxUnitCountOnFront = 12;
         s.MaxCoveringUnitDistance = 4;
       }},
  };
  // The settings are reset to defaults after each case, so no case sees another's leftovers.
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    const sCountryAISettings before = ai(2);
    sCountryAISettings expected = before;
    cases[i].expect(expected);
    testutil::LogCapture log;
    AiFxRun(cases[i].effects);
    EXPECT_EQ(AiFxDump(ai(2)), AiFxDump(expected));
    // Every effect here is valid, so none may write to the log.
    EXPECT_EQ(log.Lines(), std::vector<std::wstring>{});
    // Every case names country 2 as its first param, so country 1 must keep its default record.
    EXPECT_EQ(AiFxDump(ai(1)), AiFxDump(sCountryAISettings{})) << "another country's settings are untouched";
    ai(2) = sCountryAISettings{};
  }
}

TEST_F(AISettingsEffects, CarrierPrioritiesForAllCountriesIncludingThePlayers) {
  game_.country(1).humanControlled = true;
  // This effect takes no country: its nine params go to every country, human-controlled or not.
  // The last value, 1.9, is stored as 1.
  AiFxRun({AiFxEffect(L"Country.SetAICarrierTargetsPriorities", {9, 8, 7, 6, 5, 4, 3, 2, 1.9})});
  for (int id = 1; id <= 3; ++id) {
    EXPECT_EQ(AiFxArray(ai(id).CarrierTargetsPriorities), "9 8 7 6 5 4 3 2 1 ") << id;
  }
}

TEST_F(AISettingsEffects, ArgumentsOutsideTheirTablesLeaveTheWholeRecordAsItWas) {
  struct Case {
    sEventEffect effect;
    const wchar_t* line;
  } cases[] = {
      {AiFxEffect(L"AI.SetDesiredTechLevel", {2, 7, 1}, 61),
       L"ERROR: AI.SetDesiredTechLevel at line 61: index 7 is not 0 to 6; the effect is skipped"},
      {AiFxEffect(L"AI.SetDesiredTechLevel", {2, -1, 1}, 62),
       L"ERROR: AI.SetDesiredTechLevel at line 62: index -1 is not 0 to 6; the effect is skipped"},
      {AiFxEffect(L"Country.NewUnitPurchasePreferences", {2, 15, 1}, 63),
       L"ERROR: Country.NewUnitPurchasePreferences at line 63: index 15 is not 1 to 14; the effect is skipped"},
      {AiFxEffect(L"Country.NewUnitPurchasePreferences", {2, 0, 1}, 64),
       L"ERROR: Country.NewUnitPurchasePreferences at line 64: index 0 is not 1 to 14; the effect is skipped"},
      {AiFxEffect(L"Country.SetDesiredLandForcesStructure", {2, 6, 1}, 65),
       L"ERROR: Country.SetDesiredLandForcesStructure at line 65: index 6 is not 1 to 5; the effect is skipped"},
      {AiFxEffect(L"Country.ChangeAICarrierTargetsPriorities", {2, 10, 1}, 66),
       L"ERROR: Country.ChangeAICarrierTargetsPriorities at line 66: index 10 is not 1 to 9; the effect is "
       L"skipped"},
      {AiFxEffect(L"Country.ChangeAICarrierTargetsPriorities", {2, -2147483648.0, 1}, 67),
       L"ERROR: Country.ChangeAICarrierTargetsPriorities at line 67: index -2147483648 is not 1 to 9; the effect "
       L"is skipped"},
      {AiFxEffect(L"AI.SetOneSideAttackPreferences", {2, 1, 2, 5e9}, 68),
       L"ERROR: param3 of AI.SetOneSideAttackPreferences at line 68 is not a whole number within the "
       L"int range; the effect is skipped"},
      {AiFxEffect(L"Country.SetAICarrierTargetsPriorities", {1, 2, 3, 4, 5, 6, 7, 8, 1e10}, 69),
       L"ERROR: param8 of Country.SetAICarrierTargetsPriorities at line 69 is not a whole number within the int range; "
       L"the effect is skipped"},
      {AiFxEffect(L"AI.AddCountryToPress", {2, 4}, 70),
       L"ERROR: AI.AddCountryToPress at line 70 names country 4; the countries are 1 to 3. The effect is skipped"},
      {AiFxEffect(L"AI.SetFortLevelToHoldAtAllCost", {-1, 4}, 71),
       L"ERROR: AI.SetFortLevelToHoldAtAllCost at line 71 names country -1; the countries are 1 to 3. "
       L"The effect is skipped"},
      {AiFxEffect(L"AI.AddSeaZoneToPatrolList", {2, 3, 1}, 72),
       L"ERROR: AI.AddSeaZoneToPatrolList at line 72 names sea zone 3; the sea zones are 1 to 2. The "
       L"effect is skipped"},
      {AiFxEffect(L"AI.AddDoNotAttackCity", {2, 4, 0}, 73),
       L"ERROR: AI.AddDoNotAttackCity at line 73 names hex (4, 0), which is off the map; the effect is skipped"},
      // A city that is no port would make the saved settings unloadable.
      {AiFxEffect(L"AI.AddPortForObligatoryInvasion", {2, 2, 1, 1}, 74),
       L"ERROR: AI.AddPortForObligatoryInvasion at line 74: hex (2,1) holds no port city; nothing is added"},
      {AiFxEffect(L"AI.AddPortForObligatoryInvasion", {2, 0, 0, 1}, 75),
       L"ERROR: AI.AddPortForObligatoryInvasion at line 75: hex (0,0) holds no port city; nothing is added"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(text::WideToUtf8(c.effect.method));
    std::vector<std::string> before;
    for (int id = 1; id <= 3; ++id) before.push_back(AiFxDump(ai(id)));
    const int32_t pbem = game_.country(2).pbemPlayerId;
    testutil::LogCapture log;
    AiFxRun({c.effect});
    // Each bad argument logs exactly one line, its own error, and leaves every country's record
    // unchanged.
    EXPECT_EQ(log.Lines(), std::vector<std::wstring>{c.line});
    for (int id = 1; id <= 3; ++id) EXPECT_EQ(AiFxDump(ai(id)), before[id - 1]) << id;
    EXPECT_EQ(game_.country(2).pbemPlayerId, pbem);
  }
  // A hex without a city is no error: there is nothing to add or remove.
  testutil::LogCapture log;
  // (0,0) and (0,2) hold no city. Neither effect logs anything, and the garrison list stays empty.
  AiFxRun({AiFxEffect(L"AI.AddExtraCityToGarrison", {2, 0, 0}),
           AiFxEffect(L"AI.RemovePortForObligatoryInvasion", {2, 0, 2})});
  EXPECT_EQ(log.Lines(), std::vector<std::wstring>{});
  EXPECT_TRUE(ai(2).ExtraCitiesToGarrison.empty());
}

}  // namespace
