/*
 * Reads the resolution's layout CSV into the global layout table and GUI fonts, then turns some
 * rows into edges and derives the minimap frame. The file has a preamble up to the first '#' line,
 * control rows until the next '#' line, and font rows after that. Font objects follow the device:
 * they are created after loading, then lost, reset and released along with it.
 */
#include "shell/gui_layout.h"

#include <string>
#include <vector>

#include "platform/gfx_font.h"
#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/draw_objects.h"
#include "shell/settings.h"
#include "shell/table_io.h"


namespace {

// Red and green are not reduced, so values past 255 spill into the byte above.
uint32_t FileColour(int32_t r, int32_t g, int32_t b) {
  // Example: r=1, g=2, b=300 gives 0xFF000000 + 0x10000 + 0x200 + 44, because only blue is taken
  // mod 256.
  return 0xFF000000u + static_cast<uint32_t>(r) * 0x10000u + static_cast<uint32_t>(g) * 0x100u +
         static_cast<uint32_t>(b % 256);
}

bool StartsWithHash(const std::wstring& line) { return !line.empty() && line[0] == L'#'; }

constexpr size_t kMaxLayoutLine = 999;

// An id or a font index. Digits beyond 64 bits are out of range whatever
// their sign; a field without digits reads 0, as everywhere in the file.
int64_t Key(const std::wstring& field) {
  int64_t v = 0;
  size_t end = 0;
  if (tables::ParseInt64(field, &v, &end)) return v;
  // After a failed parse, a digit before `end` yields INT64_MAX, which both callers' range checks
  // reject; otherwise the result is 0.
  return field.find_first_of(L"0123456789") < end ? INT64_MAX : 0;
}

bool IsAbsoluteRow(int id) { return id == 1 || (id >= 3 && id <= 9) || (id >= 16 && id <= 56); }

}  // namespace

std::wstring GuiLayoutFileName(int width, int height) {
  return text::Format(L"data\\GUI_%ix%i.csv", width, height);
}

bool LoadGuiLayout() {
  return LoadGuiLayoutFile(GuiLayoutFileName(g_Settings.resolutionX, g_Settings.resolutionY));
}

