// A computer unit's move ordered on the worker thread and walked by the main
// thread's animation: the worker waits without the lock and goes on in state
// 9; a stop request ends its wait.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "rules/move_path.h"
#include "rules/player_controller.h"
#include "shell/log_capture.h"
#include "shell/settings.h"
#include "turn_fixture.h"
#include "ui/dialog_stack.h"
#include "world/map.h"
#include "worker_stop.h"

using namespace turntest;

namespace {

// The AI's move delays at 0 while a test runs.
class NoMoveDelays {
public:
  NoMoveDelays() : between_(g_DelayValues[DELAY_AI_MOVE_BETWEEN]), after_(g_DelayValues[DELAY_AI_MOVE_AFTER]) {
    g_DelayValues[DELAY_AI_MOVE_BETWEEN] = 0;
    g_DelayValues[DELAY_AI_MOVE_AFTER] = 0;
  }
  ~NoMoveDelays() {
    g_DelayValues[DELAY_AI_MOVE_BETWEEN] = between_;
    g_DelayValues[DELAY_AI_MOVE_AFTER] = after_;
  }

private:
  float between_, after_;
};

// The main thread's frames as far as moves go, until the game is in `state`.
bool AnimateUntilState(cGame& game, int state) {
  const auto end = std::chrono::steady_clock::now() + testutil::Seconds(60);
  while (game.GetGameState() != state) {
    if (std::chrono::steady_clock::now() > end) return false;
    AnimateUnitMove();
    std::this_thread::yield();
  }
  return true;
}

}  // namespace

// A computer turn that ends hands over to the human, whose turn opens with
// its banner: the banner goes with the test, not into the next one.
class ComputerMoveOnWorker : public ::testing::Test {
protected:
  void TearDown() override { CloseTopDialogs(static_cast<int>(ModalDialogStack.size())); }
};

TEST_F(ComputerMoveOnWorker, TheMainThreadWalksTheMoveAndTheWorkerGoesOnInStateNine) {
  testutil::LogCapture log;
  LiveGameLock lock;
  NoMoveDelays delays;
  TurnGame g({Spec(5, 100), Spec(4, 50, true)});
  cJednostkaLadowa* u = g.Land(1, 0, 1, 3, 3);
  u->visibility = 6;  // watched: the view follows it
  std::atomic<bool> moved{false};
  std::atomic<int> stateAfter{-1};
  g.ai(1).turn = [&](cCountry&) {
    u->ComputeMovementRange(true);
    moved = u->MoveTo(3, 0);
    stateAfter = g.game().GetGameState();
  };
  g.Act(1);
  StartWorkerThread();
  SwitchToComputerTurn();
  ASSERT_TRUE(AnimateUntilState(g.game(), kStateHumanTurn));
  EXPECT_TRUE(testutil::WorkerStops());

  EXPECT_TRUE(moved.load());
  EXPECT_EQ(stateAfter.load(), kStateComputerPhase);
  EXPECT_EQ(std::make_pair(u->x, u->y), std::make_pair(3, 0));
  EXPECT_EQ(g.hex(3, 0).unit, u);
  EXPECT_EQ(g.hex(0, 1).unit, nullptr);
  EXPECT_EQ(u->actionPoints, 0);
  EXPECT_EQ(log.Count(L"---- Game state = 10"), 1);
  EXPECT_EQ(log.Count(L"CenterAtHex"), 1);
  EXPECT_EQ(TheGameLock().holdCount.load(), 0);
}

TEST_F(ComputerMoveOnWorker, AStopRequestEndsTheWaitForTheAnimation) {
  testutil::LogCapture log;
  LiveGameLock lock;
  NoMoveDelays delays;
  TurnGame g({Spec(5, 100), Spec(4, 50, true)});
  cJednostkaLadowa* u = g.Land(1, 0, 1, 3, 3);
  u->visibility = 6;  // watched: handed to the main thread
  std::atomic<int> moved{-1};
  g.ai(1).turn = [&](cCountry&) {
    u->ComputeMovementRange(true);
    moved = u->MoveTo(3, 0) ? 1 : 0;
  };
  g.Act(1);
  StartWorkerThread();
  SwitchToComputerTurn();
  // Nobody animates: the move stays in state 10 until the stop.
  ASSERT_TRUE(g.WaitForState(kStateComputerMove));
  EXPECT_TRUE(testutil::WorkerStops());
  EXPECT_EQ(moved.load(), 0) << "the order reports that it was cut short";
  // The move ended before its first step: the unit is back where it stood.
  EXPECT_EQ(g.game().GetGameState(), kStateComputerPhase);
  EXPECT_EQ(std::make_pair(u->x, u->y), std::make_pair(0, 1));
  EXPECT_EQ(g.hex(0, 1).unit, u);
  EXPECT_EQ(g.game().controller.movePath.unit, nullptr);
  EXPECT_EQ(log.Count(L"Worker stopped during the computer phase"), 1);
  EXPECT_EQ(TheGameLock().holdCount.load(), 0);
}

