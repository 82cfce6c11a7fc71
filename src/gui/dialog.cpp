#include "gui/dialog.h"

sLayoutDrag g_LayoutDrag;

void ResetLayoutDrag() { g_LayoutDrag = sLayoutDrag{}; }

// Nothing to draw until the toolkit brings its controls.
void CDXUTDialog::Draw(float /*elapsedSeconds*/) {}
