// The hot-keys list: what each key of the game does. The information bar's
// button (or I) opens it; its exit button, Enter or Escape close it.
#pragma once

#include "ui/game_dialog.h"

class cDialogSkrotowKlawiszowych : public cDialog {
public:
  static constexpr int kId = 667;

  cDialogSkrotowKlawiszowych();

  // The exit button closes the dialog; the list's own events change nothing.
  void OnGuiEvent(UINT event, int controlId, CDXUTControl* control) override;
  // Enter and Escape press the exit button.
  void OnKeyboard(UINT key, bool keyDown, bool altDown) override;
  // The list again, one row per key.
  void FillHotkeys();
};
