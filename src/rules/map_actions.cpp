// The game's mouse handler on the map: zoom, the hex under the cursor, and in
// the human turn the left click's order by the controller's order mode. An
// order acts only on a hex that the game marked for it.
#include <memory>

#include "rules/player_controller.h"
#include "shell/console_log.h"
#include "shell/settings.h"
#include "shell/text_base.h"
#include "units/air_unit.h"
#include "units/convoy_manager.h"
#include "units/fleet.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "world/city.h"
#include "world/combat_result.h"
#include "world/country.h"
#include "world/game.h"
#include "world/game_screens.h"
#include "world/map.h"
#include "world/sea_graph.h"

namespace {

constexpr int kConvoysDialogId = 940;
constexpr int kFleetsDialogId = 550;
constexpr int32_t kMarkConvoyPort = 0x8000;

// An air unit or ship that an order's result marks as brought down leaves
// play at once: a ship with its cargo.
void TakeOutIfDown(const sCombatResult& result, cUnit* attacker) {
  if (!result.attackerKilled || !attacker) return;
  if (auto* ship = dynamic_cast<cJednostkaMorska*>(attacker))
    ship->Destroy(true);
  else
    attacker->Kill();
}

void ShowResult(cGameScreens& screens, const sCombatResult& result) {
  if (g_DelayValues[DELAY_HUMAN_COMBAT_RESULT] != 0)
    screens.ShowCombatResult(result, g_DelayValues[DELAY_HUMAN_COMBAT_RESULT]);
}

// Hexes held by no country (id 0) are at war with nobody.

// An own land unit that may still attack.
bool IsFreeAttacker(const cJednostka* u, int acting) {
  return u && u->category == UNIT_CATEGORY_LAND && u->country == acting && u->actionPoints > 0 && !u->attacked;
}

struct sClick {
  cGame& game;
  cPlayerController& c;
  cGameScreens& screens;
  int column, row;
  sHex& hex;
  bool marked;
  sHex* prevHex;
  cJednostka* prevUnit;
  int prevX, prevY;
  int acting;
  cJednostkaMorska* shipPick;

  void End() {
    c.SetOrderMode(ORDER_NONE);
    screens.EndOrderInput();
  }
  void ClearMarksBut(int32_t keep) { game.map->ClearMarks(~keep, true); }
  void SelectPrevious() {
    if (prevHex) c.SelectHex(prevX, prevY);
  }
  int SeaNodeAtMainHex() const { return game.seaGraph.FindNodeAtMainHex(column, row); }
  // The port whose own marker hex (where the convoy marks stand) or main hex
  // was clicked; 0 when the hex names no port.
  int ConvoyPortNode() const {
    for (int id : {static_cast<int>(hex.markerSeaNode), SeaNodeAtMainHex()}) {
      const sWezelGrafuMorz* node = id > 0 ? game.seaGraph.GetNode(id) : nullptr;
      if (node && !node->isSeaZone) return id;
    }
    return 0;
  }
  // After a strike from a carrier picked in a dialog the dialog comes back;
  // after one from the map the striking unit is selected again.
  bool EndStrike() {
    if (shipPick) {
      screens.RefreshUnitPanel();
      ReactivateFleetsDialog();
    } else {
      SelectPrevious();
      screens.RefreshUnitPanel();
    }
    End();
    return true;
  }
  // The fleets dialog hid for its order. A result shown over it brings it
  // back when that closes, however it closes; calling it now would reach
  // the result instead.
  void ReactivateFleetsDialog() {
    if (screens.TopDialogId() == kFleetsDialogId) screens.ReactivateTopDialog();
  }

  void AirRecon();
  void ShipRecon();
  void ShoreBombardment();
  void MoveSelectedFleets(int seaNodeId);
  void PickConvoyPort(int seaNodeId, bool departure);
  void AirBombardment(cUnit* attacker);
  void AirFight(cUnit* attacker);
  void NuclearStrike();
  void AirborneAssault(cJednostkaLadowa* unit);
  void InvadeOrUnload();

