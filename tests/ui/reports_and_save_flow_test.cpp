// The reports window and the save dialog as a player meets them in the
// started demo game, through the real entry and frame loop: after a land
// battle the bar's reports button opens the window, whose events tab shows
// the battle's report; then the pause menu's save button opens the save
// dialog, a typed name is saved and listed, another is saved by Enter in the
// name box, and Enter in the preferences is their OK. Both screens are
// written to <build>/screenshots/statistics_dialog.png and save_dialog.png.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>

#include "gui/edit_box.h"
#include "gui/frame_controls.h"
#include "gui/list_box.h"
#include "gui/memo.h"
#include "gui/simple_controls.h"
#include "platform/device.h"
#include "platform/gfx_offscreen.h"
#include "rules/player_controller.h"
#include "screen_driver.h"
#include "shell/game_lock.h"
#include "ui/dialog_stack.h"
#include "ui/save_game_dialog.h"
#include "ui/settings_dialog.h"
#include "shell/gui_layout.h"
#include "ui/statistics_dialog.h"
#include "units/land_unit.h"
#include "world/game.h"
#include "world/hex.h"
#include "world/map.h"

namespace {

constexpr int kFlowGermany = 1, kFlowPoland = 5;

// The middle of a control of the top dialog; (-1, -1) when it has none.
std::pair<int, int> FlowControlMiddle(int id) {
  cGameLockGuard lock;
  cDialog* top = TopDialog.load();
  CDXUTControl* c = top ? top->dialog.FindControl(id) : nullptr;
  if (!c) return {-1, -1};
  return {top->dialog.x + c->x + c->width / 2, top->dialog.y + c->y + c->height / 2};
}

bool FlowClickControl(int id) {
  const auto [x, y] = FlowControlMiddle(id);
  if (x < 0) return false;
  screendriver::PushClick(x, y);
  return true;
}

template <class T>
T* FlowTopControl(int id, int type) {
  cDialog* top = TopDialog.load();
  return top ? static_cast<T*>(top->dialog.FindControlOfType(id, type)) : nullptr;
}

void FlowType(const char* textIn) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, textIn, sizeof e.text.text);
  SDL_PushEvent(&e);
}

