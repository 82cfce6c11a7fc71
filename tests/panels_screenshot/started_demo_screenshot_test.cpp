// The demo scenario loaded by the game's loader, set up in the scenario
// settings menu and started as a player starts it, then drawn by the frame
// render into <build>/screenshots/game.png: the map, the information bar, the
// hex panel on a selected city and the minimap with the view on it.
#include <gtest/gtest.h>

#include <filesystem>

#include "files/game_loader.h"
#include "gui/button_controls.h"
#include "gui/edit_box.h"
#include "gui/gui_resources.h"
#include "gui/simple_controls.h"
#include "platform/device.h"
#include "platform/gfx_offscreen.h"
#include "platform/gfx_texture.h"
#include "platform/sdl_framework.h"
#include "rules/player_controller.h"
#include "rules/turn_order.h"
#include "shell/audio_test_util.h"
#include "shell/cursor.h"
#include "shell/game_lock.h"
#include "shell/gui_layout.h"
#include "shell/settings.h"
#include "shell/text_base.h"
#include "shell/texture_slot.h"
#include "ui/app_shell.h"
#include "ui/command_handler.h"
#include "ui/dialog_stack.h"
#include "ui/game_screens_ui.h"
#include "ui/input_routing.h"
#include "ui/panels.h"
#include "ui/scenario_settings_menu.h"
#include "world/city.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "world/map_draw.h"
#include "world/skins.h"

