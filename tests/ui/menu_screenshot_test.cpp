// The scenario list, the loading screen and the scenario settings drawn by
// the software renderer from the built game folder (its layout, pictures and
// texts) into <build>/screenshots/menu_*.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "gui/frame_controls.h"
#include "gui/gui_resources.h"
#include "platform/device.h"
#include "platform/gfx_offscreen.h"
#include "platform/win32_codes.h"
#include "shell/cursor.h"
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

// The built folder's menus at 1024 x 768 on an offscreen device.
void PrepareDevice(OffscreenDevice& off) {
  // The resolution is set before the device objects are made. The ASSERTs only return from this
  // void helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test.
  g_Settings.resolutionX = 1024;
  g_Settings.resolutionY = 768;
  ASSERT_TRUE(off.Ok());
  ASSERT_EQ(GetGuiResourceManager()->CreateDeviceObjects(off.GetDevice()), S_OK);
  ASSERT_EQ(draw::ResetFontsAndCreateSpriteAndLine(off.GetDevice()), S_OK);
}

// Renders the current menu into two black-cleared frames with a fade step of 1.0 and saves the
// last one. If no menu is current, the saved picture is plain black.
void Shoot(OffscreenDevice& off, const std::string& name) {
  Device* dev = off.GetDevice();
  for (int frame = 0; frame < 2; ++frame) {  // fades need time
    ASSERT_EQ(dev->BeginScene(), S_OK);
    dev->Clear(0xFF000000u);
    // g_CurrentMenu is atomic; the conversion loads it once for this frame.
    if (cMenu* menu = g_CurrentMenu) menu->OnFrameRender(1.0f);
    dev->EndScene();
  }
  ASSERT_TRUE(off.SavePng(std::string(CORVANEL_BINARY_DIR) + "/screenshots/" + name));
}

TEST(MenuScreenshots, ScenarioListLoadingAndSettings) {
  audiotest::GameFolder folder;
  ASSERT_NO_FATAL_FAILURE(LoadBuiltGameFolder(folder));
  OffscreenDevice off(1024, 768);
  ASSERT_NO_FATAL_FAILURE(PrepareDevice(off));
  {
    // Five countries, named by id 1 to 5 from the array, with country 1 human. The saved-game
    // version is the product's own.
    worldtest::TestGame demo({{2, 1}, {4, 0}, {1, 0}, {0, 3}, {3, 2}});
    const wchar_t* names[] = {L"Germany", L"United Kingdom", L"France", L"Sweden", L"Soviet Union"};
    for (int id = 1; id <= 5; ++id) demo.country(id).name = names[id - 1];
    demo.country(1).humanControlled = true;
    demo.game().savedGameVersion = kProductVersion;

    CreateScenarioMenu();
    Shoot(off, "menu_scenario.png");

    g_CurrentMenu = new cLoadingMenu(0);
    // The loading menu's present hook is null only while progress 60 is reported, and the old hook
    // is put back before the shot.
    cLoadingMenu::PresentFn old = cLoadingMenu::presentFrame;
    cLoadingMenu::presentFrame = nullptr;
    ReportLoadingProgress(60);
    cLoadingMenu::presentFrame = old;
    Shoot(off, "menu_loading.png");

    g_CurrentMenu = new cScenarioSettingsMenu(0);
    Shoot(off, "menu_scenario_settings.png");
    // Tab 1 of the tab frame with control 208 is selected, and pending screens are deleted before
    // the second settings shot.
    static_cast<CDXUTTabFrame*>(g_CurrentMenu.load()->dialog.FindControlOfType(208, kControlTabFrame))
        ->SelectTab(1, true);
    DeletePendingScreens();
    Shoot(off, "menu_scenario_settings_pbem.png");

    // The exchange empties the global before the menu is deleted, so nothing can load a deleted
    // menu from it.
    delete g_CurrentMenu.exchange(nullptr);
    DeletePendingScreens();
  }
  // Teardown runs in reverse of set-up: fonts, sprite and line first, then texture slots, then the
  // resource manager.
  draw::LoseFontsAndReleaseSpriteAndLine();
  ReleaseAllTextureSlots();
  DestroyGuiResourceManager();
}

