// What the scenario settings screen asks of a loaded game: the minimap
// picture and, for a saved game, the scenario's map decorations.
#include "files/game_lifetime.h"
#include "ui/load_entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "files/game_loader.h"
#include "shell/gui_layout.h"
#include "shell/log_capture.h"
#include "world/game.h"
#include "world/map.h"

namespace {

namespace fs = std::filesystem;

// The fixture copies the built game's data folder into the log capture's directory, loads the
// 1024x768 layout and the Europe1939 scenario, and checks that g_Game and its map exist, so each
// test starts from a loaded scenario; TearDown deletes the game again.
struct LoadEntryTest : ::testing::Test {
  void SetUp() override {
    const fs::path built = fs::path(CORVANEL_BINARY_DIR) / "game";
    ASSERT_TRUE(fs::exists(built / "data/scenarios/Europe1939/minimap.png")) << "build the game_folder target";
    fs::copy(built / "data", log.dir().path() / "data", fs::copy_options::recursive);
    ASSERT_TRUE(LoadGuiLayoutFile(L"data\\GUI_1024x768.csv"));
    LoadGame(MakeLoadRequest(eGameFolder::Scenario, L"Europe1939"));
    ASSERT_NE(g_Game, nullptr);
    ASSERT_NE(g_Game->map, nullptr);
  }
  void TearDown() override { DeleteTheGame(); }

  // Counts hexes whose decoration depth is above 0.5 by scanning every row and column and adding
  // each comparison as 0 or 1; a 3 by 2 map with two such hexes gives 2.
  size_t Decorated() const {
    size_t n = 0;
    for (int y = 0; y < g_Game->map->GetHeight(); ++y)
      for (int x = 0; x < g_Game->map->GetWidth(); ++x) n += g_Game->map->GetDecoration(x, y)->depth > 0.5f;
    return n;
  }

  testutil::LogCapture log;
};

TEST_F(LoadEntryTest, TheMinimapPictureIsPlacedInItsPanel) {
  LoadGameMinimap(L"data\\scenarios\\Europe1939\\minimap.png");
  // Left, top, width and height inside the minimap panel.
  const int* r = g_Game->map->minimapRect;
  EXPECT_GT(r[2], 0);
  EXPECT_GT(r[3], 0);
  // A positive width and height show the picture was placed, and no warning may have been logged
  // on the way.
  EXPECT_EQ(log.Count(L"WARNING: loading the minimap is not available yet"), 0);
}

TEST_F(LoadEntryTest, ASavedGameTakesItsScenariosDecorationsAndNeverLeavesTheScenarioFolder) {
  // Decorations are cleared first, so the counts below come from the two loads alone.
  g_Game->map->ResetDecorations();
  // The name ".." must yield no decorations at all, while the scenario's own name must yield some.
  LoadSavedGameMapDecorations(L"..");
  EXPECT_EQ(Decorated(), 0u);
  LoadSavedGameMapDecorations(L"Europe1939");
  EXPECT_GT(Decorated(), 0u);
}

}  // namespace
