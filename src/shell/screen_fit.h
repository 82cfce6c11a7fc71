// The screen sizes the game has a layout for, and which of them fit the
// display: one rule for the preferences' list and for the size the game
// starts at.
#pragma once

#include <string_view>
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

// The size a game opens at when Settings.ini names none it can use.
constexpr sScreenSize kDefaultScreenSize{1024, 768};

// A size fits when some mode of the display is at least as large; a display
// that lists no modes rules none out. The preferences' list uses it.
bool FitsDisplay(int width, int height, const std::vector<fw::DisplayMode>& modes);

// What a game opens on: a window must lie within the desktop's usable area,
// a full-screen game within a mode. Where the system gives no usable area, a
// window is judged by the modes.
std::vector<fw::DisplayMode> FitArea(const fw::DisplayFacts& display, bool windowed);

// The saved size as read from Settings.ini (the texts of its two keys for
// the log): a width or height that is no screen size (0, negative, empty or
// no number) is ignored with one WARNING line and the default is used, as
// for a missing key.
sScreenSize UsableSavedSize(sScreenSize saved, std::wstring_view widthText, std::wstring_view heightText);

// The size to run at for a saved one: the saved size when it fits the
// display as the game opens on it, else the largest layout size that fits
// (the smallest layout when none does), with one log line for the change.
sScreenSize FitResolutionToDisplay(sScreenSize saved, const fw::DisplayFacts& display, bool windowed);
