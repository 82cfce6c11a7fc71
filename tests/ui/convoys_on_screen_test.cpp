// The convoys as a player meets them in the started demo game, through the
// real entry and frame loop: C opens the convoys dialog on Germany's convoys
// (<build>/screenshots/convoys.png), New and two clicks on marked ports make
// a new convoy that the list shows, and ending the human turns brings the
// convoy results at the end of the impulse (<build>/screenshots/convoy_results.png),
// which Enter closes. The Soviet Union, neutral, is played too: New is
// greyed in its convoys dialog, with the reason.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <functional>
#include <string>
#include <tuple>

#include "gui/list_box.h"
#include "rules/player_controller.h"
#include "screen_driver.h"
#include "shell/cursor.h"
#include "shell/game_lock.h"
#include "shell/text_base.h"
#include "ui/convoy_results_dialog.h"
#include "ui/convoys_dialog.h"
#include "ui/dialog_stack.h"
#include "ui/new_turn_dialog.h"
#include "units/convoy_manager.h"
#include "world/game.h"
#include "world/hex.h"
#include "world/map.h"

namespace {

constexpr int32_t kCosPortMark = 0x8000;

cDialogKonwojow* CosConvoysDialog() { return dynamic_cast<cDialogKonwojow*>(TopDialog.load()); }

size_t CosGermanConvoys() {
  const cConvoyManager* m = g_Game ? g_Game->convoyManager : nullptr;
  return m && !m->convoys.empty() ? m->convoys[0].size() : 0;
}

int CosListRows() {
  cDialogKonwojow* d = CosConvoysDialog();
  auto* list = d ? static_cast<CDXUTListBox*>(d->dialog.FindControlOfType(cDialogKonwojow::kList, kControlListBox))
                 : nullptr;
  return list ? list->GetRowCount() : -1;
}

bool CosClickControl(int id) {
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

// The first hex with a convoy port mark; false when none is.
bool CosMarkedPort(int& x, int& y) {
  cGameLockGuard lock;
  cMap& map = *g_Game->map;
  for (int row = 0; row < map.GetHeight(); ++row) {
    for (int column = 0; column < map.GetWidth(); ++column) {
      if ((map.GetHex(column, row)->markBits & kCosPortMark) == 0) continue;
      x = column;
      y = row;
      return true;
    }
  }
  return false;
}

// The map glides to the hex; once the view has settled, where the hex's
// middle stands on the screen.
void CosCentreOn(int x, int y, int& sx, int& sy) {
  {
    cGameLockGuard lock;
    g_Game->map->CenterAtHex(x, y);
  }
  screendriver::WaitForViewAtRest();
  std::tie(sx, sy) = screendriver::HexOnScreen(x, y);
}

constexpr int kCosSovietUnion = 6;  // neutral in the demo, played here beside Germany

// The Soviet Union's turn stands bare: the computer's countries before it
// have played, their events answered and its banner closed by a click.
bool CosWaitForTheSovietTurn() {
  screendriver::cImpulseDialogAnswerer answer;
  uint64_t lastBanner = 0;
  return screendriver::WaitUnderGameLock(
      [&] {
        const cGame* g = g_Game;
        if (g && g->GetGameState() == kStateHumanTurn && g->controller.country &&
            g->controller.country->id == kCosSovietUnion && ModalDialogStack.empty())
          return true;
        const cDialog* top = TopDialog.load();
        if (!answer() && dynamic_cast<const cDialogNowejTury*>(top) && top->Serial() != lastBanner) {
          lastBanner = top->Serial();
          screendriver::PushClick(100, 100);
        }
        return false;
      },
      1800);
}

// Germany's convoys by C, New and two ports; the Soviet Union, neutral and
// human too, finds New greyed with the reason, as every greyed button gives
// one, and New does nothing; the turns' end shows the results.
TEST(ConvoysOnScreen, COpensGermanysConvoysTwoPortsMakeANewOneANeutralsNewIsGreyedWithWhyAndTheResultsShow) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));
  // The demo as a scenario where the Soviet Union, neutral, is a human's too.
  ASSERT_NO_FATAL_FAILURE(screendriver::ReplaceOnce(
      log.dir().path() / "data/scenarios/Europe1939/countries.csv",
      "Soviet Union;B4281E;6C1812;FFFFFF;000000;0;2;3;10;100;0;0;", "Soviet Union;B4281E;6C1812;FFFFFF;000000;0;2;3;10;100;0;1;"));
  bool neutralNewGreyed = false, neutralNewPicked = true;
  std::wstring neutralNewHint;

  std::atomic<int> reached{0}, steps{0};
  bool convoysShot = false, resultsShot = false;
  size_t before = 0;
  int rowsAfter = -1, selectedAfter = -2;
  bool boxOverDialog = true, boxOnMap = false, boxAfterLeaving = true;
  std::string stuck;
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    const screendriver::RunAtExit closeAtEnd{screendriver::CloseEveryDialog};
    reached = p.StartDemoGame();
    if (reached != 5) return;
    if (!screendriver::WaitForTheMapInAHumanTurn())
      return;
    screendriver::InstallFrameShots();

    // C: Germany's convoys.
    if (!screendriver::PressUntil(SDLK_c, SDL_SCANCODE_C, [] { return CosConvoysDialog() != nullptr; })) {
      stuck = "C opened no convoys dialog";
      return;
    }
    {
      cGameLockGuard lock;
      before = CosGermanConvoys();
      if (before == 0 || CosListRows() != static_cast<int>(before)) {
        stuck = "the list does not show Germany's convoys";
        return;
      }
    }
    steps = 1;
    screendriver::LetFramesPass(screendriver::kSecondOfFrames / 3);
    convoysShot = screendriver::FrameShot("convoys.png");

    // New hides the dialog and marks the ports to sail from.
    // A click given again while the dialog hides would land on the map: each
    // is given time to arrive on a busy machine first.
    for (int attempt = 0; attempt < 5 && steps == 1; ++attempt) {
      if (!CosClickControl(cDialogKonwojow::kNew)) break;
      if (screendriver::WaitUnderGameLock([] { return g_Game->controller.orderMode == ORDER_CONVOY_SOURCE; }, 150))
        steps = 2;
    }
    if (steps != 2) {
      stuck = "New started no picking";
      return;
    }
    // The departure, then the destination: each a marked port clicked on the map.
    int portX = 0, portY = 0;
    for (int pick = 0; pick < 2; ++pick) {
      const int wanted = pick == 0 ? ORDER_CONVOY_DESTINATION : ORDER_NONE;
      bool done = false;
      for (int attempt = 0; attempt < 3 && !done; ++attempt) {
        int& x = portX;
        int& y = portY;
        int sx = 0, sy = 0;
        if (!CosMarkedPort(x, y)) {
          stuck = "no marked port";
          return;
        }
        CosCentreOn(x, y, sx, sy);
        screendriver::PushClick(sx, sy);
        done = screendriver::WaitUnderGameLock([&] { return g_Game->controller.orderMode == wanted; }, 150);
      }
      if (!done) {
        stuck = pick == 0 ? "the departure was not taken" : "the destination was not taken";
        return;
      }
    }
    if (!screendriver::WaitUnderGameLock([&] {
          cDialogKonwojow* d = CosConvoysDialog();
          return d && d->dialog.GetVisible() && CosGermanConvoys() == before + 1;
        }, 50)) {
      stuck = "no new convoy in a shown dialog";
      return;
    }
    {
      cGameLockGuard lock;
      rowsAfter = CosListRows();
      auto* list = static_cast<CDXUTListBox*>(
          CosConvoysDialog()->dialog.FindControlOfType(cDialogKonwojow::kList, kControlListBox));
      selectedAfter = list ? list->SelectedRow() : -2;
      // The box of the port just clicked does not stand over the dialog.
      boxOverDialog = g_Cursor.seaNode != nullptr;
    }
    steps = 3;
    if (!screendriver::PressUntil(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, [] { return ModalDialogStack.empty(); })) return;

    // The pointer over that port shows its box; the pointer leaving the
    // window takes it away.
    {
      const auto [sx, sy] = screendriver::HexOnScreen(portX, portY);
      screendriver::PushMotion(sx + 3, sy);
      boxOnMap = screendriver::WaitUnderGameLock([] { return g_Cursor.seaNode != nullptr; }, 50);
      SDL_Event leave{};
      leave.type = SDL_WINDOWEVENT;
      leave.window.event = SDL_WINDOWEVENT_LEAVE;
      SDL_PushEvent(&leave);
      boxAfterLeaving = !screendriver::WaitUnderGameLock([] { return g_Cursor.seaNode == nullptr; }, 50);
    }

    // Germany's turn ends; the Soviet Union's comes last in the impulse.
    if (!screendriver::EndTurnByKeys() || !CosWaitForTheSovietTurn()) {
      stuck = "no Soviet turn";
      return;
    }
    if (!screendriver::PressUntil(SDLK_c, SDL_SCANCODE_C, [] {
          return CosConvoysDialog() && CosConvoysDialog()->countryId == kCosSovietUnion;
        })) {
      stuck = "C opened no Soviet convoys dialog";
      return;
    }
    int newX = -1, newY = -1;
    {
      cGameLockGuard lock;
      const cDialog* d = CosConvoysDialog();
      const CDXUTControl* button = d->dialog.FindControl(cDialogKonwojow::kNew);
      newX = d->dialog.x + button->x + button->width / 2;
      newY = d->dialog.y + button->y + button->height / 2;
    }
    // The pointer on New shows its hint; a click on it starts no picking.
    screendriver::PushMotion(newX, newY);
    if (!screendriver::WaitUnderGameLock(
            [] { return g_Cursor.control == CosConvoysDialog()->dialog.FindControl(cDialogKonwojow::kNew); }, 50)) {
      stuck = "the pointer on New gave no hint";
      return;
    }
    screendriver::PushClick(newX, newY);
    screendriver::LetFramesPass(screendriver::kSecondOfFrames);
    {
      cGameLockGuard lock;
      CDXUTControl* button = CosConvoysDialog()->dialog.FindControl(cDialogKonwojow::kNew);
      neutralNewGreyed = !button->IsEnabled();
      neutralNewHint = button->Hint() ? button->Hint() : L"";
      neutralNewPicked = g_Game->controller.orderMode != ORDER_NONE || !CosConvoysDialog()->dialog.GetVisible();
    }
    if (!screendriver::PressUntil(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, [] { return ModalDialogStack.empty(); })) return;

    // Q and its question end the Soviet turn, and the end of the impulse
    // shows the convoy results.
    stuck = screendriver::EndTurnsUntilConvoyResults();
    if (!stuck.empty()) return;
    steps = 4;
    screendriver::LetFramesPass(screendriver::kSecondOfFrames / 3);
    resultsShot = screendriver::FrameShot("convoy_results.png");
    if (screendriver::PressUntil(SDLK_RETURN, SDL_SCANCODE_RETURN,
                   [] { return dynamic_cast<cDialogWynikuKonwojow*>(TopDialog.load()) == nullptr; }))
      steps = 5;
  });

  EXPECT_EQ(code, 0);
  ASSERT_EQ(reached.load(), 5);
  EXPECT_EQ(steps.load(), 5) << "1 the dialog, 2 New, 3 a new convoy, 4 the results, 5 closed; " << stuck;
  EXPECT_TRUE(convoysShot);
  EXPECT_TRUE(resultsShot);
  EXPECT_EQ(rowsAfter, static_cast<int>(before) + 1);
  EXPECT_EQ(selectedAfter, -1);
  EXPECT_FALSE(boxOverDialog);
  EXPECT_TRUE(boxOnMap);
  EXPECT_FALSE(boxAfterLeaving);
  EXPECT_TRUE(neutralNewGreyed);
  EXPECT_EQ(neutralNewHint, TextBase().GetText("convoys_new_hint_neutral"));
  EXPECT_NE(neutralNewHint, TextBase().GetText("convoys_new_hint")) << "a reason of its own";
  EXPECT_FALSE(neutralNewPicked) << "New started a pick of ports no neutral may mark";
}

}  // namespace
