// The pause menu and the developer dialog as a player meets them: drawn into
// <build>/screenshots/pause_menu.png and developer_dialog.png, and driven
// through the real entry, where the pause menu's abort leads back to the
// scenario list with the scenario still chosen and its exit ends the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/gui_resources.h"
#include "platform/device.h"
#include "platform/gfx_offscreen.h"
#include "screen_driver.h"
#include "shell/audio_test_util.h"
#include "shell/cursor.h"
#include "shell/draw_objects.h"
#include "shell/gui_layout.h"
#include "shell/settings.h"
#include "shell/text_base.h"
#include "shell/texture_slot.h"
#include "ui/developer_dialog.h"
#include "ui/dialog_stack.h"
#include "ui/generic_dialogs.h"
#include "ui/menu.h"
#include "ui/offscreen_game_folder.h"
#include "ui/pause_menu.h"
#include "world/game.h"
#include "world/game_fixture.h"
#include "world/sea_graph.h"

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
    g_GuiLayout[15] = {0, 0, 240, 100};  // the box's size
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

uint32_t g_pauseNow = 0;
uint32_t PauseClock() { return g_pauseNow; }

// A sea zone's box, up when the player opened the pause menu, is gone from
// the menu's frame: drawn into <build>/screenshots/sea_box_over_map.png and
// pause_menu_after_sea_box.png.
TEST(PauseFlow, ASeaZonesBoxDoesNotFollowTheCursorOverThePauseMenu) {
  audiotest::GameFolder folder;
  ASSERT_NO_FATAL_FAILURE(LoadBuiltGameFolder(folder));
  const sSettings saved = g_Settings;
  g_Settings.resolutionX = 1024;
  g_Settings.resolutionY = 768;
  OffscreenDevice off(1024, 768);
  ASSERT_TRUE(off.Ok());
  ASSERT_EQ(GetGuiResourceManager()->CreateDeviceObjects(off.GetDevice()), S_OK);
  ASSERT_EQ(draw::ResetFontsAndCreateSpriteAndLine(off.GetDevice()), S_OK);
  ASSERT_EQ(draw::CreateFonts(off.GetDevice()), S_OK);
  Device* dev = off.GetDevice();
  // The run's GUI picture, as the intro loads it: a sea zone's box is cut from it.
  g_TextureSlots[2].Load(L"data\\gfx\\GUI.png", 1, 1);
  g_Cursor.SetClock(&PauseClock);
  g_Cursor.SetHintDelay(0);
  g_Cursor.offsetX = g_Cursor.offsetY = 20;
  g_GuiLayout[15] = {0, 0, 240, 100};  // the box's size
  const sGuiLayoutEntry& frame = g_GuiLayout[270];
  g_Cursor.mouseX = frame.x + 10;
  g_Cursor.mouseY = frame.y + frame.height / 2;
  // One frame: the menu when there is one, then the cursor when asked.
  auto draw = [&](bool cursor) {
    ASSERT_EQ(dev->BeginScene(), S_OK);
    dev->Clear(0xFF203040u);
    if (cMenu* menu = g_CurrentMenu) menu->OnFrameRender(1.0f);
    if (cursor) {
      g_pauseNow += 16;
      g_Cursor.Update();
    }
    dev->EndScene();
  };
  // The pixels where the box stands.
  auto boxArea = [&] {
    std::vector<uint32_t> px;
    for (int y = g_Cursor.mouseY + 20; y < g_Cursor.mouseY + 120; ++y)
      for (int x = g_Cursor.mouseX + 20; x < g_Cursor.mouseX + 260; ++x) px.push_back(off.Pixel(x, y) & 0xFFFFFF);
    return px;
  };
  {
    worldtest::TestGame demo({{1, 0, true}, {2, 0}}, {"~~~", "~~~"});
    sWezelGrafuMorz zone;
    zone.id = 1;
    zone.isSeaZone = 1;
    zone.name = L"Sea of Storms";
    zone.mainHexX = 1;
    zone.mainHexY = 0;
    demo.game().seaGraph.nodes.push_back(zone);
    demo.game().controller.country = &demo.country(1);
    demo.game().gameState = 7;
    demo.game().controller.SetHoveredHex(demo.game().map->GetHex(1, 0));
    ASSERT_NE(g_Cursor.seaNode, nullptr);
    draw(true);
    ASSERT_TRUE(off.SavePng(std::string(CORVANEL_BINARY_DIR) + "/screenshots/sea_box_over_map.png"));
    const std::vector<uint32_t> overMap = boxArea();
    EXPECT_TRUE(std::any_of(overMap.begin(), overMap.end(), [](uint32_t p) { return p != 0x203040u; }))
        << "the box is up over the map";

    OpenPauseMenu();
    ASSERT_NE(g_CurrentMenu.load(), nullptr);
    draw(false);
    const std::vector<uint32_t> menuOnly = boxArea();
    draw(true);
    ASSERT_TRUE(off.SavePng(std::string(CORVANEL_BINARY_DIR) + "/screenshots/pause_menu_after_sea_box.png"));
    EXPECT_TRUE(boxArea() == menuOnly) << "nothing of the box over the menu";
    EXPECT_EQ(g_Cursor.seaNode, nullptr);
    g_CurrentMenu.load()->OnGuiEvent(0, 272, nullptr);
    DeletePendingScreens();
  }
  g_Cursor.SetClock(nullptr);
  draw::LoseFontsAndReleaseSpriteAndLine();
  ReleaseAllTextureSlots();
  DestroyGuiResourceManager();
  g_Settings = saved;
}

TEST(PauseFlow, AbortReturnsToTheChosenScenarioAndQuitAsksBeforeItEndsTheProgram) {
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
    screendriver::LetFramesPass(screendriver::kSecondOfFrames / 2);
    PushClick(632, 594);
    screendriver::LetFramesPass(screendriver::kSecondOfFrames / 2);
    if (!screendriver::GiveUntilLogged(L"----- Pause Menu -----", 1, [] { PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE); })) return;
    step = 1;
    // Back to the scenarios, and yes to its question; the demo scenario is
    // still chosen, so the start button (row 200) loads it at once.
    if (!screendriver::GiveUntilLogged(L"----- SinglePlayer Menu -----", 2, screendriver::LeaveForTheScenarios)) return;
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
    // Quit (row 276) asks first, as leaving for the scenarios does: Esc
    // stays in the pause menu, Enter quits.
    const auto asking = [] { return dynamic_cast<cDialogPotwierdzenia*>(TopDialog.load()) != nullptr; };
    const auto pausedOnly = [] {
      return TopDialog.load() == nullptr && dynamic_cast<cPauseMenu*>(g_CurrentMenu.load()) != nullptr &&
             g_Game != nullptr;
    };
    PushClick(512, 501);
    if (!screendriver::WaitUnderGameLock(asking)) return;
    PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    if (!screendriver::WaitUnderGameLock(pausedOnly)) return;
    step = 5;
    PushClick(512, 501);
    if (!screendriver::WaitUnderGameLock(asking)) return;
    PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
  });

  EXPECT_EQ(code, 0);
  ASSERT_EQ(reached.load(), 5);
  EXPECT_EQ(step.load(), 5);
  // Each game was torn down once.
  EXPECT_EQ(log.Count(L"----- Ending game ----"), 2);
  EXPECT_EQ(log.Count(L"WARNING: the pause menu is not available yet"), 0);
  EXPECT_EQ(log.Count(L"WARNING: the developer dialog is not available yet"), 0);
}

}  // namespace
