// The worker thread: computer countries and impulse ends on their own
// thread, the hand-back to a human, and a stop that always joins.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "rules/pbem_registry.h"
#include "rules/player_controller.h"
#include "shell/log_capture.h"
#include "turns/turn_fixture.h"
#include "ui/game_frame.h"
#include "world/map.h"
#include "worker_stop.h"

namespace {

using turntest::LiveGameLock;
using turntest::RecordingHooks;
using turntest::Spec;
using turntest::TurnGame;
using worldtest::sCountrySpec;

// A one-shot signal between the test and the worker.
class Signal {
public:
  void Set() {
    std::lock_guard lk(m_);
    set_ = true;
    cv_.notify_all();
  }
  bool Wait(std::chrono::seconds limit = testutil::Seconds(60)) {
    std::unique_lock lk(m_);
    return cv_.wait_for(lk, limit, [&] { return set_; });
  }

private:
  std::mutex m_;
  std::condition_variable cv_;
  bool set_ = false;
};

// Every country the information bar shows, each change once, read at each
// refresh of the bar on whichever thread refreshes it: no moment between two
// of the worker's steps escapes, however the threads fall.
class BarsShown {
public:
  explicit BarsShown(RecordingHooks& hooks) {
    hooks.onRefresh = [this] {
      cGameLockGuard lock;
      const cCountry* c = g_Game ? g_Game->BarCountry() : nullptr;
      const int id = c ? c->id : 0;
      std::lock_guard lk(m_);
      if (ids_.empty() || ids_.back() != id) ids_.push_back(id);
    };
  }
  std::vector<int> Ids() {
    std::lock_guard lk(m_);
    return ids_;
  }

private:
  std::mutex m_;
  std::vector<int> ids_;
};

TEST(WorkerThread, AnAllComputerGameOfTheBundledScenarioPlaysWholeImpulsesUntilTheMonthTurns) {
  testutil::LogCapture log;
  LiveGameLock lock;
  RecordingHooks hooks;
  TurnGame g{TurnGame::FromScenario{}};
  cGame& game = g.game();
  ASSERT_EQ(game.countries.size(), 24u);
  g.AddIdleHuman();
  game.date.impulse = 1;
  game.date.month = 9;
  game.date.year = 1939;
  const int impulses = sGameDate::ImpulsesInMonth(game.rules, 9);
  // Once the month has turned the game is called over, so the worker hands
  // back and the counts below are exact.
  hooks.onDateLabel = [&] {
    if (game.date.month == 10) game.gameOver.store(true);
  };
  game.controller.country = DetermineCurrentCountry(game.countries);
  ASSERT_EQ(game.controller.country->name, L"Germany");

  StartWorkerThread();
  SwitchToComputerTurn();
  ASSERT_TRUE(g.WaitForState(kStateHumanTurn));
  EXPECT_TRUE(testutil::WorkerStops());

  EXPECT_EQ(game.date.month, 10);
  EXPECT_EQ(game.date.impulse, 1);
  EXPECT_EQ(game.turnCounter, impulses);
  EXPECT_EQ(log.Count(L"==== STARTING AI THREAD ====="), 1);
  EXPECT_EQ(log.Count(L"--=== KONIEC IMPULSU ===--"), impulses);
  EXPECT_EQ(log.Count(L"Zmieniam date"), impulses);
  EXPECT_EQ(log.Count(L"Updatuje minimape po koncu impulsu"), impulses);
  // Every impulse: Germany first, the dummy (which plays no turn) last.
  EXPECT_EQ(log.Count(L"O\u015b. Aktualne panstwo = Germany"), impulses + 1);
  EXPECT_EQ(log.Count(L"dummy_country,_ending_sequence"), impulses);
  for (int id = 1; id <= 23; ++id) EXPECT_GE(g.ai(id).turns.load(), impulses) << id;
  EXPECT_EQ(g.ai(24).turns.load(), 0) << "the dummy takes no computer turn";
  EXPECT_EQ(log.Count(L"==== AI THREAD FINISHED ====="), 1);
  EXPECT_EQ(game.controller.country->name, L"Germany") << "first of the next impulse";
}

TEST(WorkerThread, PlaysComputerCountriesThenHandsBackToTheHumanWithTheStateWrittenLast) {
  LiveGameLock lock;
  RecordingHooks hooks;
  // Axis computer (1), Allied human (2), the dummy (3).
  TurnGame g({Spec(5, 100), Spec(4, 50, true), Spec(0, -1, false, 1)});
  g.country(2).SaveMapView(10.0f, 20.0f, 1.0f);
  g.Act(1);
  StartWorkerThread();
  SwitchToComputerTurn();
  ASSERT_TRUE(g.WaitForState(kStateHumanTurn));
  EXPECT_EQ(g.ai(1).turns.load(), 1);
  EXPECT_EQ(g.game().controller.country, &g.country(2));
  EXPECT_EQ(g.game().humanViewCountry, &g.country(2));
  EXPECT_TRUE(g.country(1).finishedTurn);
  auto events = hooks.Events();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[events.size() - 2], "newturn:2@9");
  EXPECT_EQ(events.back(), "unlock@9");

