// The game as a player starts it: the real entry and frame loop on the built
// game folder, driven by input pushed into the event queue as a player's
// keys and clicks arrive, from the intro through the menus, the loading
// screen and the scenario settings to a started game.
#include <gtest/gtest.h>

#include <atomic>

#include "screen_driver.h"
#include "shell/gui_layout.h"
#include "ui/intro_screens.h"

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

// A player who clicks Start as the logos end: the first logo cut short by a
// key, then one click where Start stands while the second logo is still
// up. That click ends the logos and starts: the scenario list comes of it.
TEST(ScreenFlow, AClickOnStartThatEndsTheLogosOpensTheScenarioList) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));

  std::atomic<bool> secondLogo{false}, menu{false}, list{false};
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    // The intro's state belongs to the main thread's input and frames: the
    // log says when the second logo is up. Space until it is: the first
    // presses may only cut the movies short.
    secondLogo = p.Until(L"Start of Logo2", [] { screendriver::PushKey(SDLK_SPACE, SDL_SCANCODE_SPACE); }, 10);
    if (!secondLogo) return;
    const sGuiLayoutEntry& start = g_GuiLayout[kMainMenuStartId];
    screendriver::PushClick(start.x + start.width / 2, start.y + start.height / 2);
    // A loaded machine may take many seconds to build the two menus.
    for (screendriver::cGameWait wait(300); !list && wait.Next();) {
      menu = screendriver::CountInLog(L"----- Main Menu -----") > 0;
      list = screendriver::CountInLog(L"----- SinglePlayer Menu -----") > 0;
    }
  });

  EXPECT_EQ(code, 0);
  if (!list) screendriver::PrintLogTail(log);
  ASSERT_TRUE(secondLogo);
  EXPECT_TRUE(menu);
  EXPECT_TRUE(list) << "the click on Start went to the logos alone";
}

}  // namespace
