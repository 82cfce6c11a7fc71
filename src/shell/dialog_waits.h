// Whether the worker's waits for dialogs are cancelled: the worker cancels
// them while it is being stopped, without needing the dialogs' code.
#pragma once

// Cancelled waits return at once (the worker is being stopped); a new worker
// switches waiting on again.
void SetDialogWaitsCancelled(bool cancelled);
bool DialogWaitsCancelled();
