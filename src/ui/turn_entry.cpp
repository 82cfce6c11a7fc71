/*
 * Passes the screens' request to end the turn on to the turn engine's EndPlayerTurn.
 */
#include "ui/turn_entry.h"

#include "rules/turn_order.h"

void RequestEndPlayerTurn() { EndPlayerTurn(); }
