#include "ui/dialog_stack.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>
#include <typeinfo>

#include "gui/dxut_dialog.h"
#include "platform/sys.h"
#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/cursor.h"
#include "shell/game_lock.h"
#include "ui/game_dialog.h"

std::vector<cDialog*> ModalDialogStack;
std::atomic<cDialog*> TopDialog{nullptr};

namespace {

// Set by pushes and closes made off the main thread; read and cleared by ApplyPendingInputReset.
std::atomic<bool> g_inputResetPending{false};
std::atomic<bool> g_seaNodeResetPending{false};
// The stand-in dialog while it is the top; owned here, never on the stack.
cDialog* g_placeholder = nullptr;

// Takes the game lock for the life of the object, without trace lines.
struct StackLock {
  StackLock() { AcquireGameLock(nullptr, 0); }
  ~StackLock() { ReleaseGameLock(nullptr, 0); }
  StackLock(const StackLock&) = delete;
  StackLock& operator=(const StackLock&) = delete;
};

void ResetInputStateNow() {
  g_Cursor.ClearLeftButton();
  ResetLayoutDrag();
  g_Cursor.SetTooltipFromControl(nullptr, false);
}

// A click that opened or closed a dialog must not reach the next receiver.
void ResetInputState() {
  if (sys::IsMainThread()) ResetInputStateNow();
  else g_inputResetPending = true;
}

void SetTopToLast() {
  cDialog* top = ModalDialogStack.empty() ? nullptr : ModalDialogStack.back();
  if (top && top->id < 0) {
    // With nothrow, a failed allocation makes top null, so TopDialog is null although the stack is
    // not empty.
    g_placeholder = new (std::nothrow) cDialog(kPlaceholderDialogId);
    top = g_placeholder;
  }
  TopDialog = top;
}

// One step of every close: returns false when there was nothing to close.
bool CloseOne() {
  cDialog* top = TopDialog;
  if (!top) return false;
  if (top == g_placeholder) g_placeholder = nullptr;
  top->Close();
  if (!ModalDialogStack.empty()) {
    cDialog* removed = ModalDialogStack.back();
    ModalDialogStack.pop_back();
    // The dialog under a stand-in is closed with it rather than left to leak.
    if (removed != top) removed->Close();
  }
  // Cleared first so that a stack emptied by this close ends with a null TopDialog.
  TopDialog = nullptr;
  if (!ModalDialogStack.empty()) {
    SetTopToLast();
    // Only a close tells the uncovered dialog it is on top again; a push never calls
    // OnReactivated.
    if (cDialog* now = TopDialog) now->OnReactivated();
  }
  return true;
}

std::wstring ClassName(const cDialog& dialog) {
  const char* mangled = typeid(dialog).name();
  int status = 0;
  // On success the demangler returns a malloc'd buffer, which free releases. On failure it gives
  // null, and the mangled name is used.
  char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::wstring name = text::WidenBytes(status == 0 && plain ? plain : mangled);
  std::free(plain);
  return name;
}

}  // namespace

void ApplyPendingInputReset() {
  // exchange reads and clears each flag in one step, so a request raised during the reset waits
  // for the next call.
  if (g_inputResetPending.exchange(false)) ResetInputStateNow();
  if (g_seaNodeResetPending.exchange(false)) g_Cursor.SetTooltipFromSeaNode(nullptr);
}

uint64_t PushDialog(cDialog* dialog, int position) {
  StackLock hold;
  ResetInputState();
  if (!dialog) return 0;
  // Example with 3 dialogs: position 0 inserts at 3 (the top), -1 at 2, and -5 gives -2, clamped
  // to 0 (the bottom). A positive position counts as 0.
  const long size = static_cast<long>(ModalDialogStack.size());
  long at = size + std::min(position, 0);
  at = std::clamp(at, 0L, size);
  ModalDialogStack.insert(ModalDialogStack.begin() + at, dialog);
  if (g_placeholder && TopDialog.load() == g_placeholder) {
    TopDialog = nullptr;
    delete g_placeholder;
    g_placeholder = nullptr;
  }
  SetTopToLast();
  if (sys::IsMainThread()) g_Cursor.SetTooltipFromSeaNode(nullptr);
  else g_seaNodeResetPending = true;
  return dialog->Serial();
}

void CloseTopDialogs(int count) {
  StackLock hold;
  ResetInputState();
  // A count of -1 never decreases, so the loop stops only when CloseOne finds nothing. A count of
  // 0 or any other negative closes nothing.
  while ((count > 0 || count == -1) && CloseOne()) {
    if (count > 0) --count;
  }
}

void CloseDialogsDownTo(int id) {
  StackLock hold;
  int depth = 0;
  bool found = false;
  // Depth counts from the top down to the first match. For example, ids [1,5,7] and id 5 give
  // depth 2, which closes 7 and then 5.
  for (auto it = ModalDialogStack.rbegin(); it != ModalDialogStack.rend() && !found; ++it) {
    ++depth;
    found = (*it)->id == id;
  }
  if (!found) return;
  ResetInputState();
  for (int i = 0; i < depth && CloseOne(); ++i) {
  }
}

cDialog* FindStackedDialogById(int id) {
  StackLock hold;
  for (cDialog* d : ModalDialogStack) {
    if (d->id == id) return d;
  }
  return nullptr;
}

bool WaitUntilDialogClosed(uint64_t serial, const char* file, int line) {
  // 0 is the serial PushDialog returns for a null dialog, so there is nothing to wait for.
  if (serial == 0) return true;
  ReportLockAcrossWait("a dialog", file, line);
  std::wstring traceLine;
  bool stacked = false;
  // The lock is held only while scanning, so the main thread can close the dialog during the
  // sleep.
  do {
    AcquireGameLock("framework", 2385);
    stacked = false;
    for (cDialog* d : ModalDialogStack) {
      if (d->Serial() != serial) continue;
      stacked = true;
      // The trace line is built on the first poll that finds the dialog. From then on it is logged
      // after every poll, outside the lock.
      if (traceLine.empty()) {
        traceLine = text::Format(L"WBC:%s:%s:%d", ClassName(*d), text::WidenBytes(file ? SourceBaseName(file) : ""), line);
      }
      break;
    }
    ReleaseGameLock("framework", 2394);
    if (!traceLine.empty()) LogLine(traceLine);
    // Cancellation is checked only while the dialog is still stacked, so a dialog already gone
    // returns true even if waits were cancelled.
    if (stacked && DialogWaitsCancelled()) return false;
    if (stacked) sys::SleepMs(100);
  } while (stacked);
  return true;
}

