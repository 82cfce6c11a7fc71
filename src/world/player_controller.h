// The acting country and the human player's orders: the selected hex and
// unit, the order mode that decides what the next click on the map does, the
// move in progress, the record that undoes the last move and the assault
// plan being built. The orders themselves are carried out by the rules.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "world/assault_plan.h"
#include "world/move_path.h"
#include "world/topography.h"

class cCountry;
class cJednostka;
class cJednostkaLadowa;
class cSupplyCalculator;
class cUnit;
struct sHex;

// Order modes: what a left click on a marked hex does.
enum eOrderMode : int {
  ORDER_NONE = 0,
  ORDER_DEPLOY_LAND = 1,
  ORDER_DEPLOY_AIR = 2,
  ORDER_DEPLOY_NAVAL = 3,
  ORDER_MOVE = 4,
  ORDER_STRATEGIC_MOVE = 5,
  ORDER_AIRBORNE_ASSAULT = 6,
  ORDER_ASSAULT_PLAN = 7,
  ORDER_AIR_BOMBARDMENT = 8,
  ORDER_AIR_FIGHT = 9,
  ORDER_NUCLEAR_BOMBARDMENT = 10,
  ORDER_RECON = 11,
  ORDER_REBASE = 12,
  ORDER_FLEET_MOVE = 13,
  ORDER_CONVOY_SOURCE = 14,
  ORDER_CONVOY_DESTINATION = 15,
  ORDER_INVASION = 16,
  ORDER_SHORE_BOMBARDMENT = 17,
  ORDER_SEA_RECON = 18,
  ORDER_MODE_COUNT = 19,
};

// The marks an order acts on (the selection's own mark does not count).
constexpr int32_t kMarkOrderTargets = 0x1fffc;

class cPlayerController {
public:
  cPlayerController();
  ~cPlayerController();
  cPlayerController(const cPlayerController&) = delete;
  cPlayerController& operator=(const cPlayerController&) = delete;

  // The human country that acts next in this impulse; when every human has
  // acted, the next human after the acting country in the full order, else
  // the first before it; never the acting country itself.
  cCountry* GetNextHumanCountry(const std::vector<cCountry*>& countries) const;
  // Centres the map on the acting country's most productive city; with
  // `scroll`, outside the computer phase, the view then scrolls (state 12).
  void CenterOnCurrentCountry(bool scroll);
  void SetCurrentCountry(cCountry* acting);
  // The hex under the cursor; the tooltip follows the sea node whose main
  // or marker hex it is.
  void SetHoveredHex(sHex* hex);
  // Selects the hex and the unit on it; the marks of the previous order go.
  void SelectHex(int column, int row);
  // Nothing selected and no mark left on the map.
  void ClearSelection();
  // The information bar's message, line feeds shown as spaces.
  void ShowInfoText(const std::wstring& text);
  // The one way the order mode changes: the bar names the new order at
  // once, so no mode is left showing another's line.
  void SetOrderMode(int mode);

  void CreateAssaultPlan(cUnit* defender, int column, int row, cUnit* const attackers[6]);
  void DeleteAssaultPlan();
  // A click that is no order (a right click on the map), or a turn that
  // passes: the selection, its marks and the assault plan go, and no order
  // is pending.
  void CancelOrder();
  // A plan of two or more attackers goes once its defender or one of its
  // attackers has fought this impulse.
  void DropInvalidAssaultPlan();

  // Prepares the move of a land unit to (column, row) and the record that
  // undoes it; the unit does not move yet.
  void BuildMovePath(cJednostkaLadowa* unit, int column, int row);
  // The turn's end forgets the last move.
  void ClearUndoRecord() { undo.Clear(); }
  // The unit is being destroyed: nothing here may point at it afterwards.
  void ForgetUnit(const cUnit* unit);
  // Run once by loading, over the game's cities and map.
  void ComputeWorldLandGroups();
  // The supply calculator of the game, its grid sized to the game's map.
  // Once per load.
  void CreateSupplyCalculator();
  void AssignHexesToNearestCities();

  cCountry* country = nullptr;  // the acting country
  // The country the information bar shows instead of the acting one: the
  // country whose event the player is asked, or at a play-by-e-mail
  // hand-over this machine's own, or the one whose convoy results are shown.
  // A new acting country clears it. The bar's choice is cGame::BarCountry.
  const cCountry* shownCountry = nullptr;
  sMovePath movePath;
  std::unique_ptr<sAssaultPlan> assaultPlan;
  sMoveUndoRecord undo;
  bool showActions = true;
  cWorldLandGroups worldGroups;
  std::unique_ptr<cSupplyCalculator> supplyCalculator;
  sHex* hoveredHex = nullptr;
  sHex* selectedHex = nullptr;
  cJednostka* selectedUnit = nullptr;
  int orderMode = ORDER_NONE;
  // The ports picked on the map for a new convoy: sea node ids, 0 for none.
  int convoyDepartureNode = 0;
  int convoyDestinationNode = 0;
};

// While it lives, the information bar shows the given country (the one the
// player is asked about); then it shows what it showed before. Takes the
// game lock for each change only.
class cBarShowsCountry {
public:
  cBarShowsCountry(cPlayerController& controller, const cCountry* country);
  ~cBarShowsCountry();
  cBarShowsCountry(const cBarShowsCountry&) = delete;
  cBarShowsCountry& operator=(const cBarShowsCountry&) = delete;

private:
  cPlayerController& controller_;
  const cCountry* before_;
};
