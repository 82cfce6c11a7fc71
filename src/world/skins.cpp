/*
 * Loads map and unit skins from folders under data\gfx into fixed texture slots, sprite-set
 * tables, city appearance and label fonts, and passes the result on to the running game when
 * g_Game is set. Each loader first rejects a name that is not a single path component, then reads
 * the sheets, then the CSV tables. It ends by recreating label fonts and reselecting sprite sets
 * for the current g_MapScale. Country colours and counter sheets change under the game lock. Map
 * decorations go through a loader installed from the map side, and prefetching decodes the same
 * PNG paths ahead of the loads.
 */
#include "world/skins.h"

#include <atomic>

#include "platform/device.h"
#include "platform/files.h"
#include "platform/sdl_framework.h"
#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/table_io.h"
#include "shell/texture_slot.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"

namespace {

// Texture slot indices for each sheet; the others slot shares the header's constant so that the
// preferences preview reads the same texture.
constexpr int kSheetSlotUnits = 12;
constexpr int kSheetSlotInfo = 13;
constexpr int kSheetSlotTerrain = 14;
constexpr int kSheetSlotOthers = kMapSkinOthersSlot;
constexpr int kSheetSlotEyecandies = 16;

// Atomic so a loader can be installed from another thread without a data race; it stays null until
// installed.
std::atomic<MapDecorationsLoader> g_decorationsLoader{nullptr};

void CreateUnitFonts(Device* device) {
  // Only levels with a positive zoomThreshold get font objects, while ReleaseSkinFonts resets the
  // fonts of every level.
  for (auto* table : {g_LandSpriteSets, g_AirSpriteSets, g_NavalSpriteSets})
    for (int i = 0; i < kUnitLevels; ++i)
      if (table[i].zoomThreshold > 0)
        for (auto& f : table[i].labelFonts) CreateFontObject(device, f);
}

void CreateCityFonts(Device* device) {
  for (auto& level : g_CitySpriteSets)
    if (level.zoomThreshold > 0)
      for (auto& f : level.labelFonts) CreateFontObject(device, f);
  CreateFontObject(device, g_APLabel.font);
}

// One mip level when there is no device, its maximum texture width is 0 or less, or that width is
// below limit; otherwise three. For example, a widest of 2048 with limit 2049 gives 1, and 4096
// gives 3.
int MipLevelsFor(int limit) {
  Device* device = fw::GetDevice();
  const int widest = device ? device->MaxTextureWidth() : 0;
  if (widest <= 0) return 1;
  return widest < limit ? 1 : 3;
}

// Skin names come from the settings; they must stay one folder name.
bool SafeSkinName(std::wstring_view name, const wchar_t* kind) {
  if (files::IsSafeComponent(name)) return true;
  LogF(L"ERROR: the %s skin name \"%s\" is not a plain folder name; skin not loaded", kind, std::wstring(name));
  return false;
}

// The decorations of the game's scenario with the skin's suffix, else the
// plain ones.
void ReloadMapDecorations(cGame& game, std::wstring_view skin) {
  cMap* map = game.GetMap();
  if (!map) return;
  // Read once, so the check and both calls below use the same loader even if a new one is stored
  // meanwhile.
  const MapDecorationsLoader load = g_decorationsLoader.load();
  if (!load) {
    LogLine(L"WARNING: map decorations are not available yet; the skin change leaves them as they are");
    return;
  }
  const std::wstring folder = L"data\\scenarios\\" + game.scenarioName;
  const std::wstring name(skin);
  // The skin's own decorations are tried first; the plain scenario ones, with a null skin, are
  // loaded only when that attempt reports failure.
  if (!load(*map, folder, &name)) load(*map, folder, nullptr);
}

// Country ids are 1-based, so this count is also the highest valid id.
int CountryCount(const cGame& game) { return static_cast<int>(game.countries.size()); }

}  // namespace

