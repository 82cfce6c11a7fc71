// The main menu: start, preferences, credits and quit.
#pragma once

#include "ui/menu.h"

class cMainMenu : public cMenu {
public:
  cMainMenu();
  void OnGuiEvent(UINT event, int controlId, CDXUTControl* control) override;
  void OnFrameRender(float elapsed) override;

private:
  void PlayCredits();
};
