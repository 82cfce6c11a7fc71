// A small made-up game with its panels and no map, drawn by the software
// renderer with the game's own GUI.png and English texts into
// <build>/screenshots/game_fixture.png: the panels alone, easy to look over.
#include <gtest/gtest.h>

#include <filesystem>

#include "gui/gui_fixture.h"
#include "platform/gfx_offscreen.h"
#include "rules/turn_order.h"
#include "shell/game_lock.h"
#include "shell/text_base.h"
#include "ui/app_shell.h"
#include "ui/game_screens_ui.h"
#include "ui/panels.h"
#include "world/game_fixture.h"

namespace {

TEST(GameScreenshot, AMadeUpGameWithItsPanels) {
  const std::string built = std::string(CORVANEL_BINARY_DIR) + "/game";
  ASSERT_TRUE(std::filesystem::exists(built + "/data/gfx/GUI.png"));
  ASSERT_TRUE(std::filesystem::exists(built + "/lang_ENG.db"));
  audiotest::GameFolder folder;
  guitest::PrepareGameFolder(folder, built + "/data/gfx/GUI.png");
  std::filesystem::copy_file(built + "/lang_ENG.db", folder / "lang_ENG.db");
  TextBase().SetLanguageCode(L"ENG");
  ASSERT_TRUE(TextBase().Load("lang_LANGID.db", true));
  // Every layout entry is reset to -1 first, so entries the CSV does not set stay at -1 instead of
  // keeping values from an earlier test.
  for (auto& e : g_GuiLayout) e = {-1, -1, -1, -1};
  const std::string layout = std::string(CORVANEL_SOURCE_DIR) + "/data/GUI_1024x768.csv";
  // The narrow path is widened one char at a time, which keeps only plain ASCII paths intact.
  ASSERT_TRUE(LoadGuiLayoutFile(std::wstring(layout.begin(), layout.end())));
  // Only fonts that name a face are switched to DejaVu Sans; entries with an empty face stay
  // empty.
  for (sGuiFont& f : g_GuiFonts) {
    if (!f.face.empty()) f.face = L"DejaVu Sans";
  }
  CreateGameLock();

  OffscreenDevice off(1024, 768);
  ASSERT_TRUE(off.Ok());
  ASSERT_EQ(GetGuiResourceManager()->CreateDeviceObjects(off.GetDevice()), S_OK);
  {
    worldtest::TestGame game({{1, 0, true}, {2, 0, false}}, {"...~~~", "....~~", "......"});
    cGame& g = game.game();
    g.gameState = 7;
    g.turnCounter = 3;
    g.turnsLeft = 47;
    cCountry& player = game.country(1);
    player.name = L"Westland";
    player.productionPoints = 245.4;
    player.diplomaticPoints = 12;
    player.strategicMovementPoints = 3, player.smpMaximum = 4;
    player.seaTransportPoints = 2;
    player.amphibiousInvasionPoints = 1, player.aipMaximum = 2;
    // The controller's country is the one the panels show, so here they show Westland and its
    // points.
    g.controller.country = &player;
    cCity& city = game.AddCity(2, 1, cCity::kRegular, 3.0f, 1, 1, 1);
    city.name = L"Harbourton";
    city.bombardmentLosses = 2;
    city.victoryPoints = 5;
    city.supply = 7;
    city.supplyByCountry = {6, 0};
    game.hex(2, 1).fort = 2;

    // The panels are created only after the game, player and city are filled in, so the refresh
    // and labels below read the final values.
    g.CreatePanels();
    g_InfoPanel->Refresh();
    g_InfoPanel->SetMessage(L"Select a unit to move it");
    g_MinimapPanel->UpdateDateLabel();
    g_HexPanel->SetHidden(false);
    // Hex (2, 1) is the one holding Harbourton and the fort of 2.
    g_HexPanel->ShowHex(&game.hex(2, 1));

    Device* dev = off.GetDevice();
    for (int frame = 0; frame < 2; ++frame) {  // fades need time
      ASSERT_EQ(dev->BeginScene(), S_OK);
      // The alpha byte is masked off in the pixel check below, so it compares against 0x304050.
      dev->Clear(0xFF304050);
      g.Render(dev, 1.0f);
      dev->EndScene();
    }
    const std::string shot = std::string(CORVANEL_BINARY_DIR) + "/screenshots/game_fixture.png";
    ASSERT_TRUE(off.SavePng(shot));

    // The bar's background is GUI.png's bar picture, not the cleared screen.
    EXPECT_NE(off.Pixel(600, 760) & 0xFFFFFF, 0x304050u);

    // The casts let panels of different types share one loop; each is deleted and nulled while the
    // TestGame they were built for is still alive, before the block's closing brace destroys it.
    for (cPanel** p : {reinterpret_cast<cPanel**>(&g_InfoPanel), reinterpret_cast<cPanel**>(&g_UnitPanel),
                       reinterpret_cast<cPanel**>(&g_AttackPanel), reinterpret_cast<cPanel**>(&g_DiplomacyPanel),
                       reinterpret_cast<cPanel**>(&g_HexPanel), reinterpret_cast<cPanel**>(&g_MinimapPanel)}) {
      delete *p;
      *p = nullptr;
    }
    InstallGameScreens();
  }
  // The resource manager goes before the offscreen device it made its objects on, which lives to
  // the end of the test.
  DestroyGuiResourceManager();
  DeleteGameLock();
}

}  // namespace
