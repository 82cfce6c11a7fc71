// The routers between the framework's callbacks and the menus and dialogs.
#pragma once

#include "platform/win32_codes.h"

class CDXUTControl;
class Device;

// Always returns 0 and leaves noFurtherProcessing untouched, so no window message reaches the
// dialogs, menu or panels yet.
LRESULT RouteWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool* noFurtherProcessing);
// Each menu router forwards to g_CurrentMenu and does nothing while no menu is current.
void RouteGuiEventToMenu(UINT event, int controlId, CDXUTControl* control);
void RouteKeyboardToMenu(UINT key, bool keyDown, bool altDown);
void RouteMouseToMenu(bool left, bool right, bool middle, bool side1, bool side2, int wheelDelta, int x, int y);
void RouteFrameMoveToMenu(Device* device, double time, float elapsed);
void RouteGuiEventToTopDialog(UINT event, int controlId, CDXUTControl* control);
