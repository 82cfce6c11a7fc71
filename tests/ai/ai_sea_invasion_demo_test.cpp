// The demo played by the computer for every country until the United
// Kingdom lands on an enemy coast from an invasion fleet it loaded itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "ai_whole_game_fixture.h"
#include "platform/text.h"
#include "world/game_date.h"
#include "world/game_saving.h"

namespace {

using aiwhole::AllComputerGame;

long CountStarting(const std::vector<std::wstring>& lines, const std::wstring& start) {
  long n = 0;
  for (const std::wstring& l : lines) n += l.starts_with(start) ? 1 : 0;
  return n;
}

// The fleets.csv records of a save whose country, AI order and destination
// are the given ones and whose destination is set.
long SavedInvasionFleets(const std::filesystem::path& file, int country) {
  std::string bytes = testutil::ReadBytes(file.string());
  std::wstring all;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE)
    all = text::Utf16LEToWide(reinterpret_cast<const unsigned char*>(bytes.data()) + 2, (bytes.size() - 2) / 2);
  else
    all = text::Utf8ToWide(bytes);
  long n = 0;
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find(L'\n', start);
    if (end == std::wstring::npos) end = all.size();
    std::vector<std::wstring> f;
    std::wstring line = all.substr(start, end - start), cell;
    for (wchar_t ch : line) {
      if (ch == L';') {
        f.push_back(cell);
        cell.clear();
      } else if (ch != L'\r') {
        cell += ch;
      }
    }
    f.push_back(cell);
    if (f.size() >= 10 && !f[0].empty() && f[0][0] != L'#' && f[2] == std::to_wstring(country) && f[6] == L"2" &&
        f[7] != L"-1" && f[8] != L"-1")
      ++n;
    start = end + 1;
  }
  return n;
}

}  // namespace

TEST_F(AllComputerGame, TheUnitedKingdomLoadsSailsAndLandsOnAnEnemyCoast) {
  ASSERT_NO_FATAL_FAILURE(Start());
  cGame& game = *g_Game;
  long withoutOrder = 0;
  bool landed = false, saved = false;
  long loadings = 0, harbours = 0, refused = 0;
  int played = 0;
  const int britain = 3;
  for (int impulse = 0; impulse < 24 && !(landed && saved) && !game.gameOver.load(); ++impulse) {
    const sGameDate before = game.date;
    ASSERT_TRUE(PlayImpulse());
    CheckImpulse(before, withoutOrder);
    const auto lines = log_.Lines();
    loadings += CountStarting(lines, L"We have enough AIP. Starting loading units.");
    harbours += CountStarting(lines, L"Mulberry created at (");
    refused += CountStarting(lines, L"Not enough PP for Mulberry purcharse");
    played = impulse + 1;
    landed = landed || CountStarting(lines, L"[AI] United Kingdom: Amphibious invasion - unloading") > 0;
    bool sailing = false;
    for (const auto& f : game.fleets) sailing = sailing || (f->country == britain && f->aiOrder == 2);
    if (sailing && !saved) {
      // On the way: the fleet's order, destination and target hex are kept in the save.
      ASSERT_TRUE(GameSaving().SaveGame(L"Invasion", true));
      EXPECT_GT(SavedInvasionFleets(log_.dir().path() / "data/save/Invasion/fleets.csv", britain), 0);
      saved = true;
    }
  }
  std::printf("impulses played: %d, loadings: %ld, harbours built: %ld, refused for want of PP: %ld\n", played, loadings,
              harbours, refused);
  EXPECT_TRUE(saved);
  EXPECT_TRUE(landed);
  EXPECT_GT(harbours + refused, 0) << "the landing neither built an artificial harbour nor logged why not";
  EXPECT_EQ(StopWorkerThread(), 0);
}
