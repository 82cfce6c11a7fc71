#include "ui/panels.h"

cPanel::cPanel(int id_) : cDialog(id_) {}

void cPanel::Render(float elapsed) {
  if (hidden) return;
  dialog.Draw(elapsed);
}

cInfoPanel::cInfoPanel() = default;
cUnitPanel::cUnitPanel() = default;
cAttackPanel::cAttackPanel() = default;
cDiplomacyPanel::cDiplomacyPanel() = default;
cHexPanel::cHexPanel() = default;
cMinimapPanel::cMinimapPanel() = default;
