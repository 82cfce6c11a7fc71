/*
 * Keeps one atomic flag, so the worker can set it and the dialog waits can read it from other
 * threads without a lock.
 */
#include "shell/dialog_waits.h"

#include <atomic>

namespace {

std::atomic<bool> g_waitsCancelled{false};

}  // namespace

void SetDialogWaitsCancelled(bool cancelled) { g_waitsCancelled = cancelled; }
bool DialogWaitsCancelled() { return g_waitsCancelled; }
