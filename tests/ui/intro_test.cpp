#include <gtest/gtest.h>

#include "platform/sdl_framework.h"
#include "shell/music_manager.h"
#include "ui/app_shell.h"
#include "ui/input_routing.h"
#include "ui/intro_screens.h"
#include "ui/menu.h"

namespace {

// Runs the logo steps from a fresh intro: state 0 at time `t0`.
class IntroLogos : public ::testing::Test {
protected:
  void SetUp() override {
    // Finish any sequence a previous test left, so each starts from state 0.
    while (IntroLogoState() != 0) {
      IntroSkip(0);
      IntroLogoStep(0);
    }
  }
  // The intro's end builds the main menu.
  void TearDown() override {
    if (cMenu* m = g_CurrentMenu.exchange(nullptr)) delete m;
  }
};

TEST_F(IntroLogos, TwoLogosOfEightSecondsThenTheMenu) {
  IntroLogoStep(1000);
  EXPECT_EQ(IntroLogoState(), 1);
  EXPECT_EQ(IntroLogoColor(), 0xFF000000u);
  IntroLogoStep(1000 + 1000);
  EXPECT_EQ(IntroLogoColor(), 0xFF646464u);  // fading in: 1000 ms / 10
  IntroLogoStep(1000 + 4000);
  EXPECT_EQ(IntroLogoColor(), 0xFF646464u);  // holds between 2550 and 5000 ms
  IntroLogoStep(1000 + 6000);
  EXPECT_EQ(IntroLogoColor(), 0xFF9B9B9Bu);  // fading out: 255 - 100
  IntroLogoStep(1000 + 8000);
  EXPECT_EQ(IntroLogoState(), 1);
  IntroLogoStep(1000 + 8001);
  EXPECT_EQ(IntroLogoState(), 2);
  IntroLogoStep(9001 + 8000);
  EXPECT_EQ(IntroLogoState(), 2);
  IntroLogoStep(9001 + 8001);
  EXPECT_EQ(IntroLogoState(), 0);  // over: the menu follows and the sequence is reset
}

void AnyKey(UINT, bool, bool) {}
void AnyMouse(bool, bool, bool, bool, bool, int, int, int) {}

TEST_F(IntroLogos, EndingHandsKeysAndMouseToTheMainMenu) {
  fw::SetCallbackKeyboard(&AnyKey);
  fw::SetCallbackMouse(&AnyMouse, false);
  IntroLogoStep(0);
  IntroSkip(10);
  IntroSkip(20);
  IntroLogoStep(30);
  ASSERT_EQ(IntroLogoState(), 0);
  // The main menu's routers take over from the intro's handlers.
  EXPECT_NE(g_CurrentMenu.load(), nullptr);
  EXPECT_NE(fw::GetCallbackKeyboard(), &AnyKey);
  EXPECT_NE(fw::GetCallbackMouse(), &AnyMouse);
  EXPECT_EQ(fw::GetCallbackFrameMove(), &RouteFrameMoveToMenu);
  EXPECT_EQ(fw::GetCallbackKeyboard(), &RouteKeyboardToMenu);
}

TEST_F(IntroLogos, KeysCutTheLogosShort) {
  IntroSkip(500);  // before the first step: nothing but the music stops
  EXPECT_EQ(IntroLogoState(), 0);
  IntroLogoStep(1000);
  EXPECT_EQ(IntroLogoState(), 1);
  IntroSkip(1200);
  EXPECT_EQ(IntroLogoState(), 2);
  IntroLogoStep(1300);
  EXPECT_EQ(IntroLogoState(), 2);
  IntroSkip(1400);
  EXPECT_EQ(IntroLogoState(), 3);
  IntroLogoStep(1401);  // ends at the next frame
  EXPECT_EQ(IntroLogoState(), 0);
}

}  // namespace
