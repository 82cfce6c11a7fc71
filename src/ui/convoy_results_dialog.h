// What every convoy of one country came to in the impulse that just ended,
// one row each, with the details of the selected one. The end of the impulse
// waits until the player closes it.
#pragma once

#include <vector>

#include "ui/game_dialog.h"
#include "units/convoy_manager.h"

class cDialogWynikuKonwojow : public cDialog {
public:
  static constexpr int kId = 960;
  static constexpr int kTitle = 962, kFlag = 963, kListTitle = 964, kList = 965, kDetailsTitle = 966,
                       kDetails = 967, kExit = 968;

  // The results of the country with that id. The worker builds it holding
  // the game lock; a country without results gets an empty list and memo.
  explicit cDialogWynikuKonwojow(int countryId);

  void OnGuiEvent(UINT event, int controlId, CDXUTControl* control) override;
  void OnKeyboard(UINT key, bool keyDown, bool altDown) override;

  int countryId;

private:
  // A copy: the next impulse's sailing may replace the manager's while a
  // game that goes leaves the dialog on the stack.
  std::vector<sConvoyResult> results_;
  void ShowDetails(int row);
};
