// The commanders dialog: gives one unit a commander waiting at headquarters,
// or sends the unit's commander back there. It lists the acting country's
// commanders of the unit's kind, those who may be assigned and those who
// may not.
#pragma once

#include <string>

#include "ui/game_dialog.h"

class cCommander;
class cUnit;

class cDialogDowodcow : public cDialog {
public:
  static constexpr int kId = 860;

  // The dialog for `unit`, built and refreshed; pushing it is the caller's.
  // Without a unit the error is logged and nothing is built (null).
  static cDialogDowodcow* Create(cUnit* unit);

  void OnGuiEvent(UINT event, int controlId, CDXUTControl* control) override;
  // Escape closes the dialog as its exit button does.
  void OnKeyboard(UINT key, bool keyDown, bool altDown) override;
  // The unit's commander, the recall button, both lists and the assign button.
  void Refresh();
  // Both lists again, sorted by skill (equal skills keep the game's order).
  void FillCommanderLists();

  // Not owned. The dialog is modal and the computer's turn closes it, so the
  // unit outlives it; each use still checks that the game holds it.
  cUnit* unit;

private:
  explicit cDialogDowodcow(cUnit* unit);
  // The commander of a list's selected row, found again by his id; null
  // when none is selected or he is gone.
  cCommander* SelectedCommander(int listId);
  // The unit is still one of the game's.
  bool UnitInGame() const;
};
