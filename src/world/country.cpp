/*
 * Implements a country's points, sides, names and pictures. Each point change adds without limit
 * and then refreshes the info panel; alliance entry and unrest are clamped to 0..100. Side tests
 * fold alliance values and orientations into blocs 1..3 through the alliance helpers, where 0
 * means no bloc and never matches. Other countries are found in the game's vector by id n at index
 * n - 1. Texture loaders drop the old slot first and build paths only from names that pass the
 * one-component test.
 */
#include "world/country.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/settings.h"
#include "shell/text_base.h"
#include "shell/texture_slot.h"
#include "world/city.h"
#include "world/game.h"
#include "world/game_screens.h"
#include "world/map.h"
#include "world/unit.h"

namespace alliance {

// Leaders 4..6 fold onto their blocs, so 5 gives 2 like a member's 2; anything outside 1..6, 0
// included, gives 0.
int BlocOf(int value) {
  if (value >= 1 && value <= 3) return value;
  if (value >= 4 && value <= 6) return value - 3;
  return 0;
}

// A regime and its matching leaning share a bloc: orientations 1 and 4 both give 2.
int BlocOfOrientation(int orientation) {
  switch (orientation) {
    case 0:
    case 3:
      return 1;
    case 1:
    case 4:
      return 2;
    case 2:
    case 5:
      return 3;
    default:
      return 0;
  }
}

}  // namespace alliance

namespace {

// Null before a game exists, so every lookup below must cope with no vector.
const tOwningVector<cCountry>* Countries() { return g_Game ? &g_Game->countries : nullptr; }

// Ids are 1-based: id 1 is index 0, while 0, a negative id or one past the count gives null.
cCountry* CountryWithId(int id) {
  const tOwningVector<cCountry>* all = Countries();
  if (!all || id < 1 || static_cast<size_t>(id) > all->size()) return nullptr;
  return (*all)[id - 1];
}

// Unit-name slots by unit type: land 0..6, air 20..22, naval 40..45, Mulberry 60.
int UnitNameSlot(int type) {
  // The ranges are packed into the 17 slots in turn: air 20..22 goes to 7..9, naval 40..45 to
  // 10..15 (type 42 is slot 12), and type 60 to 16.
  if (type >= 0 && type <= 6) return type;
  if (type >= 20 && type <= 22) return type - 13;
  if (type >= 40 && type <= 45) return type - 30;
  if (type == 60) return 16;
  return -1;
}

// Only whether the path resolves matters; the resolved path is discarded.
bool FileThere(const std::wstring& path) {
  bool found = false;
  files::ResolvePath(std::wstring_view(path), &found);
  return found;
}

}  // namespace

// Defaults are set at once, so the record holds a full rule set before LoadRules runs.
cCountry::cCountry() { rules.SetDefaults(); }

cCountry::~cCountry() {
  if (unitsTexture) unitsTexture->Release();
  if (flagTexture) flagTexture->Release();
}

void cCountry::RefreshInfoBar() { GameScreens().RefreshInfoPanel(); }

// Each change redraws the info panel, so a batch of changes refreshes it once per call.
void cCountry::ChangeProductionPoints(double amount) {
  productionPoints += amount;
  RefreshInfoBar();
}
void cCountry::ChangeDiplomaticPoints(int amount) {
  diplomaticPoints += amount;
  RefreshInfoBar();
}
void cCountry::ChangeSMP(int amount) {
  strategicMovementPoints += amount;
  RefreshInfoBar();
}
void cCountry::ChangeSTP(int amount) {
  seaTransportPoints += amount;
  RefreshInfoBar();
}
void cCountry::ChangeAIP(int amount) {
  amphibiousInvasionPoints += amount;
  RefreshInfoBar();
}
void cCountry::ChangeNuclearBombs(int amount) {
  nuclearBombs += amount;
  RefreshInfoBar();
}

void cCountry::ChangeAllianceEntry(int delta) {
  // In 64 bits, so a huge delta from an event cannot wrap around.
  const long long entry = static_cast<long long>(allianceEntry) + delta;
  // A delta of -5 on 3 gives 0, and +30 on 90 gives 100.
  allianceEntry = static_cast<int32_t>(std::clamp(entry, 0LL, 100LL));
}

void cCountry::ChangeSocialUnrest(float delta) {
  const float unrest = socialUnrest + delta;
  // A NaN from bad data leaves the unrest as it was.
  if (unrest == unrest) socialUnrest = std::clamp(unrest, 0.0f, 100.0f);
}

bool cCountry::HasWarWithCountry(int countryId) const {
  return g_Game && g_Game->relations.IsAtWar(id, countryId);
}

// Tries every id 1..n of the relations table, this country's own id included, and stops at the
// first war.
bool cCountry::IsAtWar() const {
  if (!g_Game) return false;
  const int n = g_Game->relations.GetCountryCount();
  for (int other = 1; other <= n; ++other) {
    if (g_Game->relations.IsAtWar(id, other)) return true;
  }
  return false;
}

