// The standing convoys of the acting country, in the order they sail: the
// player makes one by picking two ports on the map, deletes one, moves one up
// or down the list, and sets whether it carries production points or supplies
// and how much.
#pragma once

#include <vector>

#include "ui/game_dialog.h"

class cCountry;
struct sConvoy;

class cDialogKonwojow : public cDialog {
public:
  static constexpr int kId = 940;
  static constexpr int kImage = 941, kTitle = 942, kListTitle = 943, kList = 944, kNew = 945, kMoveUp = 946,
                       kMoveDown = 947, kDelete = 950, kTypeTitle = 951, kTypePp = 952, kTypeSupply = 953,
                       kValueText = 954, kValue = 955, kExit = 956;

  // The dialog for the country with this 1-based id, built and filled;
  // pushing it is the caller's. An id that names no country of the game is
  // logged and nothing is built (null).
  static cDialogKonwojow* Create(int countryId);

  void OnGuiEvent(UINT event, int controlId, CDXUTControl* control) override;
  void OnKeyboard(UINT key, bool keyDown, bool altDown) override;
  // Back after the ports were picked on the map: shown again with the list
  // refilled and no row of it selected.
  void OnReactivated() override;

  // Rebuilds the list in the convoys' order. With -1 nothing is selected;
  // otherwise the row of the convoy with that id is selected with a
  // selection event (row 0 when no convoy has it). The number of rows.
  int FillConvoyList(int convoyId);
  // The controls as the selected convoy has them, or all of them off.
  void UpdateConvoyControls();
  // The map handler's call once both ports are picked: a supply convoy of
  // value 0 between them at the end of the list.
  void CreatePickedConvoy();

  // The country's convoys, found again each time: a new convoy may move
  // every record. Null when the game has no such country.
  std::vector<sConvoy>* Convoys() const;
  // The record at the selected row, or null.
  sConvoy* SelectedConvoy() const;
  cCountry* Country() const;

  int countryId;
  int selectedConvoyRow = -1;

private:
  explicit cDialogKonwojow(int countryId);
  // The value a full convoy of that type leaves the departure port with.
  int FullValue(const sConvoy& convoy, int type) const;
  void MoveSelected(int step);
  // New, greyed with the reason when no port would be marked to sail from.
  void UpdateNewButton();
};
