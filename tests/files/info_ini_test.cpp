#include "files/info_ini.h"

#include <gtest/gtest.h>

#include "files/fatal_catch.h"
#include "shell/ini_file.h"
#include "shell/log_capture.h"
#include "test_util.h"
#include "../units/unit_fixture.h"
#include "world/game.h"

namespace {

using testutil::LogCapture;

sInfoIniData ReadText(const LogCapture& log, const std::string& text) {
  testutil::WriteBytes(log.dir() / "data/save/S/Info.ini", text);
  return ReadInfoIni(L"data\\save\\S\\%s");
}

TEST(InfoIni, ScenarioFileWithoutSaveSectionReadsDefaults) {
  LogCapture log;
  sInfoIniData d = ReadText(log, "[General_ENG]\r\nName = Demo\r\n[Duration]\r\nTurns = 40\r\n");
  EXPECT_EQ(d.impulse, 0);
  EXPECT_EQ(d.month, 0);
  EXPECT_EQ(d.year, 0);
  EXPECT_EQ(d.scenarioName, L"unknown");
  EXPECT_EQ(d.turnCounter, 0);
  EXPECT_EQ(d.turnsLeft, 40);
  EXPECT_FALSE(d.isPbemGame);
  EXPECT_EQ(d.pbemGameName, L"unknown");
  EXPECT_TRUE(d.pbemPlayers.empty());
  EXPECT_FALSE(d.pbemEventsByAI);
  EXPECT_FLOAT_EQ(d.savedGameVersion, 1.0f);
  EXPECT_EQ(d.displayedDay, 1);
  EXPECT_EQ(d.smallUnitsSize, 0);
  EXPECT_EQ(d.largeUnitsSize, 1);
  // No harbour aged yet, and no counter kept: a game of older saves.
  EXPECT_EQ(d.lastMulberryAgeingMonth, -666);
  EXPECT_EQ(d.lastFleetId, -1);
  EXPECT_EQ(d.lastNavalUnitId, -1);
  EXPECT_EQ(d.lastLandUnitId, -1);
  EXPECT_EQ(d.lastAirUnitId, -1);

  // No file at all: the same defaults, and no turns left.
  sInfoIniData none = ReadInfoIni(L"data\\save\\Missing\\%s");
  EXPECT_EQ(none.turnsLeft, 0);
  EXPECT_EQ(none.scenarioName, L"unknown");
}

TEST(InfoIni, AppliedToTheGameByOneFunctionThatAFreshGameAgreesWith) {
  LogCapture log;
  // A missing Info.ini leaves the game as a fresh one stands, the date aside.
  cGame fresh;
  cGame game;
  ApplyInfoIni(ReadInfoIni(L"data\\save\\Missing\\%s"), game);
  EXPECT_EQ(game.scenarioName, fresh.scenarioName);
  EXPECT_EQ(game.pbemGameName, fresh.pbemGameName);
  EXPECT_EQ(game.smallUnitsSize, fresh.smallUnitsSize);
  EXPECT_EQ(game.largeUnitsSize, fresh.largeUnitsSize);
  EXPECT_EQ(game.savedGameVersion, fresh.savedGameVersion);
  EXPECT_EQ(game.displayedDay, fresh.displayedDay);
  EXPECT_EQ(game.isPbemGame, fresh.isPbemGame);
  EXPECT_EQ(game.pbemPlayers.size(), fresh.pbemPlayers.size());

  // Every member goes in and comes back out.
  sInfoIniData d = ReadText(log,
                            "[Save]\r\nImpulse = 2\r\nGameMonth = 5\r\nGameYear = 1941\r\nScenarioName = Demo\r\n"
                            "Turn = 9\r\nPBEMGameName = Mail\r\nPBEMPlayer1Name = Ann\r\nPBEMPlayer1Email = a@x\r\n"
                            "GameDay = 11\r\n[Map]\r\nSmallUnitsSize = 3\r\nLargeUnitsSize = 6\r\n");
  ApplyInfoIni(d, game);
  EXPECT_EQ(game.date.impulse, 2);
  EXPECT_EQ(game.date.month, 5);
  EXPECT_EQ(game.date.year, 1941);
  ASSERT_EQ(game.pbemPlayers.size(), 1u);
  EXPECT_EQ(game.pbemPlayers[0].name, L"Ann");
  EXPECT_EQ(game.smallUnitsSize, 2);
  EXPECT_EQ(game.largeUnitsSize, 5);
  const sInfoIniData back = InfoIniOfGame(game);
  EXPECT_EQ(back.scenarioName, L"Demo");
  EXPECT_EQ(back.turnCounter, 9);
  EXPECT_EQ(back.pbemGameName, L"Mail");
  EXPECT_EQ(back.pbemPlayers[0].email, L"a@x");
  EXPECT_EQ(back.displayedDay, 11);
  EXPECT_EQ(back.displayedMonth, 5);
}

TEST(InfoIni, SaveSectionFillsTheGame) {
  LogCapture log;
  sInfoIniData d = ReadText(log,
                            "[Duration]\r\nTurns = 40\r\n[Save]\r\nImpulse = 3\r\nGameMonth = 10\r\nGameYear = 1940\r\n"
                            "ScenarioName = Demo\r\nTurn = 12\r\nGameVersion = 1.14\r\nGameDay = 17\r\n"
                            "GameMonthDisplayed = 1\r\nGameYearDisplayed = 1\r\nPBEMEventsByAI = true\r\n");
  EXPECT_EQ(d.impulse, 3);
  EXPECT_EQ(d.month, 10);
  EXPECT_EQ(d.year, 1940);
  EXPECT_EQ(d.scenarioName, L"Demo");
  EXPECT_EQ(d.turnCounter, 12);
  EXPECT_EQ(d.turnsLeft, 28);
  EXPECT_FLOAT_EQ(d.savedGameVersion, 1.14f);
  EXPECT_EQ(d.displayedDay, 17);
  EXPECT_EQ(d.displayedMonth, 10);  // from the date, not from the displayed keys
  EXPECT_EQ(d.displayedYear, 1940);
  EXPECT_TRUE(d.pbemEventsByAI);
  EXPECT_FALSE(d.isPbemGame);
}

TEST(InfoIni, UnitSizesOutsideTheirRangeTakeTheDefault) {
  struct Case {
    const char* key;
    const char* value;  // null: key absent
    int small, large;
  };
  const Case cases[] = {
      {"SmallUnitsSize", nullptr, 0, 1}, {"SmallUnitsSize", "1", 0, 1}, {"SmallUnitsSize", "3", 2, 1},
      {"SmallUnitsSize", "6", 5, 1},     {"SmallUnitsSize", "7", 0, 1}, {"SmallUnitsSize", "-2147483648", 0, 1},
      {"LargeUnitsSize", "2", 0, 1},     {"LargeUnitsSize", "1", 0, 1}, {"LargeUnitsSize", "6", 0, 5},
      {"LargeUnitsSize", "9", 0, 1},     {"LargeUnitsSize", "4", 0, 3}, {"LargeUnitsSize", "junk", 0, 1},
  };
  LogCapture log;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + (c.value ? c.value : "(absent)"));
    std::string text = "[Map]\r\n";
    if (c.value) text += std::string(c.key) + " = " + c.value + "\r\n";
    sInfoIniData d = ReadText(log, text);
    EXPECT_EQ(d.smallUnitsSize, c.small);
    EXPECT_EQ(d.largeUnitsSize, c.large);
  }
}

