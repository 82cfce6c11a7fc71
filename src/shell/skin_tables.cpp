/*
 * Parses a skin's text tables into global arrays: the unit sprite-set tables per category, the
 * city appearance text, the sprite depth rows and the country colours. Each reader fills
 * rectangles, label fonts and a zoom threshold for each level, then a Finish step derives the
 * valid flags from which rectangles are non-zero. Numbers go through tables::FieldInt with t_where
 * naming the file, line or record, so each reader sets t_where before it parses. The Select
 * functions then point the g_Selected pointers at a level by comparing zoom x 100 with each
 * level's threshold.
 */
#include "shell/skin_tables.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/csv_reader.h"
#include "shell/settings.h"
#include "shell/table_io.h"

sUnitSpriteSet g_LandSpriteSets[kUnitLevels];
sUnitSpriteSet g_AirSpriteSets[kUnitLevels];
sUnitSpriteSet g_NavalSpriteSets[kUnitLevels];
sCitySpriteSet g_CitySpriteSets[kCityLevels];
sAPLabel g_APLabel;
sSpriteDepth g_SpriteDepths[kSpriteDepthRows];

// Each category starts on level 0; the Select functions below move these pointers.
sUnitSpriteSet* g_SelectedLandSet = &g_LandSpriteSets[0];
sUnitSpriteSet* g_SelectedAirSet = &g_AirSpriteSets[0];
sUnitSpriteSet* g_SelectedNavalSet = &g_NavalSpriteSets[0];
sCitySpriteSet* g_SelectedCitySet = &g_CitySpriteSets[0];

