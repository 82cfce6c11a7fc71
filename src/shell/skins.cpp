/*
 * Loads a map skin and a units skin from folders under data\gfx: the texture sheets into fixed
 * texture slots, then the city appearance, sprite depths and three unit sprite-set tables into
 * global arrays, then the label fonts for the device. Both loaders parse first, then create fonts,
 * then pick levels for the current map scale, so selection sees thresholds already filled. The
 * font functions let every label font be rebuilt, released or visited across all levels in one
 * place. Numbers here are read with wcstol and cast to int.
 */
#include "shell/skins.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwchar>

#include "platform/device.h"
#include "platform/files.h"
#include "platform/sdl_framework.h"
#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/draw_objects.h"
#include "shell/csv_reader.h"
#include "shell/settings.h"
#include "shell/texture_slot.h"
#include "world/game.h"
#include "world/map.h"

sUnitSpriteSet g_LandSpriteSets[kUnitLevels];
sUnitSpriteSet g_AirSpriteSets[kUnitLevels];
sUnitSpriteSet g_NavalSpriteSets[kUnitLevels];
sCitySpriteSet g_CitySpriteSets[kCityLevels];
sAPLabel g_APLabel;
sSpriteDepth g_SpriteDepths[kSpriteDepthRows];

sUnitSpriteSet* g_SelectedLandSet = &g_LandSpriteSets[0];
sUnitSpriteSet* g_SelectedAirSet = &g_AirSpriteSets[0];
sUnitSpriteSet* g_SelectedNavalSet = &g_NavalSpriteSets[0];
sCitySpriteSet* g_SelectedCitySet = &g_CitySpriteSets[0];

namespace {

constexpr int kSheetSlotUnits = 12;
constexpr int kSheetSlotInfo = 13;
constexpr int kSheetSlotTerrain = 14;
constexpr int kSheetSlotOthers = 15;
constexpr int kSheetSlotEyecandies = 16;
constexpr size_t kMaxLine = 499;
constexpr int kAppearanceRows = 18;

// wcstol skips leading whitespace, reads an optional sign and digits and stops at the first other
// character, so "12px" gives 12 and a non-number gives 0.
int ToInt(const std::wstring& s) { return static_cast<int>(std::wcstol(s.c_str(), nullptr, 10)); }

// Each channel is taken modulo 256 after the unsigned cast and alpha is always opaque; Argb(0,
// 300, -1) gives 0xFF002CFF.
uint32_t Argb(int r, int g, int b) {
  return 0xFF000000u + (static_cast<uint32_t>(r) % 256u) * 0x10000u + (static_cast<uint32_t>(g) % 256u) * 0x100u +
         (static_cast<uint32_t>(b) % 256u);
}

// The face, height, weight and two colours from fields first .. first + 8.
void ReadFont(const std::vector<std::wstring>& f, size_t first, sSkinFont* font) {
  font->face = f[first];
  font->height = ToInt(f[first + 1]);
  // The file's weight is scaled: 50 gives 500, 0 gives 100.
  font->weight = ToInt(f[first + 2]) * 8 + 100;
  font->color1 = Argb(ToInt(f[first + 3]), ToInt(f[first + 4]), ToInt(f[first + 5]));
  font->color2 = Argb(ToInt(f[first + 6]), ToInt(f[first + 7]), ToInt(f[first + 8]));
}

// Fields 10;20;30;40 give edges 10, 20, 40, 60 here, and 10, 20, 30, 40 from AsRead below.
RECT XywhRect(const std::vector<std::wstring>& f, size_t first) {
  RECT r;
  if (f.size() < first + 4) return r;
  r.left = ToInt(f[first]);
  r.top = ToInt(f[first + 1]);
  r.right = r.left + ToInt(f[first + 2]);
  r.bottom = r.top + ToInt(f[first + 3]);
  return r;
}

RECT AsRead(const std::vector<std::wstring>& f, size_t first) {
  RECT r;
  if (f.size() < first + 4) return r;
  r.left = ToInt(f[first]);
  r.top = ToInt(f[first + 1]);
  r.right = ToInt(f[first + 2]);
  r.bottom = ToInt(f[first + 3]);
  return r;
}

// Splits at ';' with runs of separators counting as one.
std::vector<std::wstring> SplitRuns(const std::wstring& line) {
  // Empty fields vanish rather than count: ";;a;;b;" gives {"a", "b"}, so a blank field shifts the
  // positions of the fields after it.
  std::vector<std::wstring> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == L';') ++i;
    if (i >= line.size()) break;
    size_t end = line.find(L';', i);
    if (end == std::wstring::npos) end = line.size();
    out.push_back(line.substr(i, end - i));
    i = end;
  }
  return out;
}

