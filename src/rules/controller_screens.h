// What the player's orders show on the screens and read from them: the side
// panels, the information bar, the dialogs that pick units, ships and ports,
// and the keyboard and cursor state at a click. The screen side installs its
// own; the defaults show nothing, and a test installs a recorder.
#pragma once

#include <string>

class cJednostka;
class cJednostkaMorska;
class cFleet;
struct sCombatResult;

class cControllerScreens {
public:
  virtual ~cControllerScreens() = default;

  virtual void RefreshHexPanel() {}
  virtual void RefreshUnitPanel() {}
  virtual void RefreshDiplomacyPanel() {}
  virtual void RefreshInfoBar() {}
  // cAttackPanel::UpdateOdds.
  virtual void UpdateAttackOdds() {}
  // The information bar's message line; false when there is no bar.
  virtual bool SetInfoMessage(const std::wstring& /*text*/) { return false; }

  // Any dialog on the stack.
  virtual bool IsDialogOpen();
  // Id of the top dialog; -1 when none is open.
  virtual int TopDialogId() { return -1; }
  // The fleets dialog of a port node, pushed on the dialog stack.
  virtual void OpenFleetsDialog(int seaNodeId);
  // The one ship picked in the fleets dialog on top, or null.
  virtual cJednostkaMorska* SingleShipPick() { return nullptr; }
  // The unit chosen for deployment in the units dialog, or null.
  virtual cJednostka* UnitToDeploy() { return nullptr; }
  // The top dialog shows itself again after a pick on the map.
  virtual void ReactivateTopDialog() {}
  // The combat-result dialog of a battle the player fought, closing itself
  // after `delay` as the settings give it.
  virtual void ShowCombatResult(const sCombatResult& result, float delay);
  // A text dialog with layout 684.
  virtual void ShowTextDialog(const std::wstring& title, const std::wstring& body, int style);

  // The keyboard's Shift state at the click.
  virtual bool ShiftHeld();
  // A control of a dialog or panel lies under the cursor.
  virtual bool ControlUnderCursor();
  // The end of an order: the cursor's hover and press flags are cleared and
  // the layout editor's drag is reset.
  virtual void EndOrderInput();
};

// The screens in force; never null.
cControllerScreens& ControllerScreens();
// Installs `screens` (null: the defaults again). The caller keeps it alive.
void SetControllerScreens(cControllerScreens* screens);
