// The loading sequence on the built demo scenario: the progress it reports,
// the game it builds, the placement checks, and fatal errors that tear the
// partly built game down without a leak.
#include "files/game_lifetime.h"
#include "files/game_loader.h"
#include "world/game_screens.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "files/demo_load_fixture.h"
#include "files/fatal_catch.h"
#include "platform/text.h"
#include "rules/worker_thread.h"
#include "shell/log_capture.h"
#include "shell/settings.h"
#include "shell/text_base.h"
#include "test_util.h"
#include "ui/app_shell.h"
#include "units/fleet.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "world/city.h"
#include "world/commander.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "test_limits.h"

namespace {

using demoload::GameLoaderTest;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST_F(GameLoaderTest, TheDemoScenarioLoadsAsANewGame) {
  ASSERT_EQ(Load(), -1);
  ASSERT_NE(g_Game, nullptr);
  const cGame& game = *g_Game;
  EXPECT_EQ(progress_, (std::vector<int>{5, 10, 15, 20, 25, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90, 95, 100}));
  const std::vector<std::wstring> lines = log_.Lines();
  const auto done = std::find(lines.begin(), lines.end(), L"-- Loading new scenario done!");
  ASSERT_NE(done, lines.end());
  ASSERT_NE(done + 1, lines.end());
  EXPECT_EQ(done[1], L"---- Game state = 1");
  EXPECT_EQ(game.GetGameState(), kStateLoaded);
  EXPECT_EQ(game.gameMode, 0);
  EXPECT_EQ(game.scenarioName, L"Europe1939");
  // The scenario's impulse 0 became the first impulse of its month.
  EXPECT_EQ(game.date.impulse, 1);
  EXPECT_EQ(game.turnCounter, 1);
  EXPECT_NE(game.controller.country, nullptr);

  // The loaded game holds what the files hold.
  EXPECT_EQ(game.countries.size(), CountRecords("countries.csv", 69));
  EXPECT_EQ(game.cities.size(), CountRecords("cities.csv", 8));
  const size_t landInPool = std::count_if(game.reservePool.begin(), game.reservePool.end(),
                                          [](const auto& u) { return u->category == UNIT_CATEGORY_LAND; });
  EXPECT_EQ(game.landUnits.size() + game.landUnitsOnTransports.size() + game.landUnitsOnAmphibious.size() + landInPool,
            CountRecords("land_units.csv", 33));
  EXPECT_EQ(game.fleets.size(), CountRecords("fleets.csv", 11));
  EXPECT_EQ(game.navalUnits.size() + game.navalReservePool.size(), CountRecords("naval_units.csv", 14));
  EXPECT_EQ(game.countryAIs.size(), game.countries.size());
  EXPECT_NE(game.convoyManager, nullptr);
  EXPECT_NE(game.gameSaver, nullptr);
  EXPECT_NE(game.reportManager, nullptr);
  // What is still to come is passed over quietly: a player's log holds no
  // warning about it at every start.
  for (const std::wstring& line : lines)
    EXPECT_EQ(line.find(L"not available yet"), std::wstring::npos) << text::WideToUtf8(line);
  // Cities and units on the map stand on their hexes.
  for (const auto& city : game.cities) EXPECT_EQ(game.map->GetHex(city->x, city->y)->city, city.get());
  for (const auto& unit : game.landUnits) {
    // A unit that names its ship stands on no hex.
    if (unit->IsOnMap()) {
      EXPECT_EQ(game.map->GetHex(unit->x, unit->y)->unit, unit.get());
    }
    EXPECT_EQ(unit->turnsSinceParadrop, unit->Rules().Int(134));
  }
  for (const auto& ship : game.navalUnits) EXPECT_NE(ship->fleet, nullptr);
  EXPECT_GT(game.lastLandUnitId, 1);
  // The corps that sails with the convoy is aboard it, not on the map.
  const auto aboard = std::find_if(game.landUnitsOnTransports.begin(), game.landUnitsOnTransports.end(),
                                   [](const auto& u) { return u->id == 112; });
  ASSERT_NE(aboard, game.landUnitsOnTransports.end());
  ASSERT_NE((*aboard)->transporter, nullptr);
  EXPECT_EQ((*aboard)->transporter->id, 7);
  EXPECT_EQ((*aboard)->transporter->carriedUnit, aboard->get());
  EXPECT_EQ((*aboard)->x, -1);
  EXPECT_TRUE(std::none_of(game.landUnits.begin(), game.landUnits.end(), [](const auto& u) { return u->id == 112; }));
  // The demo's land units walk on land only.
  for (const auto& unit : game.landUnits) {
    if (!unit->IsOnMap() || unit->IsMulberry()) continue;
    unit->ComputeMovementRange(true);
    for (const sReachableHex& r : unit->movementRange)
      EXPECT_TRUE(game.map->GetHex(r.x, r.y)->IsLand()) << text::WideToUtf8(unit->name) << " reaches water";
  }
  // Sea zones meet along borders the map can draw.
  EXPECT_TRUE(std::any_of(game.map->hexes.begin(), game.map->hexes.end(),
                          [](const sHex& h) { return !h.IsLand() && (h.borders & (64 | 128 | 256)); }));
}

TEST_F(GameLoaderTest, UnitsOnOneHexEndLoadingBeforeTheAirUnits) {
  // Units 2 and 3 are moved onto the hex of unit 1: two lines, then the end.
  std::string land = Read("land_units.csv");
  std::vector<std::string> rows;
  size_t start = 0;
  while (start <= land.size()) {
    size_t end = land.find("\r\n", start);
    if (end == std::string::npos) end = land.size();
    rows.push_back(land.substr(start, end - start));
    start = end + 2;
  }
  std::string firstHex;
  int moved = 0;
  for (std::string& row : rows) {
    if (row.empty() || row[0] == '#') continue;
    // Fields 3 and 4 are the hex.
    size_t a = 0;
    for (int i = 0; i < 3; ++i) a = row.find(';', a) + 1;
    const size_t b = row.find(';', row.find(';', a) + 1);
    if (firstHex.empty()) {
      firstHex = row.substr(a, b - a);
    } else if (moved < 2) {
      row.replace(a, b - a, firstHex);
      ++moved;
    }
  }
  std::string out;
  for (size_t i = 0; i < rows.size(); ++i) out += (i ? "\r\n" : "") + rows[i];
  Write("land_units.csv", out);

  EXPECT_EQ(Load(), 1);
  const std::vector<std::wstring> lines = log_.Lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::wstring& l) { return l.rfind(L"ERROR: Trying to place land unit ", 0) == 0; }),
            2);
  EXPECT_FALSE(testutil::AnyLineStartsWith(lines, L"Otwieram plik z jednostkami lotniczymi"));
}