// Splits at '\n' and drops one trailing '\r', so both line endings read alike; a final newline
// adds no empty line because the loop ends at the last byte, while blank lines inside give empty
// strings.
std::vector<std::string> SplitLines(std::string_view bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string line(bytes.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// Sprites 0 to 5 need source and placement with non-zero right and bottom, labels 6 to 8 also need
// non-zero width and height, and extras 9 and 10 need non-zero right and bottom.
void FinishCityLevel(sCitySpriteSet& s) {
  for (int k = 0; k < 6; ++k)
    s.valid[k] = s.sources[k].right != 0 && s.sources[k].bottom != 0 && s.placements[k].right != 0 &&
                 s.placements[k].bottom != 0;
  for (int j = 0; j < 3; ++j) {
    const RECT& r = s.labelRects[j];
    s.valid[6 + j] = r.right != 0 && r.bottom != 0 && r.right != r.left && r.bottom != r.top;
  }
  for (int j = 0; j < 2; ++j) s.valid[9 + j] = s.extraRects[j].right != 0 && s.extraRects[j].bottom != 0;
}

void ResetUnitLevel(sUnitSpriteSet& s) {
  s.name.clear();
  s.zoomThreshold = -100;
  for (auto& f : s.labelFonts) {
    f.face.clear();
    f.font.reset();
  }
}

// The layout of one level of a sprite-set table.
struct sUnitLayout {
  int length;       // values per level
  int pairs;        // sprite source and placement pairs
  int extraBefore;  // rectangles as read between the pairs and the labels
  int labels;
};

// Lengths are 2 + 2 x pairs + 5: 25, 21, 13 and 15. Here the trailing entries start right after
// the pairs for every category, so short-layout ships put them in placements 3 to 7.
sUnitLayout LayoutOf(int category, bool longNaval) {
  switch (category) {
    case kLandCategory:
      return {25, 9, 0, 3};
    case kAirCategory:
      return {21, 7, 0, 3};
    default:
      return longNaval ? sUnitLayout{15, 4, 1, 2} : sUnitLayout{13, 3, 1, 2};
  }
}

// Flags are cleared, then the pairs are checked on source and placement and the trailing entries,
// from placement index pairs on, on their placement alone.
void FinishUnitLevel(sUnitSpriteSet& s, const sUnitLayout& l) {
  std::fill(std::begin(s.valid), std::end(s.valid), 0);
  for (int k = 0; k < l.pairs; ++k)
    s.valid[k] = s.sources[k].right != 0 && s.sources[k].bottom != 0 && s.placements[k].right != 0 &&
                 s.placements[k].bottom != 0;
  const int entries = l.length - 2 - 2 * l.pairs;
  for (int e = l.pairs; e < l.pairs + entries; ++e)
    s.valid[e] = s.placements[e].right != 0 && s.placements[e].bottom != 0;
}

// "1.03" and later, compared in hundredths so "1.03" itself qualifies.
bool IsLongNavalVersion(const std::wstring& v) {
  // lround rounds to the nearest integer, so "1.03", held as about 1.0299999, still gives 103,
  // while "1.02" gives 102 and a non-number 0.
  const double d = std::wcstod(v.c_str(), nullptr);
  return std::lround(d * 100.0) >= 103;
}

void CreateFont(Device* device, sSkinFont& f) {
  // The old font is dropped first, so an empty face or a missing device leaves the record with no
  // font.
  f.font.reset();
  if (f.face.empty() || !device) return;
  f.font = draw::CreateDeviceFont(device, f.face, f.height, f.weight, ANTIALIASED_QUALITY);
}

void CreateUnitFonts(Device* device) {
  // Only levels with a positive threshold get fonts; levels at 0 or below, including undefined
  // ones at -100, are skipped.
  for (auto* table : {g_LandSpriteSets, g_AirSpriteSets, g_NavalSpriteSets})
    for (int i = 0; i < kUnitLevels; ++i)
      if (table[i].zoomThreshold > 0)
        for (auto& f : table[i].labelFonts) CreateFont(device, f);
}

void CreateCityFonts(Device* device) {
  for (auto& level : g_CitySpriteSets)
    if (level.zoomThreshold > 0)
      for (auto& f : level.labelFonts) CreateFont(device, f);
  // The AP label font is built with the city fonts, so loading a map skin refreshes it.
  CreateFont(device, g_APLabel.font);
}

// Gives 3 mip levels when the renderer's maximum texture width is at least `limit`, else 1, and 1
// when there is no device, renderer or renderer info; limit 2049 against a 2048 maximum gives 1.
int MipLevelsFor(int limit) {
  Device* device = fw::GetDevice();
  if (!device || !device->Renderer()) return 1;
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(device->Renderer(), &info) != 0) return 1;
  return info.max_texture_width < limit ? 1 : 3;
}

// Skin names come from the settings; they must stay one folder name.
bool SafeSkinName(std::wstring_view name, const wchar_t* kind) {
  // When IsSafeComponent refuses the name, the error is logged and the caller loads nothing of
  // that skin.
  if (files::IsSafeComponent(name)) return true;
  LogF(L"ERROR: the %s skin name \"%s\" is not a plain folder name; skin not loaded", kind, std::wstring(name));
  return false;
}

// Every level from the first undefined one on is undefined.
void ResetUndefinedLevels(sUnitSpriteSet* sets) {
  // The first level still at -100 ends the defined run; it and every later level are reset.
  int i = 0;
  while (i < kUnitLevels && sets[i].zoomThreshold != -100) ++i;
  for (; i < kUnitLevels; ++i) ResetUnitLevel(sets[i]);
}

}  // namespace