  // The human ends the turn: the dummy closes the impulse without a turn of
  // its own, the computer plays the next impulse, and the human is back.
  hooks.Clear();
  EndPlayerTurn();
  ASSERT_TRUE(g.WaitForState(kStateHumanTurn));
  EXPECT_EQ(g.ai(1).turns.load(), 2);
  EXPECT_EQ(g.ai(3).turns.load(), 0);
  EXPECT_EQ(g.game().turnCounter, 1);
  EXPECT_FALSE(g.country(3).finishedTurn) << "a new impulse";
  events = hooks.Events();
  EXPECT_EQ(events.back(), "unlock@9");
  EXPECT_EQ(std::count(events.begin(), events.end(), "newturn:2@9"), 1);
  EXPECT_TRUE(testutil::WorkerStops());
}

TEST(WorkerThread, AGameOverEndsTheComputerPhaseInStateSeven) {
  LiveGameLock lock;
  RecordingHooks hooks;
  TurnGame g({Spec(5, 100), Spec(4, 50), Spec(0, -1, false, 1)});
  g.ai(2).turn = [&](cCountry&) { g.game().gameOver.store(true); };
  g.Act(1);
  StartWorkerThread();
  SwitchToComputerTurn();
  ASSERT_TRUE(g.WaitForState(kStateHumanTurn));
  EXPECT_EQ(g.ai(1).turns.load(), 1);
  EXPECT_EQ(g.ai(2).turns.load(), 1);
  EXPECT_EQ(g.game().controller.country, &g.country(3)) << "next in line when the game ended";
  EXPECT_TRUE(testutil::WorkerStops());
}

TEST(WorkerThread, TheEventsCheckRequestIsServedOnceByTheIdleWorker) {
  testutil::LogCapture log;
  LiveGameLock lock;
  TurnGame g({Spec(5, 100, true)});
  g.game().SetGameState(kStateHumanTurn);
  StartWorkerThread();
  g_EventsCheckRequested.store(true);
  WakeWorkerThread();
  while (g_EventsCheckRequested.load()) std::this_thread::yield();
  EXPECT_TRUE(testutil::WorkerStops());
  EXPECT_EQ(log.Count(L"WARNING: this game has no scripted events; no event is checked"), 1);
}

