// The boxes that end a play-by-e-mail session at this machine: the turn
// handed over to another player, and the game saved from an event to leave.
// Both say where the game's folder is and what the player does next.
#pragma once

#include "ui/generic_dialogs.h"

// The hand-over message with two ways out: back to the menus (Enter, Esc) or
// out of the program; the game, saved for the next player, goes either way.
class cDialogPbemHandOver : public cDialogTekstowy {
public:
  static constexpr int kQuit = 689;  // the menus' button is the box's own OK
  // The words of the body that hold `keepWhole` are broken over lines,
  // never cut: the player reads there where to send the game.
  cDialogPbemHandOver(const wchar_t* body, const wchar_t* title, int x2, int y2, int width2, int height2,
                      const std::wstring& keepWhole = {});
  void OnGuiEvent(UINT event, int controlId, CDXUTControl* control) override;
  void OnKeyboard(UINT key, bool keyDown, bool altDown) override;
};

// The game saved from the event dialog: where it is, and how to go on; OK
// closes the program.
class cDialogPbemSavedToLeave : public cDialogTekstowy {
public:
  cDialogPbemSavedToLeave(const wchar_t* body, const wchar_t* title, int x2, int y2, int width2, int height2);
  void OnGuiEvent(UINT event, int controlId, CDXUTControl* control) override;
};
