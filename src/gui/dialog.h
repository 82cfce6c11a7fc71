// The dialog part that every menu, dialog and panel carries. Only what the
// shell touches so far: the visible flag, the GUI-event callback, the flag
// that lets program-raised events through, and drawing. The controls and the
// message procedure come with the toolkit itself.
#pragma once

#include "platform/win32_codes.h"

class CDXUTControl;

// (event code, control id, control)
using GuiEventCallback = void (*)(UINT event, int controlId, CDXUTControl* control);

class CDXUTDialog {
public:
  bool GetVisible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }

  void SetCallback(GuiEventCallback callback) { callback_ = callback; }
  GuiEventCallback GetCallback() const { return callback_; }

  void EnableNonUserEvents(bool enable) { nonUserEvents_ = enable; }
  bool NonUserEventsEnabled() const { return nonUserEvents_; }

  void Draw(float elapsedSeconds);

private:
  bool visible_ = true;
  bool nonUserEvents_ = false;
  GuiEventCallback callback_ = nullptr;
};

// The built-in layout editor's drag: a click that opens or closes a dialog
// must not leave a control dragging behind it.
struct sLayoutDrag {
  bool dragging = false;
  int startX = 0;
  int startY = 0;
};
extern sLayoutDrag g_LayoutDrag;
void ResetLayoutDrag();
