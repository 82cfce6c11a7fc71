// The demo played by the computer for every country until the United
// Kingdom's army reaches the French front.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "ai_whole_game_fixture.h"
#include "platform/text.h"
#include "world/game_date.h"
#include "world/game_saving.h"
#include "worker_stop.h"

namespace {

using aiwhole::AllComputerGame;

// The land_units.csv records of a save of the given country whose AI order
// is the given one and whose target is set.
long SavedOrders(const std::filesystem::path& file, int country, int order) {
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
    // Fields: 3 country, 20 AI order, 21 and 22 its target.
    if (f.size() >= 23 && !f[0].empty() && f[0][0] != L'#' && f[2] == std::to_wstring(country) &&
        f[19] == std::to_wstring(order) && f[20] != L"-1")
      ++n;
    start = end + 1;
  }
  return n;
}

}  // namespace

// The demo's United Kingdom reaches France over the land link of the Channel
// coast, and France's cities are joined to Paris: its home army marches to
// the French front over the city graph instead of idling into an invasion
// force (the invasion's steps are proved on small maps beside this).
TEST_F(AllComputerGame, TheUnitedKingdomsArmyMarchesToTheFrenchFrontOverLand) {
  ASSERT_NO_FATAL_FAILURE(Start());
  cGame& game = *g_Game;
  long withoutOrder = 0;
  const int britain = 3, france = 4;
  bool crossed = false, saved = false;
  int played = 0;
  for (int impulse = 0; impulse < 8 && !crossed && !game.gameOver.load(); ++impulse) {
    const sGameDate before = game.date;
    ASSERT_TRUE(PlayImpulse());
    CheckImpulse(before, withoutOrder);
    played = impulse + 1;
    // A British unit in France, or one whose front order leads there.
    auto french = [&](int x, int y) { return game.map->IsInside(x, y) && game.map->GetHex(x, y)->owner == france; };
    for (const auto& u : game.landUnits) {
      if (u->country != britain) continue;
      crossed = crossed || french(u->x, u->y) ||
                (u->aiOrder == 6 && (french(u->aiTargetX, u->aiTargetY) ||
                                     french(u->aiUltimateTargetX, u->aiUltimateTargetY)));
    }
    bool marching = false;
    for (const auto& u : game.landUnits) marching = marching || (u->country == britain && u->aiOrder == 6);
    if (marching && !saved) {
      // On the way: the orders and their targets are kept in the save.
      ASSERT_TRUE(GameSaving().SaveGame(L"Marching", true));
      EXPECT_GT(SavedOrders(log_.dir().path() / "data/save/Marching/land_units.csv", britain, 6), 0);
      saved = true;
    }
  }
  std::printf("impulses played: %d, units left without an order: %ld\n", played, withoutOrder);
  EXPECT_TRUE(saved);
  EXPECT_TRUE(crossed) << "no British unit reached or was sent to France";
  EXPECT_TRUE(testutil::WorkerStops());
}
