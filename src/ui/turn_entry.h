// The screens' way into the turn engine: ending the human player's turn.
#pragma once

// Ends the turn of the human player whose turn it is.
void RequestEndPlayerTurn();
