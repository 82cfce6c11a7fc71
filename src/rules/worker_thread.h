// The worker thread: plays the computer countries, closes impulses and runs
// the events check on request, then hands the game back to the main thread.
// It talks to the main thread through the game state, the request flags and
// the dialog stack, and takes the game lock only for each change it makes.
#pragma once

#include <cstdint>

// Starts the one worker thread of a loaded game; 0. A running worker is left
// as it is.
int StartWorkerThread();
// Asks the worker to stop and joins it: 0 when it ended within the allowed
// time, 1 when it was late (it is still waited for, never killed). 0 when
// no worker runs.
int StopWorkerThread();
// The thread body; 0 once the run flag is cleared.
int WorkerThreadMain();
// The seed of the next worker's generator; negative (the default) seeds it
// from the tick count. Tests fix it so that a worker's draws repeat.
void SetWorkerSeed(int64_t seed);
int64_t WorkerSeed();

// False once the worker is asked to stop: long work on the worker (a
// computer turn) checks it at its loop points and returns early.
bool WorkerRunFlag();
// True on the worker thread once it has been asked to stop; false on any
// other thread, which no stop request concerns.
bool WorkerStopRequested();
// Tells an idle worker to look at the game state and requests now.
void WakeWorkerThread();
// True while no worker runs, or it waits for work and holds no request of
// the main thread's: what the worker leaves for the main thread (the end of
// the dummy's turn, a play-by-e-mail hand-over) is served only then, never
// while the worker still changes the game.
bool WorkerIdle();

// Waits on the worker while the main thread animates a computer unit's move
// (state 10), without the game lock, until the animation hands the game back
// and wakes it; one "S:" line per wait. False when the worker is being
// stopped.
bool WaitWhileComputerMoveAnimates();
// A logged wait of `ms` that ends early when the worker is asked to stop;
// false then.
bool WorkerSleep(unsigned ms, const char* file, int line);
