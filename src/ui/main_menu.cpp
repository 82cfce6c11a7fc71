#include "ui/intro_screens.h"

// The main menu comes with the menu screens; until then the intro ends on an
// empty screen with the menu music.
void CreateMainMenu() {}