bool cCountry::IsAlliedWith(int countryId) const {
  const cCountry* other = CountryWithId(countryId);
  if (!other) {
    LogF(L"ERROR: Country ID parameter was %i while checking alliance!", countryId);
    return false;
  }
  // This country with 2 and another with 5 are allied, both in bloc 2.
  const int mine = alliance::BlocOf(alliance);
  return mine != 0 && mine == alliance::BlocOf(other->alliance);
}

bool cCountry::IsComputerControlled() const {
  if (humanControlled) return false;
  // A positive e-mail player id makes the country human-played only in an e-mail game.
  return !(g_Game && g_Game->isPbemGame) || pbemPlayerId <= 0;
}

bool cCountry::AllianceHasMembers() const {
  const int mine = alliance::BlocOf(alliance);
  if (mine == 0) return false;
  if (const tOwningVector<cCountry>* all = Countries()) {
    for (const cCountry* c : *all) {
      if (alliance::BlocOf(c->alliance) == mine) return true;
    }
  }
  return false;
}

// The argument is folded like an alliance value, so 4 matches a member of bloc 1.
bool cCountry::BelongsToAlliance(int bloc) const {
  const int mine = alliance::BlocOf(alliance);
  return mine != 0 && mine == alliance::BlocOf(bloc);
}

bool cCountry::HasSimilarOrientation(const cCountry& other) const {
  const int mine = alliance::BlocOfOrientation(orientation);
  return mine != 0 && mine == alliance::BlocOfOrientation(other.orientation);
}

bool cCountry::OrientationMatchesZoneOfInfluence() const {
  const int mine = alliance::BlocOfOrientation(orientation);
  // The zone of influence is compared as a bloc number 1..3, unfolded.
  return mine != 0 && mine == zoneOfInfluence;
}

void cCountry::TurnInOrientation(const cCountry& other) {
  // Rows: the other country's orientation; columns: this country's.
  static constexpr int kStep[6][6] = {
      {0, 4, 5, 0, 3, 3}, {3, 1, 5, 4, 1, 4}, {3, 4, 2, 5, 5, 2},
      {3, 4, 5, 3, 3, 3}, {3, 4, 5, 4, 4, 4}, {3, 4, 5, 5, 5, 5},
  };
  // An orientation outside 0..5 on either side leaves this one unchanged; inside, other 1 and own
  // 3 gives kStep[1][3], which is 4.
  if (other.orientation < 0 || other.orientation > 5 || orientation < 0 || orientation > 5) return;
  orientation = kStep[other.orientation][orientation];
}

bool cCountry::LoadRules(std::wstring_view scenarioFolder, const sRulesConstants& gameRules) {
  // Defaults first, so a constant the file omits keeps its default.
  rules.SetDefaults();
  if (rules.Load(scenarioFolder, true)) return true;
  rules = gameRules;
  return false;
}

int cCountry::GetTechLevel(int index) const { return index >= 0 && index < kTechFields ? techLevel[index] : 0; }

void cCountry::SetName(std::wstring_view text) {
  // Cut to 99 characters; the skin name follows the new name and the skin is reloaded.
  name = std::wstring(text.substr(0, 99));
  skinsName = name;
  LoadUnitsSkinTexture(g_Settings.unitsSkin);
}

void cCountry::SetSkinsName(std::wstring_view text) {
  skinsName = std::wstring(text.substr(0, 99));
  LoadUnitsSkinTexture(g_Settings.unitsSkin);
}

void cCountry::LoadUnitsSkinTexture(std::wstring_view skinFolder) {
  // Dropped first, so any return below leaves no units texture and GetUnitsTexture gives null.
  unitsTexture.reset();
  // Names from data become one path component or are not used at all.
  if (!files::IsSafeComponent(skinFolder) || !files::IsSafeComponent(skinsName)) return;
  const std::wstring path = text::Format(L"data\\gfx\\[UnitsSkin]%s\\units_%s.png", std::wstring(skinFolder), skinsName);
  if (!FileThere(path)) return;
  auto slot = std::make_unique<cTextureSlot>();
  if (SUCCEEDED(slot->Load(path.c_str(), 1, 1)) && slot->texture()) unitsTexture = std::move(slot);
}

void cCountry::LoadFlagTexture(std::wstring_view scenarioName) {
  flagTexture.reset();
  if (!files::IsSafeComponent(name)) return;
  std::wstring candidates[2] = {
      files::IsSafeComponent(scenarioName)
          ? text::Format(L"data\\scenarios\\%s\\Flags\\%s.png", std::wstring(scenarioName), name)
          : std::wstring(),
      text::Format(L"data\\gfx\\Flags\\%s.png", name)};
  // The scenario's flag is tried before the shared one; the first file found ends the search even
  // when its load fails.
  for (const std::wstring& path : candidates) {
    if (path.empty() || !FileThere(path)) continue;
    auto slot = std::make_unique<cTextureSlot>();
    if (SUCCEEDED(slot->Load(path.c_str(), 1, 1)) && slot->texture()) flagTexture = std::move(slot);
    return;
  }
}

