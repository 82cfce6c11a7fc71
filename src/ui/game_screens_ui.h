// The screens' side of the game: panels, input callbacks, dialogs, the
// cursor and the loading screen, installed for the rules to reach.
#pragma once

// Installs the one screens object (also done once when the program starts).
void InstallGameScreens();
