#include <gtest/gtest.h>

#include "shell/log_capture.h"
#include "world/game_screens.h"

namespace {

// Without the user interface a call that would show the player something is
// not silently lost: it is named once in the log, not at every turn.
TEST(GameScreens, TheDefaultsNameEachLostCallOnceAndAnswerNothingThere) {
  testutil::LogCapture log;
  ASSERT_FALSE(GameScreensInstalled());
  cGameScreens& screens = GameScreens();
  for (int i = 0; i < 3; ++i) {
    screens.SeaBattleCell(2, 3);
    screens.LoadingFinished();
  }
  EXPECT_EQ(log.Count(L"WARNING: no screen is installed; SeaBattleCell shows nothing"), 1);
  EXPECT_EQ(log.Count(L"WARNING: no screen is installed; LoadingFinished shows nothing"), 1);
  EXPECT_FALSE(screens.IsDialogOpen());
  EXPECT_EQ(screens.TopDialogId(), -1);
  EXPECT_FALSE(screens.ShiftHeld());
  EXPECT_EQ(screens.SingleShipPick(), nullptr);
  int x = 0, y = 0, w = 0, h = 0;
  EXPECT_FALSE(screens.LayoutRect(315, x, y, w, h));

  // A text message is the player's to read: every one is logged in full.
  screens.ShowTextDialog(L"Title", L"Body", 0);
  screens.ShowTextDialog(L"Title", L"Body", 0);
  EXPECT_EQ(log.Count(L"WARNING: the text dialog was not shown: Title / Body"), 2);
}

// An installed object takes every call; null gives the defaults back.
TEST(GameScreens, InstalledScreensTakeTheCalls) {
  struct Recorder : cGameScreens {
    int TopDialogId() override { return 701; }
  } recorder;
  SetGameScreens(&recorder);
  EXPECT_TRUE(GameScreensInstalled());
  EXPECT_EQ(GameScreens().TopDialogId(), 701);
  SetGameScreens(nullptr);
  EXPECT_FALSE(GameScreensInstalled());
  EXPECT_EQ(GameScreens().TopDialogId(), -1);
}

}  // namespace