// Relative fields are x;y;w;h made edges by adding left and top, e.g. 10;20;30;40 gives right 40
// and bottom 60; otherwise the four ints are the edges as read.
RECT ParseRectFields(const std::vector<std::wstring>& fields, bool relative) {
  RECT r;
  if (fields.size() < 4) return r;
  r.left = ToInt(fields[0]);
  r.top = ToInt(fields[1]);
  r.right = ToInt(fields[2]) + (relative ? r.left : 0);
  r.bottom = ToInt(fields[3]) + (relative ? r.top : 0);
  return r;
}

void ParseFontFields(const std::vector<std::wstring>& fields, sSkinFont* font) {
  if (fields.size() < 13) return;
  ReadFont(fields, 4, font);
}

void PresetSpriteDepths() {
  for (int i = 0; i < kSpriteDepthRows; ++i) {
    g_SpriteDepths[i].key = 2 * i;
    g_SpriteDepths[i].depth = 1.0f - 0.02f * static_cast<float>(i);
  }
}

// Lines starting with '#' are skipped and atoi reads "12;x" as 12. The key is held to at most 39,
// so key 39 gives depth 0.6 and key 0 gives 0.99; a file that cannot be read leaves the earlier
// rows.
void LoadSpriteDepths(std::string_view fileName) {
  std::vector<std::string> lines;
  if (!files::ReadLines(fileName, lines)) return;
  int row = 0;
  for (const std::string& line : lines) {
    if (!line.empty() && line[0] == '#') continue;
    if (row >= kSpriteDepthRows) break;
    // Only the first field counts; atoi reads what it can.
    const int key = std::min(std::atoi(line.c_str()), 39);
    g_SpriteDepths[row].key = key;
    g_SpriteDepths[row].depth = static_cast<float>(39 - key) / 100.0f + 0.6f;
    ++row;
  }
}

