// The new-turn banner: a human country's turn begins, with its flag, its name
// and a drum roll. Enter, Escape or a released left button close it.
#pragma once

#include "ui/game_dialog.h"

class cDialogNowejTury : public cDialog {
public:
  static constexpr int kId = 730;

  // The banner of the country with that id. The worker builds it too, holding
  // the game lock.
  explicit cDialogNowejTury(int countryId);

  // The flag is looked up again at every frame: a banner left on the stack
  // never draws a texture of a game that has gone.
  void Render(float elapsed) override;
  void OnKeyboard(UINT key, bool keyDown, bool altDown) override;
  // Closes on the cursor's release of the left button.
  void OnMouse(bool left, bool right, bool middle, bool side1, bool side2, int wheelDelta, int x, int y) override;

  int countryId;
};