namespace {

// kMaxLine is the line limit passed to the table line readers; kAppearanceRows is one city level:
// a threshold row, six source and placement pairs (12 rows), three label rows and two extra rows.
constexpr size_t kMaxLine = 499;
constexpr int kAppearanceRows = 18;

// Where a number came from, for the WARNING of a value that does not fit.
thread_local std::wstring t_where = L"skin table";

int ToInt(const std::wstring& s) { return tables::FieldInt(s, t_where); }

// Each channel is made unsigned and taken modulo 256, so 300 becomes 44 and -1 becomes 255, and
// alpha is always opaque; Argb(255, 128, 0) gives 0xFFFF8000.
uint32_t Argb(int r, int g, int b) {
  return 0xFF000000u + (static_cast<uint32_t>(r) % 256u) * 0x10000u + (static_cast<uint32_t>(g) % 256u) * 0x100u +
         (static_cast<uint32_t>(b) % 256u);
}

// The face, height, weight and two colours from fields first .. first + 8.
void ReadFont(const std::vector<std::wstring>& f, size_t first, sGuiFont* font) {
  font->face = f[first];
  font->height = ToInt(f[first + 1]);
  font->weight = FontWeightFromFile(ToInt(f[first + 2]));
  font->colour1 = Argb(ToInt(f[first + 3]), ToInt(f[first + 4]), ToInt(f[first + 5]));
  font->colour2 = Argb(ToInt(f[first + 6]), ToInt(f[first + 7]), ToInt(f[first + 8]));
}

// Four ints from `first` on; with `relative` the last two are a width and a
// height, made edges in 64 bits and held to the int range.
RECT ReadRect(const std::vector<std::wstring>& f, size_t first, bool relative) {
  RECT r;
  if (f.size() < first + 4) return r;
  r.left = ToInt(f[first]);
  r.top = ToInt(f[first + 1]);
  // Example fields 10;20;30;40 give left 10, top 20, right 40, bottom 60 when relative, and right
  // 30, bottom 40 otherwise; the sum is done in 64 bits so a large width cannot overflow before
  // the clamp.
  r.right = tables::ClampToInt(int64_t{ToInt(f[first + 2])} + (relative ? r.left : 0));
  r.bottom = tables::ClampToInt(int64_t{ToInt(f[first + 3])} + (relative ? r.top : 0));
  return r;
}

// A sprite is valid only when its source and its placement both have non-zero right and bottom
// edges; a label also needs non-zero width and height, so a label read as 5;5;0;0 (right 5 equals
// left 5) is invalid.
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

// Threshold -100 is the marker ResetUndefinedLevels looks for; the fonts are dropped with the face
// so none is built for the level, while rectangles and valid flags are left as they were.
void ResetUnitLevel(sUnitSpriteSet& s) {
  s.name.clear();
  s.zoomThreshold = -100;
  for (auto& f : s.labelFonts) {
    f.face.clear();
    f.font.reset();
  }
}

// The layout of one level of a sprite-set table. The entries after the pairs
// start at `firstEntry`: right after the pairs for land and air, and at
// entry 4 for ships whatever their number of pairs.
struct sUnitLayout {
  int length;       // values per level
  int pairs;        // sprite source and placement pairs
  int firstEntry;   // placement entry of the first value after the pairs
  int extraBefore;  // rectangles as read between the pairs and the labels
  int labels;
};

// Each length is 2 (name and threshold) + 2 x pairs + 5 trailing entries: land 2 + 18 + 5 = 25,
// air 2 + 14 + 5 = 21, ships 2 + 6 + 5 = 13 or 2 + 8 + 5 = 15. Short-layout ships still start
// their entries at placement 4, so placement 3 is not written for them.
sUnitLayout LayoutOf(int category, bool longNaval) {
  switch (category) {
    case kLandCategory:
      return {25, 9, 9, 0, 3};
    case kAirCategory:
      return {21, 7, 7, 0, 3};
    default:
      return longNaval ? sUnitLayout{15, 4, 4, 1, 2} : sUnitLayout{13, 3, 4, 1, 2};
  }
}

// The flags are cleared first so indexes this layout does not use read 0; the trailing entries are
// judged on their placement alone, e.g. placements 9 to 13 for land.
void FinishUnitLevel(sUnitSpriteSet& s, const sUnitLayout& l) {
  std::fill(std::begin(s.valid), std::end(s.valid), 0);
  for (int k = 0; k < l.pairs; ++k)
    s.valid[k] = s.sources[k].right != 0 && s.sources[k].bottom != 0 && s.placements[k].right != 0 &&
                 s.placements[k].bottom != 0;
  const int entries = l.length - 2 - 2 * l.pairs;
  for (int e = l.firstEntry; e < l.firstEntry + entries; ++e)
    s.valid[e] = s.placements[e].right != 0 && s.placements[e].bottom != 0;
}

// "1.03" and later, compared in hundredths so "1.03" itself qualifies.
bool IsLongNavalVersion(const std::wstring& v) {
  // wcstod gives 0 for text that is no number, so such a row picks the short layout. The added 0.5
  // absorbs binary rounding: "1.03", held as about 1.0299999, gives 102.99999 + 0.5 and passes,
  // while "1.02" gives 102.5 and fails; infinities and NaN are refused.
  const double d = std::wcstod(v.c_str(), nullptr);
  return std::isfinite(d) && d * 100.0 + 0.5 >= 103.0;
}

// Zoom x 100 truncated, held to a range that any threshold compares with.
int ZoomPercent(float zoom) {
  // Truncates toward zero: 1.25 gives 125 and 0.999 gives 99; NaN gives 0, and anything beyond
  // plus or minus 1e9 is clamped before the int cast.
  const double z = static_cast<double>(zoom) * 100.0;
  if (std::isnan(z)) return 0;
  return static_cast<int>(std::clamp(z, -1e9, 1e9));
}

}  // namespace

// The first level still at -100 ends the defined run; it and every later level are reset, even a
// later one that had a threshold.
void ResetUndefinedLevels(sUnitSpriteSet* sets) {
  int i = 0;
  while (i < kUnitLevels && sets[i].zoomThreshold != -100) ++i;
  for (; i < kUnitLevels; ++i) ResetUnitLevel(sets[i]);
}

RECT ParseRectFields(const std::vector<std::wstring>& fields, bool relative) { return ReadRect(fields, 0, relative); }

void ParseFontFields(const std::vector<std::wstring>& fields, sGuiFont* font) {
  // Fields 0 to 3 are the rectangle; the font uses fields 4 to 12, hence 13 fields.
  if (fields.size() < 13) return;
  ReadFont(fields, 4, font);
}

void PresetSpriteDepths() {
  for (int i = 0; i < kSpriteDepthRows; ++i) {
    // Example: row 17 gets key 34 and depth 0.66.
    g_SpriteDepths[i].key = 2 * i;
    g_SpriteDepths[i].depth = 1.0f - 0.02f * static_cast<float>(i);
  }
}

