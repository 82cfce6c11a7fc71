// The sea battles come with their own rules; until then no fleets meet.
#include "rules/sea_battles.h"

#include "shell/console_log.h"
#include "world/game.h"

void RunSeaBattles() {
  LogLine(L"WARNING: sea battles are not available yet; no fleets meet");
  // The phase ends as every sea-battle phase does, in the state it began from.
  if (g_Game) g_Game->SetGameState(kStateTurnEnded);
}