void SetMapDecorationsLoader(MapDecorationsLoader loader) { g_decorationsLoader.store(loader); }

void ApplyCountryColours(const std::vector<sCountryColours>& records) {
  cGame* game = g_Game;
  if (!game) return;
  // One lock spans all the writes, so every record is applied within a single hold.
  AcquireGameLock(nullptr, 0);
  for (const sCountryColours& r : records) {
    // An id of 3 writes countries[2]. Out-of-range ids and null slots are skipped, and a later
    // record for the same id overwrites an earlier one.
    if (r.id < 1 || r.id > CountryCount(*game)) continue;
    cCountry* country = game->countries[static_cast<size_t>(r.id - 1)];
    if (!country) continue;
    country->colors[0] = r.color1;
    country->colors[1] = r.color2;
  }
  ReleaseGameLock(nullptr, 0);
}

namespace {

std::wstring MapSkinFolder(std::wstring_view name) {
  return text::Format(L"data\\gfx\\[MapSkin]%s", std::wstring(name));
}
std::wstring UnitsSkinFolder(std::wstring_view name) {
  return text::Format(L"data\\gfx\\[UnitsSkin]%s", std::wstring(name));
}

}  // namespace

void PrefetchSkinPictures(std::wstring_view mapSkin, std::wstring_view unitsSkin) {
  std::vector<std::string> pictures;
  // Unsafe names are skipped here without a log; the paths match those the loaders build,
  // converted to UTF-8 for the PNG prefetcher.
  if (files::IsSafeComponent(mapSkin)) {
    for (const wchar_t* sheet : {L"\\terrain.png", L"\\others.png", L"\\eyecandies.png"})
      pictures.push_back(text::WideToUtf8(MapSkinFolder(mapSkin) + sheet));
  }
  if (files::IsSafeComponent(unitsSkin)) {
    for (const wchar_t* sheet : {L"\\units.png", L"\\info.png"})
      pictures.push_back(text::WideToUtf8(UnitsSkinFolder(unitsSkin) + sheet));
  }
  gfx::PrefetchPngFiles(pictures);
}

void DropPrefetchedSkinPictures() { gfx::DropPngPrefetches(); }

void LoadMapSkin(std::wstring_view name) {
  // A rejected name stops everything, including the appearance table.
  if (!SafeSkinName(name, L"map")) return;
  const std::wstring folder = MapSkinFolder(name);
  bool found = false;
  const std::string resolved = files::ResolvePath(folder, &found);
  // Sheets, decorations and depths are replaced only when the folder resolves to an existing
  // directory. Otherwise they stay as they were, but the appearance table below is still tried at
  // that path.
  if (found && files::IsDirectory(resolved)) {
    const int mips = MipLevelsFor(2049);
    const std::wstring terrain = folder + L"\\terrain.png";
    const std::wstring others = folder + L"\\others.png";
    const std::wstring eyecandies = folder + L"\\eyecandies.png";
    g_TextureSlots[kSheetSlotTerrain].Release();
    g_TextureSlots[kSheetSlotTerrain].Load(terrain.c_str(), 1, mips);
    g_TextureSlots[kSheetSlotOthers].Release();
    g_TextureSlots[kSheetSlotOthers].Load(others.c_str(), 1, mips);
    g_TextureSlots[kSheetSlotEyecandies].Release();
    g_TextureSlots[kSheetSlotEyecandies].Load(eyecandies.c_str(), 1, mips);
    // Decorations belong to the game's map, so they are reloaded only while a game runs.
    if (cGame* game = g_Game) ReloadMapDecorations(*game, name);
    PresetSpriteDepths();
    LoadSpriteDepths(files::ResolvePath(folder + L"\\sprites_depth.csv"));
  }
  const std::wstring appearance = folder + L"\\appearance.csv";
  LogLine(L"Opening file with cities appearance definition...");
  LogLine(appearance);
  std::string bytes;
  // A missing or unreadable appearance file ends the load here, so city fonts and the city sprite
  // set are not rebuilt.
  if (!files::ReadAll(files::ResolvePath(appearance), bytes)) return;
  ParseAppearance(bytes);
  CreateCityFonts(fw::GetDevice());
  SelectCitySpriteSetAt(g_MapScale);
}

