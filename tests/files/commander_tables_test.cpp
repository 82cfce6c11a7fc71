// commanders.csv and unit_names.csv: the records, the header's country
// columns, the bytes kept for the save, and name patterns as data.
#include <gtest/gtest.h>

#include "files/tables_fixture.h"
#include "world/commander.h"

namespace {

using namespace tablestest;

TEST(CommandersTable, RecordsAndShortOnes) {
  testutil::LogCapture log;
  TablesGame t;
  t.game().commanders.push_back(std::make_unique<cCommander>());  // what was there before goes
  tables::LoadCommanders(t.game(), PutFile(log.dir(), "commanders.csv",
                                           "#Commanders\r\n#ID;Name\r\n3;Adler;2;1;4;5;2;\r\n4;Short;1;0;1;1;"));
  ASSERT_EQ(t.game().commanders.size(), 1u);
  const cCommander& c = *t.game().commanders[0];
  EXPECT_EQ(c.name, L"Adler");
  EXPECT_EQ(c.country, 2);
  EXPECT_EQ(c.type, 1);
  EXPECT_EQ(c.skill, 4);
  EXPECT_EQ(c.experience, 5);
  EXPECT_EQ(c.state, 2);
  EXPECT_EQ(c.unit, nullptr);
  EXPECT_EQ(log.Count(L"Added commander Adler (ID=3 CountryID=2)"), 1);
}

std::wstring Name(const cCountry& c, int slot) { return c.unitNames[slot] ? *c.unitNames[slot] : L"(none)"; }

TEST(UnitNamesTable, HeaderColumnsAndDataRecords) {
  testutil::LogCapture log;
  TablesGame t;
  t.AddCountries(4);
  const std::string file =
      "#Unit names\r\n"
      "1;Ignored before the header;X;X;X\r\n"
      "\r\n"                      // an empty line is not the header
      ";Default;1;2;3;;0\r\n"     // column 5 empty: it belongs to country 4; column 6 to no country
      "1;P;;Q\r\n"                // country 1 takes the default, country 2 Q, country 3 nothing
      "2;D;A;B;C;E;F\r\n"
      "3;Only two\r\n"            // sets nothing
      "18;Too far;Z\r\n"          // no such slot
      "0;Nor this;Z\r\n"
      "\r\n";
  const std::wstring fmt = PutFile(log.dir(), "unit_names.csv", file);
  tables::LoadUnitNames(t.game(), fmt);
  EXPECT_EQ(Name(t.country(1), 0), L"P");
  EXPECT_EQ(Name(t.country(2), 0), L"Q");
  EXPECT_EQ(Name(t.country(3), 0), L"(none)");
  EXPECT_EQ(Name(t.country(1), 1), L"A");
  EXPECT_EQ(Name(t.country(3), 1), L"C");
  EXPECT_EQ(Name(t.country(4), 1), L"E");
  EXPECT_EQ(Name(t.country(1), 2), L"(none)");
  EXPECT_EQ(log.Count(L"WARNING: unit_names.csv line 8: slot 18 is outside 1..17; the line is ignored"), 1);
  EXPECT_EQ(log.Count(L"WARNING: unit_names.csv line 9: slot 0 is outside 1..17; the line is ignored"), 1);
  // The file's bytes are kept and written back as they were.
  EXPECT_EQ(std::string(t.game().unitNamesText.begin(), t.game().unitNamesText.end()), file);
  testutil::TempDir out;
  ASSERT_TRUE(tables::WriteUnitNames(t.game(), text::Utf8ToWide(out.str())));
  EXPECT_EQ(testutil::ReadBytes(out / "unit_names.csv"), file);
}

TEST(UnitNamesTable, NoHeaderSetsNoName) {
  testutil::LogCapture log;
  TablesGame t;
  t.AddCountries(1);
  tables::LoadUnitNames(t.game(), PutFile(log.dir(), "unit_names.csv", "1;P;Q\r\n2;R;S"));
  EXPECT_EQ(Name(t.country(1), 0), L"(none)");
  EXPECT_EQ(t.game().unitNamesText.size(), 12u);
}

TEST(UnitNamesTable, PatternsTakeOneIntegerAndPrintTheRestLiterally) {
  struct Case {
    std::wstring pattern;
    std::wstring expected;
  };
  const Case cases[] = {
      {L"%d. Infantry Division", L"7. Infantry Division"},
      {L"%i Corps", L"7 Corps"},
      {L"%03d Squadron", L"007 Squadron"},
      {L"No number", L"No number"},
      {L"100%% sure %d", L"100% sure 7"},
      {L"%s%n%x %d", L"%s%n%x 7"},
      {L"%d and %d", L"7 and %d"},
      {L"%999999999d", L"%999999999d"},
      {L"trailing %", L"trailing %"},
  };
  for (const Case& c : cases) EXPECT_EQ(tables::FormatNamePattern(c.pattern, 7), c.expected) << text::WideToUtf8(c.pattern);
}

}  // namespace