TEST(WorkerThread, StoppingDuringAComputerTurnReturnsInTimeAndLeavesTheGameIntact) {
  testutil::LogCapture log;
  LiveGameLock lock;
  TurnGame g({Spec(5, 100), Spec(4, 50, true)});
  Signal moving;
  // The computer's unit move is being animated, and nobody lowers state 10.
  g.ai(1).turn = [&](cCountry&) {
    g.game().SetGameState(kStateComputerMove);
    moving.Set();
    WaitWhileComputerMoveAnimates();
  };
  g.Act(1);
  StartWorkerThread();
  SwitchToComputerTurn();
  ASSERT_TRUE(moving.Wait());
  // Nothing ends that wait but the stop.
  EXPECT_TRUE(testutil::WorkerStops());
  EXPECT_EQ(StopWorkerThread(), 0) << "a second stop finds nothing to stop";
  EXPECT_EQ(log.Count(L"Worker stopped during the computer phase"), 1);
  EXPECT_EQ(g.game().controller.country, &g.country(1));
  EXPECT_FALSE(g.country(1).finishedTurn) << "its turn was cut short, not finished";
  EXPECT_EQ(g.game().GetGameState(), kStateComputerMove);
  EXPECT_EQ(TheGameLock().holdCount.load(), 0);

  // A new worker for the same game takes up where the old one stopped.
  g.game().SetGameState(kStateComputerPhase);
  g.ai(1).turn = nullptr;
  StartWorkerThread();
  ASSERT_TRUE(g.WaitForState(kStateHumanTurn));
  EXPECT_EQ(g.game().controller.country, &g.country(2));
}

TEST(WorkerThread, TheGameTeardownStopsTheWorker) {
  testutil::LogCapture log;
  LiveGameLock lock;
  cGame* game = new cGame();
  g_Game = game;
  game->SetGameState(kStateHumanTurn);
  StartWorkerThread();
  ASSERT_TRUE(WorkerRunFlag());
  delete game;  // the teardown of the running program
  g_Game = nullptr;
  EXPECT_FALSE(WorkerRunFlag());
  const auto lines = log.Lines();
  auto closing = std::find(lines.begin(), lines.end(), L"Closing thread");
  ASSERT_NE(closing, lines.end());
  EXPECT_EQ(*(closing - 1), L"---- Game state = 15");
}

}  // namespace

namespace {

// The hand-over at the impulse's end records this machine's player, the one
// who ended the turn before the dummy, for this game's stamp; the dummy
// itself is nobody's player.
TEST(WorkerThread, APlayByEmailImpulseIsClosedBeforeTheGameGoesToTheNextPlayerWhoseRecordHasTheStamp) {
  const struct {
    const char* what;
    bool saves;
    int32_t here;  // the player who ended the turn before the dummy; 0: none known
  } cases[] = {
      {"the save works", true, 2},
      {"the save fails", false, 2},
      {"no player known here", true, 0},
  };
  for (const auto& c : cases) {
    const bool saves = c.saves;
    SCOPED_TRACE(c.what);
    testutil::LogCapture log;
    LiveGameLock lock;
    RecordingHooks hooks;
    hooks.pbemSaveWorks = saves;
    // Axis human of player 1, Allied human of player 2, the dummy (human in
    // a play-by-e-mail game) closing the impulse.
    TurnGame g({Spec(5, 100, true), Spec(4, 50, true), Spec(0, -1, true, 1)});
    cGame& game = g.game();
    game.isPbemGame = true;
    game.pbemGameName = L"Winter";
    game.pbemGameStamp = 55;
    game.pbemPlayers = {{1, L"Anna", L"anna@example.org"}, {2, L"Bram", L"bram@example.org"}};
    game.localPbemPlayerId = c.here;
    g.country(1).pbemPlayerId = 1;
    g.country(2).pbemPlayerId = 2;
    g.country(1).finishedTurn = true;
    g.country(2).finishedTurn = true;
    g.Act(3);
    game.SetGameState(kStateTurnEnded);
    StartWorkerThread();

    // The events check of the dummy's turn is done: the frame move ends it.
    g_EndDummyTurnRequested.store(true);
    ServeTurnRequests();
    while (!g_PbemHandOverRequested.load()) std::this_thread::yield();
    EXPECT_EQ(game.GetGameState(), kStateTurnEnded);
    EXPECT_EQ(game.turnCounter, 1) << "the impulse was closed first";
    for (cCountry* c : game.countries) EXPECT_FALSE(c->finishedTurn) << c->name;
    EXPECT_EQ(game.controller.country, &g.country(3)) << "Anna's country is made current at her machine only";

    while (!WorkerIdle()) std::this_thread::yield();
    ServeTurnRequests();
    const auto events = hooks.Events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "pbemsave:Winter@3"), 1);
    if (c.here > 0) EXPECT_EQ(cPbemRepository::FindLocalPlayer(game), c.here);
    else EXPECT_FALSE(std::filesystem::exists(log.dir() / "data/pbem/repo.dat")) << "the dummy is nobody's player";
    EXPECT_EQ(log.Count(L"error:_end_of_turn_from_main_thread._no_dummy_country?"), 0);
    if (saves) {
      EXPECT_EQ(events.back(), "message@3");
      EXPECT_EQ(game.GetGameState(), kStateTurnEnded);
    } else {
      // The impulse is closed and cannot be played again: the player is told,
      // and the next country plays at this machine rather than nobody.
      EXPECT_EQ(std::count(events.begin(), events.end(), "message@3"), 1);
      EXPECT_EQ(hooks.messageTitle, TextBase().GetText("pbem_save_failed_title"));
      EXPECT_EQ(events.back(), "newturn:1@7");
      EXPECT_EQ(game.GetGameState(), kStateHumanTurn);
      EXPECT_EQ(game.controller.country, &g.country(1));
    }
    EXPECT_TRUE(testutil::WorkerStops());
  }
}

