/*
 * Implements the process-wide recursive game lock with tracing. While active, each acquire and
 * release may log the caller's base file name and line, and a counter tracks holds not yet
 * released.
 */
#include "shell/game_lock.h"

#include <cassert>

#include "platform/text.h"
#include "shell/console_log.h"

GameLock& TheGameLock() {
  static GameLock* lock = new GameLock();
  return *lock;
}

void CreateGameLock() { TheGameLock().active = true; }

void DeleteGameLock() { TheGameLock().active = false; }

void AcquireGameLock(const char* file, int line) {
  GameLock& lock = TheGameLock();
  if (!lock.active) return;
  if (file) LogF(L"AC:%s:%d", text::WidenBytes(SourceBaseName(file)), line);
  lock.section.Lock();
  // Counted only after the section is taken, so the count changes only under the lock.
  ++lock.holdCount;
}

void ReleaseGameLock(const char* file, int line) {
  GameLock& lock = TheGameLock();
  if (!lock.active) return;
  if (file) LogF(L"RC:%s:%d", text::WidenBytes(SourceBaseName(file)), line);
  if (lock.holdCount < 1 || !lock.section.HeldByCaller()) {
    LogLine(L"LCS przy C<=0");
    // Leaving a lock this thread does not hold would free it under its holder.
    if (!lock.section.HeldByCaller()) return;
  }
  // Decremented before unlocking, still under the section, which mirrors the increment in
  // AcquireGameLock.
  --lock.holdCount;
  lock.section.Unlock();
}

bool GameLockHeldByCaller() { return TheGameLock().section.HeldByCaller(); }

void ReportLockAcrossWait(const char* wait, const char* file, int line) {
  GameLock& lock = TheGameLock();
  // Silent when the lock is switched off or this thread does not hold it, since only a held lock
  // can stall the wait.
  if (!lock.active || !lock.section.HeldByCaller()) return;
  LogF(L"ERROR: %s waited for at %s:%d holding the game lock", text::WidenBytes(wait ? wait : ""),
       text::WidenBytes(file ? SourceBaseName(file) : ""), line);
  assert(!"a wait entered holding the game lock");
}
