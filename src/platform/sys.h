// Threads, time, the keyboard and mouse state, the clipboard and the fatal exit.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace sys {

// A recursive lock that knows who holds it and how deeply. A release by a
// thread that does not hold it is refused (returns false) instead of
// corrupting the lock.
class RecursiveLock {
public:
  void Lock();
  bool TryLock();
  bool Unlock();
  // Depth of the calling thread's hold (0 when it does not hold the lock).
  int DepthOfCaller() const;
  bool HeldByCaller() const { return DepthOfCaller() > 0; }

private:
  std::recursive_mutex mutex_;
  std::atomic<std::thread::id> owner_{};
  int depth_ = 0;  // touched only by the owner
};

// True on the thread that started the process (the one SDL runs on).
bool IsMainThread();

// Milliseconds since the program started (wraps like a 32-bit tick count).
uint32_t TickCount();
// Seconds on a steady clock, for frame timing.
double Seconds();
void SleepMs(uint32_t ms);  // 0 only yields

// Logs nothing itself: the caller logs first. Ends the process at once with
// `code` from any thread; nothing further runs.
[[noreturn]] void FatalExit(int code);

// Hands the heap's free pages back to the system. A game torn down frees
// some hundred megabytes in pieces the C allocator would otherwise keep, so
// a run of several games would grow with each one.
void ReturnFreeMemory();

// Keyboard and mouse state by virtual-key code, read from the live device
// state without taking events off the queue.
bool IsKeyDown(uint32_t vk);
// Toggle state for the lock keys, down state for the rest.
bool IsKeyToggled(uint32_t vk);

bool SetClipboardText(const std::wstring& text);
std::wstring GetClipboardText();

}  // namespace sys
