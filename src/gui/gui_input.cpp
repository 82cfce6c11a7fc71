/*
 * Holds one process-wide set of hooks that start at the real clock, keyboard and clipboard;
 * ResetGuiInput copies those defaults back over any a test installed.
 */
#include "gui/gui_input.h"

#include "platform/sdl_framework.h"
#include "platform/sys.h"

namespace {

sGuiInputHooks Defaults() {
  sGuiInputHooks h;
  h.now = &fw::GetTime;
  h.keyDown = &sys::IsKeyDown;
  h.getClipboard = &sys::GetClipboardText;
  h.setClipboard = &sys::SetClipboardText;
  h.wheelScrollLines = 3;
  h.caretBlinkSeconds = 0.53;
  return h;
}

sGuiInputHooks g_hooks = Defaults();

}  // namespace

sGuiInputHooks& GuiInput() { return g_hooks; }
void ResetGuiInput() { g_hooks = Defaults(); }
