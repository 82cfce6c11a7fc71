// The replacement dialog: the player buys strength for one land or air unit
// with production points. A slider picks how many percent (land) or strength
// points (air) to add, up to what the unit's supply, the hex it stands on and
// the country's points allow. The owner hears of OK or cancel by its id.
#pragma once

#include "ui/game_dialog.h"

class cCountry;
class cJednostka;

class cDialogUzupelnien : public cDialog {
public:
  static constexpr int kId = 840;
  enum : int { kSlider = 849, kMax = 850, kOk = 851, kCancel = 852 };

  // The dialog for `unit`, built with its slider at 0; pushing it is the
  // caller's. Without a unit the error is logged and nothing is built (null).
  static cDialogUzupelnien* Create(cJednostka* unit);

  // 849 moves, 850 takes the most, 851 buys the slider's amount, 852 cancels.
  void OnGuiEvent(UINT event, int controlId, CDXUTControl* control) override;
  // Enter buys, Escape cancels, M takes the most.
  void OnKeyboard(UINT key, bool keyDown, bool altDown) override;
  // The strength after the replacement, its cost and the points available.
  void UpdateTexts();
  // The slider's amount.
  int Amount() const;

  // Not owned. The dialog is modal and the computer's turn closes it, so the
  // unit outlives it.
  cJednostka* unit;
  cCountry* country = nullptr;  // the unit's; not owned
  // Production points of one percent (land) or one strength point (air).
  float cost = 0.0f;
  // The most the slider offers.
  int maximum = 0;

private:
  explicit cDialogUzupelnien(cJednostka* unit);
  // The cost of one step and the most the unit may take now.
  void ComputeLimits();
  // The unit is still one of the game's units on the map.
  bool UnitInGame() const;
};
