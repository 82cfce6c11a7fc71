// The computer's turn on the worker thread with a headless main thread that
// walks shown moves and serves the view: a move nobody watches is walked on
// the worker, and a stop request ends the turn at its next loop point with
// nothing half done and no lock held.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "ai_fixture.h"
#include "files/fatal_catch.h"
#include "rules/move_path.h"
#include "rules/player_controller.h"
#include "rules/turn_order.h"
#include "rules/worker_thread.h"
#include "shell/game_lock.h"
#include "shell/log_capture.h"
#include "test_util.h"
#include "ui/dialog_stack.h"
#include "ui/game_dialog.h"
#include "world/country.h"
#include "world/map.h"
#include "worker_stop.h"

using aitest::AIGame;

namespace {

// The country's real opponent with something of the test's own first.
class PreludeAI : public cCountryAI {
public:
  explicit PreludeAI(cCountry* c) : cCountryAI(c) {}
  void PlayTurn() override {
    if (prelude) prelude(*this);
    cCountryAI::PlayTurn();
  }
  std::function<void(cCountryAI&)> prelude;
};

// Country 1 plays first; 2 to 4 follow; 5 is the human, who acts last.
class WorkerAIGame : public AIGame {
public:
  WorkerAIGame() : AIGame(12, 4, unittest::Rules({{15, "Move cost;1;2;2;3;2;3;1;99;1"}})) {
    CreateGameLock();
    for (cCountry* c : game().countries) {
      c->politicalStrength = c->id == 1 ? 100 : c->id == 5 ? 10 : 50;
      game().countryAIs.push_back(new PreludeAI(c));
    }
    g().country(5).humanControlled = true;
    game().controller.country = &g().country(1);
    game().SetGameState(kStateHumanTurn);
  }
  ~WorkerAIGame() {
    StopWorkerThread();
    DeleteGameLock();
  }
  PreludeAI& first() { return *static_cast<PreludeAI*>(game().countryAIs[0]); }

  void StartComputerPhase() {
    game().controller.showActions = true;
    StartWorkerThread();
    SwitchToComputerTurn();
  }
  // The main thread's frames as far as the computer's turn needs them, until
  // `done`; false after a minute.
  bool MainThreadUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + testutil::Seconds(60);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      {
        cGameLockGuard frame;
        AnimateUnitMove();
        game().map->ServeViewRequests();
      }
      std::this_thread::yield();
    }
    return true;
  }
};

}  // namespace

TEST(AIOnWorker, AShownMoveIsWalkedByTheMainThreadAndAnUnshownOneOnTheWorker) {
  for (const int visibility : {6, 0}) {
    SCOPED_TRACE(visibility);
    testutil::LogCapture log;
    aitest::AIDelays delays(0);
    WorkerAIGame g;
    cJednostkaLadowa* u = g.Land(1, 1, 1, 100, 1);
    u->visibility = visibility;
    g.g().hex(1, 1).controller = 1;
    g.g().hex(2, 1).controller = 2;  // the enemy's hex on the way
    std::atomic<int> stateAfter{-1};
    std::atomic<bool> moved{false};
    g.first().prelude = [&](cCountryAI&) {
      u->ComputeMovementRange(true);
      moved = u->MoveTo(2, 1);
      stateAfter = g.game().GetGameState();
    };
    g.StartComputerPhase();
    ASSERT_TRUE(g.MainThreadUntil([&] { return g.game().GetGameState() == kStateHumanTurn; }));
    EXPECT_TRUE(testutil::WorkerStops());

    EXPECT_TRUE(moved.load());
    EXPECT_EQ(stateAfter.load(), kStateComputerPhase);
    EXPECT_EQ(std::make_pair(u->x, u->y), std::make_pair(2, 1));
    EXPECT_EQ(g.g().hex(2, 1).unit, u);
    EXPECT_EQ(g.g().hex(1, 1).unit, nullptr);
    EXPECT_EQ(g.g().hex(2, 1).controller, 1) << "the hex entered changes hands either way";
    EXPECT_EQ(log.Count(L"---- Game state = 10"), visibility ? 1 : 0);
    EXPECT_EQ(log.Count(L"CenterAtHex"), visibility ? 1 : 0);
    EXPECT_EQ(log.Count(L"[AI]: Ending turn"), 4);
    EXPECT_EQ(TheGameLock().holdCount.load(), 0);
  }
}

