/*
 * Finds which screen sizes have a GUI layout file in the data folder and decides which size the
 * game opens at on a display. ListGuiLayoutSizes scans and parses the file names. OpenSize applies
 * the fit rule against the modes FitArea picks, and both the start-up path
 * (FitResolutionToDisplay) and the preferences' list (OpenableSizes) go through it.
 * UsableSavedSize screens out saved values that are not whole positive numbers.
 */
#include "shell/screen_fit.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/files.h"
#include "shell/console_log.h"
#include "shell/gui_layout.h"
#include "shell/table_io.h"

namespace {

// A leading zero would name a size whose layout the loader, which writes
// the number plainly, never opens.
bool FirstDigit(char c) { return c >= '1' && c <= '9'; }

// "GUI_<width>x<height>.csv" in any case, nothing else.
bool ParseLayoutName(std::string_view name, sScreenSize* size) {
  // For example, "gui_1280x720.CSV" passes the case-folded prefix, reads width 1280 up to the "x",
  // then height 720, then the lower-cased ".csv" suffix. "0800x600" fails the first-digit check,
  // and the 100000 cap keeps both values within int.
  if (name.size() < 9) return false;
  std::string head(name.substr(0, 4));
  std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::toupper(c); });
  if (head != "GUI_") return false;
  size_t widthEnd = 0, heightEnd = 0;
  int64_t width = 0, height = 0;
  const std::string_view rest = name.substr(4);
  if (rest.empty() || !FirstDigit(rest[0]) || !tables::ParseInt64(rest, &width, &widthEnd)) return false;
  if (widthEnd >= rest.size() || (rest[widthEnd] != 'x' && rest[widthEnd] != 'X')) return false;
  const std::string_view tail = rest.substr(widthEnd + 1);
  if (tail.empty() || !FirstDigit(tail[0]) || !tables::ParseInt64(tail, &height, &heightEnd)) return false;
  std::string suffix(tail.substr(heightEnd));
  std::transform(suffix.begin(), suffix.end(), suffix.begin(), [](unsigned char c) { return std::tolower(c); });
  if (suffix != ".csv" || width <= 0 || height <= 0 || width > 100000 || height > 100000) return false;
  *size = {static_cast<int>(width), static_cast<int>(height)};
  return true;
}

}  // namespace

std::vector<sScreenSize> ListGuiLayoutSizes() {
  namespace fs = std::filesystem;
  std::vector<sScreenSize> out;
  std::error_code ec;
  const fs::path data = files::ResolvePath(std::wstring_view(L"data"));
  // The error_code overloads stop the scan at the first error, so a missing data folder yields an
  // empty list rather than an exception.
  for (fs::directory_iterator it(data, ec), end; !ec && it != end; it.increment(ec)) {
    sScreenSize size;
    if (!ParseLayoutName(it->path().filename().string(), &size)) continue;
    // File names that differ only in case parse to the same size and are kept once.
    if (std::find(out.begin(), out.end(), size) == out.end()) out.push_back(size);
  }
  std::sort(out.begin(), out.end(), [](const sScreenSize& a, const sScreenSize& b) {
    return a.width != b.width ? a.width < b.width : a.height < b.height;
  });
  return out;
}

namespace {

// A size fits when some mode is at least as large; no modes rule none out.
bool FitsDisplay(sScreenSize size, const std::vector<fw::DisplayMode>& modes) {
  return modes.empty() || std::any_of(modes.begin(), modes.end(), [&](const fw::DisplayMode& m) {
           return m.width >= size.width && m.height >= size.height;
         });
}

// What a game opens on: a window the desktop's usable area, where the system
// tells one, a full-screen game the modes.
std::vector<fw::DisplayMode> FitArea(const fw::DisplayFacts& display, bool windowed) {
  // An unknown usable area (zero in either dimension) falls back to the modes, which may be empty.
  if (windowed && display.usable.width > 0 && display.usable.height > 0) return {display.usable};
  return display.modes;
}

bool HasLayout(sScreenSize size, const std::vector<sScreenSize>& layouts) {
  return std::find(layouts.begin(), layouts.end(), size) != layouts.end();
}

}  // namespace

