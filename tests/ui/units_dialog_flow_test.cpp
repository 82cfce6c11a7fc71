// The units dialog as a player meets it in the started demo game, through the
// real entry and frame loop: U opens it on Germany's units in play (written
// to <build>/screenshots/units_dialog.png); clicks on its deploy tab, on the
// ready reserve division, on the deploy button and on a marked hex put the
// division on the map, and the dialog comes back without it, giving the hint
// of the button the pointer comes onto.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "gui/frame_controls.h"
#include "gui/list_box.h"
#include "platform/device.h"
#include "platform/gfx_offscreen.h"
#include "rules/player_controller.h"
#include "screen_driver.h"
#include "shell/cursor.h"
#include "shell/game_lock.h"
#include "ui/dialog_stack.h"
#include "ui/units_dialog.h"
#include "units/land_unit.h"
#include "world/game.h"
#include "world/hex.h"
#include "world/map.h"

namespace {

const wchar_t* const kUdfReserveName = L"15th Infantry Division";

cDialogJednostek* UdfDialog() { return dynamic_cast<cDialogJednostek*>(TopDialog.load()); }

template <class T>
T* UdfControl(int id, int type) {
  cDialog* top = TopDialog.load();
  return top ? static_cast<T*>(top->dialog.FindControlOfType(id, type)) : nullptr;
}

std::vector<std::wstring> UdfNames() {
  std::vector<std::wstring> out;
  auto* list = UdfControl<CDXUTListBox>(501, kControlListBox);
  for (int i = 0; list && i < list->GetRowCount(); ++i) out.push_back(list->RowAt(i)->texts.at(0));
  return out;
}

bool UdfClickControl(int id) {
  int x = -1, y = -1;
  {
    cGameLockGuard lock;
    cDialog* top = TopDialog.load();
    CDXUTControl* c = top ? top->dialog.FindControl(id) : nullptr;
    if (!c) return false;
    x = top->dialog.x + c->x + c->width / 2;
    y = top->dialog.y + c->y + c->height / 2;
  }
  screendriver::PushClick(x, y);
  return true;
}

// How far a run got, and what it saw on the way.
struct sUdfRun {
  std::atomic<int> reached{0}, steps{0};
  std::vector<std::wstring> onMap;
  bool shot = false, allGerman = false;  // every German land division in play is listed
  int deployedX = -1, deployedY = -1;
};

// Whatever step failed, the dialog leaves the stack before the window closes:
// Escape while it shows, U while it hides for a pick.
void UdfCloseDialog() {
  for (int attempt = 0; attempt < 20; ++attempt) {
    bool open = false, shown = false;
    {
      cGameLockGuard lock;
      const cDialog* d = FindStackedDialogById(cDialogJednostek::kId);
      open = d != nullptr;
      shown = open && d->dialog.GetVisible();
    }
    if (!open) return;
    if (shown) {
      screendriver::PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    } else {
      screendriver::PushKey(SDLK_u, SDL_SCANCODE_U);
    }
    screendriver::WaitUnderGameLock([] { return FindStackedDialogById(cDialogJednostek::kId) == nullptr; }, 20);
  }
}

// The demo started, U, the deploy tab, the reserve division's row, Deploy and
// a marked hex, until the dialog is back without the division (step 5). The
// dialog is drawn into `shotName`: tests run side by side, so each its own.
void UdfDeployByClicks(screendriver::Player& p, sUdfRun& run, const std::string& shotName) {
  std::atomic<int>& reached = run.reached;
  std::atomic<int>& steps = run.steps;
  int& deployedX = run.deployedX;
  int& deployedY = run.deployedY;
  reached = p.StartDemoGame();
  if (reached != 5) return;
  if (!screendriver::WaitForTheMapInAHumanTurn()) return;
  screendriver::InstallFrameShots();

  // U, until the dialog is on top.
  for (int attempt = 0; attempt < 20 && steps == 0; ++attempt) {
    screendriver::PushKey(SDLK_u, SDL_SCANCODE_U);
    if (screendriver::WaitUnderGameLock([] { return UdfDialog() != nullptr; }, 20)) steps = 1;
  }
  if (steps != 1) return;
  // It opens on the units in play.
  screendriver::WaitUnderGameLock([] { return UdfDialog() && unitsDialogMode == 0 && !UdfNames().empty(); }, 50);
  {
    cGameLockGuard lock;
    run.onMap = UdfNames();
    size_t german = 0;
    for (const auto& u : g_Game->landUnits) german += u->country == 1 ? 1 : 0;
    run.allGerman = german > 0 && run.onMap.size() == german;
  }
  screendriver::LetFramesPass(8);
  run.shot = screendriver::FrameShot(shotName);

  // The deploy tab, the second of the mode tabs.
  int tabX = -1, tabY = -1;
  {
    cGameLockGuard lock;
    if (auto* tabs = UdfControl<CDXUTTabFrame>(504, kControlTabFrame); tabs && tabs->GetTabCount() == 2) {
      tabX = tabs->stripRect.left + tabs->GetTab(0)->captionWidth + 20 + 10;
      tabY = (tabs->stripRect.top + tabs->stripRect.bottom) / 2;
    }
  }
  if (tabX < 0) return;
  screendriver::PushClick(tabX, tabY);
  int row = -1;
  if (!screendriver::WaitUnderGameLock([&] {
        const auto names = UdfNames();
        const auto at = std::find(names.begin(), names.end(), kUdfReserveName);
        row = at == names.end() ? -1 : static_cast<int>(at - names.begin());
        return unitsDialogMode == 1 && row >= 0;
      }, 100))
    return;
  steps = 2;
  // The row, the deploy button and a marked hex; a busy machine may lose a
  // click, after which the order ends and the dialog comes back to try again.
  for (int attempt = 0; attempt < 5 && steps < 4; ++attempt) {
    if (!screendriver::WaitUnderGameLock([&] {
          const auto names = UdfNames();
          const auto at = std::find(names.begin(), names.end(), kUdfReserveName);
          row = at == names.end() ? -1 : static_cast<int>(at - names.begin());
          return UdfDialog() && UdfDialog()->dialog.GetVisible() && unitsDialogMode == 1 && row >= 0;
        }, 100))
      return;
    int rowX = -1, rowY = -1;
    {
      cGameLockGuard lock;
      if (auto* list = UdfControl<CDXUTListBox>(501, kControlListBox)) {
        rowX = list->x + 30;
        rowY = list->rowsRect.top + row * list->rowHeight + list->rowHeight / 2;
      }
    }
    screendriver::PushClick(rowX, rowY);
    if (!screendriver::WaitUnderGameLock([] {
          const cUnit* u = UnitsDialogSelectedUnit();
          CDXUTControl* deploy = UdfControl<CDXUTControl>(502, kControlButton);
          return u && u->name == kUdfReserveName && deploy && deploy->IsEnabled();
        }, 50))
      continue;
    UdfClickControl(502);
    if (!screendriver::WaitUnderGameLock([] {
          return g_Game->controller.orderMode == ORDER_DEPLOY_LAND && UdfDialog() && !UdfDialog()->dialog.GetVisible();
        }, 100))
      continue;
    steps = 3;
    deployedX = deployedY = -1;
    {
      cGameLockGuard lock;
      for (const sHex& h : g_Game->map->hexes) {
        if ((h.markBits & kMarkOrderTargets) == 0 || h.unit) continue;
        deployedX = h.x;
        deployedY = h.y;
        break;
      }
      if (deployedX >= 0) g_Game->map->CenterAtHex(deployedX, deployedY);
    }
    if (deployedX < 0) return;
    screendriver::WaitForViewAtRest();
    screendriver::ClickHex(deployedX, deployedY);
    if (screendriver::WaitUnderGameLock([&] {
          const sHex* h = g_Game->map->GetHex(deployedX, deployedY);
          return h->unit && h->unit->name == kUdfReserveName;
        }, 100))
      steps = 4;
  }
  if (steps != 4) return;
  // Back after the deployment delay, refilled without the division.
  if (!screendriver::WaitUnderGameLock([] {
        const auto names = UdfNames();
        return UdfDialog() && UdfDialog()->dialog.GetVisible() &&
               std::find(names.begin(), names.end(), kUdfReserveName) == names.end();
      }, 100))
    return;
  steps = 5;
}

TEST(UnitsDialogFlow, UOpensGermanysUnitsAndAReserveDivisionIsDeployedByClicks) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));
  sUdfRun run;
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    const screendriver::RunAtExit closeAtEnd{UdfCloseDialog};
    UdfDeployByClicks(p, run, "units_dialog.png");
  });

  EXPECT_EQ(code, 0);
  ASSERT_EQ(run.reached.load(), 5);
  EXPECT_EQ(run.steps.load(), 5) << "1 open, 2 deploy tab, 3 deployment order, 4 deployed, 5 dialog back";
  EXPECT_TRUE(run.shot);
  EXPECT_TRUE(run.allGerman);
  EXPECT_FALSE(run.onMap.empty());
}

