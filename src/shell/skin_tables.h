// The tables of a skin, as data: the sprite sets that place the pieces of a
// unit counter and of a city at each zoom level, the depth table, and the
// readers of the files that fill them. Loading a skin folder is skins.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx_types.h"
#include "shell/font_record.h"

// One zoom level of a unit category.
struct sUnitSpriteSet {
  static constexpr int kSources = 9;
  static constexpr int kPlacements = 14;
  std::wstring name;
  int32_t zoomThreshold = -100;  // applies while zoom x 100 is below it
  RECT sources[kSources];
  RECT placements[kPlacements];
  uint8_t valid[kPlacements] = {};
  sGuiFont labelFonts[3];
};

// One zoom level of the city appearance.
struct sCitySpriteSet {
  int32_t zoomThreshold = -100;
  RECT sources[6];
  RECT placements[6];
  RECT labelRects[3];
  RECT extraRects[2];
  uint8_t valid[11] = {};  // sprites 0-5, labels 6-8, extras 9-10
  sGuiFont labelFonts[3];
};

// The action points left, drawn on the map.
struct sAPLabel {
  sGuiFont font;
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

// Pick the levels for a zoom factor; units only with dynamic appearance on.
void SelectUnitSpriteSetsAt(float zoom);
void SelectCitySpriteSetAt(float zoom);

// x;y;w;h (relative) or four ints as read; fewer than 4 fields give zeros.
RECT ParseRectFields(const std::vector<std::wstring>& fields, bool relative);
// Fields 4 to 12; fewer than 13 fields leave the record as it was.
void ParseFontFields(const std::vector<std::wstring>& fields, sGuiFont* font);
void LoadSpriteDepths(std::string_view fileName);
// The default depth rows: key 2i, depth 1 - 0.02i.
void PresetSpriteDepths();

// Reads one sprite-set table into `sets` (10 levels); for the naval table a
// version row of 1.03 or later switches to the longer ship layout. False when
// the file cannot be read.
bool ReadUnitSpriteSets(std::string_view fileName, int category, sUnitSpriteSet* sets);
constexpr int kLandCategory = 0;
constexpr int kAirCategory = 1;
constexpr int kNavalCategory = 2;

// Every level from the first undefined one on becomes undefined.
void ResetUndefinedLevels(sUnitSpriteSet* sets);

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
// A file that cannot be read gives none.
std::vector<sCountryColours> ReadCountryColours(std::string_view fileName, size_t minFields, size_t firstColour,
                                                int countryCount);
