// The started demo game with a German division selected: the bar's toggle
// shows the unit panel filled for it, and the panel's commander button opens
// the commanders dialog. Both are drawn into <build>/screenshots/.
#include <gtest/gtest.h>

#include <filesystem>

#include "files/game_loader.h"
#include "gui/button_controls.h"
#include "gui/edit_box.h"
#include "gui/gui_resources.h"
#include "gui/list_box.h"
#include "platform/device.h"
#include "platform/gfx_offscreen.h"
#include "platform/sdl_framework.h"
#include "shell/audio_test_util.h"
#include "shell/cursor.h"
#include "shell/game_lock.h"
#include "shell/gui_layout.h"
#include "shell/settings.h"
#include "shell/text_base.h"
#include "ui/app_shell.h"
#include "ui/command_handler.h"
#include "ui/commanders_dialog.h"
#include "ui/dialog_stack.h"
#include "ui/game_screens_ui.h"
#include "ui/input_routing.h"
#include "ui/panels.h"
#include "ui/scenario_settings_menu.h"
#include "units/land_unit.h"
#include "world/commander.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "world/skins.h"

namespace {

std::wstring PanelField(cDialog& d, int id) {
  auto* e = static_cast<CDXUTEditBox*>(d.dialog.FindControlOfType(id, kControlEditBox));
  return e ? e->GetText() : L"<none>";
}

TEST(UnitPanelScreenshot, AGermanDivisionFillsThePanelAndItsCommanderButtonOpensTheDialog) {
  const std::filesystem::path built = std::filesystem::path(CORVANEL_BINARY_DIR) / "game";
  ASSERT_TRUE(std::filesystem::exists(built / "lang_ENG.db")) << "build the game_folder target";
  audiotest::GameFolder folder;
  std::filesystem::copy(built, folder / "", std::filesystem::copy_options::recursive);
  for (auto& e : g_GuiLayout) e = {-1, -1, -1, -1};
  ASSERT_TRUE(LoadGuiLayoutFile(L"data\\GUI_1024x768.csv"));
  TextBase().SetLanguageCode(L"ENG");
  ASSERT_TRUE(TextBase().Load("lang_LANGID.db", true));
  const sSettings settings = g_Settings;
  g_Settings.resolutionX = 1024;
  g_Settings.resolutionY = 768;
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

  // Loaded, then started from the scenario settings with the acting country
  // played by the player.
  LoadGame(MakeLoadRequest(eGameFolder::Scenario, L"Europe1939"));
  CreateSkinFonts(dev);
  cGame* game = g_Game;
  ASSERT_NE(game, nullptr);
  cCountry* player = game->controller.country;
  ASSERT_NE(player, nullptr);
  ASSERT_EQ(player->name, L"Germany");
  auto* menu = new cScenarioSettingsMenu(0);
  g_CurrentMenu = menu;
  menu->selectedCountry = player;
  menu->UpdateCountryControls();
  auto* human = static_cast<CDXUTRadioButton*>(menu->dialog.FindControlOfType(225, kControlRadioButton));
  ASSERT_NE(human, nullptr);
  human->ApplyCheckedInGroup(true, true, false, false);
  menu->OnGuiEvent(0, 225, human);
  menu->OnGuiEvent(0, 246, nullptr);
  DeletePendingScreens();
  fw::FrameMoveFn frameMove = fw::GetCallbackFrameMove();
  ASSERT_NE(frameMove, nullptr);
  // The game's clock runs on from call to call, so the view glides on.
  int frameCount = 0;
  auto frames = [&] {
    for (int frame = 0; frame < 60; ++frame, ++frameCount) frameMove(dev, frameCount * 0.1, 0.1f);
  };
  frames();
  ASSERT_EQ(game->GetGameState(), kStateHumanTurn);

  // A German division on the map, one with a commander when there is one.
  cJednostkaLadowa* unit = nullptr;
  for (const auto& u : game->landUnits) {
    if (u->country != player->id || u->IsMulberry()) continue;
    if (!unit || (!unit->commander && u->commander)) unit = u.get();
  }
  ASSERT_NE(unit, nullptr);
  game->controller.SelectHex(unit->x, unit->y);
  HandleGameCommand(0, 350, nullptr);
  ASSERT_FALSE(g_UnitPanel->hidden);
  EXPECT_EQ(g_UnitPanel->selectedUnit, unit);
  EXPECT_EQ(PanelField(*g_UnitPanel, 354), unit->name);
  EXPECT_EQ(PanelField(*g_UnitPanel, 358), L"Germany");
  EXPECT_NE(PanelField(*g_UnitPanel, 360), L"-");
  EXPECT_NE(PanelField(*g_UnitPanel, 374), L"-");
  // The mouse rests mid-screen, away from the edges that scroll the map.
  g_Cursor.TrackMouse(false, false, 512, 384);
  game->map->CenterAtHex(unit->x, unit->y);
  frames();
  for (int frame = 0; frame < 2; ++frame) RenderFrame(dev, frame, 1.0f);
  ASSERT_TRUE(off.SavePng(std::string(CORVANEL_BINARY_DIR) + "/screenshots/unit_panel.png"));

  // The commander button, as a click on the panel raises it.
  CDXUTControl* button = g_UnitPanel->dialog.FindControl(372);
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->IsEnabled());
  RouteGuiEventToPanels(GuiEventButtonClicked, 372, button);
  auto* commanders = static_cast<cDialogDowodcow*>(FindStackedDialogById(cDialogDowodcow::kId));
  ASSERT_NE(commanders, nullptr);
  EXPECT_EQ(commanders->unit, unit);
  int german = 0;
  for (const auto& c : game->commanders) german += c->country == player->id && c->type == 0 ? 1 : 0;
  auto* available = static_cast<CDXUTListBox*>(commanders->dialog.FindControlOfType(867, kControlListBox));
  auto* unavailable = static_cast<CDXUTListBox*>(commanders->dialog.FindControlOfType(869, kControlListBox));
  ASSERT_NE(available, nullptr);
  ASSERT_NE(unavailable, nullptr);
  EXPECT_GT(german, 0);
  EXPECT_EQ(available->GetRowCount() + unavailable->GetRowCount(), german);
  for (int frame = 0; frame < 3; ++frame) RenderFrame(dev, frame, 1.0f);
  ASSERT_TRUE(off.SavePng(std::string(CORVANEL_BINARY_DIR) + "/screenshots/commanders_dialog.png"));

  // Its exit button hands back to the panel.
  CDXUTControl* exit = commanders->dialog.FindControl(871);
  ASSERT_NE(exit, nullptr);
  commanders->OnGuiEvent(GuiEventButtonClicked, 871, exit);
  DeletePendingScreens();
  EXPECT_EQ(FindStackedDialogById(cDialogDowodcow::kId), nullptr);
  EXPECT_EQ(g_UnitPanel->pendingChild, cUnitPanel::kNoChild);

  TearDownGame();
  OnDeviceLost();
  OnDeviceDestroyed();
  DestroyGuiResourceManager();
  InstallGameScreens();
  DeleteGameLock();
  g_Settings = settings;
}

}  // namespace
