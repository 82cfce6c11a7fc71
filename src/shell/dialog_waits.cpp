// Whether waits for dialogs are cancelled: the worker switches it without
// needing the dialogs themselves.
#include <atomic>

#include "shell/dialog_stack.h"

namespace {

std::atomic<bool> g_waitsCancelled{false};

}  // namespace

void SetDialogWaitsCancelled(bool cancelled) { g_waitsCancelled = cancelled; }
bool DialogWaitsCancelled() { return g_waitsCancelled; }