// The computer's country opens the next impulse and the worker stops at the
// other e-mail player's: his country is current for the save, yet the bar
// and the fog under the hand-over stay this machine's player's. The bar is
// read at every refresh: it never shows the other player's country, not
// even for the moment between the worker making it current and handing the
// game back.
TEST(WorkerThread, AHandOverAfterTheComputerOpensTheImpulseKeepsThisMachinesSide) {
  testutil::LogCapture log;
  LiveGameLock lock;
  RecordingHooks hooks;
  BarsShown bars(hooks);
  // A computer Axis country, Bram's Allied one, Anna's two Comintern ones
  // (the weaker, listed last, acts last: her machine closes the impulse)
  // and the dummy.
  TurnGame g({Spec(5, 100), Spec(4, 50, true), Spec(6, 40, true), Spec(0, -1, true, 1), Spec(3, 30, true)});
  cGame& game = g.game();
  game.isPbemGame = true;
  game.pbemGameName = L"Spring";
  game.pbemPlayers = {{1, L"Anna", L"anna@example.org"}, {2, L"Bram", L"bram@example.org"}};
  g.country(2).pbemPlayerId = 2;
  g.country(3).pbemPlayerId = 1;
  g.country(5).pbemPlayerId = 1;
  game.localPbemPlayerId = 1;
  for (int id : {1, 2, 3, 5}) g.country(id).finishedTurn = true;
  g.Act(4);
  game.SetGameState(kStateTurnEnded);
  StartWorkerThread();

  g_EndDummyTurnRequested.store(true);
  ServeTurnRequests();
  while (!g_PbemHandOverRequested.load()) std::this_thread::yield();
  while (!WorkerIdle()) std::this_thread::yield();
  EXPECT_EQ(game.controller.country, &g.country(2)) << "Bram's country is the saved game's next";
  EXPECT_EQ(game.BarCountry(), &g.country(5)) << "Anna's bar";
  EXPECT_NE(game.humanViewCountry, &g.country(2)) << "Bram's fog is his machine's";
  ServeTurnRequests();
  const auto events = hooks.Events();
  EXPECT_EQ(std::count(events.begin(), events.end(), "pbemsave:Spring@3"), 1);
  EXPECT_EQ(events.back(), "message@3");
  EXPECT_TRUE(testutil::WorkerStops());
  EXPECT_EQ(bars.Ids(), std::vector<int>{5}) << "from the dummy's turn to the hand-over box, Anna's last country";
}

