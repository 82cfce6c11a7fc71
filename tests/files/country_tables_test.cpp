// countries.csv: the columns, the skins name, the clamped unrest, the short
// record, the id sequence and each country's own rules.
#include <gtest/gtest.h>

#include <cstring>

#include "files/tables_fixture.h"

namespace {

using namespace tablestest;

// A country row of the written layout with the given id, name, unrest and
// optional skins name (none: 69 columns).
std::string Row(int id, const std::string& name, const std::string& unrest, const std::string& skin = "") {
  std::string r = std::to_string(id) + ";1;" + name + ";FF;FF;FF;FF;2;1;1;0;5;0;0;";
  r += "1;2;3;4;5;6;7;100.5;";
  for (int i = 0; i < 25; ++i) r += std::to_string(i) + ";";
  r += unrest + ";100.0;";
  for (int i = 0; i < 14; ++i) r += "1;";
  r += "1.0;90.0;80.0;70.0;60.0;0;";
  if (!skin.empty()) r += skin + ";";
  return r;
}

std::string File(const std::vector<std::string>& rows) {
  std::string out = "#header\r\n#names";
  for (const std::string& r : rows) out += "\r\n" + r;
  return out;
}

TEST(CountriesTable, ColumnsSkinsNameAndUnrest) {
  struct Case {
    std::string row;
    std::wstring skins;
    float unrest;
  };
  const Case cases[] = {
      {Row(1, "Alba", "37.5"), L"Alba", 37.5f},          // 69 fields: the name is the skins name
      {Row(1, "Alba", "-5", "AlbaSkin"), L"AlbaSkin", 0.0f},  // 70 fields
      {Row(1, "Alba", "250", "AlbaSkin"), L"AlbaSkin", 100.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    testutil::LogCapture log;
    TablesGame t;
    tables::LoadCountries(t.game(), PutFile(log.dir(), "countries.csv", File({c.row})));
    ASSERT_EQ(t.game().countries.size(), 1u);
    const cCountry& country = t.country(1);
    EXPECT_EQ(country.name, L"Alba");
    EXPECT_EQ(country.skinsName, c.skins);
    EXPECT_FLOAT_EQ(country.socialUnrest, c.unrest);
    EXPECT_EQ(country.techLevel[6], 7);
    EXPECT_DOUBLE_EQ(country.productionPoints, 100.5);
    EXPECT_EQ(country.techInvestment[cCountry::kDoctrine], -1);
    EXPECT_EQ(country.techProgress[cCountry::kDoctrine], -1);
    EXPECT_EQ(log.Count(L"Added country Alba (ID: 1, AllianceID: 2)"), 1);
  }
}

// The production points are a double in the game: a value that a float
// cannot hold, as the monthly economy makes them, comes back unchanged.
TEST(CountriesTable, ProductionPointsReadBackAsWrittenBeyondFloatPrecision) {
  testutil::LogCapture log;
  TablesGame t;
  std::string row = Row(1, "Alba", "37.5");
  row.replace(row.find(";100.5;"), 7, ";157.963999;");
  tables::LoadCountries(t.game(), PutFile(log.dir(), "countries.csv", File({row})));
  ASSERT_EQ(t.game().countries.size(), 1u);
  EXPECT_DOUBLE_EQ(t.country(1).productionPoints, 157.963999);
  ASSERT_TRUE(tables::WriteCountries(t.game(), text::Utf8ToWide(log.dir().str())));
  EXPECT_NE(testutil::ReadBytes(log.dir() / "countries.csv").find(";157.963999;"), std::string::npos);
}

TEST(CountriesTable, ShortRecordsAreSkippedAndEmptyFieldsShiftColumns) {
  testutil::LogCapture log;
  TablesGame t;
  std::string shifted = Row(2, "Brava", "10", "BravaSkin");
  shifted.replace(shifted.find(";FF;"), 4, ";;");  // one empty field: 70 columns hold 69 values
  const std::string shortRow = "3;1;Short;FF;";
  const std::wstring fmt = PutFile(log.dir(), "countries.csv", File({Row(1, "Alba", "1"), shortRow, shifted}));
  tables::LoadCountries(t.game(), fmt);
  ASSERT_EQ(t.game().countries.size(), 2u);
  // From the empty column on, every value moves left: the skins name lands
  // in the special flags and reads as 0.
  EXPECT_EQ(t.country(2).skinsName, L"Brava");
  EXPECT_EQ(t.country(2).specialFlags, 0);
  const std::wstring path = tables::TablePath(fmt, L"countries.csv");
  EXPECT_EQ(log.Count(L"WARNING: wrong tokens (columns/values) amount (4) in " + path + L" at line 4 (counting from 1)"),
            1);
}

TEST(CountriesTable, FatalCases) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    bool writeFile;
    std::wstring line;
  };
  const Case cases[] = {
      {"missing file", {}, false, L"Blad otwarcia pliku! (nie istnieje?)"},
      {"ids out of order", {Row(1, "A", "1"), Row(3, "C", "1")}, true,
       L"ERROR: countries.csv line 4: country id 3 where id 2 must stand (ids must follow 1, 2, 3...)"},
      {"ids not starting at 1", {Row(0, "A", "1")}, true,
       L"ERROR: countries.csv line 3: country id 0 where id 1 must stand (ids must follow 1, 2, 3...)"},
      {"negative id", {Row(-7, "A", "1")}, true,
       L"ERROR: countries.csv line 3: country id -7 where id 1 must stand (ids must follow 1, 2, 3...)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testutil::LogCapture log;
    TablesGame t;
    const std::wstring fmt = c.writeFile ? PutFile(log.dir(), "countries.csv", File(c.rows)) : FolderFormat(log.dir().str());
    EXPECT_EQ(FatalCode([&] { tables::LoadCountries(t.game(), fmt); }), 1);
    EXPECT_EQ(log.Count(c.line), 1);
  }
}

TEST(CountriesTable, ACountryWithoutItsOwnRulesTakesTheGames) {
  testutil::LogCapture log;
  TablesGame t;
  t.game().scenarioName = L"NoSuchScenario";
  t.game().rules.LoadText("1;5;5;5;5;5;5;5;5;5;5;5;5\n", true);
  tables::LoadCountries(t.game(), PutFile(log.dir(), "countries.csv", File({Row(1, "Alba", "1")})));
  ASSERT_EQ(t.game().countries.size(), 1u);
  EXPECT_EQ(std::memcmp(&t.country(1).rules, &t.game().rules, sizeof(sRulesConstants)), 0);
}

// Hostile values load or stop with a clear line; nothing reads out of bounds.
TEST(CountriesTable, HostileValuesLoadSafely) {
  testutil::LogCapture log;
  TablesGame t;
  std::string row = Row(1, std::string(400, 'N') + "%s%n", "1e999", std::string(300, 'S'));
  row.replace(0, 1, "1");
  const std::string huge = "99999999999999999999";
  row.replace(row.find(";FF;"), 4, ";" + huge + ";");
  tables::LoadCountries(t.game(), PutFile(log.dir(), "countries.csv", File({row})));
  ASSERT_EQ(t.game().countries.size(), 1u);
  EXPECT_EQ(t.country(1).name.size(), 99u);
  EXPECT_EQ(t.country(1).skinsName.size(), 99u);
  EXPECT_EQ(t.country(1).colors[0], 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(t.country(1).socialUnrest, 100.0f);
}

}  // namespace
