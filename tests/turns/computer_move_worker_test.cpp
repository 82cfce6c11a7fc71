// A computer unit's move ordered on the worker thread and walked by the main
// thread's animation: the worker waits without the lock and goes on in state
// 9; a stop request ends its wait.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "rules/move_path.h"
#include "rules/player_controller.h"
#include "shell/log_capture.h"
#include "shell/settings.h"
#include "turn_fixture.h"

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
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (game.GetGameState() != state) {
    if (std::chrono::steady_clock::now() > end) return false;
    AnimateUnitMove();
    std::this_thread::yield();
  }
  return true;
}

}  // namespace

TEST(ComputerMoveOnWorker, TheMainThreadWalksTheMoveAndTheWorkerGoesOnInStateNine) {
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
  EXPECT_EQ(StopWorkerThread(), 0);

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

TEST(ComputerMoveOnWorker, AStopRequestEndsTheWaitForTheAnimation) {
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
  EXPECT_EQ(StopWorkerThread(), 0);
  EXPECT_EQ(moved.load(), 0) << "the order reports that it was cut short";
  EXPECT_EQ(g.game().GetGameState(), kStateComputerMove);
  EXPECT_EQ(log.Count(L"Worker stopped during the computer phase"), 1);
  EXPECT_EQ(TheGameLock().holdCount.load(), 0);
}
