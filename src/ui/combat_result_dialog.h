// The outcome of one battle over the map: the two sides' flags and result
// lines, an icon for each outcome, and a countdown that closes it, which the
// player may pause; a negative delay waits for the player.
#pragma once

#include "ui/game_dialog.h"

struct sCombatResult;

class cDialogWynikuWalki : public cDialog {
public:
  static constexpr int kId = 900;
  static constexpr int kTitle = 902, kAttackerFlag = 903, kAttackerText = 907, kDefenderFlag = 910,
                       kDefenderText = 914, kCountdown = 917, kPause = 918, kClose = 919;
  // Outcome icons: attacker killed, then the defender's row.
  static constexpr int kAttackerKilled = 7500, kDefenderKilled = 7501, kSurrenders = 7502, kRetreats = 7503,
                       kCityAffected = 7504, kPortAffected = 7505, kNavalDefenderKilled = 7506;

  // `delayMs`: how long it stays open; negative waits for the player. The
  // creator pushes it only for a delay other than 0.
  cDialogWynikuWalki(const sCombatResult& result, float delayMs);
  void OnGuiEvent(UINT event, int controlId, CDXUTControl* control) override;
  void OnKeyboard(UINT key, bool keyDown, bool altDown) override;
  void OnTimerTick(float elapsed) override;
  // Stops or resumes the countdown; the button offers the other one.
  void TogglePause();

private:
  void CloseNow();
};
