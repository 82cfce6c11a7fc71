/*
 * Keeps the wait, sleep and walk hooks as atomic function pointers and sends each worker wait
 * through its hook, or through a built-in default when the hook is null. The default move wait
 * polls every 50 ms while g_Game exists and is in kStateComputerMove. Both defaults call
 * ReportLockAcrossWait first and return false once dialog waits are cancelled.
 */
#include "world/worker_waits.h"

#include <atomic>

#include "shell/console_log.h"
#include "shell/dialog_waits.h"
#include "shell/game_lock.h"
#include "world/game.h"

namespace {

std::atomic<ComputerMoveWaitFn> g_moveWait{nullptr};
std::atomic<WorkerSleepFn> g_sleep{nullptr};
std::atomic<ComputerMoveWalkFn> g_walk{nullptr};

bool DefaultMoveWait() {
  ReportLockAcrossWait("the computer move", __FILE__, __LINE__);
  while (g_Game && g_Game->GetGameState() == kStateComputerMove) {
    if (DialogWaitsCancelled()) return false;
    TracedSleep(50, __FILE__, __LINE__);
  }
  // Checked again after the loop, so a cancel that lands during the last sleep still yields false.
  return !DialogWaitsCancelled();
}

}  // namespace

void SetWorkerWaits(ComputerMoveWaitFn moveWait, WorkerSleepFn sleep) {
  g_moveWait.store(moveWait);
  g_sleep.store(sleep);
}

ComputerMoveWaitFn InstalledComputerMoveWait() { return g_moveWait.load(); }
WorkerSleepFn InstalledWorkerSleep() { return g_sleep.load(); }

void SetComputerMoveWalk(ComputerMoveWalkFn walk) { g_walk.store(walk); }
ComputerMoveWalkFn InstalledComputerMoveWalk() { return g_walk.load(); }

bool WaitForComputerMove() {
  const ComputerMoveWaitFn wait = g_moveWait.load();
  return wait ? wait() : DefaultMoveWait();
}

bool SleepOnWorker(unsigned ms, const char* file, int line) {
  if (const WorkerSleepFn sleep = g_sleep.load()) return sleep(ms, file, line);
  ReportLockAcrossWait("a pause", file, line);
  TracedSleep(ms, file, line);
  return !DialogWaitsCancelled();
}
