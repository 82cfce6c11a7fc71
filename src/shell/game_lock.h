// The one lock between the main thread and the worker thread. The frame
// render holds it for a whole frame; code outside the render takes it around
// every change of the dialog stack, the current menu and the panels.
#pragma once

#include <atomic>

#include "platform/sys.h"

struct GameLock {
  sys::RecursiveLock section;
  // Set for the whole run of the entry; while clear, taking and releasing do nothing.
  std::atomic<bool> active{false};
  // Acquisitions not yet released, over both threads.
  std::atomic<int> holdCount{0};
};

// The process-wide lock (never destroyed: a thread may still hold it at exit).
GameLock& TheGameLock();

// Switches the lock on at start-up and off at the end.
void CreateGameLock();
void DeleteGameLock();

// `file` (or null for no trace line) and `line` name the caller in the log.
void AcquireGameLock(const char* file, int line);
// A release by a thread that does not hold the lock is logged and refused.
void ReleaseGameLock(const char* file, int line);

bool GameLockHeldByCaller();

// Called as a wait begins (a sleep, a wait for the main thread or for a
// dialog): a caller that holds the game lock would stall the frame render
// for the whole wait, or never see the main thread finish. Logged as an
// ERROR naming the wait and the caller; a Debug build stops there.
void ReportLockAcrossWait(const char* wait, const char* file, int line);

// The game lock held for one scope: one change of the world, the panels or
// the dialog stack. The lock is recursive, so a change may nest inside another.
// Without a file the lock writes no trace line (the worker makes many).
class cGameLockGuard {
public:
  cGameLockGuard() : cGameLockGuard(nullptr, 0) {}
  cGameLockGuard(const char* file, int line) : file_(file), line_(line) { AcquireGameLock(file_, line_); }
  ~cGameLockGuard() { ReleaseGameLock(file_, line_); }
  cGameLockGuard(const cGameLockGuard&) = delete;
  cGameLockGuard& operator=(const cGameLockGuard&) = delete;

private:
  const char* file_;
  int line_;
};
