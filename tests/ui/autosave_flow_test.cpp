// The autosave through the real entry: the player ends a turn of the demo,
// the save appears under data/save, and a second start loads it from the
// saved-games tab into the same date and units. The tab's list is drawn into
// <build>/screenshots/saved_games_list.png.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <tuple>

#include "gui/frame_controls.h"
#include "gui/gui_resources.h"
#include "gui/list_box.h"
#include "platform/device.h"
#include "platform/gfx_offscreen.h"
#include "screen_driver.h"
#include "shell/console_log.h"
#include "shell/draw_objects.h"
#include "shell/game_lock.h"
#include "shell/gui_layout.h"
#include "shell/ini_file.h"
#include "shell/music_manager.h"
#include "shell/settings.h"
#include "shell/text_base.h"
#include "shell/texture_slot.h"
#include "ui/scenario_menu.h"
#include "units/land_unit.h"
#include "world/game.h"

namespace {

namespace fs = std::filesystem;

// Land units on the map by id: their hex.
using tUnitHexes = std::map<int, std::pair<int, int>>;

tUnitHexes SavedUnitHexes(const fs::path& file) {
  tUnitHexes out;
  std::istringstream in(testutil::ReadBytes(file.string()));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#' || line[0] == '\r') continue;
    std::vector<int> f;
    std::istringstream fields(line);
    for (std::string field; f.size() < 5 && std::getline(fields, field, ';');) f.push_back(std::atoi(field.c_str()));
    if (f.size() == 5 && f[3] != -1 && f[4] != -1) out[f[0]] = {f[3], f[4]};
  }
  return out;
}

// The saved-games tab of the scenario menu, drawn offscreen from the folder.
void ShootSavedGamesList() {
  for (auto& e : g_GuiLayout) e = {-1, -1, -1, -1};
  ASSERT_TRUE(LoadGuiLayoutFile(L"data\\GUI_1024x768.csv"));
  TextBase().SetLanguageCode(L"ENG");
  ASSERT_TRUE(TextBase().Load("lang_LANGID.db", true));
  g_Settings.resolutionX = 1024;
  g_Settings.resolutionY = 768;
  OffscreenDevice off(1024, 768);
  ASSERT_TRUE(off.Ok());
  ASSERT_EQ(GetGuiResourceManager()->CreateDeviceObjects(off.GetDevice()), S_OK);
  ASSERT_EQ(draw::ResetFontsAndCreateSpriteAndLine(off.GetDevice()), S_OK);
  CreateScenarioMenu();
  cMenu* menu = g_CurrentMenu;
  auto* tabs = static_cast<CDXUTTabFrame*>(menu->dialog.FindControlOfType(178, kControlTabFrame));
  ASSERT_NE(tabs, nullptr);
  tabs->SelectTab(1, true);
  auto* list = static_cast<CDXUTListBox*>(menu->dialog.FindControlOfType(179, kControlListBox));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetRowCount(), 1) << "the autosave, and no hidden folder of the saver";
  Device* dev = off.GetDevice();
  for (int frame = 0; frame < 2; ++frame) {  // fades need time
    ASSERT_EQ(dev->BeginScene(), S_OK);
    dev->Clear(0xFF000000u);
    menu->OnFrameRender(1.0f);
    dev->EndScene();
  }
  fs::create_directories(fs::path(CORVANEL_BINARY_DIR) / "screenshots");
  EXPECT_TRUE(off.SavePng(std::string(CORVANEL_BINARY_DIR) + "/screenshots/saved_games_list.png"));
  delete g_CurrentMenu.exchange(nullptr);
  DeletePendingScreens();
  draw::LoseFontsAndReleaseSpriteAndLine();
  ReleaseAllTextureSlots();
  DestroyGuiResourceManager();
}

TEST(AutosaveFlow, AnEndedTurnIsSavedAndLoadsFromTheSavedGamesTab) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));
  const fs::path autosave = log.dir().path() / "data/save/Autosave";

  // First start: the player's turn ends through the bar's key and its question.
  std::atomic<int> reached{0};
  std::atomic<bool> saved{false};
  screendriver::Player first;
  EXPECT_EQ(first.Run([&](screendriver::Player& p) {
    reached = p.StartDemoGame();
    if (reached != 5) return;
    saved = p.Until(L"Game saved in data\\save\\Autosave", [] {
      screendriver::PushKey(SDLK_q, SDL_SCANCODE_Q);
      screendriver::PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
    });
  }), 0);
  ASSERT_EQ(reached.load(), 5);
  ASSERT_TRUE(saved.load());
  ASSERT_TRUE(fs::is_directory(autosave));
  cIniFile info;
  ASSERT_TRUE(info.Load((autosave / "Info.ini").wstring()));
  const auto savedDate = std::make_tuple(info.GetInt("Save/GameYear", 0), info.GetInt("Save/GameMonth", 0),
                                         info.GetInt("Save/Impulse", 0));
  const tUnitHexes savedUnits = SavedUnitHexes(autosave / "land_units.csv");
  ASSERT_FALSE(savedUnits.empty());

  // Second start: the saved-games tab lists the autosave, which loads and
  // plays. The log starts afresh, so the first start's lines answer nothing.
  screendriver::KeepWhatAStartLeaves();
  ConsoleLog().Restart();
  std::atomic<int> steps{0};
  std::tuple<int, int, int> loadedDate;
  tUnitHexes loadedUnits;
  screendriver::Player second;
  EXPECT_EQ(second.Run([&](screendriver::Player& p) {
    using screendriver::PushClick;
    if (!p.Until(L"----- Main Menu -----", [] { screendriver::PushKey(SDLK_SPACE, SDL_SCANCODE_SPACE); }, 10)) return;
    if (!p.Until(L"----- SinglePlayer Menu -----", [] { PushClick(512, 275); })) return;
    ++steps;
    // The second tab of the strip above the list.
    if (!p.Until(L"----- Adding scenario: Autosave", [] { PushClick(180, 108); })) return;
    ++steps;
    if (!p.Until(L"----- Loading -----", [] { PushClick(870, 692); })) return;
    if (!p.Until(L"----- Scenario Settings Menu -----", [] {})) return;
    ++steps;
    if (!p.Until(L"============== Enjoy your game :)", [] {
          PushClick(880, 684);
        }))
      return;
    ++steps;
    cGameLockGuard lock;
    if (cGame* game = g_Game) {
      loadedDate = {game->date.year, game->date.month, game->date.impulse};
      for (const auto& u : game->landUnits)
        if (u->IsOnMap()) loadedUnits[u->id] = {u->x, u->y};
    }
  }), 0);
  ASSERT_EQ(steps.load(), 4);
  EXPECT_EQ(loadedDate, savedDate);
  EXPECT_EQ(loadedUnits, savedUnits);

  ASSERT_NO_FATAL_FAILURE(ShootSavedGamesList());
}

}  // namespace
