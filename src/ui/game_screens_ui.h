// The screens' side of the game's hooks: panels, input callbacks, wallpapers
// and the player's notices, installed for the game to reach.
#pragma once

// Installs every screen hook (also done once when the program starts).
void InstallGameScreenHooks();