cTextureSlot* cCountry::GetFlagTexture() const {
  // Slot 11 holds the default flag.
  return flagTexture ? flagTexture.get() : &g_TextureSlots[11];
}

std::wstring cCountry::GetUnitName(int unitType) const {
  const int slot = UnitNameSlot(unitType);
  // A type without a slot, or a slot never set, reads as the literal Unknown.
  if (slot < 0 || !unitNames[slot]) return L"Unknown";
  return *unitNames[slot];
}

std::wstring cCountry::NumberedUnitName(int number, int unitType) const {
  // 1st, 2nd, 3rd, then th, but 11th to 13th in every hundred.
  const int lastTwo = number % 100, last = number % 10;
  const char* suffix = "unit_name_ordinal_th";
  // 112 has lastTwo 12 and keeps th; 22 has last 2 and takes nd.
  if (lastTwo < 11 || lastTwo > 13) {
    if (last == 1) suffix = "unit_name_ordinal_st";
    else if (last == 2) suffix = "unit_name_ordinal_nd";
    else if (last == 3) suffix = "unit_name_ordinal_rd";
  }
  return text::Format(L"%d%s %s", number, TextBase().GetText(suffix), GetUnitName(unitType));
}

void cCountry::SetUnitName(int slot, std::wstring_view text) {
  // Slots outside 0..16 are ignored; a set slot replaces the earlier name.
  if (slot < 0 || slot >= kUnitNameSlots) return;
  unitNames[slot] = std::make_unique<std::wstring>(text);
}

void cCountry::SaveMapView(float x, float y, float zoom) {
  savedMapView[0] = x;
  savedMapView[1] = y;
  savedMapView[2] = zoom;
}

void cCountry::GetSavedMapView(float& x, float& y, float& zoom) const {
  x = savedMapView[0];
  y = savedMapView[1];
  zoom = savedMapView[2];
}

int sUnitCounts::TypeEntry(int type) {
  // Land types take 16..22, air 23..25 and naval 26..31, so a fighter is entry 23.
  if (type >= UNIT_INFANTRY_DIVISION && type <= UNIT_AIRBORNE_DIVISION) return kTypes + type;
  if (type >= UNIT_FIGHTER && type <= UNIT_STRATEGIC_BOMBER) return kTypes + 7 + (type - UNIT_FIGHTER);
  if (type >= UNIT_AIRCRAFT_CARRIER && type <= UNIT_AMPHIBIOUS_SHIP) return kTypes + 10 + (type - UNIT_AIRCRAFT_CARRIER);
  return -1;
}

int sUnitCounts::TableEntry(int type) {
  switch (type) {
    case UNIT_STRATEGIC_BOMBER: return 7;
    case UNIT_TACTICAL_BOMBER: return 8;
    case UNIT_FIGHTER: return 9;
    case UNIT_CRUISER: return 10;
    case UNIT_BATTLESHIP: return 11;
    case UNIT_AIRCRAFT_CARRIER: return 12;
    case UNIT_SUBMARINE: return 13;
    case UNIT_CARGO_SHIP: return 14;
    case UNIT_AMPHIBIOUS_SHIP: return 15;
    default: return type >= UNIT_INFANTRY_DIVISION && type <= UNIT_AIRBORNE_DIVISION ? type : -1;
  }
}

cCity* cCountry::FindMostProductiveCity() const {
  if (!g_Game || !g_Game->map) return nullptr;
  cCity* best[2] = {nullptr, nullptr};  // supply cities, other regular cities and ports
  for (const auto& owned : g_Game->cities) {
    cCity* city = owned.get();
    if (!g_Game->map->IsInside(city->x, city->y)) continue;
    if (g_Game->map->GetHex(city->x, city->y)->controller != id) continue;
    int group;
    if (city->type == cCity::kRegularSupply || city->type == cCity::kPortSupply) group = 0;
    else if (city->type == cCity::kRegular || city->type == cCity::kPort) group = 1;
    else continue;
    // Strictly greater, so among equal outputs the first city listed wins; any supply city is
    // chosen over every other city.
    if (!best[group] || city->productionPoints > best[group]->productionPoints) best[group] = city;
  }
  return best[0] ? best[0] : best[1];
}

bool cCountry::IsExtraCityToGarrison(const cCity* city) const {
  // Pointers are compared, so only that very city object matches.
  for (const cCity* c : aiSettings.ExtraCitiesToGarrison) {
    if (c == city) return true;
  }
  return false;
}

void cCountry::RemoveDoNotAttackCity(int x, int y) {
  auto& list = aiSettings.DoNotAttackCities;
  for (cCity* city : list) {
    // Matched by map position rather than pointer, with null entries skipped; the loop ends at
    // once because remove erases the element it stands on.
    if (city && city->x == x && city->y == y) {
      // A city listed twice must not stay protected by its second entry.
      list.remove(city);
      return;
    }
  }
}

