// The same save and the same seed give the same computer impulse: a saved
// demo game is played one impulse by the computer twice, each time in a fresh
// game, and the two saves made after it are equal byte for byte.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <string>

#include "ai_whole_game_fixture.h"
#include "files/game_saver.h"
#include "files/game_lifetime.h"
#include "world/game_saving.h"

namespace {

namespace fs = std::filesystem;

std::tm FixedClock() {
  std::tm t{};
  t.tm_year = 126;
  t.tm_mon = 11;
  t.tm_mday = 14;
  t.tm_hour = 21;
  return t;
}

std::map<std::string, std::string> FolderBytes(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    if (e.is_regular_file()) out[fs::relative(e.path(), folder).string()] = testutil::ReadBytes(e.path().string());
  }
  return out;
}

class ComputerImpulseRepeats : public aiwhole::AllComputerGame {
public:
  void SetUp() override {
    AllComputerGame::SetUp();
    SetSaveClock(&FixedClock);
  }
  void TearDown() override {
    SetSaveClock(nullptr);
    AllComputerGame::TearDown();
  }

  // From the save "Start", in a fresh game: one computer impulse with the
  // worker seeded, then the save "After"; its files.
  std::map<std::string, std::string> PlayFromStart() {
    std::map<std::string, std::string> none;
    StopWorkerThread();
    DeleteTheGame();
    SetWorkerSeed(1939);
    Start(eGameFolder::Save, L"Start");
    if (::testing::Test::HasFatalFailure()) return none;
    if (!PlayImpulse()) {
      ADD_FAILURE() << "the seat's turn came back";
      return none;
    }
    EXPECT_EQ(StopWorkerThread(), 0);
    EXPECT_TRUE(GameSaving().SaveGame(L"After", true));
    return FolderBytes(log_.dir().path() / "data/save/After");
  }
};

}  // namespace

TEST_F(ComputerImpulseRepeats, TheSameSaveAndSeedGiveTheSameImpulse) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_EQ(StopWorkerThread(), 0);
  ASSERT_TRUE(GameSaving().SaveGame(L"Start", true));

  const auto first = PlayFromStart();
  ASSERT_FALSE(first.empty());
  const auto second = PlayFromStart();
  ASSERT_FALSE(second.empty());
  SetWorkerSeed(-1);

  EXPECT_NE(first, FolderBytes(log_.dir().path() / "data/save/Start")) << "the impulse changed the game";
  for (const auto& [file, bytes] : first) {
    auto it = second.find(file);
    if (it == second.end()) {
      ADD_FAILURE() << file << " is missing from the second save";
      continue;
    }
    if (it->second == bytes) continue;
    size_t at = 0;
    while (at < bytes.size() && at < it->second.size() && bytes[at] == it->second[at]) ++at;
    ADD_FAILURE() << file << " differs at byte " << at << ": \"" << bytes.substr(at > 40 ? at - 40 : 0, 120)
                  << "\" against \"" << it->second.substr(at > 40 ? at - 40 : 0, 120) << "\"";
  }
  EXPECT_EQ(first.size(), second.size());
}
