// The player controller's selection, hover, assault plan holders and order
// hints, and the controller's share of each game frame.
#include <algorithm>

#include "world/game_screens.h"
#include "rules/player_controller.h"
#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/settings.h"
#include "shell/text_base.h"
#include "units/land_unit.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"

namespace {

// Indexed by order mode and must follow the modes' numbering; the second and third modes share one
// hint.
constexpr const char* kHintKeys[ORDER_MODE_COUNT] = {
    "statusbar_hint_no_action",
    "statusbar_hint_deploy_land_air_destination_hex",
    "statusbar_hint_deploy_land_air_destination_hex",
    "statusbar_hint_deploy_naval_destination_port",
    "statusbar_hint_move_destination_hex",
    "statusbar_hint_strategic_move_destination_hex",
    "statusbar_hint_paradrop_target_hex",
    "statusbar_hint_planning_attack",
    "statusbar_hint_bombardment_target_hex",
    "statusbar_hint_air_fight_target_hex",
    "statusbar_hint_nuclear_bombardment_target_hex",
    "statusbar_hint_recon_hex",
    "statusbar_hint_rebase_destination_hex",
    "statusbar_hint_fleet_move_destination_hex",
    "statusbar_hint_convoy_source_port",
    "statusbar_hint_convoy_destination_port",
    "statusbar_hint_invasion_target_port",
    "statusbar_hint_shore_bombardment_hex",
    "statusbar_hint_recon_from_sea_hex",
};

}  // namespace

const char* OrderModeHintKey(int mode) {
  // Modes below 1 or at or beyond the count, negative ones among them, give the entry of
  // ORDER_NONE.
  return mode >= 1 && mode < ORDER_MODE_COUNT ? kHintKeys[mode] : kHintKeys[ORDER_NONE];
}

namespace {

void ShowHintOf(cPlayerController& c) {
  // A local copy: the controller's own mode stays ORDER_RECON, only the hint shown changes.
  int mode = c.orderMode;
  // The fleets dialog sends a carrier's planes with the air units' mode;
  // the bar tells the player it is the sea's reconnaissance.
  if (mode == ORDER_RECON && GameScreens().TopDialogId() == 550) mode = ORDER_SEA_RECON;
  c.ShowInfoText(TextBase().GetText(OrderModeHintKey(mode)));
}

}  // namespace

void ShowOrderModeHint() {
  if (g_Game) ShowHintOf(g_Game->controller);
}

void cPlayerController::SetOrderMode(int mode) {
  orderMode = mode;
  // Every change, ORDER_NONE included, rewrites the bar.
  ShowHintOf(*this);
}

void cPlayerController::ShowInfoText(const std::wstring& text) {
  std::wstring shown = text;
  // The bar shows one line: "a\nb" shows as "a b".
  std::replace(shown.begin(), shown.end(), L'\n', L' ');
  GameScreens().SetInfoMessage(shown);
}

void cPlayerController::SetCurrentCountry(cCountry* acting) {
  // Whoever acts next may not undo the last mover's move (a hot-seat
  // player, or a human after the computer's moves).
  if (acting != country) undo.Clear();
  country = acting;
  // Reset so the bar shows the acting country again.
  shownCountry = nullptr;
  showActions = true;
  // The allies' actions are hidden when the country's alliance has members and the setting is off.
  if (acting && acting->AllianceHasMembers() && !g_Settings.showAlliesActions) showActions = false;
  GameScreens().RefreshInfoPanel();
}

cBarShowsCountry::cBarShowsCountry(cPlayerController& controller, const cCountry* country)
    : controller_(controller) {
  {
    // The lock guards only the swap; the panel refresh runs after it is released.
    cGameLockGuard lock(__FILE__, __LINE__);
    before_ = controller_.shownCountry;
    controller_.shownCountry = country;
  }
  GameScreens().RefreshInfoPanel();
}

cBarShowsCountry::~cBarShowsCountry() {
  {
    cGameLockGuard lock(__FILE__, __LINE__);
    // Restores the country shown before, so guards nested inside each other unwind in reverse
    // order.
    controller_.shownCountry = before_;
  }
  GameScreens().RefreshInfoPanel();
}

