// The large benchmark scenario, generated afresh into a scratch folder, loads,
// tears down and loads again; the sanitizer build checks that nothing leaks
// or is touched after it is freed on the way.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "files/fatal_catch.h"
#include "files/game_lifetime.h"
#include "files/game_loader.h"
#include "shell/log_capture.h"
#include "test_util.h"
#include "units/air_unit.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "world/city.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"

namespace {

namespace fs = std::filesystem;

// Data rows of a table (neither empty nor a '#' line) with at least
// `minFields` non-empty values.
size_t CountRecords(const fs::path& file, size_t minFields) {
  // Lines end at CR or LF, so a CRLF pair leaves an empty piece between them, which is skipped
  // like a '#' line.
  const std::string all = testutil::ReadBytes(file.string());
  size_t n = 0;
  for (size_t start = 0; start < all.size();) {
    size_t end = all.find_first_of("\r\n", start);
    if (end == std::string::npos) end = all.size();
    const std::string line = all.substr(start, end - start);
    start = end + 1;
    if (line.empty() || line[0] == '#') continue;
    size_t fields = 0;
    // Only non-empty fields count: "a;;b;" has two, so a row with empty fields can fall below
    // minFields.
    for (size_t from = 0, at; from < line.size(); from = at + 1) {
      at = line.find(';', from);
      if (at == std::string::npos) at = line.size();
      if (at > from) ++fields;
    }
    if (fields >= minFields) ++n;
  }
  return n;
}

// Units waiting in the reserve pool still count toward their category's total in the table.
size_t InPool(const cGame& game, int category) {
  return std::count_if(game.reservePool.begin(), game.reservePool.end(),
                       [category](const auto& u) { return u->category == category; });
}

TEST(BigScenario, LoadsTearsDownAndLoadsAgain) {
  testutil::LogCapture log;
  const fs::path folder = log.dir().path() / "data/scenarios/BigBenchmark";
  // Paths are quoted in case they hold spaces; the generator writes the scenario into the capture
  // folder, built from the given constants file.
  const std::string command = std::string("\"") + CORVANEL_BINARY_DIR + "/make_big_scenario\" \"" + folder.string() +
                              "\" \"" + CORVANEL_SOURCE_DIR + "/data/scenarios/Europe1939/consts.csv\"";
  ASSERT_EQ(std::system(command.c_str()), 0) << "the generator is built with the tests";

  // Each table's minimum field count keeps short rows out, so these counts can be compared with
  // what the load builds.
  const size_t countries = CountRecords(folder / "countries.csv", 69);
  const size_t cities = CountRecords(folder / "cities.csv", 8);
  const size_t land = CountRecords(folder / "land_units.csv", 33);
  const size_t air = CountRecords(folder / "air_units.csv", 19);
  const size_t fleets = CountRecords(folder / "fleets.csv", 11);
  const size_t ships = CountRecords(folder / "naval_units.csv", 14);
  // The sizes the benchmarks are meant for.
  EXPECT_GE(countries, 30u);
  EXPECT_GE(cities, 300u);
  EXPECT_GE(land + air + ships, 1500u);

  // Turns a fatal exit during the load into a throw, which ASSERT_NO_THROW reports instead of the
  // whole test run ending.
  testutil::CatchFatalExit catcher;
  // The second round loads again after DeleteTheGame, so teardown must leave nothing that breaks a
  // fresh load.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_NO_THROW(LoadGame(MakeLoadRequest(eGameFolder::Scenario, L"BigBenchmark")));
    ASSERT_NE(g_Game, nullptr);
    const cGame& game = *g_Game;
    EXPECT_EQ(game.GetGameState(), kStateLoaded);
    EXPECT_GE(game.map->GetWidth(), 150);
    EXPECT_GE(game.map->GetHeight(), 100);
    EXPECT_EQ(game.countries.size(), countries);
    EXPECT_EQ(game.cities.size(), cities);
    // A land unit sits in one of the three lists or in the pool, and the four together must match
    // the file.
    EXPECT_EQ(game.landUnits.size() + game.landUnitsOnTransports.size() + game.landUnitsOnAmphibious.size() +
                  InPool(game, UNIT_CATEGORY_LAND),
              land);
    EXPECT_EQ(game.airUnits.size() + InPool(game, UNIT_CATEGORY_AIR), air);
    EXPECT_EQ(game.fleets.size(), fleets);
    // Ships are either active or in the naval reserve pool.
    EXPECT_EQ(game.navalUnits.size() + game.navalReservePool.size(), ships);
    DeleteTheGame();
    EXPECT_EQ(g_Game, nullptr);
  }
  // Each message appears once per round.
  EXPECT_EQ(log.Count(L"-- Loading new scenario done!"), 2);
  EXPECT_EQ(log.Count(L"---- Destroying done"), 2);
}

}  // namespace
