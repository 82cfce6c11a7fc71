// ai_data.csv: keys and their values, the wrap of surplus values, the city
// checks and the lines that name no country.
#include <gtest/gtest.h>

#include "files/tables_fixture.h"

namespace {

using namespace tablestest;

// Each test starts from two countries, a port at (1,1) and a regular city at (3,1); Load writes
// the text as ai_data.csv and loads it.
class AiDataTable : public ::testing::Test {
protected:
  void SetUp() override {
    t_.AddCountries(2);
    port_ = &t_.AddCity(1, 1, cCity::kPort);
    inland_ = &t_.AddCity(3, 1, cCity::kRegular);
  }
  void Load(const std::string& text) { tables::LoadAiData(t_.game(), PutFile(log_.dir(), "ai_data.csv", text)); }
  const sCountryAISettings& Settings(int id) { return t_.country(id).aiSettings; }

  testutil::LogCapture log_;
  TablesGame t_;
  cCity* port_ = nullptr;
  cCity* inland_ = nullptr;
};

TEST_F(AiDataTable, ValuesListsAndWraps) {
  // So MakesSeaInvasions stays false, and country 2's MaxSafeMoveCost keeps its default because
  // the 77 sits under a country that does not exist.
  Load(
      "# ai data\r\n"
      "MakesSeaInvasions;1\r\n"  // before any country: ignored
      "Country;1\r\n"
      "ShoreBombardmentSingleUse;25.0;50\r\n"
      "CurrentTargets;1;2;3;4;5;6;7\r\n"
      "DesiredLandForcesStructure;1;2;3;4;5;6\r\n"
      "NewUnitPurchaseData;3;0.5;4;1.5;5;2.5;6\r\n"
      "DoNotAttackCities;3;1;1;1;9\r\n"
      "ObligatorySeaInvasionTargets;1;1\r\n"
      "CountriesToPress;2\r\n"
      "\r\n"
      "Country;9\r\n"           // no such country: what follows is ignored
      "MaxSafeMoveCost;77\r\n"
      "Country;2\r\n"
      "MaxSafeMoveCost\r\n"     // a key alone changes nothing
      "NoSuchKey\r\n"           // nor does an unknown key alone
      "AllianceEntryPolicy;3");
  const sCountryAISettings& a = Settings(1);
  // The file holds percentages and the settings hold fractions: 25.0 loads as 0.25 and 50 as 0.5.
  EXPECT_FLOAT_EQ(a.ShoreBombardmentSingleUse[0], 0.25f);
  EXPECT_FLOAT_EQ(a.ShoreBombardmentSingleUse[1], 0.5f);
  // Seven values give two targets, and the last target's wanted strength is the sixth value.
  ASSERT_EQ(a.CurrentTargets.size(), 2u);
  EXPECT_EQ(a.CurrentTargets.back().wantedStrength, 6);
  // Six values wrap here: the sixth lands back in slot 0 and replaces the 1 there, while slot 4
  // keeps the fifth value, 5.
  EXPECT_EQ(a.DesiredLandForcesStructure[0], 6);
  EXPECT_EQ(a.DesiredLandForcesStructure[4], 5);
  // Values pair as code then value; the lone seventh value, code 6, wraps into pair 0 and replaces
  // its code, keeping that pair's value 0.5.
  EXPECT_EQ(a.NewUnitPurchaseData[0].code, 6);
  EXPECT_FLOAT_EQ(a.NewUnitPurchaseData[0].value, 0.5f);
  EXPECT_FLOAT_EQ(a.NewUnitPurchaseData[2].value, 2.5f);
  // Coordinates pair as (3,1) then (1,1), and the list keeps file order; the lone trailing 9 adds
  // no city.
  EXPECT_EQ(a.DoNotAttackCities, (std::list<cCity*>{inland_, port_}));
  EXPECT_EQ(a.ObligatorySeaInvasionTargets, std::list<cCity*>{port_});
  EXPECT_FALSE(a.MakesSeaInvasions);
  const sCountryAISettings& b = Settings(2);
  EXPECT_EQ(b.MaxSafeMoveCost, sCountryAISettings().MaxSafeMoveCost);
  EXPECT_EQ(b.AllianceEntryPolicy, 3);
  EXPECT_TRUE(b.DoNotAttackCities.empty());
  EXPECT_EQ(log_.Count(L"empty_line..."), 1);

  testutil::TempDir out;
  // Saving writes percentages back with six decimals and cities as coordinate pairs, so the
  // trailing 9 is gone.
  ASSERT_TRUE(tables::WriteAiData(t_.game(), text::Utf8ToWide(out.str())));
  const std::string bytes = testutil::ReadBytes(out / "ai_data.csv");
  EXPECT_NE(bytes.find("\r\nShoreBombardmentSingleUse;25.000000;50.000000\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("\r\nDoNotAttackCities;3;1;1;1\r\n"), std::string::npos);
  // Country 2 has no list of cities not to attack: no such line for it.
  EXPECT_EQ(bytes.find("DoNotAttackCities", bytes.find("Country;2")), std::string::npos);
}

// Fractions that play or events leave read back as they were, through the
// percentages the file holds.
TEST_F(AiDataTable, FractionsReadBackExactly) {
  const float fractions[] = {0.07f, 1.0f / 3.0f, 0.29f, 0.57f, 1.0e-7f, 0.8500001f};
  for (const float f : fractions) {
    TablesGame t;
    t.AddCountries(1);
    t.country(1).aiSettings.ShoreBombardmentSingleUse[0] = f;
    t.country(1).aiSettings.MinRatioToPatchFront = f * 7.0f;
    testutil::TempDir out;
    ASSERT_TRUE(tables::WriteAiData(t.game(), text::Utf8ToWide(out.str())));
    TablesGame back;
    back.AddCountries(1);
    tables::LoadAiData(back.game(), FolderFormat(out.str()));
    // Exact equality, not FLOAT_EQ: the fraction must come back bit for bit after being written as
    // a percentage and read back.
    EXPECT_EQ(back.country(1).aiSettings.ShoreBombardmentSingleUse[0], f);
    EXPECT_EQ(back.country(1).aiSettings.MinRatioToPatchFront, f * 7.0f);
  }
}

TEST_F(AiDataTable, FatalCases) {
  struct Case {
    const char* text;
    std::wstring line;
  };
  // A misspelt key with a value is fatal, unlike a lone unknown key; 99999999999 overflows and is
  // logged as 2147483647 while -3 stays; (3,1) holds a city but not a port.
  const Case cases[] = {
      {"Country;1\r\nMakesSeeInvasions;1", L"ERROR: line 2 in ai_data.csv has incorrect variable name (MakesSeeInvasions)!"},
      {"Country;1\r\nDoNotAttackCities;4;4", L"ERROR (ai_data.csv, line 2): There is no city at coords (4,4)"},
      {"Country;1\r\nExtraCitiesToGarrison;1;1;-3;99999999999", L"ERROR (ai_data.csv, line 2): There is no city at coords (-3,2147483647)"},
      {"Country;1\r\nObligatorySeaInvasionTargets;3;1", L"ERROR(ai_data.csv, line 2): City at coords (3, 1) is not a port"},
      {"Country;1\r\nObligatorySeaInvasionTargets;5;5", L"ERROR (ai_data.csv, line 2): There is no city at coords (5,5)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The fixture's log is shared by all cases, so each expected line must differ from the others
    // to be counted exactly once.
    EXPECT_EQ(FatalCode([&] { Load(c.text); }), 1);
    EXPECT_EQ(log_.Count(c.line), 1);
  }
}

}  // namespace
