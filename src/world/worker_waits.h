// The worker's waits as the units and the rules below the worker see them:
// the pause while the main thread animates a computer move, and a pause the
// player may watch. The worker installs its own when it starts.
#pragma once

using ComputerMoveWaitFn = bool (*)();
// Walks the controller's built move path to its end on the calling thread.
using ComputerMoveWalkFn = bool (*)();
using WorkerSleepFn = bool (*)(unsigned ms, const char* file, int line);

// Null restores a default. A test that installs its own puts back what the
// two getters gave before.
void SetWorkerWaits(ComputerMoveWaitFn moveWait, WorkerSleepFn sleep);
ComputerMoveWaitFn InstalledComputerMoveWait();
WorkerSleepFn InstalledWorkerSleep();

// Waits while the game state is 10 (the main thread walks the computer's
// unit); false when the worker is being stopped. Holds no lock. The default
// polls every 50 ms and ends once the worker's waits are cancelled.
bool WaitForComputerMove();
// A logged pause that ends early when the worker is being stopped; false
// then. The default is a plain traced sleep.
bool SleepOnWorker(unsigned ms, const char* file, int line);

// The walk of a computer move nobody watches. The turn engine installs its
// own; without one (null) the move is handed to the main thread in state 10
// and waited for, as a shown one.
void SetComputerMoveWalk(ComputerMoveWalkFn walk);
ComputerMoveWalkFn InstalledComputerMoveWalk();