void LoadSpriteDepths(std::string_view fileName) {
  std::vector<std::wstring> lines;
  // When the file cannot be read, the rows keep their earlier values, such as the presets.
  if (!tables::ReadTextLines(text::Utf8ToWide(fileName), kMaxLine, lines)) return;
  t_where = text::Utf8ToWide(fileName);
  int row = 0;
  for (const std::wstring& line : lines) {
    if (!line.empty() && line[0] == L'#') continue;
    if (row >= kSpriteDepthRows) break;
    // Only the first field counts, read from its leading digits.
    const int key = std::min(ToInt(line), 39);
    g_SpriteDepths[row].key = key;
    // The key is held to at most 39, so the depth is at least 0.6: key 39 gives 0.6 and key 0
    // gives 0.99. The subtraction is in 64 bits so a very negative key cannot overflow; rows past
    // the file's last line keep their earlier values.
    g_SpriteDepths[row].depth = static_cast<float>(39 - int64_t{key}) / 100.0f + 0.6f;
    ++row;
  }
}

void ParseAppearance(std::string_view bytes) {
  int level = -1;  // blocks before the first separator are ignored
  int row = 0;
  // Every city level is cleared first, so levels the text never reaches keep threshold -100 and
  // all-zero valid flags.
  for (auto& l : g_CitySpriteSets) l = sCitySpriteSet();
  std::vector<std::wstring> lines;
  tables::SplitTextLines(bytes, kMaxLine, L"the city appearance", lines);
  int lineNo = 0;
  for (const std::wstring& line : lines) {
    ++lineNo;
    t_where = text::Format(L"appearance line %i", lineNo);
    if (!line.empty() && line[0] == L';') continue;
    // A '#' line closes the current level, computing its valid flags, and opens the next; the last
    // level's flags are computed only if another '#' line follows it. An "#AP" line also carries
    // the AP label: field 0 is the tag, fields 1 to 4 x;y;w;h, fields 5 to 13 the font.
    if (!line.empty() && line[0] == L'#') {
      if (level >= 0) FinishCityLevel(g_CitySpriteSets[level]);
      if (line.compare(0, 3, L"#AP") == 0) {
        auto f = tables::SplitTokens(line);
        if (f.size() >= 14) {
          g_APLabel.rect = ReadRect(f, 1, true);
          ReadFont(f, 5, &g_APLabel.font);
        } else {
          LogF(L"WARNING: appearance line %i: the AP row needs 14 fields, has %i", lineNo, static_cast<int>(f.size()));
        }
      }
      ++level;
      row = 0;
      // A fifth separator stops reading, since only four levels exist.
      if (level >= kCityLevels) break;
      continue;
    }
    if (level < 0) continue;
    if (row >= kAppearanceRows) {
      LogF(L"WARNING: appearance line %i: level %i has more than %i rows; row skipped", lineNo, level,
           kAppearanceRows);
      continue;
    }
    auto f = tables::SplitTokens(line);
    sCitySpriteSet& s = g_CitySpriteSets[level];
    // Row map of a level: row 0 threshold, odd rows 1 to 11 sources (relative), even rows 2 to 12
    // placements (as read), rows 13 to 15 labels (relative) with a font if 14 fields, rows 16 and
    // 17 extras as read. Example: row 7 fills sources[3], row 8 placements[3].
    if (row == 0) {
      // An empty row gives threshold 0, which exceeds only a negative zoom percentage.
      s.zoomThreshold = f.empty() ? 0 : ToInt(f[0]);
    } else if (row <= 12 && row % 2 == 1) {
      s.sources[(row - 1) / 2] = ReadRect(f, 0, true);
    } else if (row <= 12) {
      s.placements[(row - 2) / 2] = ReadRect(f, 0, false);
    } else if (row <= 15) {
      s.labelRects[row - 13] = ReadRect(f, 0, true);
      if (f.size() >= 14) ReadFont(f, 5, &s.labelFonts[row - 13]);
    } else {
      s.extraRects[row - 16] = ReadRect(f, 0, false);
    }
    ++row;
  }
}

