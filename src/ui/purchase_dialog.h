// The purchase dialog: where the acting country spends production points on
// new land, air and naval units (they wait in the reserve pools until their
// production time is over) and on more strategic movement, sea transport and
// amphibious invasion points. Prices are fixed when the dialog opens.
#pragma once

#include <memory>

#include "ui/game_dialog.h"

class cCountry;
class cJednostkaLadowa;
class cJednostkaLotnicza;
class cJednostkaMorska;

class cDialogZakupow : public cDialog {
public:
  static constexpr int kId = 740;
  // Items: land types 0..6, air types 20..22 (items 7..9), ship types 40..43
  // (items 10..13), one strategic movement point, ten sea transport points
  // and one amphibious invasion point.
  static constexpr int kItemCount = 17;
  static constexpr int kFirstAirItem = 7, kFirstNavalItem = 10, kSmpItem = 14, kStpItem = 15, kAipItem = 16;
  static constexpr int kLevels = 5;

  cDialogZakupow();
  ~cDialogZakupow() override;

  // Draws the dialog, then the counter of the unit to be bought in its picture.
  void Render(float elapsed) override;
  void OnGuiEvent(UINT event, int controlId, CDXUTControl* control) override;
  void OnKeyboard(UINT key, bool keyDown, bool altDown) override;

  // Shows the level buttons with levels up to `highest` enabled, -1 hides
  // them; the checked level falls to the highest one allowed.
  void SetLevelButtons(int highest);
  // The prototype, price, picture and fields of the selected item and level.
  void UpdateSelection();

  // The research level that caps the levels of an item: tanks for the
  // armoured types, artillery for the other land types, aircraft for the
  // air types; -1 for items bought without a level.
  int AllowedLevel(int item) const;
  // The price of an item at a level (1..5; items without a level ignore it).
  float Price(int item, int level) const;

  cCountry* country = nullptr;  // the acting country; not owned
  // Items 0..9 by level (index level - 1); the others in column 0.
  float prices[kItemCount][kLevels] = {};
  int selectedLevel = 1;
  int selectedItem = -1;  // none until a row is selected
  float selectionPrice = 0.0f;
  std::unique_ptr<cJednostkaLadowa> landPrototype;
  std::unique_ptr<cJednostkaLotnicza> airPrototype;
  std::unique_ptr<cJednostkaMorska> shipPrototype;

private:
  void ComputePrices();
  void FillList(int tab);
  void OnListSelection();
  void Buy();
  int ActiveTab() const;
  // A unit of the acting country of the item's type at the selected level,
  // ready to be copied into the reserve pool.
  void MakeLandPrototype(int type);
  void MakeAirPrototype(int type);
  void MakeShipPrototype(int type);
};
