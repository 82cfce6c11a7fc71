// The game as a player starts it: the real entry and frame loop on the built
// game folder, driven by input pushed into the event queue as a player's
// keys and clicks arrive, from the intro through the menus, the loading
// screen and the scenario settings to a started game.
#include <gtest/gtest.h>

#include <atomic>

#include "screen_driver.h"

namespace {

TEST(ScreenFlow, FromTheIntroThroughTheMenusAndTheLoadingScreenToAStartedGame) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));

  std::atomic<int> reached{0};
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) { reached = p.StartDemoGame(); });

  EXPECT_EQ(code, 0);
  EXPECT_EQ(reached.load(), 5);
  EXPECT_EQ(log.Count(L"----- Main Menu -----"), 1);
  EXPECT_EQ(log.Count(L"----- SinglePlayer Menu -----"), 1);
  EXPECT_EQ(log.Count(L"----- Loading -----"), 1);
  EXPECT_EQ(log.Count(L"-- Loading new scenario done!"), 1);
  EXPECT_EQ(log.Count(L"----- Scenario Settings Menu -----"), 1);
  EXPECT_EQ(log.Count(L"Closing menu"), 1);
}

}  // namespace
