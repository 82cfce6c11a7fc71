// The screen sizes the game has a layout for, and which of them fit the
// display: one rule for the preferences' list and for the size the game
// starts at.
#pragma once

#include <vector>

#include "platform/sdl_framework.h"

struct sScreenSize {
  int width = 0;
  int height = 0;
  bool operator==(const sScreenSize&) const = default;
};

// Every size with a layout file "data\GUI_<width>x<height>.csv", each once,
// ascending by width and then height.
std::vector<sScreenSize> ListGuiLayoutSizes();

// A size fits when some mode of the display is at least as large; a display
// that lists no modes rules none out.
bool FitsDisplay(int width, int height, const std::vector<fw::DisplayMode>& modes);

// The size to run at for a saved one: the saved size when it fits, else the
// largest layout size that fits (the smallest layout when none does), with
// one log line for the change.
sScreenSize FitResolutionToDisplay(sScreenSize saved, const std::vector<fw::DisplayMode>& modes);
