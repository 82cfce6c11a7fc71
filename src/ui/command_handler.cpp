/*
 * Dispatches the commands of the information bar and the minimap by control id. Map-view commands
 * run at any time: centering at the minimap cursor, zooming, and cycling display modes into the
 * settings. Every other command first needs GameCommandsAllowed. Dialogs open and close through
 * ToggleDialog, with one maker per dialog, and panels through TogglePanel, which leaves them alone
 * while a dialog is shown.
 */
#include "ui/command_handler.h"

#include <new>

#include "gui/control.h"
#include "rules/turn_order.h"
#include "shell/console_log.h"
#include "shell/cursor.h"
#include "shell/ini_file.h"
#include "shell/settings.h"
#include "ui/app_shell.h"
#include "ui/convoys_dialog.h"
#include "ui/dialog_stack.h"
#include "ui/game_commands.h"
#include "ui/generic_dialogs.h"
#include "ui/hotkeys_dialog.h"
#include "ui/panels.h"
#include "ui/pause_menu.h"
#include "ui/purchase_dialog.h"
#include "ui/research_dialog.h"
#include "ui/statistics_dialog.h"
#include "ui/units_dialog.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"

namespace {

using DialogMaker = cDialog* (*)();

// A second press closes the dialog and every dialog opened above it.
void ToggleDialog(int id, DialogMaker make, const wchar_t* name) {
  // The dialog is already on the stack, so this press closes it together with all the dialogs
  // above it.
  if (FindStackedDialogById(id)) {
    CloseDialogsDownTo(id);
    return;
  }
  // A null maker means the dialog has no builder, so the press is logged and ignored.
  if (!make) {
    LogF(L"WARNING: the %s is not available yet", name);
    return;
  }
  // A maker that returns null, as a failed nothrow allocation does, pushes nothing.
  if (cDialog* dialog = make()) PushDialog(dialog, 0);
}

// A shown dialog covers the panels: one toggled now would open beneath it,
// out of the player's reach.
void TogglePanel(cPanel* panel) {
  const cDialog* top = TopDialog.load();
  if (top && top->dialog.GetVisible()) return;
  if (panel) panel->ToggleHidden();
}

// Steps 0 -> 1 -> ... -> count - 1 -> 0; a value out of the cycle stays as
// it is, and is written all the same.
void CycleMode(int& value, int count, const char* key) {
  // Example with count 3: 2 becomes 0 and 1 becomes 2, while a stored 5 stays 5.
  if (value >= 0 && value < count) value = (value + 1) % count;
  // The value is saved under its settings key on every press.
  SettingsStore().SetInt(key, value);
}

void EndTurn() {
  // With confirmation turned off in the settings, the turn ends at once. Otherwise the press
  // toggles the confirmation dialog, id 701.
  if (g_Settings.skipEndTurnConfirmation) {
    EndPlayerTurn();
    return;
  }
  ToggleDialog(701, [] { return static_cast<cDialog*>(new (std::nothrow) cDialogPotwKoncaTury()); },
               L"end-turn confirmation");
}

}  // namespace

bool GameCommandsAllowed() {
  // No game counts as state -1, which allows nothing.
  const int state = g_Game ? g_Game->GetGameState() : -1;
  return state == 7 || state == 8;
}

void HandleGameCommand(UINT /*event*/, int controlId, CDXUTControl* /*control*/) {
  sSettings& s = g_Settings;
  switch (controlId) {
    // Centers the map on the spot under the mouse in the minimap. Without a game or a map the
    // press is ignored.
    case 315: {
      cMap* map = g_Game ? g_Game->map : nullptr;
      if (map) {
        map->CenterAtMinimapCursor(g_Cursor.mouseX, g_Cursor.mouseY);
      }
      return;
    }
    case 316: GameCommands().ChangeZoom(1.0f, 0, 0); return;
    case 317: GameCommands().ChangeZoom(-1.0f, 0, 0); return;
    case 318: CycleMode(s.borderMode, 3, "Border/Mode"); return;
    case 319: CycleMode(s.ownershipMode, 4, "MapDisplay/OwnershipMode"); return;
    case 320: CycleMode(s.mapDisplayMode, 3, "MapDisplay/Mode"); return;
    default: break;
  }
  // The commands above work in any game state; the ones below do not.
  if (!GameCommandsAllowed()) return;
  switch (controlId) {
    case 336:
      ToggleDialog(cDialogZakupow::kId, [] { return static_cast<cDialog*>(new (std::nothrow) cDialogZakupow()); },
                   L"purchase dialog");
      return;
    case 337:
      // The units and convoys dialogs are built for the acting country's id, or 0 when no country
      // acts.
      ToggleDialog(cDialogJednostek::kId, [] {
        const cCountry* acting = g_Game ? g_Game->controller.country : nullptr;
        return static_cast<cDialog*>(cDialogJednostek::Create(acting ? acting->id : 0));
      }, L"units dialog");
      return;
    case 339:
      ToggleDialog(cDialogResearchu::kId, [] { return static_cast<cDialog*>(new (std::nothrow) cDialogResearchu()); },
                   L"research dialog");
      return;
    case 340:
      ToggleDialog(cDialogStatystyk::kId, [] { return static_cast<cDialog*>(new (std::nothrow) cDialogStatystyk()); },
                   L"statistics and reports dialog");
      return;
    case 341:
      ToggleDialog(cDialogKonwojow::kId, [] {
        const cCountry* acting = g_Game ? g_Game->controller.country : nullptr;
        return static_cast<cDialog*>(cDialogKonwojow::Create(acting ? acting->id : 0));
      }, L"convoys dialog");
      return;
    case 342: OpenPauseMenu(); return;
    case 343: EndTurn(); return;
    case 344:
      ToggleDialog(cDialogSkrotowKlawiszowych::kId,
                   [] { return static_cast<cDialog*>(new (std::nothrow) cDialogSkrotowKlawiszowych()); },
                   L"hot-keys dialog");
      return;
    case 350:
      // The panel is refreshed before the toggle, so it opens with current contents. The refresh
      // runs even when the toggle then hides the panel or is refused.
      if (g_UnitPanel) g_UnitPanel->Refresh();
      TogglePanel(g_UnitPanel);
      return;
    case 400: TogglePanel(g_HexPanel); return;
    case 450: TogglePanel(g_AttackPanel); return;
    case 600:
      if (g_DiplomacyPanel) g_DiplomacyPanel->Refresh();
      TogglePanel(g_DiplomacyPanel);
      return;
    default: return;
  }
}