// pos counts records within a level; when it reaches the layout length the level is finished and
// the next begins, up to ten levels.
bool ReadUnitSpriteSets(std::string_view fileName, int category, sUnitSpriteSet* sets) {
  const std::wstring name = text::Utf8ToWide(fileName);
  cCsvReader csv(fileName);
  if (!csv.IsLoaded()) {
    LogF(L"ERROR during opening CSV file %s", name);
    ResetUndefinedLevels(sets);
    return false;
  }
  sUnitLayout layout = LayoutOf(category, false);
  int level = 0, pos = 0, record = 0;
  while (!csv.AtEnd()) {
    const size_t n = csv.ReadRecord(false);
    ++record;
    if (n == 0) continue;
    const auto& f = csv.Fields();
    t_where = text::Format(L"record %i of %s", record, name);
    // A version row counts only at the start of a level; it chooses the ship layout for the naval
    // table and is merely skipped for land and air.
    if (pos == 0 && n >= 2 && f[1] == L"Game version") {
      if (category == kNavalCategory) layout = LayoutOf(category, IsLongNavalVersion(f[0]));
      continue;
    }
    if (level >= kUnitLevels) {
      LogF(L"WARNING: %s holds more than %i levels; the rest is skipped", name, kUnitLevels);
      break;
    }
    sUnitSpriteSet& s = sets[level];
    // Land example: pos 0 name, 1 threshold, 2 to 19 alternate source and placement for pairs 0 to
    // 8, 20 to 22 labels into placements 9 to 11 with fonts, 23 and 24 placements 12 and 13 as
    // read.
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
      // Short ships: afterPairs 8 and labelFirst 9, so pos 8 gives placement 4 as read, pos 9 and
      // 10 the labels in placements 5 and 6, and pos 11 and 12 placements 7 and 8.
      const int entry = layout.firstEntry + (pos - afterPairs);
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
    LogF(L"WARNING: %s ends inside level %i; the level is dropped", name, level);
  }
  // The reset starts at the current level, so a level cut short also ends at threshold -100.
  for (int i = level; i < kUnitLevels; ++i) ResetUnitLevel(sets[i]);
  return true;
}

// Version rows are skipped; requiring firstColour + 2 fields keeps both colour fields in range,
// and ids are held to 1..countryCount.
std::vector<sCountryColours> ReadCountryColours(std::string_view fileName, size_t minFields, size_t firstColour,
                                                int countryCount) {
  std::vector<sCountryColours> out;
  const std::wstring name = text::Utf8ToWide(fileName);
  cCsvReader csv(fileName);
  if (!csv.IsLoaded()) return out;
  int record = 0;
  while (!csv.AtEnd()) {
    const size_t n = csv.ReadRecord(false);
    ++record;
    const auto& f = csv.Fields();
    if (n == 2 && f[1] == L"Game version") continue;
    if (n < minFields || n < firstColour + 2) continue;
    t_where = text::Format(L"record %i of %s", record, name);
    const int id = ToInt(f[0]);
    // A skin serves many scenarios: colours of countries this one lacks are
    // no fault.
    if (id < 1 || id > countryCount) continue;
    sCountryColours c;
    c.id = id;
    c.color1 = tables::ParseColour(f[firstColour]);
    c.color2 = tables::ParseColour(f[firstColour + 1]);
    out.push_back(c);
  }
  return out;
}

// In each category the last level, in file order, whose threshold exceeds zoom x 100 wins: with
// thresholds 200, 150, 100 and zoom 1.25 (z 125), levels 0 and 1 qualify and level 1 is chosen.
// When none qualifies the pointer keeps its level; with dynamic appearance off nothing changes.
void SelectUnitSpriteSetsAt(float zoom) {
  if (!g_Settings.dynamicAppearance) return;
  const int z = ZoomPercent(zoom);
  struct Pick {
    sUnitSpriteSet* sets;
    sUnitSpriteSet** selected;
  };
  for (Pick p : {Pick{g_LandSpriteSets, &g_SelectedLandSet}, Pick{g_AirSpriteSets, &g_SelectedAirSet},
                 Pick{g_NavalSpriteSets, &g_SelectedNavalSet}})
    for (int i = 0; i < kUnitLevels; ++i)
      if (p.sets[i].zoomThreshold > z) *p.selected = &p.sets[i];
}

// The same rule for the four city levels, applied whatever the dynamic appearance setting.
void SelectCitySpriteSetAt(float zoom) {
  const int z = ZoomPercent(zoom);
  for (auto& level : g_CitySpriteSets)
    if (level.zoomThreshold > z) g_SelectedCitySet = &level;
}
