/*
 * Supplies the default screens: a static instance is in force until SetControllerScreens installs
 * another, and a null install falls back to it. The defaults read dialog state from the shared
 * modal dialog stack, the Shift key from the platform and hover state from the global cursor. Each
 * dialog they cannot show is replaced by a warning in the console log.
 */
#include "rules/controller_screens.h"

#include "platform/sys.h"
#include "platform/win32_codes.h"
#include "shell/console_log.h"
#include "shell/cursor.h"
#include "shell/dialog_stack.h"

namespace {
cControllerScreens g_defaultScreens;
cControllerScreens* g_screens = &g_defaultScreens;
}  // namespace

cControllerScreens& ControllerScreens() { return *g_screens; }
// Mapping null back to the defaults is what lets ControllerScreens dereference g_screens without a
// check.
void SetControllerScreens(cControllerScreens* screens) { g_screens = screens ? screens : &g_defaultScreens; }

bool cControllerScreens::IsDialogOpen() { return !ModalDialogStack.empty(); }

void cControllerScreens::OpenFleetsDialog(int seaNodeId) {
  LogF(L"WARNING: the fleets dialog (sea node %i) is not available yet", seaNodeId);
}

void cControllerScreens::ShowCombatResult(const sCombatResult& /*result*/, float /*delay*/) {
  LogLine(L"WARNING: the combat-result dialog is not available yet; the battle's result is not shown");
}

void cControllerScreens::ShowTextDialog(const std::wstring& title, const std::wstring& body, int /*style*/) {
  LogF(L"WARNING: the text dialog is not available yet: %s / %s", title, body);
}

bool cControllerScreens::ShiftHeld() { return sys::IsKeyDown(VK_SHIFT); }

bool cControllerScreens::ControlUnderCursor() { return g_Cursor.control != nullptr; }

void cControllerScreens::EndOrderInput() {
  g_Cursor.SetTooltipFromControl(nullptr, false);
  g_Cursor.ClearLeftButton();
}
