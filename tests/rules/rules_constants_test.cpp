/*
 * Checks how sRulesConstants reads consts.csv, either from a scenario folder through Load or from
 * text through LoadText. Rows are numbered from 1 among data lines only, and fields are read with
 * Int and Float. Helpers read the source-tree fixture, split it into lines, replace or cut off
 * chosen data rows, and write the result under data/scenarios/<name> in the log capture's
 * directory for Load to find. The second argument marks a country's copy: it logs nothing and
 * returns false instead of exiting when the file is missing. The tests cover conversions, supply
 * bands, warnings for odd values, defaults for absent rows, and folder-name handling.
 */
#include "world/rules_constants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>

#include "files/fatal_catch.h"
#include "shell/log_capture.h"
#include "test_util.h"

namespace {

using testutil::CatchFatalExit;
using testutil::FatalExitCalled;
using testutil::LogCapture;
using Table = sRulesConstants::eSupplyTable;

std::string FixtureText() {
  return testutil::ReadBytes(std::string(CORVANEL_SOURCE_DIR) + "/tests/fixtures/scenario/consts.csv");
}

// A trailing '\r' is stripped, so CRLF and LF files split into the same lines.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Every line, including the last, ends with CRLF.
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// The fixture with some data rows replaced (row number -> line); a row mapped
// to nothing is cut off together with every row after it.
std::string FixtureWith(const std::map<int, std::string>& rows, int lastRow = sRulesConstants::kRowCount) {
  std::vector<std::string> out;
  int row = 0;
  for (const std::string& line : SplitLines(FixtureText())) {
    // Blank and comment lines are copied through but not counted, so row numbers match the rules'
    // own numbering.
    if (line.empty() || line[0] == '#') {
      out.push_back(line);
      continue;
    }
    // Copying stops at the first data row past lastRow, so comment lines after it are dropped too.
    // For example, FixtureWith({{186, "77"}}, 186) keeps rows 1 to 186 with 186 replaced.
    if (++row > lastRow) break;
    auto it = rows.find(row);
    out.push_back(it == rows.end() ? line : it->second);
  }
  return JoinLines(out);
}

// The path matches the relative path Load logs, data\scenarios\<name>\consts.csv.
void InstallScenario(const LogCapture& log, const std::string& name, const std::string& text) {
  testutil::WriteBytes(log.dir() / ("data/scenarios/" + name + "/consts.csv"), text);
}

TEST(RulesConstants, FixtureScenarioReadsEveryKindOfRow) {
  CatchFatalExit fatal;
  LogCapture log;
  InstallScenario(log, "Fixture", FixtureText());
  sRulesConstants rules;
  rules.SetDefaults();
  ASSERT_TRUE(rules.Load(L"Fixture", false));
  EXPECT_EQ(log.Lines(), (std::vector<std::wstring>{L"Opening consts.csv...", L"data\\scenarios\\Fixture\\consts.csv",
                                                    L"consts.csv opened. Reading values..."}));

  // Row 1 holds twelve values, one per month, and the fixture sets all of them to 4.
  for (int month = 1; month <= 12; ++month) EXPECT_EQ(rules.Int(1, month), 4);
  // Labelled rows: field 1 is the label, the values start at field 2.
  EXPECT_EQ(rules.Int(2, 1), 0);
  EXPECT_EQ(rules.Int(2, 2), 3);
  EXPECT_EQ(rules.Int(7, 7), 7);
  EXPECT_EQ(rules.Int(7, 8), 3);
  EXPECT_FLOAT_EQ(rules.Float(13, 7), 10.0f);
  EXPECT_EQ(rules.Int(15, 9), 1);   // other terrain
  EXPECT_EQ(rules.Int(15, 10), 1);  // zone of control
  EXPECT_EQ(rules.Int(16, 9), 99);
  EXPECT_FLOAT_EQ(rules.Float(31, 13), 10.0f);
  EXPECT_EQ(rules.Int(46, 10), 1);
  EXPECT_EQ(rules.Int(112, 7), 7);
  EXPECT_FLOAT_EQ(rules.Float(117, 14), 1.5f);
  // Line-start rows: a label after the value changes nothing.
  EXPECT_EQ(rules.Int(18), 10);
  EXPECT_EQ(rules.Int(143), 3);
  EXPECT_FLOAT_EQ(rules.Float(136), 0.1f);
  EXPECT_EQ(rules.Int(154, 14), 3);
  EXPECT_EQ(rules.MaxShipHitPoints(), 10);
  EXPECT_EQ(rules.Int(186), 10);
  EXPECT_FLOAT_EQ(rules.Float(193), 0.2f);
  // Int and float views of one value, and addresses outside the table.
  EXPECT_FLOAT_EQ(rules.Float(1, 1), 4.0f);
  EXPECT_EQ(rules.Int(115, 5), 2);
  // Row 0, row 194 and field 15 lie outside the table, and reading them gives 0 rather than
  // failing.
  EXPECT_EQ(rules.Int(0, 1), 0);
  EXPECT_EQ(rules.Int(194, 1), 0);
  EXPECT_EQ(rules.Int(1, 15), 0);
}

TEST(RulesConstants, UnusualRowConversions) {
  CatchFatalExit fatal;
  sRulesConstants rules;
  ASSERT_TRUE(rules.LoadText(FixtureWith({{73, "0;-5;0;0;0;0"},
                                          {132, "2.9;3.7;4"},
                                          {134, "5.5;ignored"},
                                          {143, "  6;maximum entrenchment;9"},
                                          {60, ";;4"},
                                          {2, "Label;3;3;4;4;5;5;3;99;99"}}),
                             false));
  EXPECT_EQ(rules.MaxShipHitPoints(), 1);  // at least 1
  // Both 2.9 and 3.7 truncate, and even the float view gives 2.0, so this row is stored as
  // integers.
  EXPECT_EQ(rules.Int(132, 1), 2);
  EXPECT_EQ(rules.Int(132, 2), 3);
  EXPECT_FLOAT_EQ(rules.Float(132, 1), 2.0f);
  EXPECT_EQ(rules.Int(134), 5);
  // Leading spaces before the number are accepted.
  EXPECT_EQ(rules.Int(143), 6);
  EXPECT_EQ(rules.Int(60), 0);       // the line-start number stops at the first ';'
  // In the replaced row 2, field 9 holds 99 in the text, yet it reads 0.
  EXPECT_EQ(rules.Int(2, 9), 0);     // fields past the row's last are ignored
}

TEST(RulesConstants, CommentsAndSemicolonLinesDoNotCountAsRows) {
  CatchFatalExit fatal;
  const std::string plain = FixtureText();
  std::vector<std::string> noisy;
  // A byte-order mark in front of '#' still leaves the line a comment.
  noisy.push_back("\xEF\xBB\xBF# a byte-order mark from an editor");
  for (const std::string& line : SplitLines(plain)) {
    noisy.push_back(line);
    noisy.push_back(";;;");
    noisy.push_back("  ;\t; ");
    noisy.push_back("");
    noisy.push_back("#;1;2;3");
  }
  sRulesConstants a, b;
  a.SetDefaults();
  b.SetDefaults();
  ASSERT_TRUE(a.LoadText(plain, false));
  ASSERT_TRUE(b.LoadText(JoinLines(noisy), false));
  // Byte-for-byte equality shows that none of the noise lines shifted or changed a row.
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
  EXPECT_EQ(b.Int(143), 3);
}

TEST(RulesConstants, SupplyBandsOfTheFixture) {
  CatchFatalExit fatal;
  sRulesConstants rules;
  ASSERT_TRUE(rules.LoadText(FixtureText(), false));
  // Limits 10, 8, 6, 4, 2: levels 1-2 take band 5, 3-4 band 4, ..., 9-10 band 1.
  const int a[] = {10, 20, 35, 50, 60, 70, 80, 90, 95, 100, 100, 100};
  const int b[] = {100, 50, 50, 25, 25, 10, 10, 0, 0, 0, 0, 0};
  const int c[] = {-4, -3, -3, -2, -2, -1, -1, 0, 0, 0, 0, 0};
  const int d[] = {50, 60, 60, 75, 75, 90, 90, 100, 100, 100, 100, 0};
  // Levels 0 and 11 fall outside the 1 to 10 range the limits cover; the next test shows that row
  // 49 sets table A's level-0 value.
  for (int level = 0; level <= 11; ++level) {
    SCOPED_TRACE(level);
    EXPECT_EQ(rules.SupplyBand(Table::A, level), a[level]);
    EXPECT_EQ(rules.SupplyBand(Table::B, level), b[level]);
    EXPECT_EQ(rules.SupplyBand(Table::C, level), c[level]);
    EXPECT_EQ(rules.SupplyBand(Table::D, level), d[level]);
    EXPECT_EQ(rules.SupplyBand(Table::E, level), 0);
  }
  EXPECT_EQ(rules.SupplyBand(Table::A, 50), 100);
  // Levels below 0 give level 0's value, and level 50 gives level 10's.
  EXPECT_EQ(rules.SupplyBand(Table::A, -3), 10);   // held at the ends
  EXPECT_EQ(rules.SupplyBand(Table::B, 99), 0);
}

TEST(RulesConstants, LaterBandsWinWhereLimitsOverlap) {
  CatchFatalExit fatal;
  sRulesConstants rules;
  ASSERT_TRUE(rules.LoadText(FixtureWith({{49, "7"},
                                          {50, "Limits;50;40;30;20;10;0;0;0;0;0"},
                                          {51, "A;1;1;1;1;1;0;0;0;0;0"},
                                          {52, "B;1;2;3;4;5;6;7;8;9;10"},
                                          {55, "E;-1;-2;-3;-4;-5;0;0;0;0;0"}}),
                             false));
  for (int level = 1; level <= 50; ++level) {
    SCOPED_TRACE(level);
    // A level takes the last band whose limit it does not exceed. Level 10 is within limit 10,
    // giving the fifth band; level 11 exceeds 10 but not 20, giving the fourth; level 25 gives 5 -
    // 24/10 = 3.
    const int band = 5 - (level - 1) / 10;  // 1-10 the fifth band, 11-20 the fourth, ...
    EXPECT_EQ(rules.SupplyBand(Table::B, level), band);
    EXPECT_EQ(rules.SupplyBand(Table::E, level), -band);
    EXPECT_EQ(rules.SupplyBand(Table::A, level), 100 - (51 - level));
  }
  // Level 0 in table A takes row 49's value of 7, while table E stays 0.
  EXPECT_EQ(rules.SupplyBand(Table::A, 0), 7);
  EXPECT_EQ(rules.SupplyBand(Table::E, 0), 0);
}

TEST(RulesConstants, RowsTheFileLacksKeepTheirDefaults) {
  CatchFatalExit fatal;
  sRulesConstants rules;
  rules.SetDefaults();
  ASSERT_TRUE(rules.LoadText(FixtureWith({{186, "77"}}, 186), false));
  EXPECT_EQ(rules.Int(186), 77);
  // The file ends at row 186, so rows 187 to 193 keep the values SetDefaults gave them.
  EXPECT_EQ(rules.Int(187), 20);
  EXPECT_FLOAT_EQ(rules.Float(188), 0.5f);
  EXPECT_FLOAT_EQ(rules.Float(189), 0.5f);
  EXPECT_EQ(rules.Int(190), 1);
  EXPECT_EQ(rules.Int(191), 2);
  EXPECT_FLOAT_EQ(rules.Float(192), 0.1f);
  EXPECT_FLOAT_EQ(rules.Float(193), 0.2f);
  // Rows past 193 are read and ignored.
  sRulesConstants more;
  // Two extra data rows after the last known row neither fail the load nor change row 193.
  ASSERT_TRUE(more.LoadText(FixtureText() + "1;2;3\r\n4\r\n", false));
  EXPECT_EQ(more.Int(193, 1), rules.Int(193, 1));
}

// Values a rule divides by or looks a table up with load as they stand,
// each pointed out by one WARNING naming its row; a country's copy reads them
// quietly. The rules guard them where they are used.
TEST(RulesConstants, ValuesTheRulesGuardLoadWithOneWarningNamingTheirRow) {
  struct Case {
    std::map<int, std::string> rows;
    std::wstring warning;
    // The check is optional; cases without one only test the warning.
    std::function<void(const sRulesConstants&)> check = nullptr;
  };
  const Case cases[] = {
      {{{1, "4;4;0;4;4;4;4;4;4;4;4;4"}}, L"WARNING: consts.csv row 1 field 3:",
       [](const sRulesConstants& r) { EXPECT_EQ(r.Int(1, 3), 0); }},
      {{{1, "4;4;4;4;4;4;4;4;4;4;4"}}, L"WARNING: consts.csv row 1 field 12:"},
      {{{48, "51"}}, L"WARNING: consts.csv row 48 field 1:", [](const sRulesConstants& r) { EXPECT_EQ(r.Int(48), 51); }},
      {{{89, "Max level;5;5;6;5;5;5;1"}}, L"WARNING: consts.csv row 89 field 4:"},
      {{{129, "0;0;0;0;0"}}, L"WARNING: consts.csv row 129 field 1:"},
      {{{131, "10;1;1;1;1;2;0"}}, L"WARNING: consts.csv row 131 field 7:"},
      {{{131, "10;1;1;1;1;0;2"}}, L"WARNING: consts.csv row 131 field 6:"},
      {{{137, "0;turns"}}, L"WARNING: consts.csv row 137 field 1:"},
      {{{166, "5;0;5;10"}}, L"WARNING: consts.csv row 166 field 2:"},
      {{{167, "5;0;5"}}, L"WARNING: consts.csv row 167 field 2:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(text::WideToUtf8(c.warning));
    // The same text goes to both the game's load and the country's load.
    const std::string text = FixtureWith(c.rows);
    {
      LogCapture log;
      CatchFatalExit fatal;
      InstallScenario(log, "Odd", text);
      sRulesConstants rules;
      EXPECT_TRUE(rules.Load(L"Odd", false));
      const std::vector<std::wstring> lines = log.Lines();
      // Exactly one WARNING or ERROR line is expected, so the odd value raises no second complaint
      // anywhere.
      EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                              [](const std::wstring& l) { return l.rfind(L"WARNING", 0) == 0 || l.rfind(L"ERROR", 0) == 0; }),
                1);
      EXPECT_TRUE(testutil::AnyLineStartsWith(lines, c.warning));
      if (c.check) c.check(rules);
    }
    {
      LogCapture log;
      CatchFatalExit fatal;
      sRulesConstants rules;
      EXPECT_TRUE(rules.LoadText(text, true));  // a country's copy: nothing logged
      EXPECT_TRUE(log.Lines().empty());
    }
  }
}