TEST(AIOnWorker, AStopDuringAPauseEndsTheTurnAtItsNextLoopPointWithTheMoveMade) {
  testutil::LogCapture log;
  aitest::AIDelays delays(600000);  // ten minutes: only the stop ends the pause
  WorkerAIGame g;
  cCity* to = g.City(6, 1, 1);
  g.City(8, 1, 2);
  g.Link({{0, 1}});
  g.g().country(1).strategicMovementPoints = 10;
  cJednostkaLadowa* u = g.Land(1, 1, 1, 100, 3);
  g.Land(2, 8, 1);
  g.first().prelude = [&](cCountryAI& ai) { ai.PrzeniesStrategicznieJednostke(u, to, 5, 1); };
  g.StartComputerPhase();
  ASSERT_TRUE(g.MainThreadUntil([&] { return testutil::AnyLineStartsWith(log.Lines(), L"S: "); }));
  EXPECT_TRUE(testutil::WorkerStops());

  EXPECT_EQ(std::make_pair(u->x, u->y), std::make_pair(5, 1)) << "the unit is not left between two hexes";
  EXPECT_EQ(g.g().hex(5, 1).unit, u);
  EXPECT_EQ(g.g().country(1).strategicMovementPoints, 10 - g.g().country(1).rules.Int(68, 2));
  EXPECT_EQ(log.Count(L"[AI]: C1 ma wojne"), 0) << "the turn went no further";
  EXPECT_EQ(log.Count(L"[AI]: Ending turn"), 0);
  EXPECT_FALSE(g.g().country(1).finishedTurn);
  EXPECT_EQ(log.Count(L"Worker stopped during the computer phase"), 1);
  EXPECT_EQ(TheGameLock().holdCount.load(), 0);
}

TEST(AIOnWorker, AStopDuringTheWaitForAShownMoveEndsTheTurn) {
  testutil::LogCapture log;
  aitest::AIDelays delays(0);
  WorkerAIGame g;
  cJednostkaLadowa* u = g.Land(1, 1, 1, 100, 1);
  std::atomic<int> moved{-1};
  g.first().prelude = [&](cCountryAI&) {
    u->ComputeMovementRange(true);
    moved = u->MoveTo(2, 1) ? 1 : 0;
  };
  g.StartComputerPhase();
  // Nobody walks the move: it stays in state 10 until the stop.
  const auto end = std::chrono::steady_clock::now() + testutil::Seconds(60);
  while (g.game().GetGameState() != kStateComputerMove && std::chrono::steady_clock::now() < end)
    std::this_thread::yield();
  ASSERT_EQ(g.game().GetGameState(), kStateComputerMove);
  EXPECT_TRUE(testutil::WorkerStops());
  EXPECT_EQ(moved.load(), 0);
  EXPECT_EQ(log.Count(L"[AI]: C1 ma wojne"), 0);
  EXPECT_EQ(TheGameLock().holdCount.load(), 0);
}

TEST(AIOnWorker, AStopDuringTheWaitForADialogEndsTheTurn) {
  testutil::LogCapture log;
  aitest::AIDelays delays(0);
  WorkerAIGame g;
  constexpr int kBoxId = 900;
  std::atomic<int> closed{-1};
  g.first().prelude = [&](cCountryAI&) {
    // The computer's way with a result box: pushed under the lock, waited
    // for without it.
    uint64_t serial = 0;
    {
      cGameLockGuard lock;
      serial = PushDialog(new cDialog(kBoxId), 0);
    }
    closed = WaitUntilDialogClosed(serial, __FILE__, __LINE__) ? 1 : 0;
  };
  g.StartComputerPhase();
  auto boxUp = [&] {
    cGameLockGuard lock;
    return FindStackedDialogById(kBoxId) != nullptr;
  };
  ASSERT_TRUE(g.MainThreadUntil(boxUp));
  EXPECT_TRUE(testutil::WorkerStops());
  EXPECT_EQ(closed.load(), 0) << "the wait reports that it was cut short";
  EXPECT_EQ(log.Count(L"[AI]: C1 ma wojne"), 0);
  EXPECT_EQ(TheGameLock().holdCount.load(), 0);
  {
    cGameLockGuard lock;
    CloseDialogsDownTo(kBoxId);
  }
  EXPECT_TRUE(ModalDialogStack.empty());
}

TEST(AIOnWorkerDeathTest, AWaitEnteredHoldingTheGameLockIsAnError) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEBUG_DEATH(
      {
        CreateGameLock();
        cGameLockGuard lock;
        SleepOnWorker(0, __FILE__, __LINE__);
      },
      "");
}
