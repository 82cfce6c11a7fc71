// The research dialog: the acting country's six research fields with their
// level, investments, progress and the price of one more investment, which
// the player buys here with production points. The monthly research step
// turns the investments into progress.
#pragma once

#include "ui/game_dialog.h"

class cCountry;

class cDialogResearchu : public cDialog {
public:
  static constexpr int kId = 790;
  static constexpr int kRows = 6;
  // The technology index shown on each row: the land warfare doctrine (2)
  // is not researched.
  static constexpr int kRowTechnology[kRows] = {0, 1, 3, 4, 5, 6};

  cDialogResearchu();

  void OnGuiEvent(UINT event, int controlId, CDXUTControl* control) override;
  // Enter and Escape close the dialog.
  void OnKeyboard(UINT key, bool keyDown, bool altDown) override;
  // The prices again, and every row with them.
  void UpdateResearch();

  cCountry* country = nullptr;  // the acting country; not owned
  // By technology index 0..6; -1 for the doctrine and for a field whose
  // progress per level is 0 (it cannot be priced).
  float researchPrices[7] = {};
};
