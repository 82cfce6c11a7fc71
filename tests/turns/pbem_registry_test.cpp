// repo.dat: one 504-byte record per play-by-e-mail game played here.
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

class PbemRegistry : public ::testing::Test {
protected:
  testutil::LogCapture log;
  // The next human country (3) belongs to e-mail player 2.
  TurnGame g{{{2, 0, true, 100}, {1, 0, false, 90}, {1, 0, true, 80}}};
  std::string repo() const { return log.dir() / "data/pbem/repo.dat"; }
  std::string bytes() const { return testutil::ReadBytes(repo()); }
  void SetUp() override {
    g.country(1).pbemPlayerId = 1;
    g.country(1).finishedTurn = true;
    g.country(3).pbemPlayerId = 2;
  }
};

TEST_F(PbemRegistry, AFreshMachineRecordsTheNextHumansPlayer) {
  EXPECT_EQ(cPbemRepository::GetLocalPlayer(L"Autumn"), 2);
  EXPECT_EQ(bytes(), Record(L"Autumn", 2));
  EXPECT_EQ(cPbemRepository::GetLocalPlayer(L"Autumn"), 2);
  EXPECT_FALSE(std::filesystem::exists(repo() + ".tmp"));
}

TEST_F(PbemRegistry, SettingAgainReplacesInPlaceAndASecondGameIsAppended) {
  ASSERT_TRUE(cPbemRepository::SetLocalPlayer(2, L"Autumn"));
  ASSERT_TRUE(cPbemRepository::SetLocalPlayer(7, L"Autumn"));
  EXPECT_EQ(bytes(), Record(L"Autumn", 7));
  ASSERT_TRUE(cPbemRepository::SetLocalPlayer(3, L"Autumn 2"));
  EXPECT_EQ(bytes(), Record(L"Autumn", 7) + Record(L"Autumn 2", 3));
  EXPECT_EQ(cPbemRepository::GetLocalPlayer(L"Autumn"), 7);
  EXPECT_EQ(cPbemRepository::GetLocalPlayer(L"Autumn 2"), 3);
  EXPECT_EQ(bytes().size(), 1008u);
}

// A recorded player holds only for the game of the stamp it was recorded
// for; the stamp goes beside repo.dat, whose records stay as they were. A
// record of 0 is no record, and one without its stamp (written by earlier
// versions) holds for games begun before stamps only.
TEST_F(PbemRegistry, ARecordHoldsOnlyForTheGameItWasRecordedForAndZeroIsNone) {
  ASSERT_TRUE(cPbemRepository::SetLocalPlayer(2, L"Autumn", 111));
  EXPECT_EQ(bytes(), Record(L"Autumn", 2));
  EXPECT_EQ(cPbemRepository::FindLocalPlayer(L"Autumn", 111), 2);
  EXPECT_EQ(cPbemRepository::FindLocalPlayer(L"Autumn", 222), std::nullopt) << "a new game of the name";
  EXPECT_EQ(cPbemRepository::FindLocalPlayer(L"Autumn", 0), std::nullopt);
  ASSERT_TRUE(cPbemRepository::SetLocalPlayer(1, L"Autumn", 222));
  EXPECT_EQ(cPbemRepository::FindLocalPlayer(L"Autumn", 222), 1);
  EXPECT_EQ(cPbemRepository::FindLocalPlayer(L"Autumn", 111), std::nullopt);
  EXPECT_EQ(bytes(), Record(L"Autumn", 1));

  std::filesystem::remove(cPbemRepository::StampsPath());
  EXPECT_EQ(cPbemRepository::FindLocalPlayer(L"Autumn", 0), 1) << "a game begun before stamps";
  EXPECT_EQ(cPbemRepository::FindLocalPlayer(L"Autumn", 222), std::nullopt);

  testutil::WriteBytes(repo(), Record(L"Autumn", 0));
  EXPECT_EQ(cPbemRepository::FindLocalPlayer(L"Autumn"), std::nullopt) << "the dummy's 0 of earlier versions";
  EXPECT_EQ(cPbemRepository::GetLocalPlayer(L"Autumn"), 2) << "taken afresh from the seat";
}

TEST_F(PbemRegistry, LongNamesFillTheFieldWithTheirZero) {
  const std::wstring longest(249, L'w');
  ASSERT_TRUE(cPbemRepository::SetLocalPlayer(4, longest));
  const std::string b = bytes();
  ASSERT_EQ(b.size(), 504u);
  EXPECT_EQ(b.substr(0, 498), text::WideToUtf16LE(longest));
  EXPECT_EQ(b.substr(498, 2), std::string(2, '\0'));
  EXPECT_EQ(cPbemRepository::GetLocalPlayer(longest), 4);
  // Longer names are cut to the field and still find their record.
  const std::wstring tooLong(300, L'x');
  ASSERT_TRUE(cPbemRepository::SetLocalPlayer(5, tooLong));
  ASSERT_TRUE(cPbemRepository::SetLocalPlayer(6, tooLong));
  EXPECT_EQ(bytes().size(), 1008u);
  EXPECT_EQ(cPbemRepository::GetLocalPlayer(tooLong), 6);
}

TEST_F(PbemRegistry, ATrailingPartRecordAndANameWithoutItsZeroMatchNothing) {
  // A record whose name runs through the whole field, then half a record.
  std::string broken(500, 'A');
  broken += std::string("\x09\0\0\0", 4);
  testutil::WriteBytes(repo(), broken + Record(L"Autumn", 1).substr(0, 100));
  EXPECT_EQ(cPbemRepository::GetLocalPlayer(L"Autumn"), 2);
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
    g.game().controller.country = &g.country(4);
    ASSERT_EQ(g.game().controller.GetNextHumanCountry(g.game().countries), &g.country(4)) << "the dummy's turn";
    EXPECT_EQ(cPbemRepository::GetLocalPlayer(L"Autumn"), c.recorded);
    const std::string repo = log.dir() / "data/pbem/repo.dat";
    if (c.recorded > 0) EXPECT_EQ(testutil::ReadBytes(repo), Record(L"Autumn", c.recorded));
    else EXPECT_FALSE(std::filesystem::exists(repo)) << "the dummy's 0 is never recorded";
  }
}

}  // namespace