// The scenario list's emblem is its own cell of the icon grid, never the
// picture kept below it (painted magenta here, so a wrong cell shows), and
// the scenario settings flag shows its hint under the mouse: drawn into
// menu_scenario_emblem.png and menu_scenario_settings_flag_hint.png.
TEST(MenuScreenshots, TheEmblemIsItsOwnCellAndTheFlagShowsItsHint) {
  audiotest::GameFolder folder;
  ASSERT_NO_FATAL_FAILURE(LoadBuiltGameFolder(folder));
  OffscreenDevice off(1024, 768);
  ASSERT_NO_FATAL_FAILURE(PrepareDevice(off));
  // Besides the shared device set-up, this test needs the draw fonts, the GUI fonts and two
  // texture slots for the hint's text, its box and the flag.
  ASSERT_EQ(draw::CreateFonts(off.GetDevice()), S_OK);
  CreateGuiFonts(off.GetDevice());                                    // the hint's text
  g_TextureSlots[2].Load(L"data\\gfx\\GUI.png", 1, 1);             // its box
  g_TextureSlots[11].Load(L"data\\gfx\\Flags\\unknown.png", 1, 1);  // the flag of a country without one
  {
    worldtest::TestGame demo({{2, 1}, {4, 0}});
    demo.country(1).humanControlled = true;

    // The dialogs register the GUI picture as they are built.
    CreateScenarioMenu();
    Texture* gui = nullptr;
    cGuiResourceManager* rm = GetGuiResourceManager();
    // Keeps the first registered node that has a texture and a file name containing GUI.png; the
    // !gui check stops later matches from replacing it.
    for (int i = 0; i < rm->TextureCount(); ++i) {
      sGuiTextureNode* n = rm->GetTextureNode(i);
      if (n && n->texture && n->fileName.find(L"GUI.png") != std::wstring::npos && !gui) gui = n->texture.get();
    }
    ASSERT_NE(gui, nullptr);
    const sGuiLayoutEntry& grid = g_GuiLayout[58];
    // The icon's top row is grid.y plus 6 steps of 120, so with grid.y at 10 it would be 730.
    const int sy = grid.y + 6 * 120;  // icon 6: column 0, row 6
    constexpr uint32_t kMagenta = 0xFFFF00FFu;
    uint32_t* px = nullptr;
    int pitch = 0;
    ASSERT_TRUE(gui->Lock(&px, &pitch));
    // Paints magenta over the band one cell height below the icon's cell, clipped to the texture.
    // The pitch is in bytes, so pitch / 4 gives pixels per row.
    for (int y = sy + grid.height; y < std::min(sy + 2 * grid.height, gui->Height()); ++y)
      for (int x = grid.x; x < std::min(grid.x + grid.width, gui->Width()); ++x) px[y * (pitch / 4) + x] = kMagenta;
    gui->Unlock();
    Shoot(off, "menu_scenario_emblem.png");
    const sGuiLayoutEntry& place = g_GuiLayout[176];
    int magenta = 0, drawn = 0;
    // Scans the emblem's layout rectangle on the screenshot with alpha masked off. It counts
    // magenta pixels and non-black ones: none may be magenta, and more than a quarter must be
    // drawn.
    for (int y = place.y; y < place.y + place.height; ++y) {
      for (int x = place.x; x < place.x + place.width; ++x) {
        const uint32_t p = off.Pixel(x, y) & 0xFFFFFFu;
        magenta += p == 0xFF00FFu;
        drawn += p != 0;
      }
    }
    EXPECT_EQ(magenta, 0) << "the emblem shows the picture below its cell";
    EXPECT_GT(drawn, place.width * place.height / 4) << "the emblem is drawn";
    delete g_CurrentMenu.exchange(nullptr);
    DeletePendingScreens();

    // A static clock lets the captureless lambda read and advance it without capturing it.
    static uint32_t now = 0;
    g_Cursor.SetClock([] { return now; });
    // A zero delay and a cleared tooltip let the hint appear in the first cursor update after the
    // pointer reaches the flag.
    g_Cursor.SetHintDelay(0);
    g_Cursor.SetTooltipFromControl(nullptr, false);
    g_CurrentMenu = new cScenarioSettingsMenu(0);
    cMenu* menu = g_CurrentMenu;
    CDXUTControl* flag = menu->dialog.FindControl(219);
    ASSERT_NE(flag, nullptr);
    // The pointer's screen position is the dialog's position plus the control's position plus half
    // its size, which is the flag's centre.
    g_Cursor.mouseX = menu->dialog.x + flag->x + flag->width / 2;
    g_Cursor.mouseY = menu->dialog.y + flag->y + flag->height / 2;
    // The mouse-move message is what sets the cursor's text to the flag hint.
    menu->dialog.HandleWindowMessage(WM_MOUSEMOVE, 0, MakeLParam(g_Cursor.mouseX, g_Cursor.mouseY));
    EXPECT_EQ(g_Cursor.text, TextBase().GetText("scenario_settings_flag_hint"));
    Device* dev = off.GetDevice();
    // With cursor true, the clock moves on 16 and the cursor updates between the menu's drawing
    // and EndScene, so the hint can be drawn in that frame.
    auto frame = [&](bool cursor) {
      ASSERT_EQ(dev->BeginScene(), S_OK);
      dev->Clear(0xFF000000u);
      menu->OnFrameRender(1.0f);
      if (cursor) {
        now += 16;
        g_Cursor.Update();
      }
      dev->EndScene();
    };
    // The pixels beside the pointer, where the hint's box stands.
    auto beside = [&] {
      // Collects up to 120 by 40 pixels from the pointer plus the cursor's offset, clipped to 1024
      // by 768.
      std::vector<uint32_t> out;
      const int x0 = g_Cursor.mouseX + g_Cursor.offsetX, y0 = g_Cursor.mouseY + g_Cursor.offsetY;
      for (int y = y0; y < std::min(y0 + 40, 768); ++y)
        for (int x = x0; x < std::min(x0 + 120, 1024); ++x) out.push_back(off.Pixel(x, y));
      return out;
    };
    frame(false);
    frame(false);  // fades need time
    // Two frames without the cursor give the reference picture; one frame with it must change
    // those pixels.
    const std::vector<uint32_t> without = beside();
    frame(true);
    ASSERT_TRUE(off.SavePng(std::string(CORVANEL_BINARY_DIR) + "/screenshots/menu_scenario_settings_flag_hint.png"));
    EXPECT_NE(beside(), without) << "no hint beside the pointer on the flag";

    // Clearing the tooltip and the clock lets later tests run without the fake clock.
    g_Cursor.SetTooltipFromControl(nullptr, false);
    g_Cursor.SetClock(nullptr);
    delete g_CurrentMenu.exchange(nullptr);
    DeletePendingScreens();
  }
  ReleaseGuiFonts();
  draw::LoseFontsAndReleaseSpriteAndLine();
  ReleaseAllTextureSlots();
  DestroyGuiResourceManager();
}

}  // namespace
