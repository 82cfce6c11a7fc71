// land_units.csv, air_units.csv, fleets.csv and naval_units.csv: harbours,
// duplicate ids, the air reserve rule, the fleet check and the id counters.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "files/tables_fixture.h"
#include "screens_scope.h"
#include "units/air_unit.h"
#include "units/id_counter.h"
#include "world/commander.h"
#include "world/scenario_info.h"

namespace {

using namespace tablestest;

// A land-unit row of 33 columns.
std::string LandRow(int id, int type, int commander, int mulberryLife, int x = 1, int y = 1) {
  // Values by column counting from 0: 0 the id, 3 and 4 the hex, 5 the type, 15 the commander id,
  // 16 the reserve flag, set to 0 here, and 27 the harbour's months. Column 1 is a placeholder
  // that the name replaces.
  const int v[] = {id, 0, 1, x, y, type, 2, 55, 3, 1, 1, 2, 2, 4, -1, commander, 0, 0, 7, 1, 2, 3, 4, 5, 9, 6, 8,
                   mulberryLife, 2, 3, 1, 1, 4};
  std::string r;
  // Each value is followed by ';', so the row ends in ';' as a written table does.
  for (int i = 0; i < 33; ++i) r += (i == 1 ? std::string("Unit") + std::to_string(id) : std::to_string(v[i])) + ";";
  return r;
}

// Rows go under one comment header, joined by CRLF, with no line end after the last row.
std::string Lines(const std::vector<std::string>& rows) {
  std::string out = "#Land units";
  for (const std::string& r : rows) out += "\r\n" + r;
  return out;
}

TEST(LandUnitsTable, HarboursTakeOnlyTheirColumns) {
  testutil::LogCapture log;
  TablesGame t;
  t.AddCountries(1);
  // The country's own rules come from the fixture consts.csv, whose row 135 field 4 holds the 6
  // months a harbour gets when its row gives -1.
  t.country(1).rules.LoadText(testutil::ReadBytes(std::string(CORVANEL_SOURCE_DIR) + "/tests/fixtures/scenario/consts.csv"),
                              true);
  ASSERT_EQ(t.country(1).rules.Float(135, 4), 6.0f);
  // Type 60 makes a row a harbour, read as cMulberry; a months value of -1 takes the rules' 6, and
  // 5 is kept as given. The third row, type 0, is a plain unit for comparison.
  tables::LoadLandUnits(t.game(), PutFile(log.dir(), "land_units.csv",
                                          Lines({LandRow(1, 60, -1, -1), LandRow(2, 60, -1, 5), LandRow(3, 0, -1, -1)})));
  ASSERT_EQ(t.game().landUnits.size(), 3u);
  auto it = t.game().landUnits.begin();
  const auto& m1 = static_cast<const cMulberry&>(**it++);
  const auto& m2 = static_cast<const cMulberry&>(**it++);
  const cJednostkaLadowa& plain = **it;
  EXPECT_EQ(m1.monthsLeft, 6);  // the owner's rules
  EXPECT_EQ(m2.monthsLeft, 5);
  // The harbour keeps several fields as constructed, such as zero action points, no supply source,
  // one turn without supply and no delay; the plain unit reads its own values from the same
  // columns.
  EXPECT_EQ(m1.category, UNIT_CATEGORY_LAND);
  EXPECT_EQ(m1.visibility, 6);
  EXPECT_EQ(m1.supplySourceX, -1);
  EXPECT_EQ(m1.actionPoints, 0);
  EXPECT_EQ(m1.startingActionPoints, 0);
  EXPECT_FALSE(m1.attacked);  // column 9 is not the harbour's
  EXPECT_TRUE(m1.wasAttacked);
  EXPECT_EQ(m1.aiUltimateTargetX, 4);
  EXPECT_EQ(m1.aiUltimateTargetY, -1);
  EXPECT_EQ(m1.turnsWithoutSupply, 1);  // as constructed
  EXPECT_EQ(m1.availableInTurns, 0);
  EXPECT_EQ(m1.turnsSinceParadrop, 8);
  // A plain unit takes every column.
  EXPECT_EQ(plain.strength, 55);
  EXPECT_TRUE(plain.attacked);
  EXPECT_EQ(plain.aiUltimateTargetY, 5);
  EXPECT_EQ(plain.entrenchment, 3);
  EXPECT_EQ(plain.availableInTurns, 4);
  EXPECT_EQ(plain.visibility, 0);
}

TEST(LandUnitsTable, DuplicateIdsAreKeptAndCommandersLinked) {
  testutil::LogCapture log;
  TablesGame t;
  auto commander = std::make_unique<cCommander>();
  commander->id = 17;
  cCommander* c17 = commander.get();
  t.game().commanders.push_back(std::move(commander));
  // A row with too few columns is skipped and adds no unit.
  const std::string shortRow = "9;Short;1;1;1;";
  tables::LoadLandUnits(t.game(), PutFile(log.dir(), "land_units.csv",
                                          Lines({LandRow(4, 0, 17, -1), shortRow, LandRow(4, 1, 99, -1)})));
  // Both rows with id 4 are kept and the repeat is logged once. The first links to commander 17
  // both ways; commander 99 matches nobody, so the second unit has none.
  ASSERT_EQ(t.game().landUnits.size(), 2u);
  EXPECT_EQ(log.Count(L"Blad: Numer ID=4 sie powtarza."), 1);
  EXPECT_EQ(t.game().landUnits.front()->commander, c17);
  EXPECT_EQ(c17->unit, t.game().landUnits.front().get());
  EXPECT_EQ(t.game().landUnits.back()->commander, nullptr);
}

TEST(LandUnitsTable, UnitsAboardAndInReserveAreWrittenInTheirPlaces) {
  testutil::LogCapture log;
  TablesGame t;
  tables::LoadLandUnits(t.game(), PutFile(log.dir(), "land_units.csv",
                                          Lines({LandRow(1, 0, -1, -1), LandRow(2, 0, -1, -1), LandRow(3, 0, -1, -1)})));
  cGame& game = t.game();
  auto ship = std::make_unique<cJednostkaMorska>();
  ship->id = 12;
  auto it = game.landUnits.begin();
  (*it)->inReserve = true;
  ++it;
  (*it)->transporter = ship.get();
  (*it)->x = (*it)->y = -1;
  game.landUnitsOnTransports.splice(game.landUnitsOnTransports.end(), game.landUnits, it);
  game.MoveReservedLandAndAirUnitsToPool();
  testutil::TempDir out;
  ASSERT_TRUE(tables::WriteLandUnits(game, text::Utf8ToWide(out.str())));
  const std::string bytes = testutil::ReadBytes(out / "land_units.csv");
  // The writer puts the map units first, then those aboard, then the pool: unit 3, then unit 2
  // with its hex written as -1;-1, then unit 1.
  const size_t u3 = bytes.find("\r\n3;Unit3;"), u2 = bytes.find("\r\n2;Unit2;1;-1;-1;"), u1 = bytes.find("\r\n1;Unit1;");
  ASSERT_NE(u2, std::string::npos);
  EXPECT_LT(u3, u2);
  EXPECT_LT(u2, u1);
  EXPECT_NE(bytes.find(";4;12;-1;0;", u2), std::string::npos);  // starting AP, transporter, commander, reserve
  // The file ends with the last value's ';' and no line end.
  EXPECT_EQ(bytes.back(), ';');
}

TEST(LandUnitsTable, AUnitInReserveStandsOnNoHex) {
  testutil::LogCapture log;
  TablesGame t;
  t.AddCountries(1);
  // Replaces the game's screens to count notices; all refused rows must come in one notice
  // captioned with the file name.
  struct NoticeScreens : cGameScreens {
    void Notice(const wchar_t*, const wchar_t* caption) override {
      EXPECT_STREQ(caption, L"land_units.csv");
      ++notices;
    }
    int notices = 0;
  } screens;
  cScreensScope scope(&screens);
  // Column 16 set: the unit is in reserve.
  auto reserved = [](int id, int type, int x, int y) {
    std::string r = LandRow(id, type, -1, 5, x, y);
    size_t a = 0;
    // Steps past 16 separators to reach column 16 and sets its value to 1.
    for (int i = 0; i < 16; ++i) a = r.find(';', a) + 1;
    return r.replace(a, 1, "1");
  };
  // Units 1 and 3 are in reserve but stand on a hex, so both are refused. Unit 3 has only y at -1,
  // which is refused as well, since only (-1, -1) passes. Unit 2 is kept.
  tables::LoadLandUnits(t.game(), PutFile(log.dir(), "land_units.csv",
                                          Lines({reserved(1, 0, 4, 7), reserved(2, 0, -1, -1), reserved(3, 2, 5, -1),
                                                 reserved(4, 60, 4, 7)})));
  std::vector<int> ids;
  for (const auto& u : t.game().landUnits) ids.push_back(u->id);
  // A harbour is never in reserve, so its hex stands.
  EXPECT_EQ(ids, (std::vector<int>{2, 4}));
  EXPECT_EQ(screens.notices, 1);
  EXPECT_EQ(log.Count(L"Invalid entry in land_units.csv: a unit can be in reserve only if its hex is (-1, -1)"), 2);
  const std::vector<std::wstring> lines = log.Lines();
  const auto block = std::find(lines.begin(), lines.end(), L"Invalid entries from land_units.csv:");
  ASSERT_NE(block, lines.end());
  ASSERT_LT(block + 2, lines.end());
  // Each refused row is listed after the block header as name, x, y and country id.
  EXPECT_EQ(block[1], L"Unit1;4;7;1");
  EXPECT_EQ(block[2], L"Unit3;5;-1;1");
}

TEST(AirUnitsTable, TheReserveRuleAndDuplicates) {
  testutil::LogCapture log;
  TablesGame t;
  struct NoticeScreens : cGameScreens {
    void Notice(const wchar_t*, const wchar_t* caption) override {
      EXPECT_STREQ(caption, L"air_units.csv");
      ++notices;
    }
    int notices = 0;
  } screens;
  cScreensScope scope(&screens);
  // Column 15 is the reserve flag and column 17 the recon flag. Twin repeats id 1, Parked is in
  // reserve on a hex, Lost is off the map without being in reserve, Half has one coordinate -1,
  // and Short has too few columns.
  const std::string file =
      "#Air units\r\n#On map\r\n"
      "1;Ok;1;3;2;20;2;10;-1;0;0;1;1;6;6;0;10;2;0;\r\n"
      "1;Twin;1;3;3;20;2;10;-1;0;0;1;1;6;6;0;10;1;0;\r\n"
      "2;Parked;1;4;7;21;2;10;-1;0;0;1;1;6;6;1;10;0;0;\r\n"    // in reserve on a hex
      "3;Lost;2;-1;-1;21;2;10;-1;0;0;1;1;6;6;0;10;0;0;\r\n"    // not in reserve, off the map
      "4;Half;2;-1;5;21;2;10;-1;0;0;1;1;6;6;0;10;0;0;\r\n"     // one coordinate -1 is accepted
      "5;Short;1;1;1;";
  tables::LoadAirUnits(t.game(), PutFile(log.dir(), "air_units.csv", file));
  EXPECT_EQ(screens.notices, 1);
  // The repeated id is logged, but Twin is still added. Parked and Lost are refused in one notice,
  // and Short is skipped, which leaves Ok, Twin and Half.
  EXPECT_EQ(log.Count(L"Blad: Numer ID=1 jednostki lotniczej sie powtarza."), 1);
  EXPECT_EQ(log.Count(L"Invalid entry in air_units.csv: jednostka moze byc w rezerwie tylko, jesli ma wspolrzedne (-1, -1)"), 2);
  const std::vector<std::wstring> lines = log.Lines();
  const auto block = std::find(lines.begin(), lines.end(), L"Invalid entries from air_units.csv:");
  ASSERT_NE(block, lines.end());
  ASSERT_LT(block + 2, lines.end());
  EXPECT_EQ(block[1], L"Parked;4;7;1");
  EXPECT_EQ(block[2], L"Lost;-1;-1;2");
  ASSERT_EQ(t.game().airUnits.size(), 3u);
  // Only 1 in column 17 marks recon as done; Ok's 2 does not.
  EXPECT_FALSE(t.game().airUnits.front()->reconDone);  // 2 is not "done"
  EXPECT_TRUE((*std::next(t.game().airUnits.begin()))->reconDone);
  EXPECT_EQ(log.Count(L"Air unit Twin (ID=1 CountryID=1) added"), 1);
}

// A naval_units.csv with the given rows under "#On map" and "#In reserve".
std::string Ships(const std::vector<std::string>& onMap, const std::vector<std::string>& reserve = {}) {
  // Both section headers are written even when a section has no rows.
  std::string out = "#Naval units\r\n#ID;Name\r\n#On map";
  for (const auto& r : onMap) out += "\r\n" + r;
  out += "\r\n#In reserve";
  for (const auto& r : reserve) out += "\r\n" + r;
  return out;
}

std::string Fleets(const std::vector<int>& ids) {
  std::string out = "#Fleets\r\n#ID;Name";
  // Each fleet row carries its id, a name built from it, and the same fixed values.
  for (int id : ids) out += "\r\n" + std::to_string(id) + ";Fleet" + std::to_string(id) + ";1;2;0;0;0;-1;-1;-1;1;";
  return out;
}

TEST(NavalUnitsTable, AShipOfAMissingFleetEndsLoading) {
  testutil::LogCapture log;
  TablesGame t;
  PutFile(log.dir(), "fleets.csv", Fleets({1}));
  // Stray names fleet 4, which fleets.csv lacks, and has 14 columns to Good's 15. Pooled is in the
  // reserve section with fleet -1.
  const std::wstring fmt =
      PutFile(log.dir(), "naval_units.csv",
              Ships({"1;Good;1;41;1;5;5;-1;0;0;0;0;0;1;3", "2;Stray;1;41;4;5;5;-1;0;0;0;0;0;1"},
                    {"3;Pooled;1;41;-1;5;5;-1;1;0;0;0;0;1;0"}));
  tables::LoadFleets(t.game(), fmt);
  tables::LoadNavalUnits(t.game(), fmt);
  ASSERT_EQ(t.game().navalUnits.size(), 3u);
  // Fourteen columns: the last impulse in port stays as constructed.
  EXPECT_EQ(t.game().navalUnits.front()->lastImpulseInPort, 3);
  EXPECT_EQ((*std::next(t.game().navalUnits.begin()))->lastImpulseInPort, 0);
  t.game().MoveReservedNavalUnitsToPool();
  // Linking runs after the reserve ships move to the pool, so only map ships are checked: Stray's
  // missing fleet is logged and ends loading with code 1, and Pooled is not checked.
  EXPECT_EQ(FatalCode([&] { tables::LinkShipsToFleets(t.game()); }), 1);
  EXPECT_EQ(log.Count(L"Data integrity error: Stray belongs to fleet id=4, but no such fleet exists"), 1);
  EXPECT_EQ(log.Count(L"Data integrity error: Pooled belongs to fleet id=-1, but no such fleet exists"), 0);
}

TEST(NavalUnitsTable, ReserveShipsAreWrittenWithoutFleetOrCommander) {
  testutil::LogCapture log;
  TablesGame t;
  auto commander = std::make_unique<cCommander>();
  commander->id = 2;
  t.game().commanders.push_back(std::move(commander));
  // The reserve row names fleet 5 and commander 2, and commander 2 exists, yet once the ship is in
  // the pool both are written as -1.
  tables::LoadNavalUnits(t.game(), PutFile(log.dir(), "naval_units.csv",
                                           Ships({}, {"7;Pooled;1;43;5;3;4;2;1;1;1;2;1;0;6"})));
  t.game().MoveReservedNavalUnitsToPool();
  testutil::TempDir out;
  ASSERT_TRUE(tables::WriteNavalUnits(t.game(), text::Utf8ToWide(out.str())));
  const std::string bytes = testutil::ReadBytes(out / "naval_units.csv");
  // No place in a fleet and no commander in range; no ';' after the last.
  EXPECT_EQ(bytes.substr(bytes.find("#In reserve")), "#In reserve\r\n7;Pooled;1;43;-1;3;4;-1;1;1;1;2;1;0;6;-1;-1");
}

// A save keeps each fleet's ships in their order and its lists in the order
// they were saved in; a table without the place column (a scenario's) keeps
// the list's order, and a scenario's lists are put in id order.
TEST(NavalUnitsTable, ASaveKeepsItsShipOrderAndEachFleetsOrder) {
  testutil::LogCapture log;
  TablesGame before;
  PutFile(log.dir(), "fleets.csv", Fleets({4, 2}));
  // Fleets 4 and 2 are listed in that order; A, B and D name fleet 4 and C names fleet 2. This
  // table has no place column, as a scenario's has none.
  const std::wstring fmt = PutFile(log.dir(), "naval_units.csv",
                                   Ships({"9;A;1;41;4;5;5;-1;0;0;0;0;0;1;0", "3;B;1;41;4;5;5;-1;0;0;0;0;0;1;0",
                                          "5;C;1;41;2;5;5;-1;0;0;0;0;0;1;0", "7;D;1;41;4;5;5;-1;0;0;0;0;0;1;0"}));
  cGame& game = before.game();
  tables::LoadFleets(game, fmt);
  tables::LoadNavalUnits(game, fmt);
  tables::LinkShipsToFleets(game);
  const auto names = [](const auto& ships) {
    std::wstring out;
    for (const auto& s : ships) out += s->name;
    return out;
  };
  EXPECT_EQ(names(game.fleets.front()->ships), L"ABD");
  // Play reorders fleet 4: D leads, then A and B.
  auto& ships = game.fleets.front()->ships;
  // Rotating by two moves D to the front, giving D, A, B.
  std::rotate(ships.begin(), ships.begin() + 2, ships.end());
  ASSERT_EQ(names(ships), L"DAB");

  testutil::TempDir out;
  const std::wstring folder = text::Utf8ToWide(out.str());
  ASSERT_TRUE(tables::WriteFleets(game, folder));
  ASSERT_TRUE(tables::WriteNavalUnits(game, folder));
  // The same written files are read twice, once with kept counters as a save and once without as a
  // scenario; only the call to ComputeIdCounters differs.
  for (const bool saved : {true, false}) {
    SCOPED_TRACE(saved ? "a save" : "a scenario");
    TablesGame after;
    const std::wstring back = FolderFormat(out.str());
    tables::LoadFleets(after.game(), back);
    tables::LoadNavalUnits(after.game(), back);
    tables::LinkShipsToFleets(after.game());
    if (saved) {
      tables::ComputeIdCounters(after.game(), sInfoIniData());
    } else {
      tables::ComputeIdCounters(after.game());
    }
    // A save keeps the list order ABCD and the fleet order 4, 2. A scenario puts ships in id
    // order, B 3, C 5, D 7, A 9, and fleets as 2, 4. Either way fleet 4 follows the written place
    // column and reads DAB.
    EXPECT_EQ(names(after.game().navalUnits), saved ? L"ABCD" : L"BCDA");
    std::vector<int> fleetIds;
    for (const auto& f : after.game().fleets) fleetIds.push_back(f->id);
    EXPECT_EQ(fleetIds, saved ? (std::vector<int>{4, 2}) : (std::vector<int>{2, 4}));
    const cFleet& four = **std::find_if(after.game().fleets.begin(), after.game().fleets.end(),
                                        [](const auto& f) { return f->id == 4; });
    EXPECT_EQ(names(four.ships), L"DAB");
  }
  // The table of a scenario, without the column: the fleet in list order.
  TablesGame scenario;
  tables::LoadFleets(scenario.game(), fmt);
  tables::LoadNavalUnits(scenario.game(), fmt);
  tables::LinkShipsToFleets(scenario.game());
  EXPECT_EQ(names(scenario.game().fleets.front()->ships), L"ABD");
}

// A land unit deployed this turn or after its free step keeps that after a
// save; a table without the column reads as a unit that has not moved.
TEST(LandUnitsTable, TheMoveWithoutActionPointsIsKept) {
  testutil::LogCapture log;
  TablesGame t;
  // Unit 1 has the 33 columns only; units 2 and 3 add a 34th column of 1 and 0.
  tables::LoadLandUnits(t.game(), PutFile(log.dir(), "land_units.csv",
                                          Lines({LandRow(1, 0, -1, -1, 1, 1), LandRow(2, 0, -1, -1, 2, 2) + "1;",
                                                 LandRow(3, 0, -1, -1, 3, 3) + "0;"})));
  std::vector<bool> moved;
  for (const auto& u : t.game().landUnits) moved.push_back(u->movedWithoutActionPoints);
  EXPECT_EQ(moved, (std::vector<bool>{false, true, false}));

  // With unit 1's flag set, the writer must write the column for every unit, and reading it back
  // must give all three values.
  t.game().landUnits.front()->movedWithoutActionPoints = true;
  testutil::TempDir out;
  ASSERT_TRUE(tables::WriteLandUnits(t.game(), text::Utf8ToWide(out.str())));
  TablesGame back;
  tables::LoadLandUnits(back.game(), FolderFormat(out.str()));
  moved.clear();
  for (const auto& u : back.game().landUnits) moved.push_back(u->movedWithoutActionPoints);
  EXPECT_EQ(moved, (std::vector<bool>{true, true, false}));
}

// The counters a save kept go on from where they stood, never below an id
// in use; those it did not keep come from the ids as for a scenario.
TEST(IdCounters, ASaveGoesOnFromItsOwnCounters) {
  testutil::LogCapture log;
  TablesGame t;
  PutFile(log.dir(), "fleets.csv", Fleets({3}));
  const std::wstring fmt = PutFile(log.dir(), "naval_units.csv", Ships({"6;S;1;41;3;5;5;-1;0;0;0;0;0;1;0"}));
  tables::LoadFleets(t.game(), fmt);
  tables::LoadNavalUnits(t.game(), fmt);
  sInfoIniData saved;
  saved.lastFleetId = 25;     // fleets 4 to 25 came and went
  saved.lastNavalUnitId = 2;  // below ship 6: a hand-edited save
  // Each kept counter is raised to the highest id in use if it falls below: the fleet counter
  // stays 25 over fleet 3, and the ship counter rises from 2 to 6.
  tables::ComputeIdCounters(t.game(), saved);
  EXPECT_EQ(t.game().lastFleetId, 25);
  EXPECT_EQ(t.game().lastNavalUnitId, 6);
  EXPECT_EQ(t.game().lastLandUnitId, 1);  // not kept: from the ids, as before
  EXPECT_EQ(t.game().lastAirUnitId, 1);
  EXPECT_EQ(t.game().lastConvoyId, 1);
}

TEST(IdCounters, FromTheIdsInUse) {
  struct Case {
    std::vector<int> fleets;
    std::vector<int> ships;
    std::vector<int> pooled;
    int lastFleet;
    int lastShip;
    std::vector<int> fleetOrder;
  };
  // The fleet counter stands one above the highest fleet id, so 3, 1 and 7 give 8 and no fleet
  // gives 1. Loading also sorts fleets by id. A pooled ship 9 alone takes the ship counter to 10,
  // so the pool is counted.
  const Case cases[] = {
      {{3, 1, 7}, {}, {}, 8, 1, {1, 3, 7}},
      {{}, {}, {}, 1, 1, {}},
      {{1}, {5, 2}, {3}, 2, 7, {1}},
      {{1}, {2, 5}, {9}, 2, 10, {1}},
      {{}, {}, {9}, 1, 10, {}},
      {{2147483645, 4}, {2147483644}, {}, 2147483646, 2147483646, {4, 2147483645}},  // one id of room left
  };
  for (const Case& c : cases) {
    testutil::LogCapture log;
    TablesGame t;
    std::vector<std::string> onMap, reserve;
    for (int id : c.ships) onMap.push_back(std::to_string(id) + ";S;1;41;1;5;5;-1;0;0;0;0;0;1;0");
    for (int id : c.pooled) reserve.push_back(std::to_string(id) + ";P;1;41;-1;5;5;-1;1;0;0;0;0;1;0");
    PutFile(log.dir(), "fleets.csv", Fleets(c.fleets));
    const std::wstring fmt = PutFile(log.dir(), "naval_units.csv", Ships(onMap, reserve));
    tables::LoadFleets(t.game(), fmt);
    tables::LoadNavalUnits(t.game(), fmt);
    t.game().MoveReservedNavalUnitsToPool();
    tables::ComputeIdCounters(t.game());
    EXPECT_EQ(t.game().lastFleetId, c.lastFleet);
    EXPECT_EQ(t.game().lastNavalUnitId, c.lastShip);
    std::vector<int> order;
    for (const auto& f : t.game().fleets) order.push_back(f->id);
    EXPECT_EQ(order, c.fleetOrder);
    // No land or air units are loaded, so these counters stay at 1.
    EXPECT_EQ(t.game().lastLandUnitId, 1);
    EXPECT_EQ(t.game().lastAirUnitId, 1);
  }
}

// Play can take a counter to the top of the int range, where the step gives
// the lowest free id: such ids and counters load, held at the top, and new
// ids go on without a repeat. A kept value that is no counter is logged and
// taken from the ids in use.
TEST(IdCounters, AtTheTopOfTheIntRangeLoadAndGoOnWithFreeIds) {
  struct Case {
    std::vector<int> fleets;
    std::vector<int> ships;
    std::vector<int> pooled;
    int savedFleet;  // -1: loaded as a scenario
    int lastFleet, lastShip;
    int nextFleet, nextShip;
    std::wstring line;
  };
  const int kTop = 2147483647;
  // At the top, the next id is the lowest free one: with fleets kTop and 4 the next fleet is 1,
  // and with fleet 1 in use under a kept kTop it is 2. A kept 5 below fleet kTop is raised to
  // kTop. A kept -7 is logged and replaced by 3 + 1 = 4 from the ids, so the next fleet is 5.
  const Case cases[] = {
      {{kTop, 4}, {}, {}, -1, kTop, 1, 1, 2, L""},
      {{2147483646}, {}, {}, -1, kTop, 1, 1, 2, L""},  // a scenario's counter stands one above its highest
      {{1}, {2147483646}, {}, -1, 2, kTop, 3, 1, L""},
      {{1, 2}, {}, {2147483646, 1}, -1, 3, kTop, 4, 2, L""},
      {{1}, {}, {}, kTop, kTop, 1, 2, 2, L""},
      {{kTop}, {}, {}, 5, kTop, 1, 1, 2, L""},
      {{3}, {}, {}, -7, 4, 1, 5, 2,
       L"WARNING: Info.ini holds Save/LastFleetId -7, which is no id counter; it is taken from the ids in fleets.csv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "fleets " << c.fleets.front() << ", kept " << c.savedFleet);
    testutil::LogCapture log;
    TablesGame t;
    std::vector<std::string> onMap, reserve;
    for (int id : c.ships) onMap.push_back(std::to_string(id) + ";S;1;41;1;5;5;-1;0;0;0;0;0;1;0");
    for (int id : c.pooled) reserve.push_back(std::to_string(id) + ";P;1;41;-1;5;5;-1;1;0;0;0;0;1;0");
    PutFile(log.dir(), "fleets.csv", Fleets(c.fleets));
    const std::wstring fmt = PutFile(log.dir(), "naval_units.csv", Ships(onMap, reserve));
    tables::LoadFleets(t.game(), fmt);
    tables::LoadNavalUnits(t.game(), fmt);
    t.game().MoveReservedNavalUnitsToPool();
    sInfoIniData saved;
    saved.lastFleetId = c.savedFleet;
    // Neither way of computing may take the fatal exit or log an error, even at the top of the
    // range.
    EXPECT_EQ(FatalCode([&] {
                if (c.savedFleet == -1) {
                  tables::ComputeIdCounters(t.game());
                } else {
                  tables::ComputeIdCounters(t.game(), saved);
                }
              }),
              -1);
    EXPECT_EQ(t.game().lastFleetId, c.lastFleet);
    EXPECT_EQ(t.game().lastNavalUnitId, c.lastShip);
    EXPECT_EQ(NewFleetId(t.game()), c.nextFleet);
    EXPECT_EQ(NewShipId(t.game()), c.nextShip);
    if (!c.line.empty()) {
      EXPECT_EQ(log.Count(c.line), 1);
    }
    const std::vector<std::wstring> lines = log.Lines();
    EXPECT_FALSE(std::any_of(lines.begin(), lines.end(), [](const std::wstring& l) { return l.starts_with(L"ERROR"); }));
  }
}

TEST(UnitTables, MissingFilesEndLoading) {
  struct Case {
    const char* file;
    void (*load)(cGame&, std::wstring_view);
    std::wstring opening;
  };
  // fleets.csv and naval_units.csv log the same opening line.
  const Case cases[] = {
      {"land_units.csv", tables::LoadLandUnits, L"Otwieram plik z jednostkami lądowymi ze ścieżką..."},
      {"air_units.csv", tables::LoadAirUnits, L"Otwieram plik z jednostkami lotniczymi ze ścieżką..."},
      {"fleets.csv", tables::LoadFleets, L"Otwieram plik z jednostkami morskimi ze ścieżką..."},
      {"naval_units.csv", tables::LoadNavalUnits, L"Otwieram plik z jednostkami morskimi ze ścieżką..."},
      {"commanders.csv", tables::LoadCommanders, L"Otwieram plik z dowódcami ze ścieżką..."},
      {"unit_names.csv", tables::LoadUnitNames, L"Otwieram plik z szablonami nazw jednostek ze ścieżką..."},
      {"cities.csv", tables::LoadCities, L"Otwieram plik z miastami ze sciezka..."},
      {"ai_data.csv", tables::LoadAiData, L"Otwieram plik z danymi AI ze sciezki..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    testutil::LogCapture log;
    TablesGame t;
    // The scratch folder holds none of the tables, so each reader logs its opening line, the path
    // and the failure line, then takes the fatal exit with code 1.
    EXPECT_EQ(FatalCode([&] { c.load(t.game(), FolderFormat(log.dir().str())); }), 1);
    const std::vector<std::wstring> lines = log.Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], c.opening);
    EXPECT_EQ(lines.back(), L"Blad otwarcia pliku! (nie istnieje?)");
  }
}

}  // namespace
