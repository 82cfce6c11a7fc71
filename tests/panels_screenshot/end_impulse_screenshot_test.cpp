// The boxes of the end of an impulse over the started demo game, drawn by the
// frame render while a second thread, as the worker does, waits for each:
// Poland's surrender once its last victory city is lost
// (<build>/screenshots/end_impulse_surrender.png) and the end of the game
// (<build>/screenshots/game_over.png).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "files/game_loader.h"
#include "gui/button_controls.h"
#include "gui/gui_resources.h"
#include "gui/simple_controls.h"
#include "platform/device.h"
#include "platform/gfx_offscreen.h"
#include "platform/sdl_framework.h"
#include "platform/sys.h"
#include "shell/audio_test_util.h"
#include "shell/game_lock.h"
#include "shell/gui_layout.h"
#include "shell/settings.h"
#include "shell/text_base.h"
#include "shell/texture_slot.h"
#include "test_limits.h"
#include "ui/app_shell.h"
#include "ui/dialog_stack.h"
#include "ui/game_screens_ui.h"
#include "ui/generic_dialogs.h"
#include "ui/input_routing.h"
#include "ui/panels.h"
#include "ui/scenario_settings_menu.h"
#include "world/city.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "world/skins.h"

namespace {

constexpr int kGermanyId = 1, kPolandId = 5;
// The text box's frame id.
constexpr int kTextBoxId = 8000;

std::wstring BoxLabel(cDialog& d, int id) {
  auto* s = static_cast<CDXUTStatic*>(d.dialog.FindControlOfType(id, kControlStatic));
  return s ? s->GetLabel() : L"<none>";
}

// Runs `check` on a thread of its own as the worker runs it; each box it
// opens is drawn into <name>.png by the main thread's frames, then closed
// with its OK button. The titles of the boxes, in order.
std::vector<std::wstring> RunAndShowBoxes(Device* dev, OffscreenDevice& off, const std::function<void()>& check,
                                          const std::string& name) {
  std::atomic<bool> done{false};
  std::thread worker([&] {
    check();
    done = true;
  });
  std::vector<std::wstring> titles;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60 * testutil::TimeScale());
  int frame = 0;
  while (!done && std::chrono::steady_clock::now() < limit) {
    RenderFrame(dev, ++frame * 0.1, 0.1f);
    auto* box = static_cast<cDialogTekstowy*>(FindStackedDialogById(kTextBoxId));
    if (!box) {
      sys::SleepMs(5);
      continue;
    }
    // A few frames for the box's fade, then the picture of the first one.
    for (int i = 0; i < 3; ++i) RenderFrame(dev, ++frame * 0.1, 0.1f);
    if (titles.empty()) {
      EXPECT_TRUE(off.SavePng(std::string(CORVANEL_BINARY_DIR) + "/screenshots/" + name + ".png"));
    }
    titles.push_back(BoxLabel(*box, box->layoutIndex + 1));
    EXPECT_FALSE(done.load()) << "the worker waits for the box";
    box->OnGuiEvent(GuiEventButtonClicked, box->layoutIndex + 4, nullptr);
  }
  worker.join();
  EXPECT_TRUE(done.load());
  return titles;
}

TEST(EndImpulseScreenshot, ASurrenderAndTheEndOfTheGameShowTheirBoxesOverTheDemoMap) {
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

  LoadGame(MakeLoadRequest(eGameFolder::Scenario, L"Europe1939"));
  CreateSkinFonts(dev);
  cGame* game = g_Game;
  ASSERT_NE(game, nullptr);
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
  menu->OnGuiEvent(0, 246, nullptr);
  DeletePendingScreens();
  fw::FrameMoveFn frameMove = fw::GetCallbackFrameMove();
  ASSERT_NE(frameMove, nullptr);
  for (int frame = 0; frame < 60; ++frame) frameMove(dev, frame * 0.1, 0.1f);
  ASSERT_EQ(game->GetGameState(), kStateHumanTurn);

  // Poland loses its last victory city to Germany; the view is on it.
  cCountry* poland = game->GetCountry(kPolandId);
  ASSERT_NE(poland, nullptr);
  const cCity* lastCity = nullptr;
  {
    cGameLockGuard lock;
    for (const auto& city : game->cities) {
      if (city->victoryPoints <= 0 || city->GetOwnerId() != kPolandId) continue;
      game->map->GetHex(city->x, city->y)->SetController(kGermanyId);
      lastCity = city.get();
    }
  }
  ASSERT_NE(lastCity, nullptr);
  ASSERT_TRUE(poland->HasLostAllVictoryCities());
  game->map->CenterAtHex(lastCity->x, lastCity->y);
  for (int frame = 0; frame < 60; ++frame) frameMove(dev, frame * 0.1, 0.1f);

  const auto surrender = RunAndShowBoxes(dev, off, [game] { game->CheckSurrenders(); }, "end_impulse_surrender");
  ASSERT_EQ(surrender.size(), 1u);
  EXPECT_EQ(surrender[0], L"Poland surrenders to Germany");
  EXPECT_FALSE(poland->isActive);
  EXPECT_TRUE(ModalDialogStack.empty());

  // The time runs out.
  game->turnsLeft = 0;
  const auto over = RunAndShowBoxes(dev, off, [game] { game->CheckGameOver(); }, "game_over");
  ASSERT_EQ(over.size(), 1u);
  EXPECT_EQ(over[0], TextBase().GetText("game_over"));
  EXPECT_TRUE(game->gameOver.load());
  EXPECT_NE(game->gameOverText.find(TextBase().GetText("game_over:_time_has_run_out")), std::wstring::npos);

  TearDownGame();
  OnDeviceLost();
  OnDeviceDestroyed();
  DestroyGuiResourceManager();
  InstallGameScreens();
  DeleteGameLock();
  g_Settings = settings;
}

}  // namespace
