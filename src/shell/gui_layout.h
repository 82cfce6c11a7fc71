// The screen layout table and the GUI fonts of data/GUI_<width>x<height>.csv.
#pragma once

// Loads the layout for the configured resolution; false when it is missing.
bool LoadGuiLayout();
