#include "world/game.h"

#include "shell/console_log.h"

cGame* g_Game = nullptr;

void cGame::SetGameState(int state) {
  gameState.store(state);
  LogF(L"---- Game state = %i", state);
}
