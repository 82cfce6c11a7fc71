// Loading the map and unit skins: a skin is a folder of sprite sheets and
// tables (skin_tables.h); another folder of the same layout changes the look.
// A change of skin also reaches the running game's map and countries.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/skin_tables.h"

class Device;
class cMap;

// The texture slot of the map skin's "others" sheet (borders, rivers, marks),
// which the preferences show as the border colour's preview.
constexpr int kMapSkinOthersSlot = 15;

// Loads "data\gfx\[MapSkin]<name>": the three map sheets, the depth table and
// the city appearance; with a game, the map decorations that go with the
// skin. A missing folder keeps the sheets and depths in use.
void LoadMapSkin(std::wstring_view name);
// Loads "data\gfx\[UnitsSkin]<name>": the counter sheets, the three sprite-set
// tables and, with a game, each country's counter sheet and its colours.
void LoadUnitsSkin(std::wstring_view name);
// Starts decoding the pictures the two loads above read for these skins on
// other threads, so that the loads find them ready; the second call forgets
// whatever was decoded and not taken.
void PrefetchSkinPictures(std::wstring_view mapSkin, std::wstring_view unitsSkin);
void DropPrefetchedSkinPictures();

// The map decorations are the map's own; the map side installs the loader
// (folder of the scenario, the skin name or none; true when the file was
// read). Without one, a skin change leaves the decorations as they are.
using MapDecorationsLoader = bool (*)(cMap& map, std::wstring_view scenarioFolder, const std::wstring* skin);
void SetMapDecorationsLoader(MapDecorationsLoader loader);

// The skins' label fonts follow the device.
void CreateSkinFonts(Device* device);
void ReleaseSkinFonts();
// Calls `fn` for every label font that exists (reset and lost).
void ForEachSkinFont(const std::function<void(Font&)>& fn);
// Gives the countries of the running game their first two colours, in the
// order of the records; ids were checked against the countries when read.
void ApplyCountryColours(const std::vector<sCountryColours>& records);