  bool ModeOrders();
  bool AssaultPlanning();
  bool NewAssaultPlan();
  bool UnitClick();
  void OtherOrders();
};

// A flight over a land hex looks into the port of its city too, unless it
// was stopped; over water it looks at the hex's sea node.
void sClick::AirRecon() {
  auto* air = dynamic_cast<cJednostkaLotnicza*>(prevUnit);
  if (!air) {
    LogF(L"WARNING: %s cannot fly reconnaissance", prevUnit->name);
    return;
  }
  sCombatResult result;
  if (hex.IsLand()) {
    const bool through = air->ReconHex(column, row, &result);
    if (through && hex.city && hex.city->IsPort() && hex.markerSeaNode != 0) {
      const sWezelGrafuMorz* node = game.seaGraph.GetNode(hex.markerSeaNode);
      if (node && !node->isSeaZone) air->ReconSeaNode(hex.markerSeaNode, &result);
    }
  } else {
    air->ReconSeaNode(hex.seaNode, &result);
  }
  TakeOutIfDown(result, air);
}

// A carrier's aircraft look over a land hex, and into its port when it has
// one; over water the ship looks at the hex's sea node.
void sClick::ShipRecon() {
  int node = 0;
  if (hex.IsLand()) {
    shipPick->ReconHex(column, row);
    if (hex.city && hex.city->IsPort()) node = hex.markerSeaNode;
  } else {
    node = hex.seaNode;
  }
  if (node != 0) shipPick->ReconSeaNode(node);
}

// The picked ship's fleet fires with the ships marked in the dialog.
void sClick::ShoreBombardment() {
  cFleet* fleet = shipPick->fleet;
  sCombatResult result;
  if (fleet && fleet->ShoreBombard(&hex, &result, false)) {
    ShowResult(screens, result);
    ReactivateFleetsDialog();
    return;
  }
  screens.ShowTextDialog(TextBase().GetText("shore_bombardment_result_title"),
                         TextBase().GetText("shore_bombardment_result_message_no_unit_or_missed"), 0);
}

// The departure port leads to the marks of the ports it may sail to; the
// destination port makes the convoy in the dialog waiting for the picks.
void sClick::PickConvoyPort(int seaNodeId, bool departure) {
  if (departure) {
    c.convoyDepartureNode = seaNodeId;
    if (game.convoyManager && c.country) game.convoyManager->MarkDestinationPorts(*c.country, seaNodeId);
    return;
  }
  c.convoyDestinationNode = seaNodeId;
  game.map->ClearMarks(kMarkConvoyPort, false);
  screens.CreatePickedConvoy();
}

void sClick::MoveSelectedFleets(int seaNodeId) {
  for (cFleet* fleet : screens.SelectedFleets()) fleet->MoveToward(seaNodeId);
}

// The hex's own strike takes a downed attacker out itself.
void sClick::AirBombardment(cUnit* attacker) {
  sCombatResult result;
  hex.SufferAirBombardment(&result, attacker);
  ShowResult(screens, result);
}

void sClick::AirFight(cUnit* attacker) {
  auto* target = dynamic_cast<cJednostkaLotnicza*>(hex.unit);
  if (!target) {
    LogF(L"WARNING: no air unit to fight at (%i, %i)", column, row);
    return;
  }
  sCombatResult result;
  target->Airfight(&result, attacker);
  TakeOutIfDown(result, attacker);
  ShowResult(screens, result);
}

void sClick::NuclearStrike() {
  auto* bomber = dynamic_cast<cJednostkaLotnicza*>(prevUnit);
  if (!bomber) {
    LogF(L"WARNING: %s cannot drop a nuclear bomb", prevUnit->name);
    return;
  }
  sCombatResult result;
  bomber->NuclearStrike(&hex, &result);
  screens.RefreshUnitPanel();
  ShowResult(screens, result);
}

// The drop's text shows in a dialog; a unit lost in it leaves the game.
void sClick::AirborneAssault(cJednostkaLadowa* unit) {
  std::wstring text;
  bool landed = false;
  unit->AirborneLanding(column, row, text, &landed);
  const std::wstring title = text::Format(TextBase().GetText("airborne_assault_title_unit%s"), unit->name);
  if (!landed) {
    LogF(L"%s is destroyed in the drop", unit->name);
    unit->Kill();
    prevUnit = nullptr;
  }
  screens.RefreshUnitPanel();
  screens.ShowTextDialog(title, text, 12);
}

// The picked ship's cargo goes ashore on a friendly hex at its port, the
// emptied ship leaving play, or invades an enemy coast.
void sClick::InvadeOrUnload() {
  cJednostkaMorska* ship = shipPick;
  const sWezelGrafuMorz* node = ship->fleet ? game.seaGraph.GetNode(ship->fleet->seaNode) : nullptr;
  cJednostkaLadowa* unit = ship->carriedUnit;
  if (!node || !unit) {
    LogF(L"WARNING: %s has no cargo to put ashore at (%i, %i)", ship->name, column, row);
    return;
  }
  const int nodeId = node->id, mainX = node->mainHexX, mainY = node->mainHexY;
  const bool friendly = hex.IsControlledByCountryOrAlly(ship->country);
  const sHex* main = game.map->IsInside(mainX, mainY) ? game.map->GetHex(mainX, mainY) : nullptr;
  if ((friendly && main && main->city) || !hex.IsCoastalLand()) {
    if (!friendly) return;
    LogF(L"Player action: Unload / %s from %s on (%i, %i)", unit->name, ship->name, column, row);
    if (ship->UnloadCargoAt(column, row, mainX, mainY)) {
      unit->visibility = 6;
      ship->Destroy(false);
    }
  } else {
    LogF(L"Player action: Sea invasion / %s from %s on (%i, %i)", unit->name, ship->name, column, row);
    unit->InvadeEmptyHex(column, row);
  }
  shipPick = nullptr;  // gone with its cargo
  if (sWezelGrafuMorz* n = game.seaGraph.GetNode(nodeId); n && c.country)
    n->CalculateNavalVisibilityFor(c.country->id, false);
}

// The orders of modes 11, 6, 8, 9, 10, 12 and 4; true when one applied.
bool sClick::ModeOrders() {
  const int mode = c.orderMode;
  if (mode == ORDER_RECON && marked && (prevUnit || shipPick)) {
    ClearMarksBut(kMarkSelected | kMarkSeaZone);
    if (prevUnit && !shipPick) {
      AirRecon();
      SelectPrevious();
    } else if (shipPick && !prevUnit) {
      ShipRecon();
      screens.ReactivateTopDialog();
    }
    screens.RefreshUnitPanel();
    End();
    return true;
  }
  if (mode == ORDER_AIRBORNE_ASSAULT && marked && prevUnit && prevUnit->category == UNIT_CATEGORY_LAND &&
      !hex.unit) {
    LogF(L"Player action: Airborne assault / %s on (%i, %i)", prevUnit->name, column, row);
    AirborneAssault(static_cast<cJednostkaLadowa*>(prevUnit));
    ClearMarksBut(kMarkSelected);
    End();
    return true;
  }
  if (mode == ORDER_AIR_BOMBARDMENT && (prevUnit || shipPick)) {
    if (marked) {
      ClearMarksBut(kMarkSelected | kMarkSeaZone);
      AirBombardment(shipPick ? static_cast<cUnit*>(shipPick) : prevUnit);
    }
    return EndStrike();
  }
  if (mode == ORDER_AIR_FIGHT && marked && prevUnit) {
    ClearMarksBut(kMarkSelected);
    AirFight(shipPick ? static_cast<cUnit*>(shipPick) : prevUnit);
    return EndStrike();
  }
  if (mode == ORDER_NUCLEAR_BOMBARDMENT && marked && prevUnit) {
    LogF(L"Player action: Nuclear bombardment / %s on (%i, %i)", prevUnit->name, column, row);
    NuclearStrike();
    ClearMarksBut(kMarkSelected);
    if (!shipPick) SelectPrevious();
    screens.RefreshUnitPanel();
    End();
    return true;
  }
  if (mode == ORDER_REBASE && marked && prevUnit) {
    LogF(L"Player action: Rebase / %s from (%i, %i) to (%i, %i)", prevUnit->name, prevX, prevY, column, row);
    c.undo.Record(prevUnit, prevUnit->actionPoints, prevX, prevY);
    if (auto* air = dynamic_cast<cJednostkaLotnicza*>(prevUnit)) air->MoveToHex(column, row);
    ClearMarksBut(kMarkSelected);
    screens.RefreshUnitPanel();
    End();
    return true;
  }
  if (mode == ORDER_MOVE && marked && !c.assaultPlan) {
    auto* mover = prevHex ? dynamic_cast<cJednostkaLadowa*>(prevHex->unit) : nullptr;
    if (!mover || mover->country != acting) return false;
    LogF(L"Player action: Move / %s from (%i, %i) to (%i, %i)", mover->name, prevX, prevY, column, row);
    c.BuildMovePath(mover, column, row);
    prevHex->unit = nullptr;  // off the map while it moves
    game.SetGameState(kStateHumanMove);
    End();
    return true;
  }
  return false;
}

// Mode 7 with a plan, marked hex or not.
bool sClick::AssaultPlanning() {
  if (c.orderMode != ORDER_ASSAULT_PLAN || !c.assaultPlan) return false;
  sAssaultPlan& plan = *c.assaultPlan;
  if (hex.unit && hex.unit == plan.defender) {
    LogLine(L"Player action: Executing assault ");
    // The battle may destroy the defender, which drops the controller's
    // plan: it is taken out of the controller for the battle.
    std::unique_ptr<sAssaultPlan> fought = std::move(c.assaultPlan);
    sCombatResult result;
    const bool fight = fought->ResolveBattle(&result);
    if (!fight) {
      // The plan was built click by click from live units; a plan without
      // them means the controller's state is broken. Play goes on.
      LogLine(L"ERROR: while executing assault! no pointer to att. or_def.?");
    }
    c.DeleteAssaultPlan();
    screens.UpdateAttackOdds();
    // The battle may have changed who holds the hex the panel describes.
    screens.RefreshHexPanel();
    if (fight && g_DelayValues[DELAY_HUMAN_COMBAT_RESULT] != 0)
      screens.ShowCombatResult(result, g_DelayValues[DELAY_HUMAN_COMBAT_RESULT]);
    End();
    return true;
  }
  const int d = cMap::GetDirectionCode(plan.targetX, plan.targetY, column, row);
  if (d != 0 && IsFreeAttacker(hex.unit, acting)) {
    bool keep = true;
    if (plan.IsAttacker(hex.unit)) {
      plan.ClearAttacker(d - 1);
      if (plan.CountAttackers() > 0) {
        LogLine(L"Player action: Unit removed from assault");
      } else {
        LogLine(L"Player action: Last unit removed from assault plan / assault plan canceled");
        c.DeleteAssaultPlan();
        keep = false;
      }
    } else {
      plan.SetAttacker(d - 1, hex.unit);
      LogLine(L"Player action: Unit added to assault plan");
    }
    c.DropInvalidAssaultPlan();
    screens.UpdateAttackOdds();
    if (keep && c.assaultPlan)
      c.SetOrderMode(ORDER_ASSAULT_PLAN);
    else
      End();
    return true;
  }
  LogLine(L"Player action: assault plan canceled");
  c.DeleteAssaultPlan();
  screens.UpdateAttackOdds();
  End();
  return true;
}

// Either click order of an enemy and an adjacent own land unit starts a plan.
bool sClick::NewAssaultPlan() {
  if (!prevUnit || c.assaultPlan) return false;
  cUnit* slots[6] = {};
  cUnit* defender = nullptr;
  int tx = 0, ty = 0;
  if (IsAtWar(acting, prevUnit->country) && !prevUnit->wasAttacked && IsFreeAttacker(hex.unit, acting)) {
    if (const int d = cMap::GetDirectionCode(prevX, prevY, column, row)) {
      defender = prevUnit;
      tx = prevX;
      ty = prevY;
      slots[d - 1] = hex.unit;
    }
  }
  if (!defender && IsFreeAttacker(prevUnit, acting) && hex.unit && IsAtWar(prevUnit->country, hex.unit->country)) {
    if (const int d = cMap::GetDirectionCode(column, row, prevX, prevY)) {
      defender = hex.unit;
      tx = column;
      ty = row;
      slots[d - 1] = prevUnit;
    }
  }
  if (!defender) return false;
  LogLine(L"Player action: new assault plan created");
  c.CreateAssaultPlan(defender, tx, ty, slots);
  screens.UpdateAttackOdds();
  c.SetOrderMode(ORDER_ASSAULT_PLAN);
  return true;
}

// A click on a unit: swap, show an own unit's range, or look at a foreign one.
bool sClick::UnitClick() {
  if (!hex.unit) return false;
  if (!((!c.assaultPlan && !marked) || c.orderMode == ORDER_NONE)) return false;
  auto* prevLand = dynamic_cast<cJednostkaLadowa*>(prevUnit);
  auto* clickedLand = dynamic_cast<cJednostkaLadowa*>(hex.unit);
  // Only the acting country's own units change places.
  if (screens.ShiftHeld() && prevLand && clickedLand && prevLand->country == acting &&
      prevLand->CanSwapWith(clickedLand)) {
    prevLand->SwapWith(clickedLand);
    clickedLand->ClearReachableHexes();
    c.ClearSelection();
    End();
    return true;
  }
  if (hex.unit->country == acting) {
    hex.unit->ComputeMovementRange(false);
    c.SetOrderMode(hex.unit->category == UNIT_CATEGORY_AIR ? ORDER_REBASE : ORDER_MOVE);
    return true;
  }
  hex.unit->ClearReachableHexes();
  End();
  return true;
}

void sClick::OtherOrders() {
  const int mode = c.orderMode;
  if (mode == ORDER_STRATEGIC_MOVE && marked && prevUnit) {
    prevUnit->MoveStrategically(column, row);
    screens.RefreshUnitPanel();
    c.undo.Clear();
    ClearMarksBut(kMarkSelected);
  } else if (mode >= ORDER_DEPLOY_LAND && mode <= ORDER_DEPLOY_NAVAL) {
    cUnit* chosen = marked ? screens.UnitToDeploy() : nullptr;
    auto* ship = dynamic_cast<cJednostkaMorska*>(chosen);
    auto* unit = dynamic_cast<cJednostka*>(chosen);
    // A ship is placed at the port whose marker hex was clicked.
    if (mode == ORDER_DEPLOY_NAVAL ? ship != nullptr : unit != nullptr) {
      if (ship) {
        ship->DeployAtSeaNode(hex.markerSeaNode);
      } else {
        unit->visibility = 6;
        unit->DeployAt(column, row);
      }
      c.undo.Clear();
    }
    // The units dialog hid for the pick: it comes back after a click off the
    // marks too, or it would stay hidden with no order left to end it.
    if (screens.TopDialogId() == 480) screens.ReactivateTopDialog();
  } else if (mode == ORDER_FLEET_MOVE && screens.TopDialogId() == kFleetsDialogId && !screens.SelectedFleets().empty()) {
    if (marked && hex.markerSeaNode != 0) {
      MoveSelectedFleets(hex.markerSeaNode);
      game.map->ClearMarks(0x8000, false);
    }
    screens.ReactivateTopDialog();
    c.ClearSelection();
  } else if ((mode == ORDER_CONVOY_SOURCE || mode == ORDER_CONVOY_DESTINATION) &&
             screens.TopDialogId() == kConvoysDialogId) {
    const int port = marked ? ConvoyPortNode() : 0;
    if (mode == ORDER_CONVOY_SOURCE && port > 0) {
      PickConvoyPort(port, true);
      c.SetOrderMode(ORDER_CONVOY_DESTINATION);
      return;
    }
    // A click off the marked ports ends the picking without a convoy.
    if (port > 0) PickConvoyPort(port, false);
    game.map->ClearMarks(kMarkConvoyPort, false);
    screens.ReactivateTopDialog();
    c.ClearSelection();
  } else if (mode == ORDER_INVASION && shipPick) {
    if (marked) {
      game.map->ClearMarks(0x40, false);
      InvadeOrUnload();
    }
    screens.ReactivateTopDialog();
    c.ClearSelection();
  } else if (mode == ORDER_SHORE_BOMBARDMENT && shipPick) {
    if (marked && hex.IsLand()) {
      ShoreBombardment();
      game.map->ClearMarks(0x200, false);
    }
    c.ClearSelection();
  }
  End();
}

}  // namespace