TEST_F(GameLoaderTest, EveryUnitInReserveLoads) {
  std::string land = Read("land_units.csv");
  // Hex columns and rows to -1 on every data row.
  std::string out;
  size_t start = 0;
  while (start <= land.size()) {
    size_t end = land.find("\r\n", start);
    if (end == std::string::npos) end = land.size();
    std::string row = land.substr(start, end - start);
    if (!row.empty() && row[0] != '#') {
      size_t a = 0;
      for (int i = 0; i < 3; ++i) a = row.find(';', a) + 1;
      const size_t b = row.find(';', row.find(';', a) + 1);
      row.replace(a, b - a, "-1;-1");
    }
    out += (start ? "\r\n" : "") + row;
    start = end + 2;
  }
  Write("land_units.csv", out);
  EXPECT_EQ(Load(), -1);
  EXPECT_FALSE(testutil::AnyLineStartsWith(log_.Lines(), L"ERROR: Trying to place"));
}

// A fatal error at each stage leaves a partly built game that tears down once,
// without a crash or a leak (the sanitizer build checks the leak).
TEST_F(GameLoaderTest, FatalErrorsAtEveryStageTearDownCleanly) {
  struct Case {
    const char* what;
    const char* file;
    std::string bytes;  // empty: the file is removed
    std::wstring line;
  };
  const Case cases[] = {
      {"missing cities", "cities.csv", "", L"Blad otwarcia pliku! (nie istnieje?)"},
      {"bad map", "map.hxm", std::string(400, 'X'), L"ERROR: Wrong map file version"},
      {"ship in no fleet", "naval_units.csv", "#Naval units\r\n#On map\r\n1;Lost;1;41;999;5;5;-1;0;0;0;0;0;1;0",
       L"Data integrity error: Lost belongs to fleet id=999, but no such fleet exists"},
      {"bad date", "Info.ini", "[Save]\r\nScenarioName = Europe1939\r\nImpulse = 9\r\nGameMonth = 13\r\nGameYear = 1939\r\n",
       L"ERROR: Info.ini holds impulse 9 of month 13 of 1939, which is not on the calendar"},
      {"scenario name with a separator", "Info.ini", "[Save]\r\nScenarioName = ../Europe1939\r\n",
       L"ERROR: Info.ini names the scenario \"../Europe1939\", which is not a folder name"},
      {"bad ai data", "ai_data.csv", "Country;1\r\nNoSuchKey;1", L"ERROR: line 2 in ai_data.csv has incorrect variable name (NoSuchKey)!"},
  };
  const fs::path pristine = log_.dir().path() / "pristine";
  fs::copy(Scenario(), pristine, fs::copy_options::recursive);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Scenario());
    fs::copy(pristine, Scenario(), fs::copy_options::recursive);
    if (c.bytes.empty()) {
      fs::remove(Scenario() / c.file);
    } else {
      Write(c.file, c.bytes);
    }
    ConsoleLog().Restart();
    EXPECT_EQ(Load(), 1);
    EXPECT_EQ(log_.Count(c.line), 1);
    ASSERT_NE(g_Game, nullptr);
    DeleteTheGame();
    EXPECT_EQ(g_Game, nullptr);
  }
}