TEST(ReportsAndSaveFlow, TheBattlesReportIsReadAndTheGameSavedUnderATypedName) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));
  // The battle's result waits for the player, who closes it.
  screendriver::AddSettings(log, "[Delay]\r\nHumanCombatResult=-1\r\n");

  std::atomic<int> reached{0}, steps{0};
  std::wstring counter, memo, typedName;
  bool reportsShot = false, saveShot = false, listed = false, playAgain = false, prefsLeftByEnter = false,
       settingsWritten = false;
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    reached = p.StartDemoGame();
    if (reached != 5) return;
    if (!screendriver::WaitForTheMapInAHumanTurn()) return;
    screendriver::InstallFrameShots();

    // A German unit with points beside a Polish one.
    int ax = -1, ay = -1, dx = -1, dy = -1;
    {
      cGameLockGuard lock;
      for (const auto& d : g_Game->landUnits) {
        if (d->country != kFlowPoland || !d->IsOnMap() || ax >= 0) continue;
        for (const auto& a : g_Game->landUnits) {
          if (a->country != kFlowGermany || !a->IsOnMap() || a->actionPoints <= 0) continue;
          if (HexDistance(a->x, a->y, d->x, d->y) != 1) continue;
          ax = a->x, ay = a->y, dx = d->x, dy = d->y;
          break;
        }
      }
      if (ax >= 0) g_Game->map->CenterAtHex(dx, dy);
    }
    if (ax < 0) return;
    screendriver::WaitForViewAtRest();
    // A map click is answered at the next frame: the defender is clicked only
    // once the attacker is the selection, or both clicks land in one frame.
    auto attackerSelected = [&] {
      const sHex* hex = g_Game->controller.selectedHex;
      return hex && hex->x == ax && hex->y == ay;
    };
    if (!p.Until(L"Player action: new assault plan created", [&] {
          if (!screendriver::WaitUnderGameLock(attackerSelected, 1)) {
            screendriver::ClickHex(ax, ay);
            screendriver::WaitUnderGameLock(attackerSelected, 50);
          }
          screendriver::ClickHex(dx, dy);
        }))
      return;
    if (!p.Until(L"===REPORTS ADDED===", [&] { screendriver::ClickHex(dx, dy); })) return;
    ++steps;  // 1: the battle was fought
    screendriver::WaitUnderGameLock([] { return TopDialog.load() && TopDialog.load()->id == 900; }, 50);
    screendriver::PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
    if (!screendriver::WaitUnderGameLock([] { return ModalDialogStack.empty(); }, 50)) return;

    // The bar's reports button (layout row 340).
    screendriver::PushClick(808, 728);
    if (!screendriver::WaitUnderGameLock([] { return TopDialog.load() && TopDialog.load()->id == cDialogStatystyk::kId; }, 100)) return;
    ++steps;  // 2: the window is open
    // The events tab, the second of the main tabs.
    int tabX = -1, tabY = -1;
    {
      cGameLockGuard lock;
      if (auto* tabs = FlowTopControl<CDXUTTabFrame>(813, kControlTabFrame); tabs && tabs->GetTabCount() == 2) {
        tabX = tabs->stripRect.left + tabs->GetTab(0)->captionWidth + 20 + 10;
        tabY = (tabs->stripRect.top + tabs->stripRect.bottom) / 2;
      }
    }
    if (tabX < 0) return;
    screendriver::PushClick(tabX, tabY);
    if (!screendriver::WaitUnderGameLock([] {
          auto* list = FlowTopControl<CDXUTListBox>(815, kControlListBox);
          return list && list->GetRowCount() == 12;
        }, 100))
      return;
    // Its fourth row, the land combats the player attacked in.
    int rowX = -1, rowY = -1;
    {
      cGameLockGuard lock;
      if (auto* list = FlowTopControl<CDXUTListBox>(815, kControlListBox); list && list->RowAt(3)->data == 0) {
        rowX = list->x + 30;
        rowY = list->rowsRect.top + 3 * list->rowHeight + list->rowHeight / 2;
      }
    }
    if (rowX < 0) return;
    screendriver::PushClick(rowX, rowY);
    if (!screendriver::WaitUnderGameLock([] {
          auto* d = dynamic_cast<cDialogStatystyk*>(TopDialog.load());
          return d && d->reportType == 0 && !d->shownReports.empty();
        }, 100))
      return;
    ++steps;  // 3: the land-combat reports are shown
    screendriver::LetFramesPass(screendriver::kSecondOfFrames / 3);
    reportsShot = screendriver::FrameShot("statistics_dialog.png");
    {
      cGameLockGuard lock;
      if (auto* s = FlowTopControl<CDXUTStatic>(818, kControlStatic)) counter = s->GetLabel();
      if (auto* m = FlowTopControl<CDXUTMemo>(824, kControlMemo)) memo = m->GetText();
    }
    FlowClickControl(826);
    if (!screendriver::WaitUnderGameLock([] { return ModalDialogStack.empty(); }, 50)) return;

    // The pause menu's save button (layout row 273).
    if (!screendriver::GiveUntilLogged(L"----- Pause Menu -----", 1, [] { screendriver::PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE); })) return;
    // The menu installed the frame render anew: the screenshot goes back in.
    screendriver::InstallFrameShots();
    screendriver::PushClick(512, 315);
    if (!screendriver::WaitUnderGameLock([] { return TopDialog.load() && TopDialog.load()->id == cDialogZapisuGry::kId; }, 100)) return;
    ++steps;  // 4: the save dialog is open
    // The name box: the default name is replaced by a typed one.
    FlowClickControl(256);
    screendriver::LetFramesPass(screendriver::kSecondOfFrames / 5);
    screendriver::PushKey(SDLK_END, SDL_SCANCODE_END);
    for (int i = 0; i < 20; ++i) screendriver::PushKey(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    FlowType("Before Warsaw");
    if (!screendriver::WaitUnderGameLock([&] {
          auto* edit = FlowTopControl<CDXUTEditBox>(256, kControlEditBox);
          if (edit) typedName = edit->GetText();
          return typedName == L"Before Warsaw";
        }, 100))
      return;
    FlowClickControl(258);
    if (!screendriver::WaitUnderGameLock([] { return TopDialog.load() && TopDialog.load()->id != cDialogZapisuGry::kId; }, 300)) return;
    ++steps;  // 5: saved, the message shows
    // Its OK button.
    {
      cGameLockGuard lock;
      cDialog* box = TopDialog.load();
      CDXUTControl* ok = nullptr;
      for (auto& c : box->dialog.controls)
        if (c->type == kControlButton) ok = c.get();
      if (ok) screendriver::PushClick(ok->x + ok->width / 2, ok->y + ok->height / 2);
    }
    if (!screendriver::WaitUnderGameLock([] { return TopDialog.load() && TopDialog.load()->id == cDialogZapisuGry::kId; }, 100)) return;
    {
      cGameLockGuard lock;
      auto* list = FlowTopControl<CDXUTListBox>(254, kControlListBox);
      for (int i = 0; list && i < list->GetRowCount(); ++i) listed |= list->RowAt(i)->texts.at(0) == L"Before Warsaw";
    }
    screendriver::LetFramesPass(screendriver::kSecondOfFrames / 3);
    saveShot = screendriver::FrameShot("save_dialog.png");

    // Another name, and Enter in the name box saves as the button does.
    FlowClickControl(256);
    screendriver::LetFramesPass(screendriver::kSecondOfFrames / 5);
    screendriver::PushKey(SDLK_END, SDL_SCANCODE_END);
    for (int i = 0; i < 20; ++i) screendriver::PushKey(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    FlowType("By Enter");
    if (!screendriver::WaitUnderGameLock([&] {
          auto* edit = FlowTopControl<CDXUTEditBox>(256, kControlEditBox);
          return edit && std::wstring(edit->GetText()) == L"By Enter";
        }, 100))
      return;
    screendriver::PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
    if (!screendriver::WaitUnderGameLock([] { return TopDialog.load() && TopDialog.load()->id != cDialogZapisuGry::kId; }, 300)) return;
    ++steps;  // 6: saved by Enter, the message shows
    // Enter on the message, and the save dialog is back.
    screendriver::PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
    if (!screendriver::WaitUnderGameLock([] { return TopDialog.load() && TopDialog.load()->id == cDialogZapisuGry::kId; }, 100)) return;
    FlowClickControl(257);
    playAgain = screendriver::WaitUnderGameLock([] { return ModalDialogStack.empty() && g_Game->GetGameState() == kStateHumanTurn; }, 100);
    if (!playAgain) return;

    // The pause menu's preferences button, then Enter: OK writes the
    // settings and play goes on.
    if (!screendriver::GiveUntilLogged(L"----- Pause Menu -----", 2, [] { screendriver::PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE); })) return;
    std::filesystem::remove(log.dir().path() / "Settings.ini");
    {
      const sGuiLayoutEntry& button = g_GuiLayout[274];
      screendriver::PushClick(button.x + button.width / 2, button.y + button.height / 2);
    }
    if (!screendriver::WaitUnderGameLock([] { return TopDialog.load() && TopDialog.load()->id == cDialogUstawien::kId; }, 100)) return;
    ++steps;  // 7: the preferences are open
    screendriver::PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
    prefsLeftByEnter = screendriver::WaitUnderGameLock([] { return ModalDialogStack.empty() && g_Game->GetGameState() == kStateHumanTurn; }, 100);
    settingsWritten = std::filesystem::exists(log.dir().path() / "Settings.ini");
    screendriver::RemoveFrameShots();
  });

  EXPECT_EQ(code, 0);
  ASSERT_EQ(reached.load(), 5);
  ASSERT_EQ(steps.load(), 7) << "1 battle, 2 reports window, 3 land-combat reports, 4 save dialog, 5 saved, "
                                "6 saved by Enter, 7 preferences";
  EXPECT_TRUE(reportsShot);
  EXPECT_EQ(counter, L"Report 1 of 1");
  EXPECT_FALSE(memo.empty());
  const std::filesystem::path save = log.dir().path() / "data/save/Before Warsaw";
  EXPECT_TRUE(std::filesystem::exists(save / "Info.ini"));
  EXPECT_TRUE(std::filesystem::exists(save / "reports.dat"));
  EXPECT_EQ(log.Count(L"Game saved in data\\save\\Before Warsaw"), 1);
  EXPECT_TRUE(listed);
  EXPECT_TRUE(saveShot);
  EXPECT_TRUE(playAgain);
  EXPECT_TRUE(std::filesystem::exists(log.dir().path() / "data/save/By Enter/Info.ini"));
  EXPECT_EQ(log.Count(L"Game saved in data\\save\\By Enter"), 1);
  EXPECT_TRUE(prefsLeftByEnter);
  EXPECT_TRUE(settingsWritten) << "OK writes the settings";
}

}  // namespace
