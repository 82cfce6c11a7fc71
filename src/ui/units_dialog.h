// The units manager of the acting country: its land, air or naval units in
// play or waiting in the reserve pools, filtered by type. A unit in play is
// picked and shown on the map; a reserve unit is deployed on the hexes the
// dialog marks, after which the dialog comes back.
#pragma once

#include <cstdint>

#include "ui/game_dialog.h"

class cCountry;
class cUnit;

// What the dialog keeps for the whole run, so that it reopens as it was left.
// A filter admits a unit when bit (type code % 20) of its category's mask is set.
extern int unitsLandTypeFilter;
extern int unitsAirTypeFilter;
extern int unitsNavalTypeFilter;
extern uint8_t unitsAutoCenter;
// 0 the units on the map, 1 the units to deploy.
extern int unitsDialogMode;
// The unit chosen in the list, or null. Only a view: every use finds it again
// in the game's lists (see UnitsDialogSelectedUnit), so a unit that died or
// left the pool meanwhile is never touched.
extern cUnit* unitsSelectedUnit;

// The chosen unit when it is still in the lists the dialog's mode shows (the
// reserve pools in mode 1, play in mode 0); null otherwise.
cUnit* UnitsDialogSelectedUnit();

class cDialogJednostek : public cDialog {
public:
  static constexpr int kId = 480;

  // The dialog for the country with this 1-based id, built and filled;
  // pushing it is the caller's. An id that names no country is logged and
  // nothing is built (null).
  static cDialogJednostek* Create(int countryId);

  void OnGuiEvent(UINT event, int controlId, CDXUTControl* control) override;
  void OnKeyboard(UINT key, bool keyDown, bool altDown) override;
  // After a deployment: the list again, and the dialog shown after the
  // player's deployment delay.
  void OnReactivated() override;

  // Columns, captions and rows for the active type tab and mode, then the
  // unit with this id selected (the first row for an id below 1).
  void FillUnitList(int unitId);
  // Selects the row of that unit (row 0 for an id below 1) and sets the
  // main button's state and hint.
  void SelectUnit(int unitId);

  // The active type tab: 0 land, 1 air, 2 naval.
  int ActiveTypeTab();

  // The listed country, found again by its id: a dialog left on the stack
  // must not reach into a game that has gone. Null when the game has no such country.
  cCountry* Country() const;

  cCountry* country;  // not owned; as it was when the dialog was built
  int countryId;

private:
  explicit cDialogJednostek(cCountry* country);
  void OnMainButton();
  void OnAutoCenterChanged();
  // The first and last id of the active tab's type check boxes.
  void TypeCheckBoxRange(int& first, int& last);
};
