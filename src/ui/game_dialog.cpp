/*
 * Gives every dialog a serial from an atomic counter, so dialogs built on either thread never
 * share one. The full constructor also adds a movable frame and routes the dialog's GUI events to
 * the top dialog. Tick runs the countdown and fires the timeout action once.
 */
#include "ui/game_dialog.h"

#include <atomic>

#include "ui/app_shell.h"
#include "ui/dialog_stack.h"
#include "ui/input_routing.h"

namespace {
std::atomic<uint64_t> g_nextSerial{1};
}

cDialog::cDialog(int id_, int x, int y, int width, int height, int style_, int x2, int y2, int width2,
                 int height2)
    : id(id_), style(style_), secondRect{x2, y2, width2, height2}, serial_(g_nextSerial++) {
  // An id of zero or less, or a failed add, leaves the dialog without a frame, but the callback is
  // still installed.
  if (id > 0 && SUCCEEDED(dialog.AddFrameAt(id, x, y, width, height, 0))) {
    if (CDXUTControl* frame = dialog.FindControl(id)) frame->movable = true;
  }
  dialog.SetCallback(&RouteGuiEventToTopDialog);
}

cDialog::cDialog(int id_) : id(id_), serial_(g_nextSerial++) {}

cDialog::~cDialog() = default;

void cDialog::Render(float elapsed) { dialog.Draw(elapsed); }

void cDialog::Close() {
  dialog.SetCallback(nullptr);
  TopDialog = nullptr;
  // Closed from its own handler, it lives on until the message is done.
  DeleteScreen(this);
}

void cDialog::OnGuiEvent(UINT, int, CDXUTControl*) {}
void cDialog::OnKeyboard(UINT, bool, bool) {}
void cDialog::OnMouse(bool, bool, bool, bool, bool, int, int, int) {}
void cDialog::OnReactivated() {}
void cDialog::OnTimerTick(float) {}

void cDialog::Tick(float elapsed) {
  // While paused or switched off, OnTimerTick is not called either.
  if (paused || countdown < 0.0f) return;
  countdown -= elapsed;
  OnTimerTick(elapsed);
  if (countdown > 0.0f) return;
  // The countdown is switched off before the action runs, so it fires once: 0.05 left with 0.1
  // elapsed gives -0.05, the action runs, and the countdown is then -1.
  countdown = -1.0f;
  switch (timeoutAction) {
    case 1: CloseTopDialogs(1); break;  // normally this dialog: nothing of it may be touched after
    case 2: dialog.SetVisible(false); break;
    case 3: dialog.SetVisible(true); break;
    default: break;
  }
}
