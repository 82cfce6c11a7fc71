#include "world/game.h"

#include "shell/console_log.h"
#include "shell/framework.h"
#include "ui/panels.h"

cGame::cGame() = default;

cGame::~cGame() {
  LogLine(L"----- Ending game ----");
  LogLine(L"---- Destroying done");
}

void cGame::Render(Device* /*device*/, float elapsed) {
  // The map is drawn first, once it exists.
  cPanel* const panels[] = {g_MinimapPanel, g_HexPanel, g_UnitPanel, g_AttackPanel, g_DiplomacyPanel, g_InfoPanel};
  for (cPanel* p : panels) {
    if (p) p->Render(elapsed);
  }
}

void cGame::SetGameState(int state) {
  gameState.store(state);
  LogF(L"---- Game state = %i", state);
}
