// Keys in the pause menu and in the dialogs it opens, through the menu's
// keyboard router as the frame loop calls it: Esc resumes from the pause
// menu, leaves the save dialog and the preferences (in a game and from the
// main menu), and the boxes over the save dialog answer Enter and Esc.
#include <gtest/gtest.h>

#include <string>

#include "gui/gui_fixture.h"
#include "platform/win32_codes.h"
#include "real_screens.h"
#include "shell/settings.h"
#include "ui/app_shell.h"
#include "ui/dialog_stack.h"
#include "ui/generic_dialogs.h"
#include "ui/input_routing.h"
#include "ui/main_menu.h"
#include "ui/menu.h"
#include "ui/pause_menu.h"
#include "ui/preferences_menu.h"
#include "ui/save_game_dialog.h"
#include "ui/settings_dialog.h"
#include "world/game.h"
#include "world/game_fixture.h"
#include "world/game_screens.h"

namespace {

fw::DisplayFacts MenuKeysDisplay() { return {{{1024, 768}}, {}}; }

class MenuKeys : public guitest::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(UseRealScreens());
    settings_ = g_Settings;
    g_Settings.resolutionX = 1024;
    g_Settings.resolutionY = 768;
    oldDisplay_ = g_DisplayQuery;
    g_DisplayQuery = &MenuKeysDisplay;
    game_.game().controller.country = &game_.country(1);
    game_.game().SetGameState(kStateHumanTurn);
  }
  void TearDown() override {
    CloseTopDialogs(-1);
    if (cMenu* m = g_CurrentMenu.exchange(nullptr)) DeleteScreen(m);
    DeletePendingScreens();
    g_DisplayQuery = oldDisplay_;
    g_Settings = settings_;
    DeleteGameLock();
    GuiTest::TearDown();
  }
  // A key pressed and let go while the menu callbacks are in force.
  static void Key(UINT key) {
    RouteKeyboardToMenu(key, true, false);
    RouteKeyboardToMenu(key, false, false);
    DeletePendingScreens();
  }
  // The pause menu's button pressed, as a click does.
  static void PauseButton(int id) {
    OpenPauseMenu();
    ASSERT_NE(g_CurrentMenu.load(), nullptr);
    g_CurrentMenu.load()->OnGuiEvent(0, id, nullptr);
    DeletePendingScreens();
  }

  worldtest::TestGame game_{{{1, 0, true}, {2}}, {"....", "...."}};
  sSettings settings_;
  DisplayQueryFn oldDisplay_ = nullptr;
};

TEST_F(MenuKeys, EscResumesFromThePauseMenuAndLeavesTheSaveDialogAndThePreferences) {
  OpenPauseMenu();
  ASSERT_EQ(game_.game().GetGameState(), kStatePauseMenu);
  Key(VK_ESCAPE);
  EXPECT_EQ(g_CurrentMenu.load(), nullptr);
  EXPECT_EQ(game_.game().GetGameState(), kStateHumanTurn);

  for (const int button : {273, 274}) {  // save, preferences
    ASSERT_NO_FATAL_FAILURE(PauseButton(button));
    ASSERT_NE(TopDialog.load(), nullptr) << button;
    EXPECT_EQ(g_CurrentMenu.load(), nullptr) << button;
    Key(VK_SPACE);
    ASSERT_NE(TopDialog.load(), nullptr) << button;
    Key(VK_ESCAPE);
    EXPECT_EQ(TopDialog.load(), nullptr) << button;
    EXPECT_EQ(game_.game().GetGameState(), kStateHumanTurn) << button;
  }
}

TEST_F(MenuKeys, TheBoxesOverTheSaveDialogAnswerEnterAndEsc) {
  ASSERT_NO_FATAL_FAILURE(PauseButton(273));
  auto* save = dynamic_cast<cDialogZapisuGry*>(TopDialog.load());
  ASSERT_NE(save, nullptr);
  struct sCase {
    UINT key;
    bool answer;
  };
  for (const sCase c : {sCase{VK_RETURN, true}, sCase{VK_ESCAPE, false}}) {
    g_DialogAnswer = !c.answer;
    PushDialog(new cDialogPotwierdzenia(L"Overwrite", L"Overwrite it?", L"Yes", L"", L"No", L""), 0);
    Key(c.key);
    EXPECT_EQ(TopDialog.load(), save) << c.key;
    EXPECT_EQ(g_DialogAnswer, c.answer) << c.key;
    GameScreens().ShowTextDialog(L"Saved", L"The game is saved.", 0);
    ASSERT_NE(TopDialog.load(), save);
    Key(c.key);
    EXPECT_EQ(TopDialog.load(), save) << c.key;
  }
  EXPECT_EQ(game_.game().GetGameState(), kStatePauseMenu) << "the save dialog is still open";
}

TEST_F(MenuKeys, EscLeavesThePreferencesOfTheMainMenu) {
  cGame* game = g_Game;
  g_Game = nullptr;
  g_CurrentMenu = new cSettingsMenu();
  ASSERT_NE(dynamic_cast<cDialogUstawien*>(TopDialog.load()), nullptr);
  Key(VK_ESCAPE);
  EXPECT_EQ(TopDialog.load(), nullptr);
  EXPECT_NE(dynamic_cast<cMainMenu*>(g_CurrentMenu.load()), nullptr);
  g_Game = game;
}

}  // namespace
