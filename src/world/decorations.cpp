// Loading the map decorations of a scenario folder into the map's records.
#include "world/decorations.h"

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/table_io.h"
#include "shell/text_base.h"
#include "shell/texture_slot.h"
#include "world/map.h"
#include "world/skins.h"

namespace {

constexpr int kDecorationSheetSlot = 16;
constexpr int kPitch = 167;

std::vector<std::string> SplitKeepingEmpty(const std::string& line) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t end = line.find(';', start);
    if (end == std::string::npos) {
      out.push_back(line.substr(start));
      return out;
    }
    out.push_back(line.substr(start, end - start));
    start = end + 1;
  }
}

// The nine numbers of a line, in the table readers' one integer rule (blanks
// around a number are how people write tables). A field that is not a whole
// number, or a value no record can hold, refuses the line with `why` set.
bool ReadDecorationLine(const std::vector<std::string>& f, int64_t (&v)[9], std::wstring& why) {
  for (size_t i = 0; i < 9; ++i) {
    const std::wstring field = text::Cp1250ToWide(f[i]);
    if (!tables::ParseWholeInt64(field, v[i]) || v[i] < INT_MIN || v[i] > INT_MAX) {
      why = text::Format(L"field %i (%s) is not an int", static_cast<int>(i + 1), field);
      return false;
    }
  }
  for (size_t i = 3; i < 9; ++i) {
    // A cell is a pixel position in the sheet once multiplied out.
    const int64_t pixel = v[i] * kPitch + 1;
    if (pixel < INT_MIN || pixel > INT_MAX) {
      why = text::Format(L"cell %i of field %i lies beyond any picture sheet", static_cast<int>(v[i]),
                         static_cast<int>(i + 1));
      return false;
    }
  }
  return true;
}

bool LoadForSkin(cMap& map, std::wstring_view folder, const std::wstring* skin) {
  return map.LoadDecorations(folder, skin);
}

// The skin loader reloads the decorations through this whenever a map skin
// is loaded with a game.
const bool kLoaderInstalled = (SetMapDecorationsLoader(&LoadForSkin), true);

}  // namespace

void cMap::ResetDecorations() {
  if (width <= 0 || height <= 0 || hexes.empty()) {
    LogLine(TextBase().GetText("critical_error:_map_cannot_have_0_height_or_0_width!"));
    return;
  }
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (decorations.size() != count) decorations.assign(count, sMapDecoration{});
  for (sMapDecoration& d : decorations) d = sMapDecoration{};
}

const sMapDecoration* cMap::GetDecoration(int x, int y) const {
  if (!IsInside(x, y) || decorations.empty()) return nullptr;
  return &decorations[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(width)];
}

bool cMap::LoadDecorations(std::wstring_view folder, const std::wstring* skin) {
  ResetDecorations();
  if (!g_TextureSlots[kDecorationSheetSlot].texture()) return false;
  const std::wstring path = skin ? std::wstring(folder) + L"\\eyecandies_" + *skin + L".csv"
                                 : std::wstring(folder) + L"\\eyecandies.csv";
  std::vector<std::string> lines;
  // A skin name that is not one path component never names a file.
  const bool safeSkin = !skin || files::IsSafeComponent(*skin);
  if (!safeSkin || !files::ReadLines(files::ResolvePath(path), lines)) {
    LogLine(L"ERROR unable to load eyecandies data:");
    LogLine(path);
    return false;
  }
  if (decorations.empty()) return true;  // a map without hexes was logged above
  for (const std::string& line : lines) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> f = SplitKeepingEmpty(line);
    if (f.size() < 9) {
      // Five to eight fields cannot give the three pictures: refused whole,
      // like the shorter lines, rather than read past the fields.
      LogLine(text::Format(L"WARNING incorrect entry in %s/eyecandies.csv:\n%s", std::wstring(folder),
                           text::Cp1250ToWide(line)));
      continue;
    }
    // Everything is read before anything is stored: a refused line leaves
    // its hex as it was.
    int64_t v[9];
    std::wstring why;
    if (!ReadDecorationLine(f, v, why)) {
      LogLine(text::Format(L"ERROR incorrect entry data format: %s", why));
      continue;
    }
    const int x = static_cast<int>(v[0]);
    const int y = static_cast<int>(v[1]);
    const int layer = static_cast<int>(v[2]);
    if (!IsInside(x, y)) {
      LogLine(text::Format(L"WARNING eyecandy outside the map (%i,%i) in %s/eyecandies.csv", x, y,
                           std::wstring(folder)));
      continue;
    }
    sMapDecoration& d = decorations[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(width)];
    d.layer = layer;
    // Any layer key gives a depth; one far outside 0..1 is simply never drawn.
    d.depth = static_cast<float>(39 - static_cast<int64_t>(layer)) / 100.0f + 0.6f;
    for (int w = 0; w < 3; ++w) {
      d.cells[w][0] = static_cast<int32_t>(v[3 + 2 * w] * kPitch + 1);
      d.cells[w][1] = static_cast<int32_t>(v[4 + 2 * w] * kPitch + 1);
    }
  }
  return true;
}