TEST_F(GameLoaderTest, TroopsAboardAShipThatCannotCarryThemEndLoading) {
  // The corps aboard convoy 7 is put aboard ship 1, a battleship, then aboard
  // a ship that does not exist.
  const std::string units = Read("land_units.csv");
  const std::string aboardConvoy = ";-1;-1;3;7;-1;";
  ASSERT_NE(units.find(aboardConvoy), std::string::npos);
  const std::pair<const char*, std::wstring> cases[] = {
      {";-1;-1;3;1;-1;",
       TextBase().GetText("but_this_isn't_transport_or_amphib._fleet._data_integrity_error!_game_terminated.")},
      {";-1;-1;3;9999;-1;", L"ERROR: unit 1st Expeditionary Corps (ID=112) is aboard ship 9999, which is not in the game"},
  };
  for (const auto& [replacement, line] : cases) {
    std::string edited = units;
    edited.replace(edited.find(aboardConvoy), aboardConvoy.size(), replacement);
    Write("land_units.csv", edited);
    ConsoleLog().Restart();
    EXPECT_EQ(Load(), 1) << replacement;
    EXPECT_EQ(log_.Count(line), 1) << replacement;
    DeleteTheGame();
  }
}

TEST_F(GameLoaderTest, APlayByEmailGameKeepsItsPlayers) {
  std::string info = Read("Info.ini");
  const size_t save = info.find("[Save]");
  ASSERT_NE(save, std::string::npos);
  info.insert(info.find('\n', save) + 1,
              "PBEMGameName = Duel\nPBEMPlayer1Name = Anna\nPBEMPlayer1Email = anna@example.org\n"
              "PBEMPlayer2Name = Ben\nPBEMPlayer2Email = ben@example.org\n");
  Write("Info.ini", info);
  ASSERT_EQ(Load(), -1);
  EXPECT_TRUE(g_Game->isPbemGame);
  EXPECT_EQ(g_Game->pbemGameName, L"Duel");
  ASSERT_EQ(g_Game->pbemPlayers.size(), 2u);
  EXPECT_EQ(g_Game->pbemPlayers[1].name, L"Ben");
  EXPECT_EQ(g_Game->pbemPlayers[1].email, L"ben@example.org");
}

