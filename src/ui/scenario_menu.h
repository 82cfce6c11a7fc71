// The scenario menu: where the player picks a new scenario, a saved game or a
// play-by-e-mail game, sees its details and starts loading it.
#pragma once

#include <string>
#include <vector>

#include "ui/menu.h"

struct sSavedGameEntry;

// The name of the row the player last selected, in any list ("xyz" before
// any); a refilled list selects the same row again.
extern std::wstring g_LastChosenScenarioName;

class cScenarioMenu : public cMenu {
public:
  // List kinds: the tab's folder.
  static constexpr int kNewGame = 0, kSavedGame = 2, kPbemGame = 3;

  cScenarioMenu();
  ~cScenarioMenu() override;
  // Lists the folders of the current kind and selects the last chosen one.
  void FillList();
  // Adds the row of one scenario folder; returns the name used for
  // reselection, empty when the folder gives no row.
  std::wstring AddEntry(const std::wstring& folderName);
  // The same for a saved or play-by-e-mail game.
  std::wstring AddSavedEntry(const sSavedGameEntry& entry);
  void OnGuiEvent(UINT event, int controlId, CDXUTControl* control) override;
  void OnKeyboard(UINT key, bool keyDown, bool altDown) override;
  void OnFrameRender(float elapsed) override;

  // The path format of the selected row ("%s" for the file name), empty
  // when none is selected.
  std::wstring SelectedPathFormat();

  int listKind = kNewGame;

private:
  void ShowDetails(int row);
  void ShowPreview(const std::wstring& pathFormat, const std::wstring& scenarioName);
  void StartLoading(int row);
  bool AppendListRow(const std::wstring& row, const std::wstring& format);

  // The path format of each row; a row's data is its index here.
  std::vector<std::wstring> rowFormats_;
  // The framed panel drawn between the wallpaper and the controls.
  CDXUTDialog panel_;
};

// Releases the scenario wallpaper and goes back to the main menu.
void ReturnToMainMenu();
// Makes a new scenario menu current and fills its list.
void CreateScenarioMenu();
