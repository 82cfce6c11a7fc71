// The pause menu and the developer dialog as a player meets them: drawn into
// <build>/screenshots/pause_menu.png and developer_dialog.png, and driven
// through the real entry, where the pause menu's abort leads back to the
// scenario list with the scenario still chosen and its exit ends the program.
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
#include "ui/developer_dialog.h"
#include "ui/dialog_stack.h"
#include "ui/menu.h"
#include "ui/offscreen_game_folder.h"
#include "ui/pause_menu.h"
#include "world/game_fixture.h"

namespace {

TEST(PauseFlow, ThePauseMenuAndTheDeveloperDialogAreDrawnOverTheGame) {
  audiotest::GameFolder folder;
  ASSERT_NO_FATAL_FAILURE(LoadBuiltGameFolder(folder));
  const sSettings saved = g_Settings;
  g_Settings.resolutionX = 1024;
  g_Settings.resolutionY = 768;

  OffscreenDevice off(1024, 768);
  ASSERT_TRUE(off.Ok());
  ASSERT_EQ(GetGuiResourceManager()->CreateDeviceObjects(off.GetDevice()), S_OK);
  ASSERT_EQ(draw::ResetFontsAndCreateSpriteAndLine(off.GetDevice()), S_OK);
  Device* dev = off.GetDevice();
  auto shoot = [&](const char* name) {
    for (int frame = 0; frame < 2; ++frame) {
      ASSERT_EQ(dev->BeginScene(), S_OK);
      dev->Clear(0xFF203040u);
      if (cMenu* menu = g_CurrentMenu) menu->OnFrameRender(1.0f);
      for (cDialog* d : ModalDialogStack) d->Render(1.0f);
      dev->EndScene();
    }
    ASSERT_TRUE(off.SavePng(std::string(CORVANEL_BINARY_DIR) + "/screenshots/" + name));
  };
  {
    worldtest::TestGame demo({{1, 0, true}, {2, 0}, {1, 0}});
    const wchar_t* names[] = {L"Germany", L"France", L"Italy"};
    for (int id = 1; id <= 3; ++id) demo.country(id).name = names[id - 1];
    demo.country(1).productionPoints = 120.0;
    demo.game().controller.country = &demo.country(1);
    demo.game().gameState = 7;

    OpenPauseMenu();
    ASSERT_NE(g_CurrentMenu.load(), nullptr);
    shoot("pause_menu.png");
    // The pause menu has no wallpaper: the frame sits on what is beneath.
    const sGuiLayoutEntry& frame = g_GuiLayout[270];
    EXPECT_EQ(off.Pixel(frame.x - 20, frame.y - 20) & 0xFFFFFF, 0x203040u);
    EXPECT_NE(off.Pixel(frame.x + frame.width / 2, frame.y + 8) & 0xFFFFFF, 0x203040u);
    g_CurrentMenu.load()->OnGuiEvent(0, 272, nullptr);
    DeletePendingScreens();

    OpenDeveloperDialog();
    ASSERT_NE(TopDialog.load(), nullptr);
    shoot("developer_dialog.png");
    CloseTopDialogs(-1);
    DeletePendingScreens();
  }
  draw::LoseFontsAndReleaseSpriteAndLine();
  ReleaseAllTextureSlots();
  DestroyGuiResourceManager();
  g_Settings = saved;
}

TEST(PauseFlow, AbortReturnsToTheChosenScenarioAndExitEndsTheProgram) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));

  std::atomic<int> reached{0}, step{0};
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    reached = p.StartDemoGame();
    if (reached != 5) return;
    using screendriver::PushClick;
    using screendriver::PushKey;
    // F12 opens the developer dialog; its Close button (row 640) shuts it.
    PushKey(SDLK_F12, SDL_SCANCODE_F12);
    sys::SleepMs(500);
    PushClick(632, 594);
    sys::SleepMs(500);
    if (!screendriver::GiveUntilLogged(L"----- Pause Menu -----", 1, [] { PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE); })) return;
    step = 1;
    // Back to the scenarios (row 275); the demo scenario is still chosen, so
    // the start button (row 200) loads it at once.
    if (!screendriver::GiveUntilLogged(L"----- SinglePlayer Menu -----", 2, [] { PushClick(512, 439); })) return;
    step = 2;
    if (!screendriver::GiveUntilLogged(L"----- Loading -----", 2, [] { PushClick(870, 692); })) return;
    if (!screendriver::GiveUntilLogged(L"----- Scenario Settings Menu -----", 2, [] {})) return;
    if (!screendriver::GiveUntilLogged(L"============== Enjoy your game :)", 2, [] {
          PushClick(880, 684);
        })) {
      return;
    }
    step = 3;
    if (!screendriver::GiveUntilLogged(L"----- Pause Menu -----", 2, [] { PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE); })) return;
    step = 4;
    // Quit (row 276).
    PushClick(512, 501);
  });

  EXPECT_EQ(code, 0);
  ASSERT_EQ(reached.load(), 5);
  EXPECT_EQ(step.load(), 4);
  // Each game was torn down once.
  EXPECT_EQ(log.Count(L"----- Ending game ----"), 2);
  EXPECT_EQ(log.Count(L"WARNING: the pause menu is not available yet"), 0);
  EXPECT_EQ(log.Count(L"WARNING: the developer dialog is not available yet"), 0);
}

}  // namespace