// A dialog that hid for an order and came back gives the hint of each
// control the pointer comes onto, at once: the Deploy button beside the unit
// selected after a deployment says whether, or why not, it deploys.
TEST(UnitsDialogFlow, ADialogBackFromADeploymentGivesTheHintOfTheButtonUnderThePointer) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));
  sUdfRun run;
  std::wstring hint, given;
  bool onButton = false;
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    const screendriver::RunAtExit closeAtEnd{UdfCloseDialog};
    UdfDeployByClicks(p, run, "units_dialog_back_from_deployment.png");
    if (run.steps != 5) return;
    int x = -1, y = -1;
    {
      cGameLockGuard lock;
      cDialog* top = TopDialog.load();
      CDXUTControl* deploy = UdfControl<CDXUTControl>(502, kControlButton);
      if (!top || !deploy) return;
      if (const wchar_t* h = deploy->Hint()) hint = h;
      x = top->dialog.x + deploy->x + deploy->width / 2;
      y = top->dialog.y + deploy->y + deploy->height / 2;
    }
    screendriver::PushMotion(x, y);
    onButton = screendriver::WaitUnderGameLock([&] {
      CDXUTControl* deploy = UdfControl<CDXUTControl>(502, kControlButton);
      given = g_Cursor.text;
      return deploy && g_Cursor.control == deploy && !given.empty();
    }, 50);
  });

  EXPECT_EQ(code, 0);
  ASSERT_EQ(run.steps.load(), 5) << "1 open, 2 deploy tab, 3 deployment order, 4 deployed, 5 dialog back";
  EXPECT_TRUE(onButton);
  EXPECT_FALSE(hint.empty());
  EXPECT_EQ(given, hint);
}

}  // namespace