// Only the validity of the texts matters here. The parsed numbers are discarded, and saved is
// returned as given.
std::optional<sScreenSize> UsableSavedSize(sScreenSize saved, std::wstring_view widthText,
                                           std::wstring_view heightText) {
  // The store reads "1 024" as 1: only a whole text is a number here.
  int64_t width = 0, height = 0;
  if (saved.width > 0 && saved.height > 0 && tables::ParseWholeInt64(widthText, width) &&
      tables::ParseWholeInt64(heightText, height))
    return saved;
  LogF(L"WARNING: Settings.ini holds the resolution \"%s\" x \"%s\", which is no screen size; the default %i x %i "
       L"is used",
       std::wstring(widthText), std::wstring(heightText), kDefaultScreenSize.width, kDefaultScreenSize.height);
  return std::nullopt;
}

sScreenSize OpenSize(sScreenSize saved, const fw::DisplayFacts& display, bool windowed,
                     const std::vector<sScreenSize>& layouts) {
  const std::vector<fw::DisplayMode> modes = FitArea(display, windowed);
  const bool hasLayout = HasLayout(saved, layouts);
  // With no layouts, saved stands. Otherwise the loop leaves use as the last fitting layout in
  // ascending order, or the smallest layout when none fits. With layouts 800x600, 1024x768 and
  // 1920x1080, a 1280x1024 mode and saved 1920x1080 give 1024x768. With only a 640x480 mode and
  // saved 1024x768, use stays 800x600, which is not larger than saved, so 800x600 is returned.
  if (layouts.empty() || (hasLayout && FitsDisplay(saved, modes))) return saved;
  sScreenSize use = layouts.front();
  for (const sScreenSize& s : layouts)
    if (FitsDisplay(s, modes)) use = s;
  // Too large for the display whatever we pick: at least not larger than saved.
  if (hasLayout && !FitsDisplay(use, modes) && (use.width > saved.width || use.height > saved.height)) return saved;
  return use;
}

std::vector<sScreenSize> OpenableSizes(const fw::DisplayFacts& display, bool windowed) {
  const std::vector<sScreenSize> layouts = ListGuiLayoutSizes();
  std::vector<sScreenSize> out;
  for (const sScreenSize& s : layouts)
    if (OpenSize(s, display, windowed, layouts) == s) out.push_back(s);
  return out;
}

sScreenSize FitResolutionToDisplay(sScreenSize saved, const fw::DisplayFacts& display, bool windowed) {
  const std::vector<sScreenSize> layouts = ListGuiLayoutSizes();
  const sScreenSize use = OpenSize(saved, display, windowed, layouts);
  if (use == saved) return saved;
  if (!HasLayout(saved, layouts)) {
    LogF(L"WARNING: the resolution %i x %i has no layout \"%s\"; using %i x %i", saved.width, saved.height,
         GuiLayoutFileName(saved.width, saved.height), use.width, use.height);
    return use;
  }
  // modes is never empty here: with no modes, a saved size that has a layout always fits and has
  // already been returned above.
  const std::vector<fw::DisplayMode> modes = FitArea(display, windowed);
  const fw::DisplayMode largest = *std::max_element(modes.begin(), modes.end(), [](const auto& a, const auto& b) {
    return a.width != b.width ? a.width < b.width : a.height < b.height;
  });
  LogF(L"WARNING: the resolution %i x %i does not fit the %s of %i x %i; using %i x %i", saved.width, saved.height,
       modes.size() == 1 && windowed && display.usable.width > 0 ? L"desktop" : L"display", largest.width,
       largest.height, use.width, use.height);
  return use;
}
