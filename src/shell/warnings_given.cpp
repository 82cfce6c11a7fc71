/*
 * Two sets guarded by one mutex record what has been logged: WarnOnce keys on the text,
 * WarnOnceFor on the cause, and ForgetWarningsGiven empties both.
 */
#include "shell/warnings_given.h"

#include <mutex>
#include <set>

#include "shell/console_log.h"

namespace {
// Both threads warn.
std::mutex g_mutex;
std::set<std::wstring> g_texts;
std::set<std::string> g_causes;
}  // namespace

void WarnOnce(const std::wstring& text) {
  {
    std::lock_guard lock(g_mutex);
    if (!g_texts.insert(text).second) return;
  }
  // The log line is written outside the lock, after the insert has decided that this is the first
  // time.
  LogLine(L"WARNING: " + text);
}

void WarnOnceFor(const std::string& cause, const std::wstring& text) {
  {
    std::lock_guard lock(g_mutex);
    if (!g_causes.insert(cause).second) return;
  }
  LogLine(L"WARNING: " + text);
}

void ForgetWarningsGiven() {
  std::lock_guard lock(g_mutex);
  g_texts.clear();
  g_causes.clear();
}