TEST(InfoIni, PbemPlayersStopAtTheFirstIncompletePair) {
  struct Case {
    std::string keys;
    bool pbem;
    std::vector<std::wstring> names;
  };
  const Case cases[] = {
      // Players 1, 2 and 4: the gap at 3 ends the list.
      {"PBEMGameName = Duel\r\nPBEMPlayer1Name = Ann\r\nPBEMPlayer1Email = ann@example.org\r\n"
       "PBEMPlayer2Name = Bob\r\nPBEMPlayer2Email = bob@example.org\r\n"
       "PBEMPlayer4Name = Dan\r\nPBEMPlayer4Email = dan@example.org\r\n",
       true, {L"Ann", L"Bob"}},
      // A name without its e-mail ends the list as well.
      {"PBEMGameName = Duel\r\nPBEMPlayer1Name = Ann\r\nPBEMPlayer1Email = ann@example.org\r\n"
       "PBEMPlayer2Name = Bob\r\n",
       true, {L"Ann"}},
      // Player keys without a game name are not read.
      {"PBEMPlayer1Name = Ann\r\nPBEMPlayer1Email = ann@example.org\r\n", false, {}},
  };
  LogCapture log;
  for (const Case& c : cases) {
    sInfoIniData d = ReadText(log, "[Save]\r\n" + c.keys);
    EXPECT_EQ(d.isPbemGame, c.pbem);
    EXPECT_EQ(d.pbemGameName, c.pbem ? L"Duel" : L"unknown");
    std::vector<std::wstring> names;
    for (size_t i = 0; i < d.pbemPlayers.size(); ++i) {
      EXPECT_EQ(d.pbemPlayers[i].id, static_cast<int>(i) + 1);
      names.push_back(d.pbemPlayers[i].name);
    }
    EXPECT_EQ(names, c.names);
  }
  // Never more than eight, and long texts are cut.
  std::string nine = "[Save]\r\nPBEMGameName = Many\r\n";
  for (int i = 1; i <= 9; ++i)
    nine += "PBEMPlayer" + std::to_string(i) + "Name = " + std::string(120, 'n') + "\r\nPBEMPlayer" +
            std::to_string(i) + "Email = e\r\n";
  sInfoIniData d = ReadText(log, nine);
  ASSERT_EQ(d.pbemPlayers.size(), 8u);
  EXPECT_EQ(d.pbemPlayers[0].name.size(), 99u);
  EXPECT_EQ(d.pbemPlayers[7].email, L"e");
}

