// The game's command handler: what the information bar's and the minimap's
// buttons (and the hot keys that press them) do.
#pragma once

#include "platform/win32_codes.h"

class CDXUTControl;

// Runs the command of `controlId` once, whatever the event; ids without a
// command do nothing.
void HandleGameCommand(UINT event, int controlId, CDXUTControl* control);
// The bar's commands act only in the human player's turn (states 7 and 8).
bool GameCommandsAllowed();
