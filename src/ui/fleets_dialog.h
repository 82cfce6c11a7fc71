// The fleets dialog: the acting country's fleets at one port or sea zone and
// the ships of the chosen fleet. The player renames, splits, merges, repairs
// and disbands here, sets formation and stance, appoints a ship's commander,
// and starts a fleet's map orders, after which the dialog comes back.
#pragma once

#include <string>
#include <vector>

#include "shell/texture_slot.h"
#include "ui/game_dialog.h"

class cFleet;
class cJednostkaMorska;
struct sWezelGrafuMorz;

class cDialogFlot : public cDialog {
public:
  static constexpr int kId = 550;

  // What the dialog waits for while a child dialog or a map order is under way.
  enum ePendingAction : int {
    kWaitForNothing = 0,
    kWaitForRenameFleet = 1,
    kWaitForRenameShip = 2,
    kWaitForMoveShips = 3,
    kWaitForShoreBombardment = 5,
    kWaitForAirStrike = 6,
    kWaitForAirRecon = 7,
    kWaitForUnload = 8,
    kWaitForCommander = 9
  };

  // The dialog for the sea node with this 1-based id, built and filled;
  // pushing it is the caller's. An id that names no node is logged and
  // nothing is built (null).
  static cDialogFlot* Create(int seaNodeId);

  void OnGuiEvent(UINT event, int controlId, CDXUTControl* control) override;
  // Enter and Escape close the dialog.
  void OnKeyboard(UINT key, bool keyDown, bool altDown) override;
  // A child dialog closed or a map order ended: its result is applied, the
  // lists are filled again and the dialog shows itself after the player's
  // delay; with no fleet left it closes.
  void OnReactivated() override;
  // The file the ship picture shows; empty for none.
  const std::wstring& PictureFile() const { return picture_.fileName(); }

  // The fleet list again; `keepSelection` -1 keeps the selected fleets, a
  // fleet id selects that fleet. The number of rows.
  int RefillFleets(int keepSelection);
  // The fleet list's selection into `selectedFleets`, and the fleet controls.
  void SelectFleets();
  // The ship list of the one selected fleet.
  void ReloadUnits();
  // The ship list's selection into `selectedShips`, and the ship controls.
  void SelectUnits();
  // The dialog lets go of a fleet or ship that is being destroyed.
  void RemoveSelectedFleet(cFleet* fleet);
  void RemoveSelectedShip(cJednostkaMorska* ship);
  // The selected ship at that index, clamped to the last; null when none is.
  cJednostkaMorska* GetSelectedUnit(unsigned index) const;

  // Null when the node has gone from the graph.
  sWezelGrafuMorz* SeaNode() const;

  int seaNodeId;
  std::vector<cFleet*> selectedFleets;  // not owned, in list order
  int pendingAction = kWaitForNothing;
  std::vector<cJednostkaMorska*> selectedShips;  // not owned, in list order

private:
  explicit cDialogFlot(int seaNodeId);
  void UpdateShipButtons(int carriers, int gunships);
  void ShowShipPicture(const cJednostkaMorska& ship);
  void SplitShips();
  void OpenMoveShips();
  void Repair();
  void AskDisband();
  void Disband();
  // Hides the dialog for a map order after the controller's selection goes.
  void StartMapOrder(int pending, int mode);
  void RecalculateVisibility();

  // Shows the picture file, loaded only when it is not the one shown
  // already; false when the file is not there.
  bool ShowPicture(const std::wstring& path);

  // The dialog's own picture: the unit panel beside it keeps its own, and
  // the pixels stay in memory across a device reset.
  cTextureSlot picture_;
  // List rows carry an index into these; a destroyed fleet or ship is nulled.
  std::vector<cFleet*> rowFleets_;
  std::vector<cJednostkaMorska*> rowShips_;
};
