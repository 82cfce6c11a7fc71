#include "ui/pause_menu.h"

// The buttons and the pause of the game come with the screen itself.
cPauseMenu::cPauseMenu() = default;