std::tm FixedClock() {
  std::tm t{};
  t.tm_year = 2014 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 5;
  t.tm_hour = 9;
  t.tm_min = 7;
  return t;
}

TEST(InfoIni, SaveDateFormat) {
  EXPECT_EQ(FormatSaveDate(FixedClock()), L"14.03.05 09:07");
  std::tm t = FixedClock();
  t.tm_year = 2000 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 31;
  t.tm_hour = 23;
  t.tm_min = 59;
  EXPECT_EQ(FormatSaveDate(t), L"00.12.31 23:59");
}

TEST(InfoIni, SaveKeepsTheScenarioKeysAndReadsBack) {
  LogCapture log;
  testutil::WriteBytes(log.dir() / "data/scenarios/Demo/Info.ini",
                       "[General_ENG]\r\nName = Demo\r\nDescriptionLine1 = Small test\r\n[Duration]\r\nTurns = 40\r\n"
                       "[Map]\r\nSmallUnitsSize = 3\r\nLargeUnitsSize = 4\r\n[Save]\r\nGameVersion = 1.0\r\n");
  std::filesystem::create_directories(log.dir() / "data/save/Mine");

  sInfoIniData game;
  game.impulse = 2;
  game.month = 9;
  game.year = 1939;
  game.scenarioName = L"Demo";
  game.turnCounter = 5;
  game.displayedDay = 15;
  game.displayedMonth = 9;
  game.displayedYear = 1939;
  game.shownDay = 23;
  game.shownMonth = 10;
  game.shownYear = 1940;
  game.lastMulberryAgeingMonth = 9;
  game.lastFleetId = 26;
  game.lastLandUnitId = 140;
  game.isPbemGame = true;
  game.pbemGameName = L"Duel";
  game.pbemEventsByAI = true;
  game.pbemPlayers = {{1, L"Ann", L"ann@example.org"}, {2, L"Bob", L"bob@example.org"}};
  game.pbemWaitingEvents = {1006, 12};
  game.pbemGameStamp = 1765000000000001;  // beyond 32 bits, as a stamp of today is
  ASSERT_TRUE(WriteInfoIni(L"data\\save\\Mine", game, &FixedClock));

  cIniFile ini;
  ASSERT_TRUE(ini.Load(L"data/save/Mine/Info.ini"));
  EXPECT_EQ(ini.GetNarrowString("Save/Date", ""), "14.03.05 09:07");
  EXPECT_EQ(ini.GetNarrowString("Save/GameVersion", ""), "1.14");
  EXPECT_EQ(ini.GetNarrowString("General_ENG/DescriptionLine1", ""), "Small test");
  // The lists show the date the game shows; the loader reads its own day.
  EXPECT_EQ(ini.GetInt("Save/GameDayDisplayed", 0), 23);
  EXPECT_EQ(ini.GetInt("Save/GameMonthDisplayed", 0), 10);
  EXPECT_EQ(ini.GetInt("Save/GameYearDisplayed", 0), 1940);
  EXPECT_EQ(ini.GetInt("Save/GameDay", 0), 15);
  EXPECT_EQ(ini.GetNarrowString("Save/PBEMEventsByAI", ""), "true");
  EXPECT_EQ(ini.GetNarrowString("Save/PBEMPlayer2Name", ""), "Bob");

  sInfoIniData back = ReadInfoIni(L"data\\save\\Mine\\%s");
  EXPECT_EQ(back.impulse, 2);
  EXPECT_EQ(back.month, 9);
  EXPECT_EQ(back.year, 1939);
  EXPECT_EQ(back.scenarioName, L"Demo");
  EXPECT_EQ(back.turnCounter, 5);
  EXPECT_EQ(back.turnsLeft, 35);
  EXPECT_EQ(back.displayedDay, 15);
  EXPECT_EQ(back.lastMulberryAgeingMonth, 9);
  EXPECT_EQ(back.lastFleetId, 26);
  EXPECT_EQ(back.lastLandUnitId, 140);
  EXPECT_EQ(back.lastConvoyId, -1);  // none given: the game counts from its ids
  EXPECT_FLOAT_EQ(back.savedGameVersion, 1.14f);
  EXPECT_EQ(back.smallUnitsSize, 2);
  EXPECT_EQ(back.largeUnitsSize, 3);
  EXPECT_TRUE(back.isPbemGame);
  EXPECT_EQ(back.pbemGameName, L"Duel");
  EXPECT_TRUE(back.pbemEventsByAI);
  ASSERT_EQ(back.pbemPlayers.size(), 2u);
  EXPECT_EQ(back.pbemPlayers[1].id, 2);
  EXPECT_EQ(back.pbemPlayers[1].email, L"bob@example.org");
  EXPECT_EQ(back.pbemWaitingEvents, (std::vector<int32_t>{1006, 12})) << "events waiting for their player";
  EXPECT_EQ(back.pbemGameStamp, 1765000000000001) << "which game of its name";

  // The scenario's own file is left as it was.
  EXPECT_EQ(testutil::ReadBytes(log.dir() / "data/scenarios/Demo/Info.ini").find("Date"), std::string::npos);

  // A game that is not played by e-mail writes no game name, so it reads back as such.
  game.isPbemGame = false;
  ASSERT_TRUE(WriteInfoIni(L"data\\save\\Mine", game, &FixedClock));
  back = ReadInfoIni(L"data\\save\\Mine\\%s");
  EXPECT_FALSE(back.isPbemGame);
  EXPECT_EQ(back.pbemGameName, L"unknown");
  EXPECT_TRUE(back.pbemPlayers.empty());
  EXPECT_TRUE(back.pbemWaitingEvents.empty());
}

