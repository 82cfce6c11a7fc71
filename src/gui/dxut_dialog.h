// The dialog part that every menu, dialog and panel carries. Only what the
// shell touches so far: the visible flag, the GUI-event callback, the flag
// that lets program-raised events through, its controls, the message
// procedure, raising events and drawing.
#pragma once

#include <memory>
#include <vector>

#include "platform/win32_codes.h"

class CDXUTControl;

// (event code, control id, control)
using GuiEventCallback = void (*)(UINT event, int controlId, CDXUTControl* control);

class CDXUTDialog {
public:
  CDXUTDialog();
  ~CDXUTDialog();
  CDXUTDialog(const CDXUTDialog&) = delete;
  CDXUTDialog& operator=(const CDXUTDialog&) = delete;

  bool GetVisible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }

  void SetCallback(GuiEventCallback callback) { callback_ = callback; }
  GuiEventCallback GetCallback() const { return callback_; }

  void EnableNonUserEvents(bool enable) { nonUserEvents_ = enable; }
  bool NonUserEventsEnabled() const { return nonUserEvents_; }

  void Draw(float elapsedSeconds);

  // Takes ownership; returns the control.
  CDXUTControl* AddControl(std::unique_ptr<CDXUTControl> control);
  CDXUTControl* FindControl(int id) const;
  // Null also when the control with the id is of another type.
  CDXUTControl* FindControlOfType(int id, int type) const;
  // The message procedure: true when the dialog took the message. A hidden
  // dialog takes nothing.
  bool HandleWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  // Delivers (event, control id, control) to the GUI-event callback; an
  // event the program raised goes through only while non-user events are on.
  void RaiseEvent(UINT event, bool byUser, CDXUTControl* control);

private:
  std::vector<std::unique_ptr<CDXUTControl>> controls_;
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