// A malformed value reads as 0, and nothing checks that every row is there:
// a file of 150 rows loads, its divisors of 0 pointed out, and the rows past
// its end keep their defaults.
TEST(RulesConstants, MalformedValuesReadAsZeroAndAShortFileLoads) {
  // The log is captured before LoadText, because LoadText with false logs warnings just as Load
  // does.
  LogCapture log;
  CatchFatalExit fatal;
  sRulesConstants rules;
  rules.SetDefaults();
  // "three" and "x1.5" read as 0, and "two" in row 34 zeroes only field 2, leaving field 3 at 1.
  ASSERT_TRUE(rules.LoadText(FixtureWith({{143, "three"}, {144, "x1.5"}, {34, "1;two;1;1;1;1"}}), false));
  EXPECT_EQ(rules.Int(143), 0);
  EXPECT_FLOAT_EQ(rules.Float(144), 0.0f);
  EXPECT_EQ(rules.Int(34, 2), 0);
  EXPECT_EQ(rules.Int(34, 3), 1);

  sRulesConstants shortFile;
  shortFile.SetDefaults();
  // Only data rows 1 to 150 are kept.
  ASSERT_TRUE(shortFile.LoadText(FixtureWith({}, 150), false));
  EXPECT_EQ(shortFile.Int(150, 1), rules.Int(150, 1));
  // Row 166 lies past the short file's end, so it keeps a default of 0, and that divisor is still
  // warned about.
  EXPECT_EQ(shortFile.Int(166, 2), 0);
  EXPECT_EQ(shortFile.Int(186), 10);
  EXPECT_EQ(shortFile.Int(187), 20);
  EXPECT_FLOAT_EQ(shortFile.Float(193), 0.2f);
  EXPECT_TRUE(testutil::AnyLineStartsWith(log.Lines(), L"WARNING: consts.csv row 166 field 2:"));
  // Missing rows 151 to 193 produce no ERROR.
  EXPECT_FALSE(testutil::AnyLineStartsWith(log.Lines(), L"ERROR"));
}

