// The screens' way into the turn engine: ending the human player's turn.
#pragma once

// Ends the turn of the human player whose turn it is.
void RequestEndPlayerTurn();

#include <string>

// The play-by-e-mail player who plays the named game at this machine; a game
// not recorded yet is recorded for the player of the next human country.
int GetLocalPbemPlayer(const std::wstring& gameName);
