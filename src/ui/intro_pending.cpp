#include "ui/intro_screens.h"

#include "shell/cursor.h"

// Filled in by the screen layout and the main menu.
int IntroLogoOriginX() { return 0; }
int IntroLogoOriginY() { return 0; }
void InitIntroCursor(int hintDelayMs) { g_Cursor.Init(20, 20, 16, 40, hintDelayMs, nullptr); }
void CreateMainMenu() {}
