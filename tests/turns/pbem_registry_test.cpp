// repo.dat: one 504-byte record per play-by-e-mail game played here, and
// beside it repo_games.txt, which game of the name each record is for.
#include <gtest/gtest.h>

#include "platform/text.h"
#include "rules/pbem_registry.h"
#include "shell/log_capture.h"
#include "turns/turn_fixture.h"

namespace {

using turntest::TurnGame;

// The record as the file holds it, written out by hand.
std::string Record(const std::wstring& name, int32_t id) {
  std::string r = text::WideToUtf16LE(name);
  r.resize(500, '\0');
  for (int i = 0; i < 4; ++i) r += static_cast<char>((static_cast<uint32_t>(id) >> (8 * i)) & 0xFF);
  return r;
}

// Players 1 to n, as Info.ini numbers them.
std::vector<sPbemPlayer> Players(int n) {
  std::vector<sPbemPlayer> players;
  for (int id = 1; id <= n; ++id) players.push_back({id, L"P" + std::to_wstring(id), L"p@example.org"});
  return players;
}

long StampWarnings(const testutil::LogCapture& log) {
  long n = 0;
  for (const std::wstring& line : log.Lines())
    if (line.starts_with(L"WARNING:") && line.find(L"repo_games.txt") != std::wstring::npos) ++n;
  return n;
}

constexpr int64_t kStamp = 1765000000000001;

class PbemRegistry : public ::testing::Test {
protected:
  testutil::LogCapture log;
  // The next human country (3) belongs to e-mail player 2.
  TurnGame g{{{2, 0, true, 100}, {1, 0, false, 90}, {1, 0, true, 80}}};
  std::string repo() const { return log.dir() / "data/pbem/repo.dat"; }
  std::string bytes() const { return testutil::ReadBytes(repo()); }
  std::string stamps() const { return testutil::ReadBytes(cPbemRepository::StampsPath()); }
  void SetUp() override {
    g.country(1).pbemPlayerId = 1;
    g.country(1).finishedTurn = true;
    g.country(3).pbemPlayerId = 2;
    g.game().isPbemGame = true;
    g.game().pbemGameName = L"Autumn";
    g.game().pbemGameStamp = kStamp;
    g.game().pbemPlayers = Players(2);
  }
};

TEST_F(PbemRegistry, AFreshMachineRecordsTheNextHumansPlayerWithTheGamesStamp) {
  EXPECT_EQ(cPbemRepository::GetLocalPlayer(g.game()), 2);
  EXPECT_EQ(bytes(), Record(L"Autumn", 2));
  EXPECT_EQ(stamps(), "1765000000000001;Autumn\n");
  EXPECT_EQ(cPbemRepository::FindLocalPlayer(g.game()), 2);
  EXPECT_EQ(cPbemRepository::GetLocalPlayer(g.game()), 2);
  EXPECT_FALSE(std::filesystem::exists(repo() + ".tmp"));
}

TEST_F(PbemRegistry, SettingAgainReplacesInPlaceAndASecondGameIsAppended) {
  const std::vector<sPbemPlayer> eight = Players(8);
  ASSERT_TRUE(cPbemRepository::SetLocalPlayer(L"Autumn", 0, 2));
  ASSERT_TRUE(cPbemRepository::SetLocalPlayer(L"Autumn", 0, 7));
  EXPECT_EQ(bytes(), Record(L"Autumn", 7));
  ASSERT_TRUE(cPbemRepository::SetLocalPlayer(L"Autumn 2", 9, 3));
  EXPECT_EQ(bytes(), Record(L"Autumn", 7) + Record(L"Autumn 2", 3));
  EXPECT_EQ(stamps(), "0;Autumn\n9;Autumn 2\n");
  EXPECT_EQ(cPbemRepository::FindLocalPlayer(L"Autumn", 0, eight), 7);
  EXPECT_EQ(cPbemRepository::FindLocalPlayer(L"Autumn 2", 9, eight), 3);
}

// A recorded player holds only for the game of the stamp it was recorded
// with, and only when his number names one of the game's players; a record
// without its stamp line (written by earlier versions) holds for games
// begun before stamps only. What is no record is taken afresh from the seat.
TEST_F(PbemRegistry, ARecordHoldsOnlyForItsGameAndANumberThatNamesNoPlayerIsNone) {
  const std::vector<sPbemPlayer> two = Players(2);
  ASSERT_TRUE(cPbemRepository::SetLocalPlayer(L"Autumn", 111, 2));
  EXPECT_EQ(bytes(), Record(L"Autumn", 2));
  EXPECT_EQ(cPbemRepository::FindLocalPlayer(L"Autumn", 111, two), 2);
  EXPECT_EQ(cPbemRepository::FindLocalPlayer(L"Autumn", 222, two), std::nullopt) << "a new game of the name";
  EXPECT_EQ(cPbemRepository::FindLocalPlayer(L"Autumn", 0, two), std::nullopt);
  ASSERT_TRUE(cPbemRepository::SetLocalPlayer(L"Autumn", 222, 1));
  EXPECT_EQ(cPbemRepository::FindLocalPlayer(L"Autumn", 222, two), 1);
  EXPECT_EQ(cPbemRepository::FindLocalPlayer(L"Autumn", 111, two), std::nullopt);
  EXPECT_EQ(bytes(), Record(L"Autumn", 1));
  std::filesystem::remove(cPbemRepository::StampsPath());
  EXPECT_EQ(cPbemRepository::FindLocalPlayer(L"Autumn", 0, two), 1) << "a game begun before stamps";
  EXPECT_EQ(cPbemRepository::FindLocalPlayer(L"Autumn", 222, two), std::nullopt);

  const struct {
    const char* what;
    int32_t recorded;
  } noPlayers[] = {{"the dummy's 0 of earlier versions", 0}, {"a negative number", -1},
                   {"a number beyond the game's players", 3}, {"the largest number", INT32_MAX}};
  for (const auto& c : noPlayers) {
    SCOPED_TRACE(c.what);
    testutil::WriteBytes(repo(), Record(L"Autumn", c.recorded));
    testutil::WriteBytes(cPbemRepository::StampsPath(), "1765000000000001;Autumn\n");
    EXPECT_EQ(cPbemRepository::FindLocalPlayer(g.game()), std::nullopt);
    EXPECT_EQ(cPbemRepository::GetLocalPlayer(g.game()), 2) << "taken afresh from the seat";
    EXPECT_EQ(bytes(), Record(L"Autumn", 2));
    EXPECT_EQ(stamps(), "1765000000000001;Autumn\n");
  }
}

// repo_games.txt is read as handovers.txt is: a line that is no stamp and
// name of a name the files hold is left out with one WARNING, the good ones
// kept; a file larger than any machine's is not read, and its records hold
// for games begun before stamps only.
TEST_F(PbemRegistry, TheStampsFileIsReadWithTheGuardsOfTheHandOversFile) {
  const std::vector<sPbemPlayer> two = Players(2);
  const struct {
    const char* what;
    std::string line;
  } cases[] = {
      {"no separator", "1765000000000001Winter"},
      {"no name", "7;"},
      {"three fields", "1;2;Winter"},
      {"a word for a stamp", "one;Winter"},
      {"a stamp with a tail", "1x;Winter"},
      {"a negative stamp", "-1;Winter"},
      {"a stamp beyond 64 bits", "99999999999999999999;Winter"},
      {"a control character in the name", "1;Win\x01ter"},
      {"a name longer than repo.dat holds", "1;" + std::string(250, 'w')},
      {"a second line of a name", "8;Autumn"},
      {"bytes of no text", std::string("\xff\xfe\0\0\x80;", 6)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testutil::WriteBytes(repo(), Record(L"Autumn", 2) + Record(L"Spring", 1));
    testutil::WriteBytes(cPbemRepository::StampsPath(), "1765000000000001;Autumn\n" + c.line + "\r\n7;Spring\n");
    const long before = StampWarnings(log);
    EXPECT_EQ(cPbemRepository::FindLocalPlayer(g.game()), 2);
    EXPECT_EQ(StampWarnings(log), before + 1);
    EXPECT_EQ(cPbemRepository::FindLocalPlayer(L"Spring", 7, two), 1);
  }

  const long before = StampWarnings(log);
  std::string big = "1765000000000001;Autumn\n";
  big.resize(10000 * (249 * 4 + 64) + 1, '\n');
  testutil::WriteBytes(cPbemRepository::StampsPath(), big);
  EXPECT_EQ(cPbemRepository::FindLocalPlayer(g.game()), std::nullopt);
  EXPECT_EQ(cPbemRepository::FindLocalPlayer(L"Autumn", 0, two), 2) << "as a record of no stamp";
  EXPECT_EQ(StampWarnings(log), before + 2);
}

TEST_F(PbemRegistry, LongNamesFillTheFieldWithTheirZeroAndLongerOnesAreRefused) {
  const std::wstring longest(249, L'w');
  ASSERT_TRUE(cPbemRepository::SetLocalPlayer(longest, 5, 2));
  const std::string b = bytes();
  ASSERT_EQ(b.size(), 504u);
  EXPECT_EQ(b.substr(0, 498), text::WideToUtf16LE(longest));
  EXPECT_EQ(b.substr(498, 2), std::string(2, '\0'));
  EXPECT_EQ(cPbemRepository::FindLocalPlayer(longest, 5, Players(2)), 2);
  // A longer name, or one with a ';', could not be told apart from another.
  for (const std::wstring& name : {std::wstring(250, L'x'), std::wstring(L"Au;tumn")}) {
    EXPECT_FALSE(cPbemRepository::SetLocalPlayer(name, 5, 1));
    EXPECT_EQ(log.Count(L"ERROR: the e-mail game name \"" + name + L"\" cannot be recorded in repo.dat"), 1);
  }
  EXPECT_EQ(bytes(), b) << "nothing recorded for them";
}

TEST_F(PbemRegistry, ATrailingPartRecordAndANameWithoutItsZeroMatchNothing) {
  // A record whose name runs through the whole field, then half a record.
  std::string broken(500, 'A');
  broken += std::string("\x09\0\0\0", 4);
  testutil::WriteBytes(repo(), broken + Record(L"Autumn", 1).substr(0, 100));
  EXPECT_EQ(cPbemRepository::GetLocalPlayer(g.game()), 2);
  EXPECT_EQ(bytes(), broken + Record(L"Autumn", 2));
}

// A copy saved at an event of the dummy's turn stands at the dummy, which
// no player plays: the dummy's turn runs at the machine of the player who
// ended the turn before it, and he is the one a fresh machine records. With
// no e-mail player's country to take, nothing is recorded.
TEST(PbemRegistrySeat, AtTheDummysTurnThePlayerWhoEndedTheTurnBeforeItIsRecorded) {
  struct Case {
    const char* what;
    bool franceHuman;
    bool players;  // the countries have e-mail players
    int32_t recorded;  // 0: nothing
  };
  const Case cases[] = {
      {"the Kingdom ended last", false, true, 2},
      {"France, weaker, ended after the Kingdom", true, true, 1},
      {"no e-mail player's country", false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testutil::LogCapture log;
    // Germany, the Kingdom, France, the dummy, in the order they act.
    TurnGame g{{{2, 0, true, 100}, {1, 0, true, 90}, {1, 0, c.franceHuman, 80}, {0, 0, true, 1, 1}}};
    for (int id = 1; id <= 3; ++id) g.country(id).finishedTurn = true;
    if (c.players) {
      g.country(1).pbemPlayerId = 1;
      g.country(2).pbemPlayerId = 2;
      g.country(3).pbemPlayerId = c.franceHuman ? 1 : 0;
    }
    g.game().isPbemGame = true;
    g.game().pbemGameName = L"Autumn";
    g.game().pbemGameStamp = kStamp;
    g.game().pbemPlayers = Players(2);
    g.game().controller.country = &g.country(4);
    ASSERT_EQ(g.game().controller.GetNextHumanCountry(g.game().countries), &g.country(4)) << "the dummy's turn";
    EXPECT_EQ(cPbemRepository::GetLocalPlayer(g.game()), c.recorded);
    const std::string repo = log.dir() / "data/pbem/repo.dat";
    if (c.recorded > 0) EXPECT_EQ(testutil::ReadBytes(repo), Record(L"Autumn", c.recorded));
    else EXPECT_FALSE(std::filesystem::exists(repo)) << "the dummy's 0 is never recorded";
  }
}

}  // namespace
