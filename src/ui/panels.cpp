#include "ui/panels.h"

#include "shell/input_routing.h"

cPanel::cPanel(int id_) : cDialog(id_) {}

void cPanel::Render(float elapsed) {
  if (hidden) return;
  dialog.Draw(elapsed);
}

// The side panels all see every event of any of them; the information bar
// and the minimap are the game's buttons.
cInfoPanel::cInfoPanel() { dialog.SetCallback(&RouteGuiEventToGame); }
cUnitPanel::cUnitPanel() { dialog.SetCallback(&RouteGuiEventToPanels); }
cAttackPanel::cAttackPanel() { dialog.SetCallback(&RouteGuiEventToPanels); }
cDiplomacyPanel::cDiplomacyPanel() { dialog.SetCallback(&RouteGuiEventToPanels); }
cHexPanel::cHexPanel() { dialog.SetCallback(&RouteGuiEventToPanels); }
cMinimapPanel::cMinimapPanel() { dialog.SetCallback(&RouteGuiEventToGame); }

// The panels' controls come with the panels themselves.
void cUnitPanel::MoveBy(int, int) {}
void cAttackPanel::MoveBy(int, int) {}
void cDiplomacyPanel::MoveBy(int, int) {}
void cHexPanel::MoveBy(int, int) {}