TEST_F(GameLoaderTest, OnlyANewScenarioMayStartAtImpulseZero) {
  struct Case {
    const char* what;
    eGameFolder where;
    int impulse;
    int exitCode;  // -1: loads
  };
  const Case cases[] = {
      {"scenario at impulse 0", eGameFolder::Scenario, 0, -1},
      {"saved game at impulse 0", eGameFolder::Save, 0, 1},
      {"saved game at impulse 1", eGameFolder::Save, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetImpulse(c.impulse);
    MakeSave();
    ConsoleLog().Restart();
    ASSERT_EQ(Load(c.where, c.where == eGameFolder::Save ? L"Kept" : L"Europe1939"), c.exitCode);
    if (c.exitCode == -1) {
      // A new scenario's first end of impulse moves it to the first impulse;
      // a saved game stays where it was saved.
      EXPECT_EQ(g_Game->date.impulse, 1);
    } else {
      EXPECT_EQ(log_.Count(L"ERROR: Info.ini holds impulse 0 of month 9 of 1939, which is not on the calendar"), 1);
    }
    DeleteTheGame();
  }
}

TEST_F(GameLoaderTest, TheFirstActingCountryFollowsTheShowAlliesActionsChoice) {
  const bool saved = g_Settings.showAlliesActions;
  for (bool show : {false, true}) {
    SCOPED_TRACE(show);
    g_Settings.showAlliesActions = show;
    ASSERT_EQ(Load(), -1);
    const cCountry* acting = g_Game->controller.country;
    ASSERT_NE(acting, nullptr);
    ASSERT_TRUE(acting->AllianceHasMembers());
    EXPECT_EQ(g_Game->controller.showActions, show);
    DeleteTheGame();
  }
  g_Settings.showAlliesActions = saved;
}

// A game saved when every country had acted: the impulse ends before anyone
// plays, and the first country of the next one acts.
TEST_F(GameLoaderTest, ASavedGameWhoseImpulseIsOverStartsInAComputerPhaseThatClosesIt) {
  SetImpulse(1);
  SetCountryField(12, "1");     // finished its turn
  SetCountryField(13, "1", 1);  // Germany, first to act, is the human's
  MakeSave();
  ASSERT_EQ(Load(eGameFolder::Save, L"Kept"), -1);
  cGame& game = *g_Game;
  ASSERT_EQ(game.controller.country, nullptr);
  const int turn = game.turnCounter;
  game.StartGame();
  ASSERT_EQ(game.GetGameState(), kStateComputerPhase);
  EXPECT_EQ(log_.Count(L"ERROR: no country to act; the game cannot start"), 0);

  StartWorkerThread();
  const auto end = std::chrono::steady_clock::now() + testutil::Seconds(60);
  while (game.GetGameState() != kStateHumanTurn && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(1ms);
  StopWorkerThread();
  ASSERT_EQ(game.GetGameState(), kStateHumanTurn);
  EXPECT_EQ(game.date.impulse, 2);
  EXPECT_EQ(game.turnCounter, turn + 1);
  ASSERT_NE(game.controller.country, nullptr);
  EXPECT_EQ(game.controller.country->id, 1);
  for (const cCountry* c : game.countries) EXPECT_FALSE(c->finishedTurn) << text::WideToUtf8(c->name);
}

// A save made before the save kept the harbour ageing, the id counters and
// each unit's move, commander in range and effectiveness loads as it always
// did, and works out the commanders in range a unit panel shows.
TEST_F(GameLoaderTest, AnOlderSaveWithoutTheKeptValuesLoadsAsBefore) {
  // The counters of the same tables loaded as a new game.
  ASSERT_EQ(Load(), -1);
  const std::vector<int> counters{g_Game->lastConvoyId, g_Game->lastFleetId, g_Game->lastNavalUnitId,
                                  g_Game->lastLandUnitId, g_Game->lastAirUnitId};
  DeleteTheGame();
  SetImpulse(2);
  MakeSave();
  ASSERT_EQ(Load(eGameFolder::Save, L"Kept"), -1);
  cGame& game = *g_Game;
  EXPECT_EQ(game.lastMulberryAgeingMonth, -666);
  EXPECT_EQ(counters, (std::vector<int>{game.lastConvoyId, game.lastFleetId, game.lastNavalUnitId,
                                        game.lastLandUnitId, game.lastAirUnitId}));
  int inRange = 0;
  for (const auto& unit : game.landUnits) {
    cJednostkaLadowa& u = *unit;
    SCOPED_TRACE(text::WideToUtf8(u.name));
    EXPECT_FALSE(u.movedWithoutActionPoints);
    const int loaded = u.commanderInRange, effectiveness = u.effectiveness;
    u.UpdateCommanderInRange();
    EXPECT_EQ(loaded, u.commanderInRange);
    if (u.IsOnMap() && !u.IsMulberry()) {
      u.RecalculateEffectiveness();
      EXPECT_EQ(effectiveness, u.effectiveness);
    }
    if (loaded >= 0) ++inRange;
  }
  EXPECT_GT(inRange, 0);
  // The demo's 2nd Panzer Division stands within Guderian's reach.
  const auto panzer =
      std::find_if(game.landUnits.begin(), game.landUnits.end(), [](const auto& u) { return u->id == 5; });
  ASSERT_NE(panzer, game.landUnits.end());
  ASSERT_NE((*panzer)->GetCommanderInRange(), nullptr);
  EXPECT_EQ((*panzer)->GetCommanderInRange()->name, L"Guderian");
}

TEST_F(GameLoaderTest, AGameLoadsAgainAfterATeardown) {
  ASSERT_EQ(Load(), -1);
  const size_t countries = g_Game->countries.size();
  DeleteTheGame();
  progress_.clear();
  ASSERT_EQ(Load(), -1);
  EXPECT_EQ(g_Game->countries.size(), countries);
  EXPECT_EQ(progress_.back(), 100);
}

}  // namespace
