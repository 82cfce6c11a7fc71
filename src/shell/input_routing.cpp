#include "shell/input_routing.h"

#include "shell/dialog_stack.h"
#include "shell/framework.h"
#include "ui/dialog.h"
#include "ui/menu.h"

// Window messages reach the dialogs, the menu and the panels once the GUI
// toolkit handles messages; until then nothing takes them.
LRESULT RouteWindowMessage(UINT, WPARAM, LPARAM, bool*) { return 0; }

void RouteGuiEventToMenu(UINT event, int controlId, CDXUTControl* control) {
  if (cMenu* menu = g_CurrentMenu) menu->OnGuiEvent(event, controlId, control);
}

void RouteKeyboardToMenu(UINT key, bool keyDown, bool altDown) {
  if (cMenu* menu = g_CurrentMenu) menu->OnKeyboard(key, keyDown, altDown);
}

void RouteMouseToMenu(bool left, bool right, bool middle, bool side1, bool side2, int wheelDelta, int x, int y) {
  // The cursor tracks the mouse here first once it exists.
  if (cMenu* menu = g_CurrentMenu) menu->OnMouse(left, right, middle, side1, side2, wheelDelta, x, y);
}

void RouteFrameMoveToMenu(Device* device, double time, float elapsed) {
  if (cMenu* menu = g_CurrentMenu) menu->OnFrameMove(device, time, elapsed);
}

void RouteGuiEventToTopDialog(UINT event, int controlId, CDXUTControl* control) {
  cDialog* top = TopDialog;
  if (top && top->dialog.GetVisible()) top->OnGuiEvent(event, controlId, control);
}
