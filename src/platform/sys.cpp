/*
 * Platform helpers over the standard library and SDL: a recursive lock that records its owning
 * thread and depth, a steady clock measured from static initialisation, sleeping, immediate exit,
 * live key and mouse state by virtual-key code, clipboard text passed through UTF-8, and heap
 * trimming under glibc. The lock changes its owner and depth only while its mutex is held, so
 * Unlock and DepthOfCaller can compare the stored owner with the caller's id.
 */
#include "platform/sys.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/text.h"
#include "platform/vk_map.h"
#include "platform/win32_codes.h"

namespace sys {

namespace {
// Static construction runs on the thread that starts the process.
const std::thread::id g_mainThread = std::this_thread::get_id();
}  // namespace

bool IsMainThread() { return std::this_thread::get_id() == g_mainThread; }

void RecursiveLock::Lock() {
  mutex_.lock();
  // Only the first acquisition records the owner; nested ones only deepen the count, so owner_
  // stays set until the matching last Unlock.
  if (++depth_ == 1) owner_.store(std::this_thread::get_id());
}

bool RecursiveLock::TryLock() {
  if (!mutex_.try_lock()) return false;
  if (++depth_ == 1) owner_.store(std::this_thread::get_id());
  return true;
}

bool RecursiveLock::Unlock() {
  // Checked before the mutex is touched, so a release by another thread, or one more release than
  // acquisitions, leaves the lock as it was.
  if (owner_.load() != std::this_thread::get_id() || depth_ <= 0) return false;
  if (--depth_ == 0) owner_.store(std::thread::id());
  mutex_.unlock();
  return true;
}

int RecursiveLock::DepthOfCaller() const {
  return owner_.load() == std::this_thread::get_id() ? depth_ : 0;
}

namespace {
const auto g_start = std::chrono::steady_clock::now();
}

uint32_t TickCount() {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g_start).count();
  // Truncating to 32 bits makes the count wrap after 2^32 ms, about 49.7 days.
  return static_cast<uint32_t>(ms);
}

double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - g_start).count();
}

void SleepMs(uint32_t ms) {
  if (ms == 0) std::this_thread::yield();
  else std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void FatalExit(int code) {
  // _Exit runs no atexit handlers and flushes nothing, so every C stream is flushed first.
  std::fflush(nullptr);
  std::_Exit(code);
}

bool IsKeyDown(uint32_t vk) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  // Refreshes SDL's device state so that the reads below see the latest input, without the caller
  // polling events.
  SDL_PumpEvents();
  if (vk == VK_LBUTTON || vk == VK_RBUTTON || vk == VK_MBUTTON || vk == VK_XBUTTON1 || vk == VK_XBUTTON2) {
    uint32_t b = SDL_GetMouseState(nullptr, nullptr);
    switch (vk) {
      case VK_LBUTTON: return b & SDL_BUTTON_LMASK;
      case VK_RBUTTON: return b & SDL_BUTTON_RMASK;
      case VK_MBUTTON: return b & SDL_BUTTON_MMASK;
      case VK_XBUTTON1: return b & SDL_BUTTON_X1MASK;
      default: return b & SDL_BUTTON_X2MASK;
    }
  }
  const Uint8* keys = SDL_GetKeyboardState(nullptr);
  SDL_Keymod mod = SDL_GetModState();
  switch (vk) {
    // Answered from the modifier state, so the left and the right key both count.
    case VK_SHIFT: return mod & KMOD_SHIFT;
    case VK_CONTROL: return mod & KMOD_CTRL;
    case VK_MENU: return mod & KMOD_ALT;
    default: break;
  }
  // Several scancodes may share one virtual key, so every matching entry is checked, not just the
  // first.
  for (const VkScancode& e : VkScancodeTable()) {
    if (e.vk == vk && keys[e.scancode]) return true;
  }
  return false;
}

bool IsKeyToggled(uint32_t vk) {
  SDL_Keymod mod = SDL_GetModState();
  if (vk == VK_CAPITAL) return mod & KMOD_CAPS;
  if (vk == VK_NUMLOCK) return mod & KMOD_NUM;
  return IsKeyDown(vk);
}

bool SetClipboardText(const std::wstring& t) {
  return SDL_SetClipboardText(text::WideToUtf8(t).c_str()) == 0;
}

std::wstring GetClipboardText() {
  char* s = SDL_GetClipboardText();
  // SDL allocates the returned string: a null result gives an empty string, and any other result
  // is freed once it has been converted.
  if (!s) return {};
  std::wstring w = text::Utf8ToWide(s);
  SDL_free(s);
  return w;
}

void ReturnFreeMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace sys