void cPlayerController::SetHoveredHex(sHex* hex) {
  // An unchanged hex leaves the tooltip as it is.
  if (hex == hoveredHex) return;
  hoveredHex = hex;
  const sWezelGrafuMorz* node = nullptr;
  if (hex && g_Game) {
    int id = g_Game->seaGraph.FindNodeAtMainHex(hex->x, hex->y);
    // With no node at the hex, the hex's marker node is tried instead.
    if (id <= 0) id = hex->markerSeaNode;
    node = g_Game->seaGraph.GetNode(id);
  }
  // The cursor keeps a copy of the box: the node goes with the game.
  GameScreens().ShowSeaNodeTooltip(node ? node->MakeTooltip() : nullptr);
}

void cPlayerController::SelectHex(int column, int row) {
  cMap* map = g_Game ? g_Game->map : nullptr;
  // A point off the map, or no map at all, clears the selection instead.
  if (!map || !map->IsInside(column, row)) {
    ClearSelection();
    return;
  }
  cGameScreens& screens = GameScreens();
  sHex* hex = map->GetHex(column, row);
  selectedHex = hex;
  screens.RefreshHexPanel();
  screens.RefreshDiplomacyPanel();
  selectedUnit = nullptr;
  map->ClearMarks(-1, true);
  // A sea hex with a node marks its whole zone and selects no unit; a land hex, or sea with no
  // node, is marked alone and its unit selected.
  if (!hex->IsLand() && g_Game->seaGraph.GetNode(hex->seaNode)) {
    g_Game->map->MarkSeaZoneHexes(hex->seaNode, kMarkSeaZone, true);
  } else {
    hex->SetMark(kMarkSelected, -1);
    selectedUnit = hex->unit;
    screens.RefreshUnitPanel();
  }
  // In bombardment mode or with a dialog open, no fleets dialog opens.
  if (orderMode == ORDER_AIR_BOMBARDMENT || screens.IsDialogOpen()) return;
  // A port's fleets open from its city; any node's from the water hex where
  // its own ships are drawn.
  int nodeId = 0;
  if (hex->IsLand()) {
    nodeId = g_Game->seaGraph.FindNodeAtMainHex(column, row);
    const sWezelGrafuMorz* port = g_Game->seaGraph.GetNode(nodeId);
    // A land hex counts only for a port, a node that is no sea zone.
    if (!port || port->isSeaZone) nodeId = 0;
  } else if (const sWezelGrafuMorz* node = g_Game->seaGraph.GetNode(hex->markerSeaNode)) {
    // A water hex counts only when it is the node's own marker hex.
    if (node->ownMarkerX == column && node->ownMarkerY == row) nodeId = node->id;
  }
  const sWezelGrafuMorz* node = g_Game->seaGraph.GetNode(nodeId);
  // A node without ships of its own opens nothing.
  if (node && node->CountOwnShips() > 0) screens.OpenFleetsDialog(nodeId);
}

void cPlayerController::ClearSelection() {
  cGameScreens& screens = GameScreens();
  selectedHex = nullptr;
  screens.RefreshHexPanel();
  selectedUnit = nullptr;
  if (g_Game && g_Game->map) g_Game->map->ClearMarks(-1, true);
  screens.RefreshUnitPanel();
}

void cPlayerController::CreateAssaultPlan(cUnit* defender, int column, int row, cUnit* const attackers[6]) {
  // On a failed allocation the old plan is already gone and no plan is left.
  assaultPlan.reset(new (std::nothrow) sAssaultPlan());
  if (!assaultPlan) return;
  assaultPlan->defender = defender;
  assaultPlan->targetX = column;
  assaultPlan->targetY = row;
  // Exactly six attackers are copied, so the caller's array must hold six.
  for (int i = 0; i < 6; ++i) assaultPlan->attackers[i] = attackers[i];
}

void cPlayerController::CancelOrder() {
  ClearSelection();
  DeleteAssaultPlan();
  GameScreens().UpdateAttackOdds();
  // The mode goes last, so the hint shown is the one of no order.
  SetOrderMode(ORDER_NONE);
}

void cPlayerController::DropInvalidAssaultPlan() {
  // A plan with fewer than two attackers is kept as it is.
  if (!assaultPlan || assaultPlan->CountAttackers() < 2) return;
  auto fought = [](const cUnit* u, bool asDefender) {
    // A unit that is no cJednostka counts as not having fought.
    const auto* j = dynamic_cast<const cJednostka*>(u);
    return j && (asDefender ? j->wasAttacked : j->attacked);
  };
  bool drop = fought(assaultPlan->defender, true);
  // The defender is checked for having been attacked, each attacker for having attacked; any one
  // drops the plan.
  for (const cUnit* a : assaultPlan->attackers) drop = drop || fought(a, false);
  if (drop) DeleteAssaultPlan();
}

