// airship_attacks.csv and airrecon_units.csv: optional files, damaged UTF-16,
// lines that name nobody.
#include <gtest/gtest.h>

#include "files/tables_fixture.h"

namespace {

using namespace tablestest;

// These tables are read and written as UTF-16LE bytes.
std::string Utf16(const std::wstring& s) { return text::WideToUtf16LE(s); }

TEST(AirshipAttacksTable, DamagedTextAndLinesThatNameNobody) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::wstring> country1;
  };
  // Country 1 gets First and Third, since a last line without ';' still counts; the empty line,
  // country 9, which does not exist, and the non-numeric id abc add nothing.
  const std::string body = Utf16(L"#Defender country ID;report\n1;First;\r\n\n2;Second;extra\n9;Nobody;\nabc;Bad;\n1;Third");
  // A trailing odd byte is not a whole UTF-16 unit and is dropped; two zero bytes make a zero unit
  // where reading stops; a lone byte yields nothing.
  const Case cases[] = {
      {"whole file", body, {L"First", L"Third"}},
      {"odd byte count", body + "X", {L"First", L"Third"}},
      {"stops at a zero", Utf16(L"1;Kept;\n") + std::string(2, '\0') + Utf16(L"1;Dropped;"), {L"Kept"}},
      {"empty file", "", {}},
      {"a lone byte", "1", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testutil::LogCapture log;
    TablesGame t;
    t.AddCountries(2);
    tables::LoadAirshipAttacks(t.game(), PutFile(log.dir(), "airship_attacks.csv", c.bytes));
    EXPECT_EQ(std::vector<std::wstring>(t.country(1).airAttackReports.begin(), t.country(1).airAttackReports.end()),
              c.country1);
  }
}

TEST(AirshipAttacksTable, MissingFileAndHeaderOnlySave) {
  testutil::LogCapture log;
  TablesGame t;
  t.AddCountries(2);
  tables::LoadAirshipAttacks(t.game(), FolderFormat(log.dir().str()));
  // A missing file is not fatal here: one line is logged and no report is added.
  EXPECT_EQ(log.Count(L"Nie udało się otworzyć pliku - może nie istnieć? (zadnych raportow do wyswietlenia)"), 1);
  testutil::TempDir out;
  ASSERT_TRUE(tables::WriteAirshipAttacks(t.game(), text::Utf8ToWide(out.str())));
  // With no reports, only the header is written, with no line end.
  EXPECT_EQ(testutil::ReadBytes(out / "airship_attacks.csv"), Utf16(L"#Defender country ID;report"));
  // A text holding ';' or a line end stays one field of one line.
  t.country(2).airAttackReports.push_back(L"a;b\nc");
  ASSERT_TRUE(tables::WriteAirshipAttacks(t.game(), text::Utf8ToWide(out.str())));
  // Each ';' and line end inside a report becomes a space.
  EXPECT_EQ(testutil::ReadBytes(out / "airship_attacks.csv"), Utf16(L"#Defender country ID;report\n2;a b c;"));
}

TEST(AirReconTable, UnitsFoundByHex) {
  testutil::LogCapture log;
  TablesGame t;
  t.AddCountries(2);
  auto unit = std::make_unique<cJednostkaLadowa>();
  unit->x = 2;
  unit->y = 3;
  t.game().landUnits.push_back(std::move(unit));
  // Places the unit so that its hex (2,3) can be found by the recon lines.
  t.PlaceLandUnits();
  const std::string file =
      "#Hexes with units spoted with air recon\r\n"
      "2;3;\r\n"             // before any country
      "Country;1;\r\n"
      "2;3;\r\n"
      "4;4;\r\n"             // no unit there
      "-5;99999;\r\n"        // off the map
      "Country;7;\r\n"       // no such country
      "2;3;\r\n"
      "Country;2;\r\n"
      "2;3;";
  tables::LoadAirReconUnits(t.game(), PutFile(log.dir(), "airrecon_units.csv", file));
  // One unit each: lines before any country, at an empty hex, off the map or under country 7,
  // which does not exist, add nothing.
  EXPECT_EQ(t.country(1).discoveredUnits.size(), 1u);
  EXPECT_EQ(t.country(2).discoveredUnits.size(), 1u);

  testutil::LogCapture missing;
  // A missing recon file is likewise not fatal.
  tables::LoadAirReconUnits(t.game(), FolderFormat(missing.dir().str()));
  EXPECT_EQ(missing.Count(L"Nie udało się otworzyć pliku - może nie istnieć? (zadnych odkrytych jednostek)"), 1);
}

}  // namespace
