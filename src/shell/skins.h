// The map and unit skins: the sprite sheets, the depth table and the tables
// that place the pieces of a city and of a unit counter at each zoom level.
// A skin is a folder; another folder of the same layout changes the look.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx_font.h"
#include "platform/gfx_types.h"

class Device;

// A label font as the skin tables give it; `font` exists while a device does.
struct sSkinFont {
  std::wstring face;
  int height = 0;
  int weight = 0;
  int reserved = 0;
  uint32_t color1 = 0;
  uint32_t color2 = 0;
  std::unique_ptr<Font> font;
};

// One zoom level of a unit category.
struct sUnitSpriteSet {
  static constexpr int kSources = 9;
  static constexpr int kPlacements = 14;
  std::wstring name;
  int32_t zoomThreshold = -100;  // applies while zoom x 100 is below it
  RECT sources[kSources];
  RECT placements[kPlacements];
  uint8_t valid[kPlacements] = {};
  sSkinFont labelFonts[3];
};

// One zoom level of the city appearance.
struct sCitySpriteSet {
  int32_t zoomThreshold = -100;
  RECT sources[6];
  RECT placements[6];
  RECT labelRects[3];
  RECT extraRects[2];
  uint8_t valid[11] = {};  // sprites 0-5, labels 6-8, extras 9-10
  sSkinFont labelFonts[3];
};

// The action points left, drawn on the map.
struct sAPLabel {
  sSkinFont font;
  RECT rect;
};

struct sSpriteDepth {
  int key = 0;
  float depth = 0;
};

constexpr int kUnitLevels = 10;
constexpr int kCityLevels = 4;
constexpr int kSpriteDepthRows = 18;

extern sUnitSpriteSet g_LandSpriteSets[kUnitLevels];
extern sUnitSpriteSet g_AirSpriteSets[kUnitLevels];
extern sUnitSpriteSet g_NavalSpriteSets[kUnitLevels];
extern sCitySpriteSet g_CitySpriteSets[kCityLevels];
extern sAPLabel g_APLabel;
extern sSpriteDepth g_SpriteDepths[kSpriteDepthRows];

// The levels in use at the current zoom.
extern sUnitSpriteSet* g_SelectedLandSet;
extern sUnitSpriteSet* g_SelectedAirSet;
extern sUnitSpriteSet* g_SelectedNavalSet;
extern sCitySpriteSet* g_SelectedCitySet;

// Loads "data\gfx\[MapSkin]<name>": the three map sheets, the depth table and
// the city appearance. A missing folder keeps the sheets and depths in use.
void LoadMapSkin(std::wstring_view name);
// Loads "data\gfx\[UnitsSkin]<name>": the counter sheets, the three sprite-set
// tables and, with a game, the skin's country colours.
void LoadUnitsSkin(std::wstring_view name);

// Pick the levels for the map zoom; units only with dynamic appearance on.
void SelectUnitSpriteSets();
void SelectCitySpriteSet();
// The same rule for a given zoom factor, for callers that hold their own.
void SelectUnitSpriteSetsAt(float zoom);
void SelectCitySpriteSetAt(float zoom);

// x;y;w;h (relative) or four ints as read; fewer than 4 fields give zeros.
RECT ParseRectFields(const std::vector<std::wstring>& fields, bool relative);
// Fields 4 to 12; fewer than 13 fields leave the record as it was.
void ParseFontFields(const std::vector<std::wstring>& fields, sSkinFont* font);
void LoadSpriteDepths(std::string_view fileName);
// The default depth rows: key 2i, depth 1 - 0.02i.
void PresetSpriteDepths();

// Reads one sprite-set table into `sets` (10 levels); `naval` lets a version
// row of 1.03 or later switch to the longer ship layout. False when the
// file cannot be read.
bool ReadUnitSpriteSets(std::string_view fileName, int category, sUnitSpriteSet* sets);
constexpr int kLandCategory = 0;
constexpr int kAirCategory = 1;
constexpr int kNavalCategory = 2;

// Reads the city appearance text from memory (the file's bytes).
void ParseAppearance(std::string_view bytes);

// One colour record of a countries.csv table.
struct sCountryColours {
  int id = 0;
  uint32_t color1 = 0;
  uint32_t color2 = 0;
};
// The records with at least `minFields` fields and an id in 1..countryCount;
// the two colours are hexadecimal fields `firstColour` and `firstColour` + 1.
std::vector<sCountryColours> ReadCountryColours(std::string_view fileName, size_t minFields, size_t firstColour,
                                                int countryCount);

// The skins' label fonts follow the device.
void CreateSkinFonts(Device* device);
void ReleaseSkinFonts();
// Calls `fn` for every label font that exists (reset and lost).
void ForEachSkinFont(const std::function<void(Font&)>& fn);
// Gives the countries of the running game their first two colours; the
// country records own the colours, so this waits for them.
void ApplyCountryColours(const std::vector<sCountryColours>& records);
