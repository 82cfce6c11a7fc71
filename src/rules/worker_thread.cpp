#include "rules/worker_thread.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/sys.h"
#include "platform/text.h"
#include "rules/move_path.h"
#include "rules/player_controller.h"
#include "rules/turn_order.h"
#include "shell/console_log.h"
#include "shell/dialog_waits.h"
#include "shell/game_lock.h"
#include "shell/helpers.h"
#include "shell/text_base.h"
#include "world/computer_player.h"
#include "world/country.h"
#include "world/game.h"
#include "world/game_screens.h"
#include "world/map.h"
#include "world/worker_waits.h"

namespace {

// The teardown waits this long before it calls the worker late.
constexpr auto kStopAllowance = std::chrono::milliseconds(5200);
// How long the idle worker dozes between looks when nobody wakes it.
constexpr auto kIdleLook = std::chrono::milliseconds(5);

std::atomic<bool> g_run{false};
std::atomic<int64_t> g_workerSeed{-1};
// Set while the worker serves the computer phase or a request.
std::atomic<bool> g_busy{false};
std::thread g_thread;
std::mutex g_mutex;  // guards the wake-up and finished signals
std::condition_variable g_wake;
std::condition_variable g_finishedCv;
bool g_wakeUp = false;
bool g_finished = true;

// Waits up to `d` or until woken; false once the run flag is cleared.
bool WaitForWake(std::chrono::milliseconds d) {
  std::unique_lock lk(g_mutex);
  g_wake.wait_for(lk, d, [] { return g_wakeUp || !g_run.load(); });
  g_wakeUp = false;
  return g_run.load();
}

void PlayComputerTurn(cGame& game, cCountry& country) {
  const size_t index = static_cast<size_t>(country.id) - 1;
  cComputerPlayer* ai = index < game.countryAIs.size() ? game.countryAIs[index] : nullptr;
  if (!ai) {
    LogF(L"WARNING: %s has no computer opponent; its turn ends", country.name);
    return;
  }
  ai->PlayTurn();
}

// The computer phase: computer countries act and impulses close until a
// human country is next, the game is over or the worker is stopped. False
// when it was stopped: the game is then left to the teardown.
// `handOverTo` is set to the first country of a new impulse that is another
// e-mail player's: it is left for his machine to make current.
bool RunComputerCountries(cGame& game, cCountry*& handOverTo) {
  handOverTo = nullptr;
  for (;;) {
    cCountry* acting = game.controller.country;
    // A country that has acted already (the human whose turn closed the
    // impulse) takes no second turn; neither does a missing one.
    if (acting && !acting->finishedTurn) {
      if (acting->politicalStrength != -1 && acting->isActive) {
        PlayComputerTurn(game, *acting);
      } else {
        LogLine(TextBase().GetText("dummy_country,_ending_sequence"));
      }
      if (!WaitWhileComputerMoveAnimates()) return false;
      cGameLockGuard lock;
      acting->finishedTurn = true;
    }
    if (!g_run.load()) return false;

    cCountry* next = nullptr;
    {
      cGameLockGuard lock;
      next = DetermineCurrentCountry(game.countries);
      if (next) SetActingCountry(next);
    }
    if (!next) {
      cCountry* first = nullptr;
      {
        cGameLockGuard lock;
        for (cCountry* c : game.countries) {
          if (c) c->finishedTurn = false;
        }
        first = DetermineCurrentCountry(game.countries);
        // This machine's player goes on seeing his own side until the game
        // is handed over: the next player's bar and view are his machine's.
        if (PbemImpulseEndGoesElsewhere(first)) handOverTo = first;
        else SetActingCountry(first);
      }
      game.SetGameState(kStateTurnEnded);
      game.EndImpulse(true);
      LogLine(L"Updatuje minimape po koncu impulsu");
      GameScreens().UpdateDateLabel();
      game.SetGameState(kStateComputerPhase);
      if (handOverTo && game.gameOver.load()) {
        // A finished game goes to nobody: its end is shown here.
        cGameLockGuard lock;
        SetActingCountry(handOverTo);
        handOverTo = nullptr;
      }
      if (handOverTo) return g_run.load();
    }
    if (!g_run.load()) return false;
    if (game.gameOver.load()) return true;
    cCountry* now = game.controller.country;
    if (!now || now->humanControlled) return true;
  }
}

// Gives the game back to the main thread; the state is written last, since
// writing it is what lets the main thread act.
void HandBack(cGame& game, cCountry* handOverTo) {
  LogLine(L"==== AI THREAD FINISHED =====");
  cCountry* const stoppedAt = game.controller.country;
  // The computer's countries that opened the impulse led to another e-mail
  // player's: his fog and his view are his machine's, as above.
  if (!handOverTo && stoppedAt && stoppedAt->humanControlled && !stoppedAt->IsDummy() && !game.gameOver.load() &&
      PbemImpulseEndGoesElsewhere(stoppedAt))
    handOverTo = stoppedAt;
  if (handOverTo) {
    // The game goes to another machine: this one keeps its own player's
    // view and fog, and its bar shows his country, not the next player's.
    int player = 0;
    bool fromDummy = false;
    TakePbemImpulseEndPending(player, fromDummy);
    ShowOwnCountryOverDummyTurn(game);
    game.SetGameState(kStateTurnEnded);
    RequestPbemHandOver(handOverTo->id);
    return;
  }
  LogLine(L"rekalkuluje fog of war");
  cCountry* acting = game.controller.country;
  {
    // The dummy's turn, or a game over in the computer's, keeps the view of
    // the human who had it.
    cGameLockGuard lock;
    game.humanViewCountry = ViewCountryFor(game, acting);
    if (game.humanViewCountry) game.humanViewCountry->RecalculateUnitsVisibility();
  }
  int pbemPlayer = 0;
  bool pbemFromDummy = false;
  const bool pbemPending = TakePbemImpulseEndPending(pbemPlayer, pbemFromDummy);
  const bool pbemHandOver =
      pbemPending && acting && acting->humanControlled && !acting->IsDummy() && !game.gameOver.load();
  if (acting && acting->IsDummy()) {
    ShowOwnCountryOverDummyTurn(game);
    game.CheckEvents();
  } else if (acting) {
    {
      cGameLockGuard lock;
      float x = 0, y = 0, zoom = 0;
      acting->GetSavedMapView(x, y, zoom);
      // Requests that the main thread's frame move carries out: the view
      // is that thread's alone.
      if (zoom < 0) {
        game.controller.CenterOnCurrentCountry(false);
      } else if (game.map) {
        game.map->ScrollToPoint(x, y, false);
      }
    }
    if (acting->humanControlled && !pbemHandOver) {
      AcquireGameLock(__FILE__, __LINE__);
      GameScreens().ShowNewTurnDialog(acting->id);
      ReleaseGameLock(__FILE__, __LINE__);
    }
  }
  if (pbemHandOver) {
    // Whose machine plays on is decided by the main thread, which saves.
    game.SetGameState(kStateTurnEnded);
    RequestPbemHandOver(acting->id);
    return;
  }
  {
    // The panels belong to the frame render, which holds the lock.
    cGameLockGuard lock;
    // The human's turn opens with no order: the bar's line is his own, not
    // the computer's or the last human's.
    game.controller.CancelOrder();
    GameScreens().UnlockInfoPanel();
    RestoreRememberedPanels();
  }
  game.SetGameState(kStateHumanTurn);
}

void RunComputerPhase(cGame& game) {
  LogLine(L"==== STARTING AI THREAD =====");
  cCountry* handOverTo = nullptr;
  if (!RunComputerCountries(game, handOverTo)) {
    LogLine(L"Worker stopped during the computer phase");
    return;
  }
  HandBack(game, handOverTo);
}

void MarkFinished() {
  std::lock_guard lk(g_mutex);
  g_finished = true;
  g_finishedCv.notify_all();
}

}  // namespace

