// The elections dialog: the player picks the orientation that wins a
// country's elections, or the one it turns to, among the three its current
// orientation offers, or lets chance pick. The choice goes to the owner,
// which carries it out.
#pragma once

#include "ui/game_dialog.h"

class cCountry;

class cDialogWyborow : public cDialog {
public:
  static constexpr int kId = 930;
  static constexpr int kCancel = 938;
  static constexpr int kRandom = 10212;
  // The last answer: the chosen orientation 0..5, or kCancelled.
  static constexpr int kCancelled = 6;
  static int Result;

  // `elections`: the winner of elections; otherwise an orientation change.
  cDialogWyborow(cCountry* country, bool elections);
  // A choice (its id is the orientation) or cancel is raised on the owner's
  // own dialog, so a panel gets it through the panels' router; then the
  // dialog closes. The random button clicks one of the three choices.
  void OnGuiEvent(UINT event, int controlId, CDXUTControl* control) override;

  // The orientations of rows 934..936 for a current orientation; false for
  // an orientation that offers none.
  static bool ChoicesFor(int orientation, int choices[3]);

  cCountry* country = nullptr;  // not owned
  CDXUTControl* choiceButtons[3] = {};
};
