/*
 * Tests the modal dialog stack and the game lock that guards it, using process-wide state:
 * ModalDialogStack, TopDialog, g_LayoutDrag, g_Cursor and the lock. Each test pushes RecDialog
 * objects, which record their deletion and reactivation in g_events, and then checks the stack
 * contents and the order of those events. The fixture creates the lock before each test. Its
 * teardown closes every dialog and checks that both the stack and TopDialog are empty, so no test
 * sees another test's dialogs. Worker threads push under the lock and wait on a dialog's serial;
 * the main thread closes the dialog or cancels the wait.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "gui/dxut_dialog.h"
#include "platform/sys.h"
#include "shell/cursor.h"
#include "shell/game_lock.h"
#include "shell/log_capture.h"
#include "ui/dialog_stack.h"
#include "ui/game_dialog.h"

namespace {

// Entries appear in call order, so a test can assert the exact sequence of deletions and
// reactivations across the whole stack.
std::vector<std::string> g_events;

// Each instance is owned by the stack once pushed; its destructor runs when the stack closes it.
class RecDialog : public cDialog {
public:
  RecDialog(int id, std::string name) : cDialog(id), name_(std::move(name)) {}
  ~RecDialog() override { g_events.push_back("deleted " + name_); }
  void OnReactivated() override { g_events.push_back("reactivated " + name_); }

private:
  std::string name_;
};

// Returns a copy, so a snapshot taken before a call can be compared with the stack after it.
std::vector<cDialog*> Stack() { return ModalDialogStack; }

class DialogStack : public ::testing::Test {
protected:
  void SetUp() override {
    CreateGameLock();
    g_events.clear();
  }
  void TearDown() override {
    // Cleared before closing because one test cancels waits; a later test's wait must not start
    // out cancelled.
    SetDialogWaitsCancelled(false);
    CloseTopDialogs(-1);
    EXPECT_TRUE(ModalDialogStack.empty());
    EXPECT_EQ(TopDialog.load(), nullptr);
    DeleteGameLock();
    // StartDrag leaves a drag set, and the next test must not inherit it.
    g_LayoutDrag = {};
  }
  // Position 0 is the top; negative positions count down from it.
  RecDialog* Push(int id, const std::string& name, int position = 0) {
    auto* d = new RecDialog(id, name);
    PushDialog(d, position);
    return d;
  }
  testutil::LogCapture log_;
};

// Sets a drag in progress so a test can see whether a call reset the input state, which clears
// dragging.
void StartDrag() { g_LayoutDrag = {true, 5, 6}; }

TEST_F(DialogStack, ClosingNothingOnlyResetsTheInputState) {
  struct Case {
    int dialogs;
    int count;
  };
  // The three cases are: two dialogs with a count of 0, and an empty stack with a count of 1 or
  // -1. Each call closes nothing and leaves the stack unchanged, yet still clears the drag.
  for (Case c : {Case{2, 0}, Case{0, 1}, Case{0, -1}}) {
    for (int i = 0; i < c.dialogs; ++i) Push(i, "d" + std::to_string(i));
    auto before = Stack();
    StartDrag();
    CloseTopDialogs(c.count);
    EXPECT_FALSE(g_LayoutDrag.dragging);
    EXPECT_EQ(Stack(), before);
    CloseTopDialogs(-1);
  }
}

// Each close deletes the top and then reactivates the dialog now on top, so b is reactivated
// before it is itself deleted.
TEST_F(DialogStack, CloseAllReactivatesEachNewTopInTurn) {
  Push(1, "a");
  Push(2, "b");
  Push(3, "c");
  CloseTopDialogs(-1);
  EXPECT_EQ(g_events, (std::vector<std::string>{"deleted c", "reactivated b", "deleted b", "reactivated a",
                                                "deleted a"}));
  EXPECT_EQ(TopDialog.load(), nullptr);
}

// The trace runs [a,b]; c at -1 goes one below the top, giving [a,c,b]; d at -10 is past the
// bottom and lands there, giving [d,a,c,b]. A null push adds nothing but still clears the drag.
TEST_F(DialogStack, PushPositionsCountFromTheTop) {
  RecDialog* a = Push(1, "a");
  RecDialog* b = Push(2, "b");
  RecDialog* c = Push(3, "c", -1);
  RecDialog* d = Push(4, "d", -10);
  EXPECT_EQ(Stack(), (std::vector<cDialog*>{d, a, c, b}));
  EXPECT_EQ(TopDialog.load(), b);

  StartDrag();
  PushDialog(nullptr, 0);
  EXPECT_FALSE(g_LayoutDrag.dragging);
  EXPECT_EQ(Stack().size(), 4u);
  EXPECT_EQ(TopDialog.load(), b);
}

// FindStackedDialogById returns the lowest match, which is a. CloseDialogsDownTo searches from the
// top, stops at c and closes c as well.
TEST_F(DialogStack, DuplicateIdsCloseDownToTheUpperAndFindTheLower) {
  RecDialog* a = Push(10, "a");
  RecDialog* b = Push(20, "b");
  Push(10, "c");
  Push(30, "d");
  EXPECT_EQ(FindStackedDialogById(10), a);
  EXPECT_EQ(FindStackedDialogById(99), nullptr);

  StartDrag();
  CloseDialogsDownTo(99);
  EXPECT_TRUE(g_LayoutDrag.dragging) << "an absent id changes nothing, not even the input state";
  EXPECT_EQ(Stack().size(), 4u);

  CloseDialogsDownTo(10);
  EXPECT_FALSE(g_LayoutDrag.dragging);
  EXPECT_EQ(g_events, (std::vector<std::string>{"deleted d", "reactivated c", "deleted c", "reactivated b"}));
  EXPECT_EQ(Stack(), (std::vector<cDialog*>{a, b}));
  EXPECT_EQ(TopDialog.load(), b);
}

// Closing c exposes n, whose id is negative. n is not reactivated; a placeholder becomes TopDialog
// without entering the stack vector.
TEST_F(DialogStack, NegativeIdTopIsStoodInForAndClosedWithTheStandIn) {
  RecDialog* a = Push(1, "a");
  RecDialog* n = Push(-5, "n");
  Push(2, "c");
  CloseTopDialogs(1);
  cDialog* top = TopDialog;
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->id, kPlaceholderDialogId);
  EXPECT_EQ(Stack(), (std::vector<cDialog*>{a, n}));
  EXPECT_EQ(g_events, (std::vector<std::string>{"deleted c"})) << "the negative-id dialog is not reactivated";

  // The next close takes the stand-in and the dialog under it.
  CloseTopDialogs(1);
  EXPECT_EQ(g_events, (std::vector<std::string>{"deleted c", "deleted n", "reactivated a"}));
  EXPECT_EQ(Stack(), (std::vector<cDialog*>{a}));
  EXPECT_EQ(TopDialog.load(), a);

  // A push over a stand-in frees it (the leak checker sees it otherwise).
  Push(-6, "m");
  EXPECT_EQ(TopDialog.load()->id, kPlaceholderDialogId);
  RecDialog* e = Push(3, "e");
  EXPECT_EQ(TopDialog.load(), e);
}

// Each tick subtracts 0.25. At 0.0 the countdown runs out and action 1 closes the dialog, while at
// 0.5 it is still 0.25 above zero. At 0.1 it also runs out, but action 2 hides the dialog instead
// of closing it.
TEST_F(DialogStack, CountdownActions) {
  struct Case {
    bool paused;
    float countdown;
    int action;
    bool closed;
    bool visible;
  };
  const Case cases[] = {
      {false, 0.0f, 1, true, true},   // runs out at the next frame: closes the top dialog
      {false, 0.5f, 1, false, true},  // not yet
      {false, -1.0f, 1, false, true}, // off
      {true, 0.0f, 1, false, true},   // paused
      {false, 0.1f, 2, false, false}, // hides
  };
  for (const Case& c : cases) {
    RecDialog* d = Push(1, "t");
    d->paused = c.paused;
    d->countdown = c.countdown;
    d->timeoutAction = c.action;
    d->Tick(0.25f);
    EXPECT_EQ(ModalDialogStack.empty(), c.closed) << c.countdown;
    if (!c.closed) {
      EXPECT_EQ(d->dialog.GetVisible(), c.visible) << c.countdown;
      CloseTopDialogs(-1);
    }
  }
}

// The lock is reentrant per thread and counts holds. Only calls with a non-null tag write a trace
// line. A release with nothing held writes the same refusal line as a release by another thread,
// and holdCount stays at 0.
TEST_F(DialogStack, LockTracesReentersAndRefusesAReleaseByANonHolder) {
  GameLock& lock = TheGameLock();
  AcquireGameLock("theads", 12);
  AcquireGameLock(nullptr, 0);
  EXPECT_EQ(lock.holdCount, 2);

  // Another thread's release is logged and leaves the lock with its holder.
  bool otherGotIt = true;
  std::thread([&] {
    ReleaseGameLock(nullptr, 0);
    otherGotIt = lock.section.TryLock();
    if (otherGotIt) lock.section.Unlock();
  }).join();
  EXPECT_FALSE(otherGotIt);
  EXPECT_TRUE(GameLockHeldByCaller());
  EXPECT_EQ(lock.holdCount, 2);

  ReleaseGameLock(nullptr, 0);
  ReleaseGameLock("theads", 15);
  EXPECT_FALSE(GameLockHeldByCaller());
  ReleaseGameLock(nullptr, 0);
  EXPECT_EQ(lock.holdCount, 0);

  // A source path names only its file.
  AcquireGameLock("/home/builder/corvanel/src/world/game.cpp", 175);
  ReleaseGameLock("C:\\build\\game.cpp", 180);

  // Switched off, both do nothing at all.
  DeleteGameLock();
  AcquireGameLock("off", 1);
  EXPECT_FALSE(GameLockHeldByCaller());
  ReleaseGameLock("off", 2);
  CreateGameLock();

  EXPECT_EQ(log_.Lines(), (std::vector<std::wstring>{L"AC:theads:12", L"LCS przy C<=0", L"RC:theads:15",
                                                      L"LCS przy C<=0", L"AC:game.cpp:175", L"RC:game.cpp:180"}));
}

// The worker's pattern: build and push under the lock, then wait outside it.
class WorkerWait {
public:
  // The constructor polls until the worker's dialog is on the stack, so the test acts only once
  // the push is done.
  explicit WorkerWait(int id) {
    thread_ = std::thread([this, id] {
      AcquireGameLock("theads", 100);
      const uint64_t serial = PushDialog(new RecDialog(id, "wait"), 0);
      ReleaseGameLock("theads", 102);
      // 1 means the wait saw the dialog close; 0 means it returned without the dialog closing.
      result_ = WaitUntilDialogClosed(serial, "theads", 103) ? 1 : 0;
    });
    // Until the worker's dialog is up; no timing is asserted.
    while (!FindStackedDialogById(id)) sys::SleepMs(5);
  }
  int Join() {
    thread_.join();
    return result_;
  }

private:
  std::thread thread_;
  // Atomic because the worker thread writes it; -1 remains until the worker finishes.
  std::atomic<int> result_{-1};
};

TEST_F(DialogStack, WaitReturnsWhenTheMainThreadClosesTheDialog) {
  WorkerWait worker(42);
  // Gives the worker time to block in its wait; no timing is asserted.
  sys::SleepMs(150);
  CloseDialogsDownTo(42);
  EXPECT_EQ(worker.Join(), 1);
  EXPECT_TRUE(ModalDialogStack.empty());

  auto lines = log_.Lines();
  EXPECT_GE(log_.Count(L"AC:framework:2385"), 1);
  EXPECT_GE(log_.Count(L"RC:framework:2394"), 1);
  bool traced = false;
  for (const auto& l : lines) {
    if (l.starts_with(L"WBC:") && l.find(L"RecDialog") != std::wstring::npos && l.ends_with(L":theads:103")) {
      traced = true;
    }
  }
  EXPECT_TRUE(traced);
}

TEST_F(DialogStack, CancelledWaitReturnsWithTheDialogStillOpen) {
  WorkerWait worker(43);
  SetDialogWaitsCancelled(true);
  // The cancelled wait returns false. The dialog stays until teardown closes it.
  EXPECT_EQ(worker.Join(), 0);
  EXPECT_NE(FindStackedDialogById(43), nullptr);
}

// The serial returned by the push is the dialog's Serial(); a null push returns serial 0.
TEST_F(DialogStack, WaitForADialogAlreadyClosedReturnsAtOnceEvenWhenItsAddressIsReused) {
  auto* gone = new RecDialog(7, "gone");
  const uint64_t serial = PushDialog(gone, 0);
  EXPECT_EQ(serial, gone->Serial());
  CloseTopDialogs(1);
  // A new dialog may be built where the closed one was; the wait is for the serial.
  Push(7, "new");
  EXPECT_TRUE(WaitUntilDialogClosed(serial, "theads", 1));
  EXPECT_EQ(PushDialog(nullptr, 0), 0u);
}

// A push from a worker thread leaves the cursor as it is. The reset waits until
// ApplyPendingInputReset runs on the main thread.
TEST_F(DialogStack, WorkerPushLeavesTheCursorToTheMainThread) {
  g_Cursor.Init(20, 20, 0, 0, 500, nullptr);
  g_Cursor.TrackMouse(true, false, 10, 10);
  std::thread worker([] { PushDialog(new RecDialog(9, "worker"), 0); });
  worker.join();
  EXPECT_TRUE(g_Cursor.leftDown) << "the worker wrote the cursor";
  ApplyPendingInputReset();
  EXPECT_FALSE(g_Cursor.leftDown);
}

}  // namespace
