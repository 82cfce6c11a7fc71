// The preferences reached as a player reaches them: from the main menu by a
// click (drawn into <build>/screenshots/preferences.png), and through the
// real entry, where a change kept by OK is read again at the next start and
// F1 in the started demo game opens the dialog.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "gui/gui_resources.h"
#include "platform/device.h"
#include "platform/gfx_offscreen.h"
#include "screen_driver.h"
#include "shell/audio_test_util.h"
#include "shell/draw_objects.h"
#include "shell/gui_layout.h"
#include "shell/settings.h"
#include "shell/text_base.h"
#include "shell/texture_slot.h"
#include "ui/dialog_stack.h"
#include "ui/intro_screens.h"
#include "ui/menu.h"
#include "ui/offscreen_game_folder.h"
#include "ui/app_shell.h"
#include "ui/preferences_menu.h"
#include "ui/settings_dialog.h"

namespace {

fw::DisplayFacts FlowTestDisplay() { return {{{1024, 768}, {1920, 1080}, {1280, 720}}, {}}; }

TEST(PreferencesFlow, TheMainMenusButtonOpensThePreferencesScreen) {
  audiotest::GameFolder folder;
  ASSERT_NO_FATAL_FAILURE(LoadBuiltGameFolder(folder));
  const sSettings saved = g_Settings;
  g_Settings.resolutionX = 1024;
  g_Settings.resolutionY = 768;
  const DisplayQueryFn oldDisplay = g_DisplayQuery;
  g_DisplayQuery = &FlowTestDisplay;

  OffscreenDevice off(1024, 768);
  ASSERT_TRUE(off.Ok());
  ASSERT_EQ(GetGuiResourceManager()->CreateDeviceObjects(off.GetDevice()), S_OK);
  ASSERT_EQ(draw::ResetFontsAndCreateSpriteAndLine(off.GetDevice()), S_OK);
  CreateMainMenu();
  // The preferences button (layout row 72), pressed and released by the mouse.
  const sGuiLayoutEntry& button = g_GuiLayout[72];
  const LPARAM at = MakeLParam(button.x + button.width / 2, button.y + button.height / 2);
  cMenu* menu = g_CurrentMenu;
  menu->dialog.HandleWindowMessage(WM_MOUSEMOVE, 0, at);
  menu->dialog.HandleWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
  menu->dialog.HandleWindowMessage(WM_LBUTTONUP, 0, at);
  DeletePendingScreens();
  ASSERT_NE(dynamic_cast<cSettingsMenu*>(g_CurrentMenu.load()), nullptr);
  auto* dialog = dynamic_cast<cDialogUstawien*>(TopDialog.load());
  ASSERT_NE(dialog, nullptr);

  Device* dev = off.GetDevice();
  for (int frame = 0; frame < 2; ++frame) {
    ASSERT_EQ(dev->BeginScene(), S_OK);
    dev->Clear(0xFF000000u);
    g_CurrentMenu.load()->OnFrameRender(1.0f);
    dialog->Render(1.0f);
    dev->EndScene();
  }
  ASSERT_TRUE(off.SavePng(std::string(CORVANEL_BINARY_DIR) + "/screenshots/preferences.png"));
  // The dialog's frame is drawn over the wallpaper: its middle is not the wallpaper's.
  const sGuiLayoutEntry& frame = g_GuiLayout[82];
  EXPECT_NE(off.Pixel(frame.x + 4, frame.y + frame.height - 4), off.Pixel(4, 4));

  CloseTopDialogs(-1);
  delete g_CurrentMenu.exchange(nullptr);
  DeletePendingScreens();
  g_DisplayQuery = oldDisplay;
  draw::LoseFontsAndReleaseSpriteAndLine();
  ReleaseAllTextureSlots();
  DestroyGuiResourceManager();
  g_Settings = saved;
}

TEST(PreferencesFlow, AChangeKeptByOkIsThereAtTheNextStartAndF1OpensTheDialogInTheGame) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));
  const DisplayQueryFn oldDisplay = g_DisplayQuery;
  g_DisplayQuery = &FlowTestDisplay;

  std::atomic<bool> opened{false}, closed{false}, inGame{false};
  std::atomic<int> reached{0};
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    if (!p.Until(L"----- Main Menu -----", [] { screendriver::PushKey(SDLK_SPACE, SDL_SCANCODE_SPACE); }, 10)) return;
    opened = screendriver::GiveUntilLogged(L"Detecting resolutions...", 1, [] { screendriver::PushClick(512, 345); });
    if (!opened) return;
    // The window switch (row 86) on the first tab, then OK (row 171).
    screendriver::PushClick(170, 183);
    closed = screendriver::GiveUntilLogged(L"----- Main Menu -----", 2, [] { screendriver::PushClick(512, 665); });
    if (!closed) return;
    reached = p.StartDemoGame();
    if (reached == 5) {
      inGame = screendriver::GiveUntilLogged(L"Detecting resolutions...", 2, [] { screendriver::PushKey(SDLK_F1, SDL_SCANCODE_F1); });
    }
  });
  g_DisplayQuery = oldDisplay;

  EXPECT_EQ(code, 0);
  ASSERT_TRUE(opened);
  ASSERT_TRUE(closed);
  EXPECT_EQ(reached.load(), 5);
  EXPECT_TRUE(inGame);
  // The next start reads the switch back from Settings.ini.
  EXPECT_NE(testutil::ReadBytes("Settings.ini").find("Fullscreen = true"), std::string::npos);
  const sSettings saved = g_Settings;
  g_Settings = sSettings{};
  LoadSettings();
  EXPECT_FALSE(g_Settings.windowed);
  g_Settings = saved;
}

}  // namespace
