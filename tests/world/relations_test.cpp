/*
 * Tests cRelations, a table of one-way war flags and of losses each country dealt against each
 * other, and the global IsAtWar that reads the running game's table. Ids run from 1 to the count
 * given to Reset or Load; others are refused and logged. The file tests write relations.csv and
 * losses.csv into a LogCapture's folder and load them back through a "%s" path pattern. Bad input
 * ends loading through the fatal exit, which CatchFatalExit turns into a FatalExitCalled
 * exception.
 */
#include <gtest/gtest.h>

#include "files/fatal_catch.h"
#include "game_fixture.h"
#include "shell/log_capture.h"
#include "platform/text.h"
#include "world/relations.h"

namespace {

using testutil::CatchFatalExit;
using testutil::FatalExitCalled;

TEST(Relations, WarFlagsAreOneWayAndNeverWithItself) {
  testutil::LogCapture log;
  cRelations r;
  r.Reset(7);
  // A country's war on itself is never stored.
  r.SetWar(3, 3, true);
  EXPECT_FALSE(r.IsAtWar(3, 3));
  // Flags are one-way: 2 at war with 5 does not put 5 at war with 2.
  r.SetWar(2, 5, true);
  EXPECT_TRUE(r.IsAtWar(2, 5));
  EXPECT_FALSE(r.IsAtWar(5, 2));

  // Ending a country's wars clears both directions of the wars it declared,
  // but a war only declared on it stays.
  r.SetWar(4, 7, true);
  r.SetWar(6, 4, true);
  r.EndAllWarsOf(4);
  EXPECT_FALSE(r.IsAtWar(4, 7));
  EXPECT_FALSE(r.IsAtWar(7, 4));
  EXPECT_TRUE(r.IsAtWar(6, 4));
}

TEST(Relations, IdsOutsideTheCountriesAreLoggedAndRefusedDuringPlay) {
  testutil::LogCapture log;
  cRelations r;
  r.Reset(3);
  r.SetWar(1, 2, true);
  // After Reset(3) only ids 1 to 3 are valid. 0, one past the count and a negative id are each
  // refused.
  for (int bad : {0, 4, -1}) {
    EXPECT_FALSE(r.IsAtWar(bad, 1));
    EXPECT_FALSE(r.IsAtWar(1, bad));
    r.SetWar(bad, 1, true);
    r.ChangeLosses(1, bad, 5.0f);
    EXPECT_EQ(r.GetLosses(bad, 1), 0.0f);
    EXPECT_EQ(r.GetLossesShare(1, bad), 0.0f);
    r.EndAllWarsOf(bad);
  }
  // The refused calls changed nothing: 1's war on 2 stands, and no losses against 1 were recorded.
  EXPECT_TRUE(r.IsAtWar(1, 2));
  EXPECT_EQ(r.GetTotalLossesAgainst(1), 0.0f);
  const auto lines = log.Lines();
  // Checking and setting log under different texts, so both prefixes are searched for.
  EXPECT_TRUE(testutil::AnyLineStartsWith(lines, L"ERROR: Country ID parameter was 0 while checking relations"));
  EXPECT_TRUE(testutil::AnyLineStartsWith(lines, L"ERROR: Country ID parameter was 4 while checking relations"));
  EXPECT_TRUE(testutil::AnyLineStartsWith(lines, L"country_id_parameter_was_0_while_setting_war."));
}

TEST(Relations, SharesDivideTheLossesDealtAgainstEachCountry) {
  cRelations r;
  r.Reset(3);
  r.ChangeLosses(1, 3, 30.0f);
  r.ChangeLosses(2, 3, 10.0f);
  // Shares are derived only here. Against 3, 30 + 10 = 40 was dealt, so the shares are 30 / 40 =
  // 0.75 and 10 / 40 = 0.25.
  r.UpdateLossesShares();
  EXPECT_FLOAT_EQ(r.GetLossesShare(1, 3), 0.75f);
  EXPECT_FLOAT_EQ(r.GetLossesShare(2, 3), 0.25f);
  EXPECT_EQ(r.GetLossesShare(3, 1), 0.0f);  // nothing dealt against 1
  EXPECT_EQ(r.GetLossesShare(1, 2), 0.0f);
}

class RelationsFiles : public ::testing::Test {
protected:
  testutil::LogCapture log;
  // The folder is the LogCapture's temporary directory; Load fills "%s" with each file name.
  std::string Folder() const { return log.dir().path().string(); }
  std::wstring Format() const { return text::Utf8ToWide(Folder()) + L"/%s"; }
  void Write(const std::string& name, const std::string& bytes) const { testutil::WriteBytes(log.dir() / name, bytes); }
};

TEST_F(RelationsFiles, SavedFilesReadBackAndWriteAgainByteForByte) {
  worldtest::TestGame tg({{1}, {2}, {3}});
  cRelations& r = tg.game().relations;
  r.SetWar(1, 2, true);
  r.SetWar(2, 1, true);
  r.SetWar(3, 1, true);
  r.ChangeLosses(1, 2, 12.5f);
  r.ChangeLosses(3, 1, 0.123456f);
  tg.country(2).name = L"Land;with;semicolons";
  ASSERT_TRUE(r.SaveRelations(text::Utf8ToWide(Folder()), tg.game().countries));
  ASSERT_TRUE(r.SaveLosses(text::Utf8ToWide(Folder()), tg.game().countries));
  const std::string relations = testutil::ReadBytes(log.dir() / "relations.csv");
  const std::string losses = testutil::ReadBytes(log.dir() / "losses.csv");
  // Row a lists IsAtWar(a, b) for b = 1 to 3. Lines end in CRLF with none after the last, and
  // semicolons in a name become spaces so the field count holds.
  EXPECT_EQ(relations,
            "#Relations matrix [0=peace, 1=war]\r\n#Country ID;Country Name;Relations with all countries [0=peace, "
            "1=war]\r\n1;C1;0;1;0\r\n2;Land with semicolons;1;0;0\r\n3;C3;1;0;0");
  EXPECT_EQ(losses.rfind("#Losses matrix:\r\n#Country ID;Country Name;Casualties dealt against all countries\r\n1;C1;", 0),
            0u);
  // Losses are written with six decimals and a ';' after each value, so 0.123456 rewrites as the
  // same text.
  EXPECT_NE(losses.find("1;C1;0.000000;12.500000;0.000000;\r\n"), std::string::npos);
  EXPECT_NE(losses.find("3;C3;0.123456;0.000000;0.000000;"), std::string::npos);
  EXPECT_NE(losses.back(), '\n');

  cRelations back;
  back.Load(Format(), 3);
  for (int a = 1; a <= 3; ++a)
    for (int b = 1; b <= 3; ++b) {
      EXPECT_EQ(back.IsAtWar(a, b), r.IsAtWar(a, b)) << a << "," << b;
      EXPECT_FLOAT_EQ(back.GetLosses(a, b), r.GetLosses(a, b)) << a << "," << b;
    }
  // A second save from the reloaded table must match the first byte for byte.
  const std::string again = Folder() + "/again";
  std::filesystem::create_directory(again);
  ASSERT_TRUE(back.SaveRelations(text::Utf8ToWide(again), tg.game().countries));
  ASSERT_TRUE(back.SaveLosses(text::Utf8ToWide(again), tg.game().countries));
  EXPECT_EQ(testutil::ReadBytes(again + "/relations.csv"), relations);
  EXPECT_EQ(testutil::ReadBytes(again + "/losses.csv"), losses);
}

TEST_F(RelationsFiles, EmptyNameKeepsEveryWarOnReload) {
  worldtest::TestGame tg({{1}, {2}, {3}});
  cRelations& r = tg.game().relations;
  r.SetWar(2, 3, true);
  tg.country(2).name.clear();
  ASSERT_TRUE(r.SaveRelations(text::Utf8ToWide(Folder()), tg.game().countries));
  ASSERT_TRUE(r.SaveLosses(text::Utf8ToWide(Folder()), tg.game().countries));
  // An empty name is written as one space so the row keeps all its fields.
  EXPECT_NE(testutil::ReadBytes(log.dir() / "relations.csv").find("\r\n2; ;0;0;1"), std::string::npos);
  cRelations back;
  back.Load(Format(), 3);
  EXPECT_TRUE(back.IsAtWar(2, 3));
  EXPECT_FALSE(back.IsAtWar(2, 1));
  // Load opens each file exactly once.
  EXPECT_EQ(log.Count(L"Otwieram plik z relacjami ze sciezka..."), 1);
  EXPECT_EQ(log.Count(L"Otwieram plik ze stratami ze sciezka..."), 1);
}

TEST_F(RelationsFiles, ShortLinesLeavePeaceAndCommentsAreSkipped) {
  // Row 1 lacks the third column, which stays at peace. The empty line is skipped, and row 3's
  // extra columns are ignored.
  Write("relations.csv", "#x\r\n1;A;0;1\r\n\r\n3;C;1;0;0;1;1\r\n");
  // Row 2 reads 1.5 against 1, 0 against 2 and 2.25 against 3.
  Write("losses.csv", "# losses\r\n2;B;1.5;0;2.25\r\n");
  cRelations r;
  r.Load(Format(), 3);
  EXPECT_TRUE(r.IsAtWar(1, 2));
  EXPECT_FALSE(r.IsAtWar(1, 3));
  EXPECT_TRUE(r.IsAtWar(3, 1));
  EXPECT_FALSE(r.IsAtWar(3, 2));
  EXPECT_FLOAT_EQ(r.GetLosses(2, 1), 1.5f);
  EXPECT_FLOAT_EQ(r.GetLosses(2, 3), 2.25f);
}

TEST_F(RelationsFiles, BadCountryIdOrMissingFileEndsLoading) {
  CatchFatalExit fatal;
  struct Case {
    const char* relations;
    const char* losses;
    const wchar_t* line;
  } cases[] = {
      {"#h\r\n1;A;0;0;0\r\n4;D;0;0;0\r\n", "", L"Error in file "},
      {"0;Z;0;0;0\r\n", "", L"Error in file "},
      {"x;Z;0;0;0\r\n", "", L"Error in file "},
      {"1;A;0;0;0\r\n", "4;D;0;0;0\r\n", L"wrong_country_id"},
      {nullptr, "", L"Blad otwarcia pliku! (nie istnieje?)"},
  };
  // relations.csv is removed first, so the case without text finds no file. The cases are id 4
  // past the count, id 0, a non-numeric id, a bad id in losses.csv, and a missing file.
  for (const Case& c : cases) {
    std::filesystem::remove(log.dir() / "relations.csv");
    if (c.relations) Write("relations.csv", c.relations);
    Write("losses.csv", c.losses);
    ConsoleLog().Restart();
    cRelations r;
    EXPECT_THROW(r.Load(Format(), 3), FatalExitCalled) << (c.relations ? c.relations : "missing");
    EXPECT_TRUE(testutil::AnyLineStartsWith(log.Lines(), c.line));
  }
  // The line number counts every line read, comments included.
  Write("relations.csv", "#h\r\n1;A;0;0;0\r\n4;D;0;0;0\r\n");
  ConsoleLog().Restart();
  cRelations r;
  EXPECT_THROW(r.Load(Format(), 3), FatalExitCalled);
  EXPECT_TRUE(testutil::AnyLineStartsWith(log.Lines(), L"Error in file " + text::Utf8ToWide(Folder()) +
                                                           L"\\relations.csv line no. 3"));
}

}  // namespace

// The game's one "at war" rule: 0 is a hex nobody holds, at war with nobody
// and never logged as a bad id; ids outside the countries are refused.
TEST(Relations, AtWarInTheRunningGameTreatsZeroAsNoCountry) {
  // With no game running, IsAtWar answers false.
  testutil::LogCapture log;
  EXPECT_FALSE(IsAtWar(1, 2)) << "no game runs";
  worldtest::TestGame g(std::vector<worldtest::sCountrySpec>(3));
  g.game().relations.SetWar(1, 2, true);
  // A war on itself is not stored, so (1, 1) stays false.
  g.game().relations.SetWar(1, 1, true);
  const struct {
    int a, b;
    bool war;
  } cases[] = {{1, 2, true}, {2, 1, false}, {1, 3, false}, {1, 1, false}, {0, 2, false}, {1, 0, false}, {0, 0, false}};
  for (const auto& c : cases) EXPECT_EQ(IsAtWar(c.a, c.b), c.war) << c.a << " vs " << c.b;
  // Id 0 must answer false without logging any error.
  for (const std::wstring& line : log.Lines()) EXPECT_EQ(line.find(L"ERROR"), std::wstring::npos) << text::WideToUtf8(line);
}