bool WorkerRunFlag() { return g_run.load(); }

namespace {
thread_local bool t_onWorker = false;
}

bool WorkerStopRequested() { return t_onWorker && !g_run.load(); }

bool WorkerIdle() {
  // The request first: once the worker has taken it, it is busy already.
  if (g_EventsCheckRequested.load() || g_FireEventRequested.load() || g_WaitingEventsRequested.load())
    return !g_run.load();
  return !g_busy.load();
}

void WakeWorkerThread() {
  std::lock_guard lk(g_mutex);
  g_wakeUp = true;
  g_wake.notify_all();
}

bool WorkerSleep(unsigned ms, const char* file, int line) {
  ReportLockAcrossWait("a pause", file, line);
  LogF(L"S: %s : %d : %d ms", text::WidenBytes(file ? SourceBaseName(file) : ""), line, static_cast<int>(ms));
  std::unique_lock lk(g_mutex);
  return !g_wake.wait_for(lk, std::chrono::milliseconds(ms), [] { return !g_run.load(); });
}

bool WaitWhileComputerMoveAnimates() {
  ReportLockAcrossWait("the computer move", __FILE__, __LINE__);
  auto animating = [] { return g_Game && g_Game->GetGameState() == kStateComputerMove; };
  if (animating()) {
    LogF(L"S: %s : %d : %d ms", text::WidenBytes(SourceBaseName(__FILE__)), __LINE__, 50);
    std::unique_lock lk(g_mutex);
    // The animation wakes us as it hands the game back; the timed look only
    // covers a state changed by someone who does not.
    while (g_run.load() && animating()) {
      g_wake.wait_for(lk, std::chrono::milliseconds(50), [&] { return g_wakeUp || !g_run.load() || !animating(); });
      g_wakeUp = false;
    }
  }
  if (g_run.load()) return true;
  // Stopped: a move the main thread was walking ends between two of its
  // steps, so that the unit is left standing on a hex.
  EndComputerMoveWhereItStands();
  return false;
}

