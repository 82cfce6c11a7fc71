#include "ui/intro_screens.h"

// Filled in by the screen layout, the cursor and the main menu.
int IntroLogoOriginX() { return 0; }
int IntroLogoOriginY() { return 0; }
void InitIntroCursor(int) {}
void CreateMainMenu() {}