// Row map of a level after its '#' separator: row 0 threshold, odd rows 1 to 11 sources (x;y;w;h),
// even rows 2 to 12 placements as read, rows 13 to 15 labels with an optional font, rows 16 and 17
// extras as read; row 7 fills sources[3].
void ParseAppearance(std::string_view bytes) {
  int level = -1;  // blocks before the first separator are ignored
  int row = 0;
  for (auto& l : g_CitySpriteSets) l = sCitySpriteSet();
  int lineNo = 0;
  for (const std::string& raw : SplitLines(bytes)) {
    ++lineNo;
    // The length limit and the ';' comment test both apply to the raw bytes, before the CP1250
    // conversion.
    if (raw.size() > kMaxLine) {
      LogF(L"WARNING: appearance line %i is longer than %i characters; skipped", lineNo, static_cast<int>(kMaxLine));
      continue;
    }
    if (!raw.empty() && raw[0] == ';') continue;
    const std::wstring line = text::Cp1250ToWide(raw);
    // A '#' line closes the current level and opens the next, so the last level's valid flags are
    // computed only if another '#' line follows it. An "#AP" line also gives the AP label: field 0
    // is the tag, 1 to 4 x;y;w;h, 5 to 13 the font.
    if (!line.empty() && line[0] == L'#') {
      if (level >= 0) FinishCityLevel(g_CitySpriteSets[level]);
      if (line.compare(0, 3, L"#AP") == 0) {
        auto f = SplitRuns(line);
        if (f.size() >= 14) {
          g_APLabel.rect = XywhRect(f, 1);
          ReadFont(f, 5, &g_APLabel.font);
        } else {
          LogF(L"WARNING: appearance line %i: the AP row needs 14 fields, has %i", lineNo, static_cast<int>(f.size()));
        }
      }
      ++level;
      row = 0;
      // A fifth separator ends reading, since only four city levels exist.
      if (level >= kCityLevels) break;
      continue;
    }
    if (level < 0) continue;
    if (row >= kAppearanceRows) {
      LogF(L"WARNING: appearance line %i: level %i has more than %i rows; row skipped", lineNo, level,
           kAppearanceRows);
      continue;
    }
    auto f = SplitRuns(line);
    sCitySpriteSet& s = g_CitySpriteSets[level];
    if (row == 0) {
      s.zoomThreshold = f.empty() ? 0 : ToInt(f[0]);
    } else if (row <= 12 && row % 2 == 1) {
      s.sources[(row - 1) / 2] = XywhRect(f, 0);
    } else if (row <= 12) {
      s.placements[(row - 2) / 2] = AsRead(f, 0);
    } else if (row <= 15) {
      s.labelRects[row - 13] = XywhRect(f, 0);
      if (f.size() >= 14) ReadFont(f, 5, &s.labelFonts[row - 13]);
    } else {
      s.extraRects[row - 16] = AsRead(f, 0);
    }
    ++row;
  }
}

