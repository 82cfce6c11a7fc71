// The in-game dialogs: each lives on the modal dialog stack from its push
// until a close operation calls its Close, which deletes it.
#pragma once

#include <cstdint>

#include "gui/dxut_dialog.h"
#include "platform/win32_codes.h"

class cDialog {
public:
  // A dialog with its frame rectangle, frame style and a second layout rectangle.
  cDialog(int id, int x, int y, int width, int height, int style, int x2, int y2, int width2, int height2);
  // A bare dialog with only an id (the stack's stand-in, the panels).
  explicit cDialog(int id);
  virtual ~cDialog();
  cDialog(const cDialog&) = delete;
  cDialog& operator=(const cDialog&) = delete;

  virtual void Render(float elapsed);
  // Clears the GUI callback and the top-dialog pointer, then deletes the
  // object (after the message in hand when called from a handler): the
  // caller must not touch it afterwards.
  virtual void Close();
  virtual void OnGuiEvent(UINT event, int controlId, CDXUTControl* control);
  virtual void OnKeyboard(UINT key, bool keyDown, bool altDown);
  virtual void OnMouse(bool left, bool right, bool middle, bool side1, bool side2, int wheelDelta, int x, int y);
  // The dialog became the top of the stack again.
  virtual void OnReactivated();
  virtual void OnTimerTick(float elapsed);

  // The per-frame countdown of the top dialog.
  void Tick(float elapsed);

  // Unique for the life of the process, so a wait for one dialog is never
  // fooled by another one built at the same address.
  uint64_t Serial() const { return serial_; }

  CDXUTDialog dialog;
  bool paused = true;
  float countdown = -1.0f;  // seconds; negative = off
  int timeoutAction = 0;    // 0 nothing, 1 close the top dialog, 2 hide, 3 show
  int id;
  int style = -1;
  int secondRect[4] = {0, 0, 0, 0};
  cDialog* owner = nullptr;

private:
  uint64_t serial_;
};