bool LoadGuiLayoutFile(std::wstring_view fileName) {
  std::vector<std::wstring> lines;
  // An unreadable file returns before the reset below, so the table and fonts keep their previous
  // values.
  if (!tables::ReadTextLines(fileName, kMaxLayoutLine, lines)) {
    LogF(L"Loading GUI coordinates from \"%s\"... FAILED", fileName);
    return false;
  }
  for (int i = 0; i < kGuiLayoutCount; ++i) {
    // Rows below 1000 start at -1 on every side and higher rows start at 0; rows the file omits
    // keep these values.
    g_GuiLayout[i] = i < 1000 ? sGuiLayoutEntry{-1, -1, -1, -1} : sGuiLayoutEntry{};
  }
  // A font the file leaves out must not keep the values of an earlier file.
  for (sGuiFont& f : g_GuiFonts) {
    f.face.clear();
    f.height = f.weight = f.slot = 0;
    f.colour1 = f.colour2 = 0;
  }
  std::wstring where;
  auto number = [&](const std::wstring& field, size_t at) {
    where = text::Format(L"line %i of \"%s\"", static_cast<int>(at + 1), fileName);
    return tables::FieldInt(field, where);
  };

  // Skips the preamble up to and including the first '#' line. With lines "#t" and "1 10 20 30
  // 40", the controls start at the second line.
  size_t at = 0;
  while (at < lines.size() && !StartsWithHash(lines[at])) ++at;
  if (at < lines.size()) ++at;  // the line that opens the controls

  for (; at < lines.size() && !StartsWithHash(lines[at]); ++at) {
    const auto f = tables::SplitTokens(lines[at]);
    if (f.empty()) continue;
    const int64_t id = Key(f[0]);
    if (id < 0 || id >= kGuiLayoutCount) {
      LogF(L"WARNING: layout row %i of \"%s\" has the id %s outside 0..%i; skipped", static_cast<int>(at + 1),
           fileName, f[0], kGuiLayoutCount - 1);
      continue;
    }
    sGuiLayoutEntry& e = g_GuiLayout[id];
    int32_t* values[4] = {&e.x, &e.y, &e.width, &e.height};
    // Up to four numbers after the id fill x, y, width and height in order. Missing fields keep
    // their reset value, and a later row with the same id overwrites an earlier one.
    for (size_t i = 1; i < f.size() && i <= 4; ++i) *values[i - 1] = number(f[i], at);
  }

  int lastFontIndex = 0;
  if (at >= lines.size()) {
    LogF(L"WARNING: \"%s\" has no line that ends the controls; it defines no fonts", fileName);
  } else {
    // Starts after the closing '#' line; any further '#' lines are skipped as comments rather than
    // ending the fonts.
    for (++at; at < lines.size(); ++at) {
      if (StartsWithHash(lines[at])) continue;
      const auto f = tables::SplitTokens(lines[at]);
      if (f.empty()) continue;
      const int64_t index = Key(f[0]);
      if (index < 1 || index > kGuiFontCount) {
        LogF(L"WARNING: font row %i of \"%s\" has the index %s outside 1..%i; skipped", static_cast<int>(at + 1),
             fileName, f[0], kGuiFontCount);
        continue;
      }
      sGuiFont& font = g_GuiFonts[index - 1];
      int32_t n[10] = {};
      // n is indexed by field position: 2 is the height, 3 the weight, 4..6 the first colour and
      // 7..9 the second; fields past 9 are ignored.
      for (size_t i = 2; i < f.size() && i < 10; ++i) n[i] = number(f[i], at);
      if (f.size() > 1) font.face = f[1];
      if (f.size() > 2) font.height = n[2];
      if (f.size() > 3) font.weight = FontWeightFromFile(n[3]);
      if (f.size() > 6) font.colour1 = FileColour(n[4], n[5], n[6]);
      if (f.size() > 9) font.colour2 = FileColour(n[7], n[8], n[9]);
      lastFontIndex = static_cast<int>(index);
    }
  }

  // Unless the last font row read was font 8, font 8 becomes a copy of font 7 at three quarters of
  // its height, so 21 becomes 15. This overwrites even a font 8 row listed earlier.
  if (lastFontIndex < kGuiFontCount) {
    const sGuiFont& seven = g_GuiFonts[6];
    sGuiFont& eight = g_GuiFonts[7];
    eight.face = seven.face;  // a copy: the two entries own their names
    eight.height = static_cast<int32_t>(seven.height * 0.75);
    eight.weight = seven.weight;
    eight.slot = seven.slot;
    eight.colour1 = seven.colour1;
    eight.colour2 = seven.colour2;
  }
  LogF(L"Loading GUI coordinates nad fonts from \"%s\"... OK", fileName);

  for (int id = 0; id < kGuiLayoutCount; ++id) {
    if (IsAbsoluteRow(id)) MakeLayoutRectAbsolute(id);
  }
  // The frame starts 2 before row 315's x and y and ends 4 past its right and bottom. For example,
  // x=100 and width=50 give left 98 and right 154.
  const sGuiLayoutEntry& m = g_GuiLayout[315];
  g_MinimapFrameRect[0] = tables::ClampToInt(int64_t{m.x} - 2);
  g_MinimapFrameRect[1] = tables::ClampToInt(int64_t{m.y} - 2);
  g_MinimapFrameRect[2] = tables::ClampToInt(int64_t{m.x} + m.width + 4);
  g_MinimapFrameRect[3] = tables::ClampToInt(int64_t{m.y} + m.height + 4);
  return true;
}

void MakeLayoutRectAbsolute(int id) {
  if (id < 0 || id >= kGuiLayoutCount) return;
  sGuiLayoutEntry& e = g_GuiLayout[id];
  // The sum is taken in 64 bits and clamped, so x=10 with width=INT32_MAX stays INT32_MAX instead
  // of wrapping.
  e.width = tables::ClampToInt(int64_t{e.width} + e.x);
  e.height = tables::ClampToInt(int64_t{e.height} + e.y);
}

void CreateGuiFonts(Device* device) {
  // A font the layout does not define stays null; drawing code tests for it.
  for (sGuiFont& f : g_GuiFonts) CreateFontObject(device, f);
}

void ResetGuiFonts() {
  for (sGuiFont& f : g_GuiFonts) {
    if (f.font) f.font->OnResetDevice();
  }
}

void LoseGuiFonts() {
  for (sGuiFont& f : g_GuiFonts) {
    if (f.font) f.font->OnLostDevice();
  }
}

void ReleaseGuiFonts() {
  for (sGuiFont& f : g_GuiFonts) f.font.reset();
}