// pos counts records within a level and wraps at the layout length; a version row counts only at
// the start of a level and chooses the ship layout for the naval table.
bool ReadUnitSpriteSets(std::string_view fileName, int category, sUnitSpriteSet* sets) {
  cCsvReader csv(fileName);
  if (!csv.IsLoaded()) {
    LogF(L"ERROR during opening CSV file %s", text::Utf8ToWide(fileName));
    ResetUndefinedLevels(sets);
    return false;
  }
  bool longNaval = false;
  sUnitLayout layout = LayoutOf(category, false);
  int level = 0, pos = 0;
  bool warnedLevels = false;
  while (!csv.AtEnd()) {
    const size_t n = csv.ReadRecord(false);
    if (n == 0) continue;
    const auto& f = csv.Fields();
    if (pos == 0 && n >= 2 && f[1] == L"Game version") {
      if (category == kNavalCategory) {
        longNaval = IsLongNavalVersion(f[0]);
        layout = LayoutOf(category, longNaval);
      }
      continue;
    }
    // The warning is logged once and reading stops at the eleventh level's first record.
    if (level >= kUnitLevels) {
      if (!warnedLevels)
        LogF(L"WARNING: %s holds more than %i levels; the rest is skipped", text::Utf8ToWide(fileName), kUnitLevels);
      warnedLevels = true;
      break;
    }
    sUnitSpriteSet& s = sets[level];
    const int afterPairs = 2 + 2 * layout.pairs;
    if (pos == 0) {
      ResetUnitLevel(s);
      s.name = f[0];
    } else if (pos == 1) {
      s.zoomThreshold = ToInt(f[0]);
    } else if (pos < afterPairs) {
      const int k = (pos - 2) / 2;
      if ((pos - 2) % 2 == 0) s.sources[k] = ParseRectFields(f, true);
      else s.placements[k] = ParseRectFields(f, false);
    } else {
      // Short ships: afterPairs 8 and labelFirst 9, so pos 8 gives placement 3 as read, pos 9 and
      // 10 the labels in placements 4 and 5, and pos 11 and 12 placements 6 and 7.
      const int entry = layout.pairs + (pos - afterPairs);
      const int labelFirst = afterPairs + layout.extraBefore;
      if (pos >= labelFirst && pos < labelFirst + layout.labels) {
        s.placements[entry] = ParseRectFields(f, true);
        ParseFontFields(f, &s.labelFonts[pos - labelFirst]);
      } else {
        s.placements[entry] = ParseRectFields(f, false);
      }
    }
    if (++pos == layout.length) {
      FinishUnitLevel(s, layout);
      pos = 0;
      ++level;
    }
  }
  // A level cut short counts as undefined, like the ones never reached.
  if (pos != 0 && level < kUnitLevels) {
    LogF(L"WARNING: %s ends inside level %i; the level is dropped", text::Utf8ToWide(fileName), level);
  }
  // The reset starts at the current level, so a level cut short also ends at threshold -100.
  for (int i = level; i < kUnitLevels; ++i) ResetUnitLevel(sets[i]);
  return true;
}

// Callers must pass a minFields above firstColour + 1 so both colour fields exist; LoadUnitsSkin
// passes 4 and 2. Colours are hexadecimal, "FF0000" giving 0xFF0000, and ids outside
// 1..countryCount are logged and skipped.
std::vector<sCountryColours> ReadCountryColours(std::string_view fileName, size_t minFields, size_t firstColour,
                                                int countryCount) {
  std::vector<sCountryColours> out;
  cCsvReader csv(fileName);
  while (!csv.AtEnd()) {
    const size_t n = csv.ReadRecord(false);
    const auto& f = csv.Fields();
    if (n == 2 && f[1] == L"Game version") continue;
    if (n < minFields) continue;
    const int id = ToInt(f[0]);
    if (id < 1 || id > countryCount) {
      LogF(L"WARNING: %s: no country with id %i; colours skipped", text::Utf8ToWide(fileName), id);
      continue;
    }
    sCountryColours c;
    c.id = id;
    c.color1 = static_cast<uint32_t>(std::wcstoul(f[firstColour].c_str(), nullptr, 16));
    c.color2 = static_cast<uint32_t>(std::wcstoul(f[firstColour + 1].c_str(), nullptr, 16));
    out.push_back(c);
  }
  return out;
}

