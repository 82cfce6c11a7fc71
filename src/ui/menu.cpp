#include "ui/menu.h"

#include "shell/console_log.h"
#include "shell/cursor.h"
#include "shell/app_shell.h"
#include "shell/input_routing.h"

cMenu::cMenu() {
  if (cMenu* old = g_CurrentMenu.load()) {
    LogLine(L"-- Deleting old menu");
    // A menu replaced from its own handler goes once the handler is done.
    DeleteScreen(old);
  }
  g_CurrentMenu = nullptr;
  g_Cursor.SetTooltipText(nullptr);
  dialog.SetVisible(false);
  LogLine(L"-- Setting callbacks");
  SetFrameMoveCallback(&RouteFrameMoveToMenu);
  dialog.SetCallback(&RouteGuiEventToMenu);
  SetMouseCallback(&RouteMouseToMenu, true);
  SetKeyboardCallback(&RouteKeyboardToMenu);
  SetFrameRenderCallback(&RenderFrame);
}

cMenu::~cMenu() = default;

void cMenu::OnGuiEvent(UINT, int, CDXUTControl*) {}
void cMenu::OnKeyboard(UINT, bool, bool) {}
void cMenu::OnMouse(bool, bool, bool, bool, bool, int, int, int) {}
void cMenu::OnFrameMove(Device*, double, float) {}
void cMenu::OnFrameRender(float) {}
