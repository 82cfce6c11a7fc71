#include "ui/turn_entry.h"

#include "rules/player_controller.h"
#include "shell/console_log.h"
#include "world/country.h"
#include "world/game.h"

void RequestEndPlayerTurn() { LogLine(L"WARNING: ending the player's turn is not available yet"); }

int GetLocalPbemPlayer(const std::wstring&) {
  LogLine(L"WARNING: the play-by-e-mail registry is not available yet");
  // As for a game not recorded yet: the next human country's player.
  const cGame* game = g_Game;
  const cCountry* next = game ? game->controller.GetNextHumanCountry(game->countries) : nullptr;
  return next ? next->pbemPlayerId : 0;
}