void SetWorkerSeed(int64_t seed) { g_workerSeed.store(seed); }

int64_t WorkerSeed() { return g_workerSeed.load(); }

int WorkerThreadMain() {
  t_onWorker = true;
  const int64_t seed = g_workerSeed.load();
  SeedRandom(seed >= 0 ? static_cast<uint32_t>(seed) : sys::TickCount());
  while (g_run.load()) {
    cGame* game = g_Game;
    if (!game) {
      WaitForWake(kIdleLook);
      continue;
    }
    // Busy before a request is taken, so that the main thread never sees
    // the request gone and the worker idle at once. An idle look marks
    // nothing: a request the main thread serves must not miss its frame.
    if (game->GetGameState() == kStateComputerPhase) {
      g_busy.store(true);
      RunComputerPhase(*game);
      g_busy.store(false);
    } else if (g_EventsCheckRequested.load()) {
      g_busy.store(true);
      if (g_EventsCheckRequested.exchange(false)) game->CheckEvents();
      g_busy.store(false);
    } else if (g_FireEventRequested.load()) {
      g_busy.store(true);
      if (g_FireEventRequested.exchange(false)) game->FireSelectedEvent();
      g_busy.store(false);
    } else if (g_WaitingEventsRequested.load()) {
      g_busy.store(true);
      if (g_WaitingEventsRequested.exchange(false)) game->AskWaitingEvents();
      g_busy.store(false);
    } else {
      // Nothing to do: doze until the main thread wakes us or a moment passes.
      WaitForWake(kIdleLook);
    }
  }
  MarkFinished();
  return 0;
}

int StartWorkerThread() {
  if (g_thread.joinable()) return 0;
  {
    std::lock_guard lk(g_mutex);
    g_finished = false;
    g_wakeUp = false;
  }
  SetDialogWaitsCancelled(false);
  // The units' computer moves wait through the worker's own waits.
  SetWorkerWaits(&WaitWhileComputerMoveAnimates, &WorkerSleep);
  SetComputerMoveWalk(&WalkComputerMoveHere);
  g_run.store(true);
  g_thread = std::thread([] { WorkerThreadMain(); });
  return 0;
}

int StopWorkerThread() {
  if (!g_thread.joinable()) return 0;
  if (std::this_thread::get_id() == g_thread.get_id()) {
    // A teardown on the worker itself (a fatal exit there) cannot wait for
    // its own thread; the flag is enough, as the process ends.
    g_run.store(false);
    return 1;
  }
  g_run.store(false);
  SetDialogWaitsCancelled(true);
  WakeWorkerThread();
  bool inTime = false;
  {
    std::unique_lock lk(g_mutex);
    inTime = g_finishedCv.wait_for(lk, kStopAllowance, [] { return g_finished; });
  }
  if (!inTime) LogLine(L"WARNING: the worker thread did not stop in time; waiting for it to finish");
  // Never killed: a thread cut off could hold the game lock or the log.
  g_thread.join();
  SetComputerMoveWalk(nullptr);
  // The cancel was only there to free that worker; a wait made later (the
  // next game's, or one run outside a worker) waits again.
  SetDialogWaitsCancelled(false);
  return inTime ? 0 : 1;
}