// Anna plays two countries, one before the dummy and one after the computer's
// country that follows it. Her machine watches the dummy's turn and the
// computer's from one of them, the one she played last: the bar, the fog and
// the map's place agree, in the game that goes on from her turn and in the
// same game started from a save made in the dummy's turn.
TEST(WorkerThread, ThisMachinesPlayerWatchesTheDummyAndTheComputerFromOneOwnCountry) {
  for (const bool loaded : {false, true}) {
    SCOPED_TRACE(loaded ? "started from a save in the dummy's turn" : "going on from her turn");
    testutil::LogCapture log;
    LiveGameLock lock;
    RecordingHooks hooks;
    BarsShown bars(hooks);
    // Anna's Axis country, the Axis dummy, a computer Allied country, Anna's
    // Allied one, Bram's Comintern one.
    TurnGame g({Spec(5, 100, true), Spec(2, -1, true, 1), Spec(4, 90), Spec(1, 80, true), Spec(6, 70, true)});
    cGame& game = g.game();
    game.isPbemGame = true;
    game.pbemGameName = L"Summer";
    game.pbemGameStamp = 8;
    game.pbemPlayers = {{1, L"Anna", L"anna@example.org"}, {2, L"Bram", L"bram@example.org"}};
    g.country(1).pbemPlayerId = 1;
    g.country(4).pbemPlayerId = 1;
    g.country(5).pbemPlayerId = 2;
    game.localPbemPlayerId = 1;
    std::atomic<int> fogInComputersTurn{0};
    g.ai(3).turn = [&](cCountry&) {
      cGameLockGuard l;
      fogInComputersTurn = game.humanViewCountry ? game.humanViewCountry->id : 0;
    };
    g_EventsCheckRequested.store(false);
    if (loaded) {
      g.country(1).finishedTurn = true;
      g.Act(2);
      game.gameMode = 2;
      game.SetGameState(kStateLoaded);
      game.StartGame();
    } else {
      g.Act(1);
      game.SetGameState(kStateHumanTurn);
      EndPlayerTurn();
    }
    ASSERT_EQ(game.controller.country, &g.country(2)) << "the dummy's turn";
    EXPECT_EQ(game.humanViewCountry, &g.country(1)) << "the fog over the dummy's turn";
    StartWorkerThread();
    // The dummy's events are checked by the worker; its turn ends on the
    // main thread, and the computer's turn leads to Anna's second country.
    const auto end = std::chrono::steady_clock::now() + testutil::Seconds(60);
    while (!(game.GetGameState() == kStateHumanTurn && game.controller.country == &g.country(4)) &&
           std::chrono::steady_clock::now() < end) {
      ServeTurnRequests();
      std::this_thread::yield();
    }
    ASSERT_EQ(game.controller.country, &g.country(4));
    EXPECT_EQ(g.ai(3).turns.load(), 1);
    EXPECT_EQ(fogInComputersTurn.load(), 1) << "the fog of the computer's turn";
    EXPECT_EQ(bars.Ids(), (std::vector<int>{1, 4})) << "the bar over the dummy's and the computer's turns, then hers";
    EXPECT_EQ(game.humanViewCountry, &g.country(4));
    EXPECT_TRUE(testutil::WorkerStops());
  }
}

