// cities.csv, flags.txt, PlayerDefinedPlaces.txt, the city info files and
// topography.csv: the records taken, the lines skipped and the fatal cases.
#include <gtest/gtest.h>

#include "files/tables_fixture.h"

namespace {

using namespace tablestest;

TEST(CitiesTable, ShortRecordsAndCommentsAreSkippedSilently) {
  testutil::LogCapture log;
  TablesGame t;
  // Seven values are too few, so Beta is skipped without a log line, while Delta's zeros still
  // make a full record.
  const std::string file =
      "#Name;Hex X;Hex Y\r\n"
      "Alpha;1;2;3;4;2.5;6;7;\r\n"
      "\r\n"
      "Beta;1;2;3;;2.5;6;7;\r\n"  // one empty field: seven left
      "#Gamma;1;2;3;4;5;6;7;\r\n"
      "Delta;4;3;1;0;0.000000;0;0;";
  tables::LoadCities(t.game(), PutFile(log.dir(), "cities.csv", file));
  ASSERT_EQ(t.game().cities.size(), 2u);
  const cCity& a = *t.game().cities[0];
  EXPECT_EQ(a.name, L"Alpha");
  EXPECT_EQ(a.type, 3);
  EXPECT_FLOAT_EQ(a.productionPoints, 2.5f);
  EXPECT_EQ(a.bombardmentLosses, 7);
  // A loaded city starts with no graph node, -1.
  EXPECT_EQ(a.graphNode, -1);
  EXPECT_EQ(t.game().cities[1]->name, L"Delta");
  EXPECT_EQ(log.Count(L"Added city: Alpha"), 1);
  EXPECT_FALSE(testutil::AnyLineStartsWith(log.Lines(), L"Added city: Beta"));
}

TEST(FlagsTable, LinesTakenAndIgnored) {
  testutil::LogCapture log;
  TablesGame t;
  t.game().flags[3] = 9;  // what was set before loading goes
  const std::string file =
      "# flag no;flag value\r\n"
      "0012;5\r\n"      // leading zeros
      "20;\r\n"         // ';' last: ignored
      ";21\r\n"         // ';' first: ignored
      "\r\n"
      "39999;-4\r\n"
      "40000;1\r\n"     // outside the table
      "-1;1\r\n"
      "99999999999;1\r\n"
      "7;8;9\n";        // LF alone ends a line too
  tables::LoadFlags(t.game(), PutFile(log.dir(), "flags.txt", file));
  const std::vector<int32_t>& flags = t.game().flags;
  // Loading leaves a full table of kFlagCount entries, which the warnings give as 0..39999.
  ASSERT_EQ(flags.size(), static_cast<size_t>(cGame::kFlagCount));
  EXPECT_EQ(flags[12], 5);
  EXPECT_EQ(flags[20], 0);
  EXPECT_EQ(flags[3], 0);
  EXPECT_EQ(flags[39999], -4);
  EXPECT_EQ(flags[7], 8);
  EXPECT_EQ(log.Count(L"WARNING: flags.txt line 7: flag 40000 is outside 0..39999; the line is ignored"), 1);
  EXPECT_EQ(log.Count(L"WARNING: flags.txt line 8: flag -1 is outside 0..39999; the line is ignored"), 1);

  testutil::TempDir out;
  ASSERT_TRUE(tables::WriteFlags(t.game(), text::Utf8ToWide(out.str())));
  // Flags are written in index order, and zero ones such as 3 and 20 are left out.
  EXPECT_EQ(testutil::ReadBytes(out / "flags.txt"), "# flag no;flag value\r\n7;8\r\n12;5\r\n39999;-4\r\n");
}

TEST(FlagsTable, AMissingFileEndsLoading) {
  testutil::LogCapture log;
  TablesGame t;
  // Unlike the airship reports, a missing flags file stops loading with exit code 1.
  EXPECT_EQ(FatalCode([&] { tables::LoadFlags(t.game(), FolderFormat(log.dir().str())); }), 1);
  EXPECT_EQ(log.Count(L"Blad otwarcia pliku (nie istnieje?)"), 1);
}

TEST(PlayerDefinedPlaces, TwelveLinesAndAMissingFile) {
  testutil::LogCapture log;
  TablesGame t;
  std::string file = "#Player defined places\r\n";
  for (int i = 0; i < 12; ++i) file += std::to_string(i) + ";" + std::to_string(100 + i) + "\r\n";
  tables::LoadPlayerDefinedPlaces(t.game(), PutFile(log.dir(), "PlayerDefinedPlaces.txt", file));
  const HexCoord* places = t.game().map->playerDefinedPlaces;
  EXPECT_EQ(places[0], HexCoord(0, 100));
  EXPECT_EQ(places[8], HexCoord(8, 108));
  // There are only ten slots: lines past the tenth keep landing in slot 9, so the last one,
  // (11,111), stays there.
  EXPECT_EQ(places[9], HexCoord(11, 111));

  testutil::TempDir empty;
  tables::LoadPlayerDefinedPlaces(t.game(), FolderFormat(empty.str()));
  // A missing file resets all ten slots to (-1,-1) and logs once.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(places[i], HexCoord(-1, -1));
  EXPECT_EQ(log.Count(L"Unable to open PlayerDefinedPlaces.txt"), 1);
}

TEST(CityInfoTables, SurplusMissingAndUnknownCities) {
  testutil::LogCapture log;
  TablesGame t;
  t.AddCountries(3);
  t.AddCity(1, 1, 2);
  t.AddCity(3, 1, 1);
  for (auto& city : t.game().cities) {
    // One entry per country, for the three countries.
    city->supplyByCountry.assign(3, 0);
    city->convoyBits.assign(3, false);
  }
  // Values follow the coordinates: (1,1) takes 4, 5 and 6 and drops 7 and 8; (3,1) sets only its
  // first entry; (5,4) has no city, so each of its two values logs a line.
  PutFile(log.dir(), "cities_supply_info.csv",
          "# cities supply info:\r\n1;1;4;5;6;7;8;\r\n3;1;9;\r\n5;4;1;2;\r\nx\r\n99999999999;-99999999999;1;");
  const std::wstring fmt =
      PutFile(log.dir(), "cities_convoy_info.csv", "# cities convoy info:\r\n1;1;0;7;1;1;\r\n3;1;1;");
  tables::LoadCitiesInfo(t.game(), fmt);
  const cCity& a = *t.game().cities[0];
  const cCity& b = *t.game().cities[1];
  EXPECT_EQ(a.supplyByCountry, (std::vector<int32_t>{4, 5, 6}));
  EXPECT_EQ(b.supplyByCountry, (std::vector<int32_t>{9, 0, 0}));
  EXPECT_EQ(a.convoyBits, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(b.convoyBits, (std::vector<bool>{true, false, false}));
  // One line per value of a hex without a city (the key's own text in tests).
  const std::wstring path = tables::TablePath(fmt, L"cities_supply_info.csv");
  EXPECT_EQ(log.Count(L"error_while_loading_" + path + L":_no_city_at_coords_(5,_4)"), 2);
}

TEST(CityInfoTables, AMissingFileEndsLoading) {
  testutil::LogCapture log;
  TablesGame t;
  // Only the supply file is written, so the missing convoy file stops loading.
  const std::wstring fmt = PutFile(log.dir(), "cities_supply_info.csv", "# cities supply info:");
  EXPECT_EQ(FatalCode([&] { tables::LoadCitiesInfo(t.game(), fmt); }), 1);
  EXPECT_EQ(log.Count(L"error_opening_file!_(not_exists?)"), 1);
}

TEST(TopographyTable, GroupsAndBadLines) {
  testutil::LogCapture log;
  TablesGame t;
  t.AddCountries(2);
  cCity& c1 = t.AddCity(1, 1, 1);
  // The test sets up the manager before the groups are loaded into it.
  t.game().strategicMovesManager->Init();
  // Under country 1, each New Group opens a group and City adds to the latest one, so the first
  // group stays empty and the city at (1,1) goes into the second.
  const std::string file =
      "#Topography of terrain at the beginning of turn:\r\n"
      "New Group;\r\n"        // before any country: ignored
      "City;1;1;\r\n"
      "Country;1;\r\n"
      "New Group;\r\n"
      "New Group;\r\n"
      "City;1;1;\r\n"
      "City;5;5;\r\n"         // no city there
      "\r\n"
      "Country;9;\r\n"        // no such country
      "New Group;\r\n"
      "Stray;\r\n";           // an unknown word alone changes nothing
  tables::LoadTopography(t.game(), PutFile(log.dir(), "topography.csv", file));
  const TopographyGroups& groups = t.game().strategicMovesManager->GetCountryGroups(1);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_TRUE(groups.front().cities.empty());
  EXPECT_EQ(groups.back().cities, std::list<cCity*>{&c1});
  // Country 2 is never named, and the New Group under country 9 goes to no country.
  EXPECT_TRUE(t.game().strategicMovesManager->GetCountryGroups(2).empty());
  EXPECT_EQ(log.Count(L"WARNING: topography.csv line 8: no city at (5,5)"), 1);
  EXPECT_EQ(log.Count(L"empty_line..."), 1);
}

TEST(TopographyTable, FatalCases) {
  struct Case {
    const char* what;
    const char* file;
    std::wstring line;
  };
  // An unknown word with a value is fatal, while Stray alone was not.
  const Case cases[] = {
      {"unknown word with a value", "#t\r\nCountry;1;\r\nTown;1;1;", L"ERROR: line 3 in topography.csv has incorrect keyword (Town)!"},
      {"missing file", nullptr, L"error_opening_file!_(not_exists?)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testutil::LogCapture log;
    TablesGame t;
    t.AddCountries(1);
    t.game().strategicMovesManager->Init();
    // A null file text means no file is written, which gives the missing-file case.
    const std::wstring fmt = c.file ? PutFile(log.dir(), "topography.csv", c.file) : FolderFormat(log.dir().str());
    EXPECT_EQ(FatalCode([&] { tables::LoadTopography(t.game(), fmt); }), 1);
    EXPECT_EQ(log.Count(c.line), 1);
  }
}

}  // namespace
