// The scenario list, the loading screen and the scenario settings drawn by
// the software renderer from the built game folder (its layout, pictures and
// texts) into <build>/screenshots/menu_*.png.
#include <gtest/gtest.h>

#include <filesystem>

#include "gui/frame_controls.h"
#include "gui/gui_resources.h"
#include "platform/device.h"
#include "platform/gfx_offscreen.h"
#include "shell/audio_test_util.h"
#include "shell/draw_objects.h"
#include "shell/gui_layout.h"
#include "shell/settings.h"
#include "shell/text_base.h"
#include "shell/texture_slot.h"
#include "ui/app_shell.h"
#include "ui/dialog_stack.h"
#include "ui/loading_menu.h"
#include "ui/offscreen_game_folder.h"
#include "ui/scenario_menu.h"
#include "ui/scenario_settings_menu.h"
#include "world/country.h"
#include "world/game_fixture.h"

namespace {

void Shoot(OffscreenDevice& off, const std::string& name) {
  Device* dev = off.GetDevice();
  for (int frame = 0; frame < 2; ++frame) {  // fades need time
    ASSERT_EQ(dev->BeginScene(), S_OK);
    dev->Clear(0xFF000000u);
    if (cMenu* menu = g_CurrentMenu) menu->OnFrameRender(1.0f);
    dev->EndScene();
  }
  ASSERT_TRUE(off.SavePng(std::string(CORVANEL_BINARY_DIR) + "/screenshots/" + name));
}

TEST(MenuScreenshots, ScenarioListLoadingAndSettings) {
  audiotest::GameFolder folder;
  ASSERT_NO_FATAL_FAILURE(LoadBuiltGameFolder(folder));
  g_Settings.resolutionX = 1024;
  g_Settings.resolutionY = 768;

  OffscreenDevice off(1024, 768);
  ASSERT_TRUE(off.Ok());
  ASSERT_EQ(GetGuiResourceManager()->CreateDeviceObjects(off.GetDevice()), S_OK);
  ASSERT_EQ(draw::ResetFontsAndCreateSpriteAndLine(off.GetDevice()), S_OK);
  {
    worldtest::TestGame demo({{2, 1}, {4, 0}, {1, 0}, {0, 3}, {3, 2}});
    const wchar_t* names[] = {L"Germany", L"United Kingdom", L"France", L"Sweden", L"Soviet Union"};
    for (int id = 1; id <= 5; ++id) demo.country(id).name = names[id - 1];
    demo.country(1).humanControlled = true;
    demo.game().savedGameVersion = kProductVersion;

    CreateScenarioMenu();
    Shoot(off, "menu_scenario.png");

    g_CurrentMenu = new cLoadingMenu(0);
    cLoadingMenu::PresentFn old = cLoadingMenu::presentFrame;
    cLoadingMenu::presentFrame = nullptr;
    ReportLoadingProgress(60);
    cLoadingMenu::presentFrame = old;
    Shoot(off, "menu_loading.png");

    g_CurrentMenu = new cScenarioSettingsMenu(0);
    Shoot(off, "menu_scenario_settings.png");
    static_cast<CDXUTTabFrame*>(g_CurrentMenu.load()->dialog.FindControlOfType(208, kControlTabFrame))
        ->SelectTab(1, true);
    DeletePendingScreens();
    Shoot(off, "menu_scenario_settings_pbem.png");

    delete g_CurrentMenu.exchange(nullptr);
    DeletePendingScreens();
  }
  draw::LoseFontsAndReleaseSpriteAndLine();
  ReleaseAllTextureSlots();
  DestroyGuiResourceManager();
}

}  // namespace
