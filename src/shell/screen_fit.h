// The screen sizes the game has a layout for, and which of them the game
// opens at on the display: one rule for the preferences' list and for the
// size the game starts at.
#pragma once

#include <optional>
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

// The saved size as read from Settings.ini (the texts of its two keys): a
// width or height that is no screen size (0, negative, empty, or not one
// whole number, as "1 024" is) is ignored with one WARNING line naming the
// texts, and nothing is given back: the caller uses the default and stores
// it, as for a missing key.
std::optional<sScreenSize> UsableSavedSize(sScreenSize saved, std::wstring_view widthText,
                                           std::wstring_view heightText);

// The one rule for the size a game opens at, for the start and for the
// preferences' list, so that the two never disagree. A window must lie
// within the desktop's usable area (within a mode where the system tells no
// such area), a full-screen game within a mode; a display that tells
// nothing rules nothing out. The saved size is kept when it has a layout
// among `layouts` and fits; otherwise the largest layout that fits is taken
// (the smallest when none does, or the saved size where that is larger
// still). With no layouts at all the saved size stands, and its load fails.
sScreenSize OpenSize(sScreenSize saved, const fw::DisplayFacts& display, bool windowed,
                     const std::vector<sScreenSize>& layouts);

// The sizes with a layout that the game opens at as they are: what the
// preferences offer, ascending.
std::vector<sScreenSize> OpenableSizes(const fw::DisplayFacts& display, bool windowed);

// OpenSize for the start, with one WARNING line naming the saved size when
// it gives way. It stores nothing: Settings.ini keeps the saved size for a
// display or a game version that has room for it.
sScreenSize FitResolutionToDisplay(sScreenSize saved, const fw::DisplayFacts& display, bool windowed);
