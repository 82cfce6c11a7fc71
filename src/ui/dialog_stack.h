// The stack of open in-game dialogs: the last one is drawn last and gets
// input first, and TopDialog points to it. The operations take the game lock
// themselves, since the worker thread pushes while the main thread closes.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "shell/dialog_waits.h"

class cDialog;

// Bottom first. Dialogs left on it at exit are not deleted.
extern std::vector<cDialog*> ModalDialogStack;
// Normally the last element; a stand-in dialog with id 675 (not on the stack)
// when the last element has a negative id; null when the stack is empty.
extern std::atomic<cDialog*> TopDialog;

// Id of the stand-in that takes the top for a dialog with a negative id.
constexpr int kPlaceholderDialogId = 675;

// Position counts from the top: 0 on top, -1 just below it; past the bottom
// means the bottom. A null dialog only resets the input state. Returns the
// dialog's serial (0 for none), the handle a waiter keeps: unlike the
// address, no later dialog can take it over.
uint64_t PushDialog(cDialog* dialog, int position = 0);
// Closes `count` dialogs from the top; -1 closes all.
void CloseTopDialogs(int count);
// Closes from the top down to and including the topmost dialog with the id;
// nothing at all when no stacked dialog has it.
void CloseDialogsDownTo(int id);
// The stacked dialog with the id nearest the bottom, or null.
cDialog* FindStackedDialogById(int id);

// For the worker thread: returns true once the dialog with that serial has
// left the stack, or false when waits were cancelled first. Never holds the
// lock while sleeping.
bool WaitUntilDialogClosed(uint64_t serial, const char* file, int line);
// The input reset that opening or closing a dialog asks for touches the
// cursor, which belongs to the main thread: asked for on the worker it is
// kept until the main thread applies it here (each frame and mouse event).
void ApplyPendingInputReset();