void ApplyCountryColours(const std::vector<sCountryColours>&) {}

// Textures, decorations and sprite depths load only when the skin folder resolves to a directory;
// the appearance file is read either way, and when it cannot be read the function returns before
// the city fonts and the city level are refreshed.
void LoadMapSkin(std::wstring_view name) {
  if (!SafeSkinName(name, L"map")) return;
  const std::wstring folder = text::Format(L"data\\gfx\\[MapSkin]%s", std::wstring(name));
  bool found = false;
  const std::string resolved = files::ResolvePath(folder, &found);
  if (found && files::IsDirectory(resolved)) {
    // The map sheets get 3 mip levels only if textures 2049 wide are supported.
    const int mips = MipLevelsFor(2049);
    const std::wstring terrain = folder + L"\\terrain.png";
    const std::wstring others = folder + L"\\others.png";
    const std::wstring eyecandies = folder + L"\\eyecandies.png";
    // Each slot is released before its sheet is loaded.
    g_TextureSlots[kSheetSlotTerrain].Release();
    g_TextureSlots[kSheetSlotTerrain].Load(terrain.c_str(), 1, mips);
    g_TextureSlots[kSheetSlotOthers].Release();
    g_TextureSlots[kSheetSlotOthers].Load(others.c_str(), 1, mips);
    g_TextureSlots[kSheetSlotEyecandies].Release();
    g_TextureSlots[kSheetSlotEyecandies].Load(eyecandies.c_str(), 1, mips);
    // The map decorations of the game's scenario follow the skin.
    if (g_Game && g_Game->map) {
      const std::wstring scenario = L"data\\scenarios\\" + g_Game->scenarioName;
      const std::wstring skin(name);
      // The decorations are first tried with the skin's name and, when that fails, loaded with
      // none.
      if (!g_Game->map->LoadDecorations(scenario, &skin)) g_Game->map->LoadDecorations(scenario, nullptr);
    }
    // The presets come first, so rows the depth file lacks, or a missing file, keep the default
    // depths.
    PresetSpriteDepths();
    LoadSpriteDepths(files::ResolvePath(folder + L"\\sprites_depth.csv"));
  }
  const std::wstring appearance = folder + L"\\appearance.csv";
  LogLine(L"Opening file with cities appearance definition...");
  LogLine(appearance);
  std::string bytes;
  if (!files::ReadAll(files::ResolvePath(appearance), bytes)) return;
  ParseAppearance(bytes);
  CreateCityFonts(fw::GetDevice());
  // Selection follows parsing so the new thresholds are compared, using the scale drawn now.
  SelectCitySpriteSet();
}

void LoadUnitsSkin(std::wstring_view name) {
  if (!SafeSkinName(name, L"units")) return;
  const std::wstring folder = text::Format(L"data\\gfx\\[UnitsSkin]%s", std::wstring(name));
  const std::wstring units = folder + L"\\units.png";
  // The unit sheets load only when units.png exists; the tables below are read either way.
  if (files::Exists(files::ResolvePath(units))) {
    // The units sheet gets 3 mip levels only if textures 1025 wide are supported; the info sheet
    // gets one.
    g_TextureSlots[kSheetSlotUnits].Load(units.c_str(), 1, MipLevelsFor(1025));
    g_TextureSlots[kSheetSlotInfo].Load((folder + L"\\info.png").c_str(), 1, 1);
    // Each country's own counter sheet follows the skin; the countries
    // reload it when they next draw with this skin.
  }
  struct Table {
    const wchar_t* file;
    int category;
    sUnitSpriteSet* sets;
    sUnitSpriteSet** selected;
  };
  const Table tables[] = {{L"land_units.csv", kLandCategory, g_LandSpriteSets, &g_SelectedLandSet},
                          {L"air_units.csv", kAirCategory, g_AirSpriteSets, &g_SelectedAirSet},
                          {L"naval_units.csv", kNavalCategory, g_NavalSpriteSets, &g_SelectedNavalSet}};
  for (const Table& t : tables) {
    const std::wstring path = folder + L"\\" + t.file;
    bool found = false;
    const std::string resolved = files::ResolvePath(path, &found);
    // A table that does not resolve keeps its levels up to the first undefined one; the reader is
    // given the resolved path.
    if (!found) {
      LogF(L"ERROR during opening CSV file %s", path);
      ResetUndefinedLevels(t.sets);
    } else {
      ReadUnitSpriteSets(resolved, t.category, t.sets);
    }
    *t.selected = &t.sets[0];
  }
  if (cGame* game = g_Game) {
    const int count = static_cast<int>(game->countries.size());
    // The countries table needs at least 4 fields with its colours in fields 2 and 3, and ids are
    // checked against the game's country count.
    ApplyCountryColours(ReadCountryColours(files::ResolvePath(folder + L"\\countries.csv"), 4, 2, count));
  }
  CreateUnitFonts(fw::GetDevice());
  SelectUnitSpriteSets();
}

