// Every table of a saved game, read from the fixture folder and written back,
// gives the fixture's own bytes; and the shipped demo scenario goes through
// every reader.
#include <gtest/gtest.h>

#include "files/tables_fixture.h"
#include "units/air_unit.h"
#include "world/commander.h"

namespace {

using namespace tablestest;

// Every reader in the order loading calls them, then the steps after it that
// the writers depend on.
void LoadEverything(TablesGame& t, const std::wstring& fmt) {
  cGame& game = t.game();
  tables::LoadCountries(game, fmt);
  tables::LoadPlayerDefinedPlaces(game, fmt);
  tables::LoadFlags(game, fmt);
  tables::LoadCities(game, fmt);
  tables::LoadCommanders(game, fmt);
  tables::LoadLandUnits(game, fmt);
  tables::LoadAirUnits(game, fmt);
  tables::LoadFleets(game, fmt);
  tables::LoadNavalUnits(game, fmt);
  tables::LoadUnitNames(game, fmt);
  t.PlaceLandUnits();
  tables::LoadAirshipAttacks(game, fmt);
  tables::LoadAirReconUnits(game, fmt);
  for (auto& city : game.cities) {
    city->supplyByCountry.assign(game.countries.size(), 0);
    city->convoyBits.assign(game.countries.size(), false);
  }
  tables::LoadCitiesInfo(game, fmt);
  game.strategicMovesManager->Init();
  tables::LoadTopography(game, fmt);
  tables::LoadAiData(game, fmt);
  game.MoveReservedLandAndAirUnitsToPool();
  game.MoveReservedNavalUnitsToPool();
  tables::LinkShipsToFleets(game);
  tables::ComputeIdCounters(game);
}

TEST(ScenarioTables, EveryTableReadsAndWritesBackByteForByte) {
  testutil::LogCapture log;
  TablesGame t;
  LoadEverything(t, FolderFormat(kFixture));
  const cGame& game = t.game();
  ASSERT_EQ(game.countries.size(), 3u);
  ASSERT_EQ(game.cities.size(), 4u);
  ASSERT_EQ(game.landUnits.size(), 3u);
  ASSERT_EQ(game.reservePool.size(), 2u);  // a land and an air unit
  ASSERT_EQ(game.navalUnits.size(), 3u);
  ASSERT_EQ(game.navalReservePool.size(), 1u);

  testutil::TempDir out;
  const std::wstring folder = text::Utf8ToWide(out.str());
  struct File {
    const char* name;
    bool (*write)(const cGame&, std::wstring_view);
  };
  const File files[] = {
      {"countries.csv", tables::WriteCountries},
      {"cities.csv", tables::WriteCities},
      {"flags.txt", tables::WriteFlags},
      {"PlayerDefinedPlaces.txt", tables::WritePlayerDefinedPlaces},
      {"cities_supply_info.csv", tables::WriteCitiesSupplyInfo},
      {"cities_convoy_info.csv", tables::WriteCitiesConvoyInfo},
      {"topography.csv", tables::WriteTopography},
      {"commanders.csv", tables::WriteCommanders},
      {"unit_names.csv", tables::WriteUnitNames},
      {"land_units.csv", tables::WriteLandUnits},
      {"air_units.csv", tables::WriteAirUnits},
      {"fleets.csv", tables::WriteFleets},
      {"naval_units.csv", tables::WriteNavalUnits},
      {"airship_attacks.csv", tables::WriteAirshipAttacks},
      {"airrecon_units.csv", tables::WriteAirReconUnits},
      {"ai_data.csv", tables::WriteAiData},
  };
  for (const File& f : files) {
    SCOPED_TRACE(f.name);
    ASSERT_TRUE(f.write(game, folder));
    EXPECT_EQ(testutil::ReadBytes(out / f.name), testutil::ReadBytes(kFixture + "/" + f.name));
  }
}

TEST(ScenarioTables, LoadedRecordsKeepTheirLinks) {
  testutil::LogCapture log;
  TablesGame t;
  LoadEverything(t, FolderFormat(kFixture));
  cGame& game = t.game();
  // The commander named by a unit knows his unit; one named by nobody has none.
  const cJednostkaLadowa& rifles = *game.landUnits.front();
  ASSERT_NE(rifles.commander, nullptr);
  EXPECT_EQ(rifles.commander->id, 1);
  EXPECT_EQ(rifles.commander->unit, &rifles);
  EXPECT_EQ(game.FindCommander(4)->unit, nullptr);
  // Ships joined their fleets, in list order.
  const cFleet& north = *game.fleets.front();
  ASSERT_EQ(north.ships.size(), 1u);
  EXPECT_EQ(north.ships[0]->name, L"Koenig");
  EXPECT_EQ(north.ships[0]->fleet, &north);
  // Two countries that found the same unit both have it.
  EXPECT_EQ(t.country(2).discoveredUnits.size(), 2u);
  ASSERT_EQ(t.country(3).discoveredUnits.size(), 1u);
  EXPECT_EQ(t.country(3).discoveredUnits.front(), &rifles);
  // Reports went to their countries, in file order.
  ASSERT_EQ(t.country(1).airAttackReports.size(), 2u);
  EXPECT_EQ(t.country(1).airAttackReports.front(), L"Bombers hit Hafenstadt \u2013 2 PP lost");
  EXPECT_EQ(t.country(3).airAttackReports.front(), L"Raid on Kustenort");
  // The counters come from the ids in use.
  EXPECT_EQ(game.lastLandUnitId, 8);
  EXPECT_EQ(game.lastFleetId, 6);
  EXPECT_EQ(game.lastNavalUnitId, 10);
  EXPECT_EQ(game.lastConvoyId, 1);
  EXPECT_EQ(log.Count(L"Koenig_belongs_to_fleet_Nordflotte"), 1);
}

// The shipped scenario: every reader takes its files without ending loading,
// and the objects match the records.
TEST(ScenarioTables, TheDemoScenarioGoesThroughEveryReader) {
  testutil::LogCapture log;
  TablesGame t(80, 60);
  const std::string demo = std::string(CORVANEL_SOURCE_DIR) + "/data/scenarios/Europe1939";
  const std::wstring fmt = FolderFormat(demo);
  const int code = FatalCode([&] {
    cGame& game = t.game();
    tables::LoadCountries(game, fmt);
    tables::LoadPlayerDefinedPlaces(game, fmt);
    tables::LoadFlags(game, fmt);
    tables::LoadCities(game, fmt);
    tables::LoadCommanders(game, fmt);
    tables::LoadLandUnits(game, fmt);
    tables::LoadAirUnits(game, fmt);
    tables::LoadFleets(game, fmt);
    tables::LoadNavalUnits(game, fmt);
    tables::LoadUnitNames(game, fmt);
    t.PlaceLandUnits();
    tables::LoadAirshipAttacks(game, fmt);
    tables::LoadAirReconUnits(game, fmt);
    tables::LoadAiData(game, fmt);
    game.MoveReservedLandAndAirUnitsToPool();
    game.MoveReservedNavalUnitsToPool();
    tables::LinkShipsToFleets(game);
    tables::ComputeIdCounters(game);
  });
  ASSERT_EQ(code, -1);
  const cGame& game = t.game();
  EXPECT_GE(log.Count(L"Otwarcie OK"), 12);
  EXPECT_GE(game.countries.size(), 10u);
  EXPECT_GE(game.cities.size(), 50u);
  EXPECT_FALSE(game.landUnits.empty());
  EXPECT_FALSE(game.fleets.empty());
  EXPECT_FALSE(game.navalUnits.empty());
  EXPECT_FALSE(game.commanders.empty());
  EXPECT_FALSE(game.unitNamesText.empty());
  EXPECT_FALSE(testutil::AnyLineStartsWith(log.Lines(), L"WARNING: wrong tokens"));
  EXPECT_FALSE(testutil::AnyLineStartsWith(log.Lines(), L"Blad: Numer ID"));
}

}  // namespace