namespace {

std::wstring Label(cDialog& d, int id) {
  auto* s = static_cast<CDXUTStatic*>(d.dialog.FindControlOfType(id, kControlStatic));
  return s ? s->GetLabel() : L"<none>";
}

std::wstring Field(cDialog& d, int id) {
  auto* e = static_cast<CDXUTEditBox*>(d.dialog.FindControlOfType(id, kControlEditBox));
  return e ? e->GetText() : L"<none>";
}

// The acting country's city nearest the middle of its cities.
const cCity* CityOf(const cGame& game, const cCountry& country) {
  const cCity* best = nullptr;
  for (const auto& c : game.cities) {
    const sHex* hex = game.map->GetHex(c->x, c->y);
    if (c->type != cCity::kRegularSupply || !hex || hex->controller != country.id) continue;
    if (!best || c->victoryPoints > best->victoryPoints) best = c.get();
  }
  return best;
}

TEST(StartedDemoScreenshot, TheDemoGameShowsAndDrivesItsPanels) {
  const std::filesystem::path built = std::filesystem::path(CORVANEL_BINARY_DIR) / "game";
  ASSERT_TRUE(std::filesystem::exists(built / "data/scenarios/Europe1939/map.hxm")) << "build the game_folder target";
  audiotest::GameFolder folder;
  std::filesystem::copy(built, folder / "", std::filesystem::copy_options::recursive);
  for (auto& e : g_GuiLayout) e = {-1, -1, -1, -1};
  ASSERT_TRUE(LoadGuiLayoutFile(L"data\\GUI_1024x768.csv"));
  TextBase().SetLanguageCode(L"ENG");
  ASSERT_TRUE(TextBase().Load("lang_LANGID.db", true));
  const sSettings settings = g_Settings;
  g_Settings.resolutionX = 1024;
  g_Settings.resolutionY = 768;
  // The minimap shows who controls the land.
  g_Settings.minimapOwnershipMode = 1;
  for (sGuiFont& f : g_GuiFonts) {
    if (!f.face.empty()) f.face = L"DejaVu Sans";
  }
  CreateGameLock();
  InstallGameScreens();

  OffscreenDevice off(1024, 768);
  ASSERT_TRUE(off.Ok());
  Device* dev = off.GetDevice();
  ASSERT_EQ(OnDeviceCreated(dev), S_OK);
  ASSERT_EQ(OnDeviceReset(dev), S_OK);

  // Loaded as the loading screen loads it, then set up and started in the
  // scenario settings menu: the player takes the country whose turn it is.
  LoadGame(MakeLoadRequest(eGameFolder::Scenario, L"Europe1939"));
  // The skins load their fonts on the window's device; this one is offscreen.
  CreateSkinFonts(dev);
  cGame* game = g_Game;
  ASSERT_NE(game, nullptr);
  ASSERT_NE(game->map, nullptr);
  cCountry* player = game->controller.country;
  ASSERT_NE(player, nullptr);
  auto* menu = new cScenarioSettingsMenu(0);
  g_CurrentMenu = menu;
  menu->selectedCountry = player;
  menu->UpdateCountryControls();
  auto* human = static_cast<CDXUTRadioButton*>(menu->dialog.FindControlOfType(225, kControlRadioButton));
  ASSERT_NE(human, nullptr);
  human->ApplyCheckedInGroup(true, true, false, false);
  menu->OnGuiEvent(0, 225, human);
  ASSERT_TRUE(player->humanControlled);
  menu->OnGuiEvent(0, 246, nullptr);
  DeletePendingScreens();
  // The view scrolls to the player's country; the turn is the player's once it is there.
  fw::FrameMoveFn frameMove = fw::GetCallbackFrameMove();
  ASSERT_NE(frameMove, nullptr);
  auto frames = [&] {
    for (int frame = 0; frame < 60; ++frame) frameMove(dev, frame * 0.1, 0.1f);
  };
  frames();
  ASSERT_EQ(game->GetGameState(), kStateHumanTurn);

  // The map placed the scenario's minimap on its panel.
  cMap& map = *game->map;
  auto* minimap = static_cast<CDXUTImage*>(g_MinimapPanel->dialog.FindControlOfType(cMinimapPanel::kMinimapImage,
                                                                                    kControlImage));
  ASSERT_NE(minimap, nullptr);
  ASSERT_NE(MinimapPicture(), nullptr);
  EXPECT_EQ(minimap->texture, MinimapPicture());
  EXPECT_EQ(minimap->GetX(), map.minimapRect[0]);
  EXPECT_EQ(minimap->GetY(), map.minimapRect[1]);
  EXPECT_GT(map.minimapRect[2], 0);
  EXPECT_GT(map.minimapRect[3], 0);

  // A click on the minimap centres the view there: the middle of the
  // minimap is the middle of the map.
  const int midX = map.minimapRect[0] + map.minimapRect[2] / 2, midY = map.minimapRect[1] + map.minimapRect[3] / 2;
  map.CenterAtHex(map.GetWidth() / 2, map.GetHeight() / 2);
  const float midTargetX = map.targetX, midTargetY = map.targetY;
  map.CenterAtHex(1, 1);
  g_Cursor.TrackMouse(false, false, midX, midY);
  RouteGuiEventToGame(0x0101, cMinimapPanel::kMinimapImage, minimap);
  EXPECT_NEAR(map.targetX, midTargetX, 83.0f);
  EXPECT_NEAR(map.targetY, midTargetY, 98.0f);

  // The player selects one of its cities and shows the hex panel; the view
  // goes there.
  const cCity* city = CityOf(*game, *player);
  ASSERT_NE(city, nullptr);
  game->controller.SelectHex(city->x, city->y);
  HandleGameCommand(0, 400, nullptr);
  EXPECT_FALSE(g_HexPanel->hidden);
  EXPECT_EQ(Field(*g_HexPanel, 403), city->name);
  map.CenterAtHex(city->x, city->y);
  frames();

  EXPECT_EQ(Label(*g_InfoPanel, 332), player->name);
  EXPECT_NE(Label(*g_InfoPanel, 293), L"-");
  EXPECT_NE(Label(*g_InfoPanel, 293), L"");
  EXPECT_NE(Label(*g_MinimapPanel, cMinimapPanel::kDateLabel), TextBase().GetText("-"));

  for (int frame = 0; frame < 2; ++frame) RenderFrame(dev, frame, 1.0f);  // fades need time
  ASSERT_TRUE(off.SavePng(std::string(CORVANEL_BINARY_DIR) + "/screenshots/game.png"));
  // The view outline is drawn in red inside the minimap.
  int red = 0;
  for (int y = map.minimapRect[1]; y < map.minimapRect[1] + map.minimapRect[3]; ++y)
    for (int x = map.minimapRect[0]; x < map.minimapRect[0] + map.minimapRect[2]; ++x)
      red += (off.Pixel(x, y) & 0xFFFFFF) == 0xFF0000u;
  EXPECT_GT(red, 8);
  // The player's flag shows on the bar, not hidden under its tray.
  const cTextureSlot* flagSlot = player->GetFlagTexture();
  ASSERT_NE(flagSlot, nullptr);
  ASSERT_NE(flagSlot->texture(), nullptr);
  const sGuiLayoutEntry& flagRow = g_GuiLayout[331];
  const uint32_t want = flagSlot->texture()->PixelAt(64, 42);
  const uint32_t got = off.Pixel(flagRow.x + flagRow.width / 2, flagRow.y + flagRow.height / 2);
  for (int shift : {0, 8, 16}) {
    EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((want >> shift) & 0xFF), 24) << shift;
  }

  TearDownGame();
  EXPECT_EQ(g_InfoPanel, nullptr);
  EXPECT_EQ(g_MinimapPanel, nullptr);
  OnDeviceLost();
  OnDeviceDestroyed();
  DestroyGuiResourceManager();
  InstallGameScreens();
  DeleteGameLock();
  g_Settings = settings;
}

}  // namespace
