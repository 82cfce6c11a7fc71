// Whether waits for dialogs are cancelled, and the stack itself: the rules
// ask both without needing the dialogs' code.
#include <atomic>

#include "shell/dialog_stack.h"

namespace {

std::atomic<bool> g_waitsCancelled{false};

}  // namespace

std::vector<cDialog*> ModalDialogStack;

void SetDialogWaitsCancelled(bool cancelled) { g_waitsCancelled = cancelled; }
bool DialogWaitsCancelled() { return g_waitsCancelled; }
