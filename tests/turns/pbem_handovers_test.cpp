// handovers.txt: what this machine last sent on of each e-mail game, read
// safely whatever the file holds, and the order in which copies follow.
#include <gtest/gtest.h>

#include <filesystem>

#include "rules/pbem_handovers.h"
#include "shell/log_capture.h"
#include "turns/turn_fixture.h"

namespace {

using turntest::TurnGame;

constexpr const char* kGood = "1765000000000001;4;2;3;5;Autumn\n";

long WarningLines(const testutil::LogCapture& log) {
  long n = 0;
  for (const std::wstring& line : log.Lines())
    if (line.starts_with(L"WARNING:") && line.find(L"handovers.txt") != std::wstring::npos) ++n;
  return n;
}

TEST(PbemHandOvers, ALineThatIsNoRecordIsLeftOutWithOneWarningAndTheGoodOnesKept) {
  const sPbemHandOver autumn{L"Autumn", 1765000000000001, 4, 2, 3, 5};
  struct sCase {
    const char* what;
    std::string line;
  } cases[] = {
      {"too few fields", "1;4;2;3;Winter"},
      {"too many fields", "1;4;2;3;5;6;Winter"},
      {"a word for a number", "1;four;2;3;5;Winter"},
      {"a number with a tail", "1;4x;2;3;5;Winter"},
      {"a negative turn", "1;-4;2;3;5;Winter"},
      {"a turn beyond int", "1;2147483648;2;3;5;Winter"},
      {"a stamp beyond 64 bits", "99999999999999999999;4;2;3;5;Winter"},
      {"a negative stamp", "-1;4;2;3;5;Winter"},
      {"no country", "1;4;2;3;0;Winter"},
      {"a control character in the name", "1;4;2;3;5;Win\x01ter"},
      {"a name longer than repo.dat holds", "1;4;2;3;5;" + std::string(250, 'w')},
      {"a second line of a name", "1;9;9;9;5;Autumn"},
      {"bytes of no text", std::string("\xff\xfe\0\0\x80;", 6)},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.what);
    testutil::LogCapture log;
    const std::vector<sPbemHandOver> read = cPbemHandOvers::Parse(kGood + c.line + "\n2;1;1;0;3;Spring\r\n");
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0], autumn);
    EXPECT_EQ(read[1], (sPbemHandOver{L"Spring", 2, 1, 1, 0, 3}));
    EXPECT_EQ(WarningLines(log), 1);
  }
  // A whole file of junk, and a flood of lines: nothing taken, one line said.
  testutil::LogCapture log;
  EXPECT_TRUE(cPbemHandOvers::Parse(std::string(100000, ';')).empty());
  std::string flood;
  for (int i = 0; i < 20000; ++i) flood += "1;1;1;1;1;G" + std::to_string(i) + "\n";
  EXPECT_EQ(cPbemHandOvers::Parse(flood).size(), 10000u);
  EXPECT_EQ(WarningLines(log), 2);
  EXPECT_TRUE(cPbemHandOvers::Parse("").empty());
  EXPECT_EQ(WarningLines(log), 2);
}

// Recording replaces the game's line in a file written over in one piece,
// and drops what was damaged; a new game of the name is no old copy.
TEST(PbemHandOvers, RecordReplacesTheGamesLineAndOnlyALaterCopyOfTheSameGamePasses) {
  testutil::LogCapture log;
  TurnGame g{{turntest::Spec(2, 100, true), turntest::Spec(1, 90, true), turntest::Spec(1, 80, true)}};
  cGame& game = g.game();
  game.isPbemGame = true;
  game.pbemGameName = L"Autumn";
  game.pbemGameStamp = 77;
  game.turnCounter = 4;
  game.date.impulse = 2;
  g.country(1).finishedTurn = true;  // the game stands at place 1
  const std::string path = log.dir() / "data/pbem/handovers.txt";
  std::filesystem::create_directories(std::filesystem::path(log.dir() / "data/pbem"));
  testutil::WriteBytes(path, "junk\n1;1;1;1;1;Winter\n");

  EXPECT_EQ(cPbemHandOvers::AlreadyHandedOver(game), std::nullopt) << "a first load";
  ASSERT_TRUE(cPbemHandOvers::Record({L"Autumn", 77, 3, 9, 5, 2}));
  ASSERT_TRUE(cPbemHandOvers::Record(cPbemHandOvers::PositionOf(game, 3)));
  EXPECT_EQ(testutil::ReadBytes(path), "1;1;1;1;1;Winter\n77;4;2;1;3;Autumn\n");
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

  struct sCase {
    int turn, impulse, finished;
    int64_t stamp;
    bool refused;
  } cases[] = {
      {4, 2, 1, 77, true},   // the very copy sent
      {4, 2, 0, 77, true},   // the copy received before it
      {4, 1, 3, 77, true},   // an earlier impulse, whatever its place
      {3, 9, 3, 77, true},   // an earlier turn
      {4, 2, 2, 77, false},  // the next country's turn came back
      {4, 3, 0, 77, false},  // the next impulse
      {5, 1, 0, 77, false},
      {1, 1, 0, 78, false},  // a new game under the old name
      {4, 2, 1, 0, false},   // a copy without a stamp is another game
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.turn << "/" << c.impulse << "/" << c.finished << " stamp " << c.stamp);
    game.turnCounter = c.turn;
    game.date.impulse = c.impulse;
    game.pbemGameStamp = c.stamp;
    for (int id = 1; id <= 3; ++id) g.country(id).finishedTurn = id <= c.finished;
    const auto refusing = cPbemHandOvers::AlreadyHandedOver(game);
    EXPECT_EQ(refusing.has_value(), c.refused);
    if (refusing) {
      EXPECT_EQ(refusing->countryId, 3);
    }
  }
}

}  // namespace
