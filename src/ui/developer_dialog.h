// The developer dialog, opened by F12 in the player's turn: switches a
// country between the player and the computer, sets its points and names an
// event to fire. Every change is reported to every country.
#pragma once

#include <string>

#include "ui/game_dialog.h"

class cCountry;

// The event id the Fire button uses; kept between openings.
extern int EventIdToFire;

// F12 in the player's turn: the dialog on top of the stack, unless it is open already.
void OpenDeveloperDialog();

// A report of type 30 with the text for every country of the game.
void ReportToAllCountries(const std::wstring& text);

class cDialogCheatow : public cDialog {
public:
  static constexpr int kId = 630;
  cDialogCheatow();
  void OnGuiEvent(UINT event, int controlId, CDXUTControl* control) override;
  // Esc closes it, as its Close button.
  void OnKeyboard(UINT key, bool keyDown, bool altDown) override;
  // Shows the selected country's controller and points.
  void Refresh();

  cCountry* selectedCountry = nullptr;  // not owned

private:
  // Production (true) or diplomacy points from the edit box's text.
  void ChangePoints(int editId, bool production);
};