void SelectUnitSpriteSetsAt(float zoom) {
  if (!g_Settings.dynamicAppearance) return;
  // The zoom is truncated to a percentage: 1.25 gives 125, so with thresholds 200, 150, 100 level
  // 1 is the last that qualifies and is chosen; when none qualifies the pointer keeps its level.
  const int z = static_cast<int>(zoom * 100.0f);
  struct Pick {
    sUnitSpriteSet* sets;
    sUnitSpriteSet** selected;
  };
  for (Pick p : {Pick{g_LandSpriteSets, &g_SelectedLandSet}, Pick{g_AirSpriteSets, &g_SelectedAirSet},
                 Pick{g_NavalSpriteSets, &g_SelectedNavalSet}})
    for (int i = 0; i < kUnitLevels; ++i)
      if (p.sets[i].zoomThreshold > z) *p.selected = &p.sets[i];
}

void SelectCitySpriteSetAt(float zoom) {
  // The same rule for the city levels, applied whatever the dynamic appearance setting.
  const int z = static_cast<int>(zoom * 100.0f);
  for (auto& level : g_CitySpriteSets)
    if (level.zoomThreshold > z) g_SelectedCitySet = &level;
}

// Both use g_MapScale, the scale drawn now, not the target scale the zoom eases toward.
void SelectUnitSpriteSets() { SelectUnitSpriteSetsAt(g_MapScale); }
void SelectCitySpriteSet() { SelectCitySpriteSetAt(g_MapScale); }

void CreateSkinFonts(Device* device) {
  CreateUnitFonts(device);
  CreateCityFonts(device);
}

// Drops every label font of every level whatever its threshold, and the AP font; CreateSkinFonts
// builds them again for levels with a positive threshold.
void ReleaseSkinFonts() {
  for (auto* table : {g_LandSpriteSets, g_AirSpriteSets, g_NavalSpriteSets})
    for (int i = 0; i < kUnitLevels; ++i)
      for (auto& f : table[i].labelFonts) f.font.reset();
  for (auto& level : g_CitySpriteSets)
    for (auto& f : level.labelFonts) f.font.reset();
  g_APLabel.font.font.reset();
}

// Visits only fonts that exist, in the order land, air, naval levels, city levels, then the AP
// label.
void ForEachSkinFont(const std::function<void(Font&)>& fn) {
  for (auto* table : {g_LandSpriteSets, g_AirSpriteSets, g_NavalSpriteSets})
    for (int i = 0; i < kUnitLevels; ++i)
      for (auto& f : table[i].labelFonts)
        if (f.font) fn(*f.font);
  for (auto& level : g_CitySpriteSets)
    for (auto& f : level.labelFonts)
      if (f.font) fn(*f.font);
  if (g_APLabel.font.font) fn(*g_APLabel.font.font);
}
