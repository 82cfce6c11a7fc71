// An event's condition decided on a second thread, as the events check does
// it, while the main thread renders frames: the queries read the game without
// the lock, and the developer's box reaches the player through the dialog
// stack and is waited for without the lock (ThreadSanitizer runs this too).
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "events/event_records.h"
#include "gui/gui_fixture.h"
#include "platform/sys.h"
#include "platform/win32_codes.h"
#include "real_screens.h"
#include "shell/dialog_waits.h"
#include "shell/game_lock.h"
#include "shell/gui_layout.h"
#include "shell/text_base.h"
#include "ui/app_shell.h"
#include "ui/dialog_stack.h"
#include "ui/game_frame.h"
#include "ui/game_screens_ui.h"
#include "ui/generic_dialogs.h"
#include "ui/input_routing.h"
#include "units/land_unit.h"
#include "world/game.h"
#include "world/game_fixture.h"

namespace {

sEventOperand WorkerCondQuery(const std::wstring& method, std::initializer_list<double> params) {
  sEventOperand o;
  o.line = 3;
  o.method = method;
  int i = 0;
  for (double p : params) o.param[i++] = p;
  return o;
}

// The right side carries no method, only constValue; the operator is passed as its text, such as
// "equals", and each part gets its own line number.
sEventExpression WorkerCondCompare(sEventOperand l, const wchar_t* op, double r) {
  sEventExpression e;
  e.left = std::move(l);
  e.right.line = 4;
  e.right.constValue = r;
  e.operatorLine = 5;
  e.operatorText = op;
  return e;
}

class EventConditionWorker : public guitest::GuiTest {
protected:
  // The game enters the human's turn and the frame clock is reset before any frame runs, so the
  // frames here start from now_.
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(UseRealScreens());
    game_.game().SetGameState(kStateHumanTurn);
    ResetGameFrameClock();
  }
  void TearDown() override {
    // Every stacked dialog is closed first (-1), so DeletePendingScreens can free them before the
    // game lock and the GUI are torn down.
    CloseTopDialogs(-1);
    DeletePendingScreens();
    DeleteGameLock();
    GuiTest::TearDown();
  }

  worldtest::TestGame game_{{{1, 0, true}, {2}, {0}}, {"...", "..."}};
  // The clock handed to the frames; the loop advances it by 0.01 each pass, matching the 0.01
  // frame length.
  double now_ = 10.0;
};

TEST_F(EventConditionWorker, TheTreeIsDecidedOnTheWorkerWhileFramesDrawAndTheBoxIsClosedByThePlayer) {
  cGame& g = game_.game();
  // Each value below is set so that its comparison in the tree holds; the test expects Evaluate to
  // return true in every round.
  g.countries[0]->productionPoints = 40.0;
  g.flags[3] = 2;
  g.relations.SetWar(1, 2, true);
  g.relations.SetWar(2, 1, true);
  game_.hex(1, 1).controller = 1;
  // The unit is placed both by its own x and y and by the hex's pointer; unit.get() is taken
  // before the move into landUnits, which then owns it.
  auto unit = std::make_unique<cJednostkaLadowa>();
  unit->country = 2;
  unit->SetType(UNIT_INFANTRY_DIVISION);
  unit->x = 1;
  unit->y = 1;
  game_.hex(1, 1).unit = unit.get();
  g.landUnits.push_back(std::move(unit));

  sEventCondition tree;
  // kAll needs every expression to hold; the nested kAny below needs only one of its two.
  tree.combine = sEventCondition::kAll;
  tree.expressions = {
      WorkerCondCompare(WorkerCondQuery(L"Country.GetProductionPoints", {1}), L"greaterOrEqual", 40),
      WorkerCondCompare(WorkerCondQuery(L"Country.HasWarWithCountry", {1, 2}), L"equals", 1),
      WorkerCondCompare(WorkerCondQuery(L"Hex.OccupiedAndControlledByAlliance", {1, 1, 1}), L"equals", 1),
      WorkerCondCompare(WorkerCondQuery(L"Country.GetUnitCount", {1, 0}), L"equals", 1),
      WorkerCondCompare(WorkerCondQuery(L"Flag.GetValue", {3}), L"equals", 2),
      WorkerCondCompare(WorkerCondQuery(L"Country.WyswietlZajebisteOkienko", {1}), L"equals", 666),
  };
  sEventCondition any;
  any.combine = sEventCondition::kAny;
  any.expressions = {WorkerCondCompare(WorkerCondQuery(L"Hex.Occupied", {0, 0}), L"equals", 1),
                     WorkerCondCompare(WorkerCondQuery(L"Country.IsAIControlled", {2}), L"equals", 1)};
  tree.subConditions = {any};

  // Each round shows the box once, so the player's closes must also reach kRounds.
  constexpr int kRounds = 3;
  std::atomic<int> held{0};
  std::atomic<bool> done{false};
  // Only the worker reads tree; held and done are atomics because the main thread reads them while
  // the worker writes.
  std::thread worker([&] {
    for (int i = 0; i < kRounds; ++i) held += tree.Evaluate() ? 1 : 0;
    done = true;
  });
  int closed = 0;
  // The loop ends when the worker finishes or after 5000 frames, so a stuck worker cannot hang the
  // run.
  for (int frames = 0; !done && frames < 5000; ++frames) {
    RenderFrame(&device_, now_, 0.01f);
    rec_.Clear();
    {
      cGameLockGuard lock;
      // Only a text box is answered; any other top dialog, or none, is left alone for this frame.
      auto* box = dynamic_cast<cDialogTekstowy*>(TopDialog.load());
      if (box) {
        // The player reads the box and closes it with Enter.
        OnGameKeyboard(VK_RETURN, true, false);
        OnGameKeyboard(VK_RETURN, false, false);
        ++closed;
      }
    }
    now_ += 0.01;
    // The frame moves on after the lock's scope has closed, and closed dialogs are freed before
    // the short sleep lets the worker run.
    OnGameFrameMove(nullptr, now_, 0.01f);
    DeletePendingScreens();
    sys::SleepMs(2);
  }
  // Cancelling the dialog waits releases a worker still waiting if the frame limit was hit, so
  // join returns; they are re-enabled for later tests.
  SetDialogWaitsCancelled(true);
  worker.join();
  SetDialogWaitsCancelled(false);
  EXPECT_EQ(held.load(), kRounds);
  EXPECT_EQ(closed, kRounds);
  EXPECT_TRUE(ModalDialogStack.empty());
}

}  // namespace
