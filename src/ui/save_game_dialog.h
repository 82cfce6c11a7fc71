// The save-game dialog, opened from the pause menu: the saved games, a name
// box, and Save under that name (asking before a save is overwritten). A
// click on a row with Ctrl held saves over that game at once and goes back
// to play.
#pragma once

#include <string>
#include <vector>

#include "ui/game_dialog.h"

class cDialogZapisuGry : public cDialog {
public:
  static constexpr int kId = 252;
  // The line under the name box that says why a character was kept out.
  static constexpr int kNameNote = 259;
  // Characters the name box keeps out: a save name is one folder name.
  static constexpr const wchar_t* kExcludedNameCharacters = L"\\/:*?\"<>|";

  cDialogZapisuGry();
  void OnGuiEvent(UINT event, int controlId, CDXUTControl* control) override;
  void OnReactivated() override;
  // Enter saves as the Save button does; Esc leaves as the exit button does.
  void OnKeyboard(UINT key, bool keyDown, bool altDown) override;

  // Lists the saved games again, keeping the selected row's index.
  void FillSaveList();
  // Saves under the name, first asking when a save of that name exists
  // and `overwrite` is false. A name that cannot be a folder, or is longer
  // than a save folder holds, is refused with a message.
  void TrySave(const std::wstring& name, bool overwrite);
  // The folder of a list row; empty for none.
  std::wstring RowFolder(int row);

  // 1 while the overwrite question is open.
  int overwriteWait = 0;

private:
  std::wstring TypedName();
  // False, after telling the player why, when the name cannot be saved as
  // it stands: the saver would cut it or refuse it.
  bool NameSavable(const std::wstring& name);
  // Says under the name box what it kept out.
  void ShowKeptOut();
  // The folder names of the rows; a row's data is its index here.
  std::vector<std::wstring> rowFolders_;
};