// Values no rule divides by or indexes with load, each pointed out once.
TEST(RulesConstants, OtherOddValuesLoadWithAWarning) {
  struct Case {
    std::map<int, std::string> rows;
    std::wstring warning;
  };
  // The cases hold zeros and negative values in rows no rule divides by or indexes with; each case
  // must produce exactly one WARNING.
  const Case cases[] = {
      {{{88, "Research;10;0;10;10;10;10;10"}}, L"WARNING: consts.csv row 88 field 3:"},
      {{{15, "Move;1;2;-2;3;2;3;1;1;1"}}, L"WARNING: consts.csv row 15 field 4:"},
      {{{16, "Supply;1;2;2;3;2;3;1;99;-1"}}, L"WARNING: consts.csv row 16 field 10:"},
      {{{69, "STP;1;1;2;2;-3;3;1"}}, L"WARNING: consts.csv row 69 field 6:"},
      {{{34, "1;1;1;-1;1;1"}}, L"WARNING: consts.csv row 34 field 4:"},
      {{{132, "2;-0.5;-1.5"}}, L"WARNING: consts.csv row 132 field 3:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(text::WideToUtf8(c.warning));
    LogCapture log;
    CatchFatalExit fatal;
    InstallScenario(log, "Odd", FixtureWith(c.rows));
    sRulesConstants rules;
    EXPECT_TRUE(rules.Load(L"Odd", false));
    const std::vector<std::wstring> lines = log.Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::wstring& l) { return l.rfind(L"WARNING", 0) == 0; }),
              1);
    EXPECT_TRUE(testutil::AnyLineStartsWith(lines, c.warning));
    sRulesConstants country;
    // A country's copy of the same text also loads successfully.
    EXPECT_TRUE(country.LoadText(FixtureWith(c.rows), true));
  }
}