namespace {

// The animation's clock moves on a second at each look, so that every frame
// of the main thread takes one step.
std::atomic<uint32_t> g_frameClock{0};
uint32_t FrameClock() { return g_frameClock += 1000; }

// The worker's walk stops after this many steps: the hook tells the test
// and holds the worker there until the stop has been asked for.
std::atomic<int> g_stepsWalked{0};
std::atomic<int> g_stopAfter{-1};
std::atomic<bool> g_atStopPoint{false};
void HoldAtStopPoint() {
  g_atStopPoint = true;
  while (WorkerRunFlag()) std::this_thread::yield();
}
void CountStep() {
  if (++g_stepsWalked == g_stopAfter.load()) HoldAtStopPoint();
}

// Every hex that points at the unit.
std::vector<std::pair<int, int>> HexesOf(TurnGame& g, const cJednostka* u) {
  std::vector<std::pair<int, int>> at;
  cMap& map = *g.game().map;
  for (int y = 0; y < map.GetHeight(); ++y) {
    for (int x = 0; x < map.GetWidth(); ++x) {
      if (map.GetHex(x, y)->unit == u) at.emplace_back(x, y);
    }
  }
  return at;
}

// The walk (0,0) -> (5,0) crosses a friend on (2,0). A stop after `k` of
// its five steps leaves the unit on the hex it reached, or on (1,0) when the
// friend holds that one; the whole walk ends on (5,0).
void StopAfterSteps(bool shown, int k) {
  SCOPED_TRACE(testing::Message() << (shown ? "shown" : "unshown") << " walk stopped after " << k << " steps");
  testutil::LogCapture log;
  LiveGameLock lock;
  NoMoveDelays delays;
  TurnGame g({Spec(5, 100), Spec(4, 50, true)}, {"......"});
  cJednostkaLadowa* u = g.Land(1, 0, 0, 5, 5);
  cJednostkaLadowa* friendUnit = g.Land(1, 2, 0, 0, 0);
  u->visibility = shown ? 6 : 0;
  g_stepsWalked = 0;
  g_stopAfter = shown || k == 5 ? -1 : k;
  g_atStopPoint = false;
  g.ai(1).turn = [&](cCountry&) {
    u->ComputeMovementRange(true);
    if (!shown && k == 0) HoldAtStopPoint();  // the stop comes before the first step
    u->MoveTo(5, 0);
  };
  g.Act(1);
  StartWorkerThread();
  SwitchToComputerTurn();
  if (shown) {
    ASSERT_TRUE(g.WaitForState(kStateComputerMove));
    for (int i = 0; i < k; ++i) AnimateUnitMove();
    if (k == 5) {
      ASSERT_TRUE(g.WaitForState(kStateHumanTurn));
    }
  } else if (k == 5) {
    ASSERT_TRUE(g.WaitForState(kStateHumanTurn));
  } else {
    const auto end = std::chrono::steady_clock::now() + testutil::Seconds(60);
    while (!g_atStopPoint.load()) {
      ASSERT_LT(std::chrono::steady_clock::now(), end);
      std::this_thread::yield();
    }
  }
  EXPECT_TRUE(testutil::WorkerStops());

  const std::pair<int, int> expected = k == 2 ? std::make_pair(1, 0) : std::make_pair(k, 0);
  EXPECT_EQ(std::make_pair(u->x, u->y), expected);
  EXPECT_EQ(HexesOf(g, u), (std::vector<std::pair<int, int>>{expected})) << "the unit stands on exactly one hex";
  EXPECT_EQ(HexesOf(g, friendUnit), (std::vector<std::pair<int, int>>{{2, 0}}));
  EXPECT_NE(g.game().GetGameState(), kStateComputerMove);
  EXPECT_EQ(g.game().controller.movePath.unit, nullptr);
  EXPECT_EQ(TheGameLock().holdCount.load(), 0);
}

}  // namespace

// A stop is taken between two steps of a computer unit's walk, never inside
// one: whether the main thread walks it or the worker does, and wherever
// the stop falls, the unit stands on one hex afterwards.
TEST_F(ComputerMoveOnWorker, AStopBetweenAnyTwoStepsOfAWalkLeavesTheUnitOnOneHex) {
  SetMoveClock(&FrameClock);
  SetMoveStepHook(&CountStep);
  for (const bool shown : {true, false}) {
    for (int k = 0; k <= 5; ++k) StopAfterSteps(shown, k);
  }
  SetMoveStepHook(nullptr);
  SetMoveClock(nullptr);
}
