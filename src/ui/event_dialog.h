// The event dialog: a fired scripted event of the player's country with its
// title, text, picture and flag, and one button per option. Built by the
// events check on the worker under the game lock; the chosen option is
// reported and run by the handler on the main thread.
#pragma once

#include "events/event_records.h"
#include "ui/game_dialog.h"

// True once after the player saved his play-by-e-mail game from an event
// dialog to leave; the main thread's frame then closes the program.
bool TakeEventSaveExitRequest();
// Asks the main thread's frame to close the program: the player has read
// where his saved game is.
void RequestExitAfterEventSave();

class cDialogEventu : public cDialog {
public:
  static constexpr int kId = 780;
  static constexpr int kTitle = 781, kFlag = 782, kText = 783, kPicture = 784;
  // Layout rows: the first option button, and the row whose height steps
  // from one button to the next.
  static constexpr int kButtonRow = 785, kButtonStep = 786;
  static constexpr int kSecondRow = 683;
  // Option k (from 0) has id kFirstOption + k; the save-and-exit button of a
  // play-by-e-mail game takes kFirstOption + 1 + the option count.
  static constexpr int kFirstOption = 4001;
  // The one button of an event without options: it runs nothing.
  static constexpr int kCloseWithoutOption = 4000;
  // The shared texture slot the picture is loaded into.
  static constexpr int kPictureSlot = 5;

  explicit cDialogEventu(const cEvent& event);
  void OnGuiEvent(UINT event, int controlId, CDXUTControl* control) override;
  // Stray clicks never close it, nor keys where there is a choice to make;
  // Enter answers a dialog of one button.
  void OnKeyboard(UINT key, bool keyDown, bool altDown) override;
  void OnMouse(bool left, bool right, bool middle, bool side1, bool side2, int wheelDelta, int x, int y) override;

  const cEvent& Event() const { return event_; }

private:
  void SaveAndExit();
  void ChooseOption(int n);

  // A copy of its own: the dialog may outlive the check that opened it when
  // the worker is stopped while it shows.
  cEvent event_;
};