TEST(RulesConstants, MissingFileIsFatalForTheGameAndQuietForACountry) {
  LogCapture log;
  CatchFatalExit fatal;
  sRulesConstants game;
  // The game's own load goes through the fatal exit, which the catcher turns into a throw.
  EXPECT_THROW(game.Load(L"Nowhere", false), FatalExitCalled);
  EXPECT_EQ(log.Lines(), (std::vector<std::wstring>{L"Opening consts.csv...", L"data\\scenarios\\Nowhere\\consts.csv",
                                                    L"ERROR: unable to open consts.csv"}));

  sRulesConstants country;
  country.SetDefaults();
  EXPECT_FALSE(country.Load(L"Nowhere", true));

  // A folder name that is not one path component is never opened.
  testutil::WriteBytes(log.dir() / "data/consts.csv", FixtureText());
  // The file is placed exactly where ".." would lead from data/scenarios, so a false result means
  // the name was refused, not that the file was missing.
  EXPECT_FALSE(country.Load(L"..", true));
  EXPECT_THROW(game.Load(L"..", false), FatalExitCalled);
}

TEST(RulesConstants, FolderNameMatchesWithoutRegardToCase) {
  LogCapture log;
  InstallScenario(log, "Fixture", FixtureText());
  sRulesConstants rules;
  // The scenario was installed as "Fixture", and the row read afterwards confirms it was found.
  EXPECT_TRUE(rules.Load(L"FIXTURE", true));
  EXPECT_EQ(rules.Int(143), 3);
}

}  // namespace