// The worker holds state 3 while it closes an impulse; a request it leaves
// for the main thread on the way waits until it is idle again.
TEST(WorkerThread, TheEndOfTheDummysTurnWaitsUntilTheWorkerIsIdle) {
  LiveGameLock lock;
  RecordingHooks hooks;
  TurnGame g({Spec(5, 100), Spec(4, 50, true)});
  g.country(2).finishedTurn = true;
  Signal inside, release;
  // Once only: the hook stays in place while the worker may still be inside it.
  std::atomic<bool> armed{true};
  hooks.onDateLabel = [&] {
    if (g.game().GetGameState() != kStateTurnEnded) return;  // the hand-over's own refresh
    if (!armed.exchange(false)) return;
    g_EndDummyTurnRequested.store(true);
    inside.Set();
    release.Wait();
  };
  g.Act(1);
  StartWorkerThread();
  SwitchToComputerTurn();
  ASSERT_TRUE(inside.Wait());
  ASSERT_EQ(g.game().GetGameState(), kStateTurnEnded);
  ServeTurnRequests();
  EXPECT_TRUE(g_EndDummyTurnRequested.load()) << "not served while the worker works";
  const auto during = hooks.Events();
  EXPECT_EQ(std::count(during.begin(), during.end(), "save:autosave:quiet@3"), 0) << "no turn ended beside the worker";

  release.Set();
  ASSERT_TRUE(g.WaitForState(kStateHumanTurn));
  while (!WorkerIdle()) std::this_thread::yield();
  ServeTurnRequests();
  EXPECT_FALSE(g_EndDummyTurnRequested.load());
  const auto after = hooks.Events();
  EXPECT_EQ(std::count(after.begin(), after.end(), "save:autosave:quiet@3"), 1) << "served once the worker is idle";
  EXPECT_TRUE(testutil::WorkerStops());
}

// The frame move animates the view without the game lock while the worker
// plays and hands back; the worker's view changes wait for the frame move.
// Run under ThreadSanitizer, this shows any view field both threads touch.
TEST(WorkerThread, TheFrameMoveRunsBesideTheHandBackAndServesItsViewRequests) {
  LiveGameLock lock;
  RecordingHooks hooks;
  TurnGame g({Spec(5, 100), Spec(4, 50, true)});
  cMap& map = *g.game().map;
  g_MapScale = g_MapTargetScale = 1.0f;  // no zoom under way
  // The view rests on hex (3, 1), where the computer's turn keeps centring
  // it, as a shown turn centres the view on what it does.
  map.JumpTo(249.0f, 98.0f);
  g.ai(1).turn = [&](cCountry&) {
    for (int i = 0; i < 200; ++i) map.CenterAtHex(3, 1);
  };
  g.country(2).SaveMapView(250.0f, 150.0f, 1.0f);
  g.Act(1);
  StartWorkerThread();
  SwitchToComputerTurn();
  const auto limit = std::chrono::steady_clock::now() + testutil::Seconds(60);
  while ((g.game().GetGameState() != kStateHumanTurn || map.viewX != 250.0f || map.viewY != 150.0f) &&
         std::chrono::steady_clock::now() < limit)
    OnGameFrameMove(nullptr, 0.0, 0.02f);
  EXPECT_EQ(g.game().GetGameState(), kStateHumanTurn);
  EXPECT_EQ(g.ai(1).turns.load(), 1);
  EXPECT_EQ(map.viewX, 250.0f) << "the human's own view, once the frame move served the hand-back";
  EXPECT_EQ(map.viewY, 150.0f);
  EXPECT_TRUE(testutil::WorkerStops());
}

TEST(WorkerThread, AComputerTurnThatIgnoresTheStopIsWaitedForNeverKilled) {
  testutil::LogCapture log;
  LiveGameLock lock;
  TurnGame g({Spec(5, 100), Spec(4, 50, true)});
  Signal inside, release;
  g.ai(1).turn = [&](cCountry&) {
    inside.Set();
    release.Wait();  // deaf to the run flag
  };
  g.Act(1);
  StartWorkerThread();
  SwitchToComputerTurn();
  ASSERT_TRUE(inside.Wait());
  std::atomic<int> result{-1};
  std::thread stopper([&] { result.store(StopWorkerThread()); });
  const std::wstring late = L"WARNING: the worker thread did not stop in time; waiting for it to finish";
  while (log.Count(late) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(result.load(), -1) << "still waiting for the worker";
  release.Set();
  stopper.join();
  EXPECT_EQ(result.load(), 1);
  EXPECT_EQ(g.game().controller.country, &g.country(1));
  EXPECT_EQ(TheGameLock().holdCount.load(), 0);
}

}  // namespace
