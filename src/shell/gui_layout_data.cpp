// The layout table and the GUI fonts themselves, apart from their reader and
// the panels it moves, so code that only reads them links without the screens.
#include "shell/gui_layout.h"

sGuiLayoutEntry g_GuiLayout[kGuiLayoutCount];
sGuiFont g_GuiFonts[kGuiFontCount];
int32_t g_MinimapFrameRect[4] = {0, 0, 0, 0};