// Info.ini numbers the players 1..N as listed and reads them back so, while
// the countries keep their players' numbers: players numbered otherwise are
// refused with an ERROR, and the file already there stays as it was.
TEST(InfoIni, PlayersNotNumberedAsInfoIniNumbersThemAreNotWritten) {
  LogCapture log;
  std::filesystem::create_directories(log.dir() / "data/save/Mine");
  sInfoIniData game;
  game.scenarioName = L"Gone";
  game.isPbemGame = true;
  game.pbemGameName = L"Duel";
  game.pbemPlayers = {{1, L"Ann", L""}, {2, L"Cem", L""}};
  ASSERT_TRUE(WriteInfoIni(L"data\\save\\Mine", game, &FixedClock));
  const std::string before = testutil::ReadBytes(log.dir() / "data/save/Mine/Info.ini");
  const struct {
    std::vector<sPbemPlayer> players;
    const wchar_t* error;
  } rows[] = {
      {{{1, L"Ann", L""}, {3, L"Cem", L""}}, L"ERROR: the play-by-e-mail player Cem has the number 3 where Info.ini "
                                             L"numbers him 2"},
      {{{2, L"Cem", L""}, {1, L"Ann", L""}}, L"ERROR: the play-by-e-mail player Cem has the number 2 where Info.ini "
                                             L"numbers him 1"},
      {{{0, L"Ann", L""}}, L"ERROR: the play-by-e-mail player Ann has the number 0 where Info.ini numbers him 1"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(&row - rows);
    game.pbemPlayers = row.players;
    EXPECT_FALSE(WriteInfoIni(L"data\\save\\Mine", game, &FixedClock));
    EXPECT_TRUE(testutil::AnyLineStartsWith(log.Lines(), row.error));
    EXPECT_EQ(testutil::ReadBytes(log.dir() / "data/save/Mine/Info.ini"), before);
  }
}

TEST(InfoIni, WaitingEventsThatAreNoIdsAreLeftOut) {
  LogCapture log;
  testutil::WriteBytes(log.dir() / "data/save/S/Info.ini",
                       "[Save]\r\nPBEMGameName = Duel\r\nPBEMWaitingEvents = 1006,x,-3,1006, 7 ,99999999999\r\n");
  EXPECT_EQ(ReadInfoIni(L"data\\save\\S\\%s").pbemWaitingEvents, (std::vector<int32_t>{1006, 7}));
  EXPECT_EQ(log.Count(L"WARNING: Save/PBEMWaitingEvents holds \"x\", which is no event id; it is left out"), 1);
}

// A stamp that is no whole number leaves the game's unknown, as a save from
// before stamps has it.
TEST(InfoIni, AGameStampThatIsNoNumberIsUnknown) {
  for (const char* stamp : {"12x", "-5", "99999999999999999999", ""}) {
    LogCapture log;
    testutil::WriteBytes(log.dir() / "data/save/S/Info.ini",
                         std::string("[Save]\r\nPBEMGameName = Duel\r\nPBEMGameStamp = ") + stamp + "\r\n");
    EXPECT_EQ(ReadInfoIni(L"data\\save\\S\\%s").pbemGameStamp, 0) << stamp;
    EXPECT_EQ(log.Count(L"WARNING: Save/PBEMGameStamp holds \"" + text::Utf8ToWide(stamp) +
                        L"\", which is no game stamp; it is taken as unknown"),
              1)
        << stamp;
  }
}

// The lists of saved games show the day the game had reached, not the day
// it started on: the 3rd impulse of a four-impulse September is the 16th.
TEST(InfoIni, TheSavedDateIsTheDayTheGameShows) {
  struct Case {
    int turn, impulse, displayedDay;
    int day, month, year;
  };
  const Case cases[] = {
      {3, 3, 1, 16, 9, 1939},   // the calendar's day
      {1, 1, 3, 3, 9, 1939},    // a save's own day on its first turn
      {1, 1, 0, 1, 9, 1939},    // none given: the calendar's
      {12, 1, 1, 1, 11, 1939},  // the month the game is in, not the one it was loaded in
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.turn);
    cGame game;
    game.rules = unittest::Rules();  // four impulses in every month
    game.turnCounter = c.turn;
    game.date = {c.impulse, c.month, c.year};
    game.displayedDay = c.displayedDay;
    game.displayedMonth = 9;
    game.displayedYear = 1939;
    const sInfoIniData info = InfoIniOfGame(game);
    EXPECT_EQ(info.shownDay, c.day);
    EXPECT_EQ(info.shownMonth, c.month);
    EXPECT_EQ(info.shownYear, c.year);
    EXPECT_EQ(info.displayedDay, c.displayedDay);  // what the loader reads back stays
  }
}

TEST(InfoIni, SaveWithoutScenarioFileAndUnwritableFolder) {
  LogCapture log;
  std::filesystem::create_directories(log.dir() / "data/save/Lone");
  sInfoIniData game;
  game.scenarioName = L"Gone";
  game.month = 1;
  ASSERT_TRUE(WriteInfoIni(L"data\\save\\Lone", game, &FixedClock));
  EXPECT_TRUE(testutil::AnyLineStartsWith(log.Lines(), L"WARNING: data\\scenarios\\Gone\\Info.ini cannot be read"));
  sInfoIniData back = ReadInfoIni(L"data\\save\\Lone\\%s");
  EXPECT_EQ(back.scenarioName, L"Gone");
  EXPECT_EQ(back.month, 1);

  EXPECT_FALSE(WriteInfoIni(L"data\\save\\NoSuchFolder", game, &FixedClock));
  EXPECT_EQ(log.Lines().back(), L"ERROR: unable to write data\\save\\NoSuchFolder\\Info.ini");
}

}  // namespace