void LoadUnitsSkin(std::wstring_view name) {
  if (!SafeSkinName(name, L"units")) return;
  const std::wstring folder = UnitsSkinFolder(name);
  const std::wstring units = folder + L"\\units.png";
  // Only the sheets depend on units.png existing; the sprite-set tables and colours below are read
  // either way.
  if (files::Exists(files::ResolvePath(units))) {
    g_TextureSlots[kSheetSlotUnits].Load(units.c_str(), 1, MipLevelsFor(1025));
    g_TextureSlots[kSheetSlotInfo].Load((folder + L"\\info.png").c_str(), 1, 1);
    if (cGame* game = g_Game) {
      AcquireGameLock(nullptr, 0);
      for (cCountry* country : game->countries)
        if (country) country->LoadUnitsSkinTexture(name);
      ReleaseGameLock(nullptr, 0);
    }
  }
  // One row per unit category: the CSV name, its category, the level array it fills and the global
  // pointer to the selected level.
  struct Table {
    const wchar_t* file;
    int category;
    sUnitSpriteSet* sets;
    sUnitSpriteSet** selected;
  };
  const Table tables[] = {{L"land_units.csv", kLandCategory, g_LandSpriteSets, &g_SelectedLandSet},
                          {L"air_units.csv", kAirCategory, g_AirSpriteSets, &g_SelectedAirSet},
                          {L"naval_units.csv", kNavalCategory, g_NavalSpriteSets, &g_SelectedNavalSet}};
  // Whether its table was read or reset, each category's selection falls back to level 0 until
  // SelectUnitSpriteSetsAt chooses again.
  for (const Table& t : tables) {
    const std::wstring path = folder + L"\\" + t.file;
    bool found = false;
    const std::string resolved = files::ResolvePath(path, &found);
    if (!found) {
      LogF(L"ERROR during opening CSV file %s", path);
      ResetUndefinedLevels(t.sets);
    } else {
      ReadUnitSpriteSets(resolved, t.category, t.sets);
    }
    *t.selected = &t.sets[0];
  }
  if (cGame* game = g_Game) {
    // Passed to both colour readers as the highest valid country id.
    const int count = CountryCount(*game);
    // The game's own table first, then the skin's, which wins.
    if (!game->scenarioFolderFormat.empty()) {
      const std::wstring own = tables::TablePath(game->scenarioFolderFormat, L"countries.csv");
      ApplyCountryColours(ReadCountryColours(files::ResolvePath(own), 5, 3, count));
    }
    ApplyCountryColours(ReadCountryColours(files::ResolvePath(folder + L"\\countries.csv"), 4, 2, count));
  }
  // Fonts come after the three tables because CreateUnitFonts decides per level from the tables'
  // zoomThreshold.
  CreateUnitFonts(fw::GetDevice());
  SelectUnitSpriteSetsAt(g_MapScale);
}

void CreateSkinFonts(Device* device) {
  CreateUnitFonts(device);
  CreateCityFonts(device);
}

// Resets the fonts of every level, including those CreateUnitFonts skipped, plus g_APLabel's font.
void ReleaseSkinFonts() {
  for (auto* table : {g_LandSpriteSets, g_AirSpriteSets, g_NavalSpriteSets})
    for (int i = 0; i < kUnitLevels; ++i)
      for (auto& f : table[i].labelFonts) f.font.reset();
  for (auto& level : g_CitySpriteSets)
    for (auto& f : level.labelFonts) f.font.reset();
  g_APLabel.font.font.reset();
}

// Null fonts are skipped, so after ReleaseSkinFonts the function is never called.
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
