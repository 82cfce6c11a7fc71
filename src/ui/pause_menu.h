// The pause menu, opened by Esc or the bar's pause button in the player's
// turn: drawn over the frozen map, it offers resume, save, preferences, back
// to the scenarios and quit.
#pragma once

#include "ui/menu.h"

// Makes a new pause menu the current menu.
void OpenPauseMenu();

class cPauseMenu : public cMenu {
public:
  cPauseMenu();
  void OnGuiEvent(UINT event, int controlId, CDXUTControl* control) override;
  // Esc resumes play, as the resume button does.
  void OnKeyboard(UINT key, bool keyDown, bool altDown) override;
  void OnFrameRender(float elapsed) override;
};