int cGame::ExecutePlayerAction(bool left, bool right, bool /*middle*/, bool /*side1*/, bool /*side2*/,
                               int wheelDelta, int x, int y) {
  if (!map) return 0;
  cGameScreens& screens = GameScreens();
  const bool offTheMap = screens.CursorOffTheMap();
  const int halfW = g_Settings.resolutionX / 2, halfH = g_Settings.resolutionY / 2;
  if (wheelDelta != 0 && !offTheMap)
    map->ChangeZoom(wheelDelta / 120, static_cast<float>(x - halfW), static_cast<float>(y - halfH));
  int column = -1, row = -1;
  const bool valid = !offTheMap && map->PickHex(x, y, column, row);
  controller.SetHoveredHex(valid ? map->GetHex(column, row) : nullptr);
  if (GetGameState() != kStateHumanTurn || !(left || right) || !valid || !left) return 0;

  cPlayerController& c = controller;
  sHex& hex = *map->GetHex(column, row);
  // The marks of the order are read before the click's own selection
  // takes them off the map.
  const bool marked = (hex.markBits & kMarkOrderTargets) != 0;
  sHex* prevHex = c.selectedHex;
  sClick click{*this,
               c,
               screens,
               column,
               row,
               hex,
               marked,
               prevHex,
               c.selectedUnit,
               prevHex ? prevHex->x : -1,
               prevHex ? prevHex->y : -1,
               c.country ? c.country->id : 0,
               nullptr};
  // An order of the fleets dialog, which hid itself for it.
  const int modeBefore = c.orderMode;
  const bool fleetsOrder = screens.TopDialogId() == kFleetsDialogId &&
                           (modeBefore == ORDER_AIR_BOMBARDMENT || modeBefore == ORDER_RECON ||
                            modeBefore == ORDER_FLEET_MOVE || modeBefore == ORDER_INVASION ||
                            modeBefore == ORDER_SHORE_BOMBARDMENT);
  c.SelectHex(column, row);
  click.shipPick = screens.SingleShipPick();

  if (!(click.ModeOrders() || click.AssaultPlanning() || click.NewAssaultPlan() || click.UnitClick()))
    click.OtherOrders();
  // A click that ended such an order without calling the dialog back (off
  // the marks, or on a unit) still brings it back: hidden, it would keep
  // the map from ever opening it again.
  if (fleetsOrder && c.orderMode != modeBefore && screens.TopDialogId() == kFleetsDialogId) screens.ReactivateTopDialog();
  return 0;
}
