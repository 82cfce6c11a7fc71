#include "shell/gui_layout.h"

// The layout table comes with the screen layout; until then every screen
// keeps its built-in rectangles.
bool LoadGuiLayout() { return true; }
