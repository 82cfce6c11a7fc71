/*
 * Implements the hex record: a constructor with neutral values, a reader for one map-file record,
 * river and coast queries, and country and alliance queries that look up records through g_Game.
 * The controller, owner, border and mark setters first ask cMap::MapHolding which live map's hex
 * vector contains this hex. They then hand the change to that map, so the neighbours' border bits
 * and the marked list stay in step. A hex outside every map changes only its own fields.
 * HexDistance needs only coordinates and follows the grid where even columns sit half a row lower.
 */
#include "world/hex.h"

#include <cstdlib>
#include <cstring>

#include "shell/console_log.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "world/unit.h"

namespace {

// Ids are 1-based: id 3 is countries[2]. Id 0 and ids past the list give null, as does the absence
// of a game.
cCountry* CountryById(int id) {
  if (id <= 0 || !g_Game || static_cast<size_t>(id) > g_Game->countries.size()) return nullptr;
  return g_Game->countries[id - 1];
}

// Little-endian: p[0] is the low byte, so bytes 0x34 0x12 read as 0x1234.
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

// Counts steps on the offset-column grid: within dx column steps the path can also climb or drop a
// band of rows for free. The width of that band depends on dx's parity and on whether the start
// column is odd.
int HexDistance(int x1, int y1, int x2, int y2) {
  const int dx = std::abs(x1 - x2);
  const int dy = y2 - y1;
  const int ady = std::abs(dy);
  const bool x1Odd = (x1 & 1) != 0;
  // Even dx reaches up to dx/2 rows either way at no cost. Example: (0,0) to (2,1) has dx=2,
  // ady=1≤1, so 2 steps.
  if (dx % 2 == 0) return ady <= dx / 2 ? dx : ady + dx / 2;
  if (x1Odd) {
    // An odd start column sits higher, so its free band reaches one row further up than down. An
    // even start column is the reverse, as in the branch below.
    if (-((dx + 1) / 2) <= dy && dy <= dx / 2) return dx;
  } else {
    if (-(dx / 2) <= dy && dy <= (dx + 1) / 2) return dx;
  }
  int d = ady + dx / 2;
  // A target outside the band costs one step per row plus dx/2. A move toward the side the band
  // favours less costs one more. Example: (1,0) to (2,2) gives 2+0+1 = 3.
  if ((x1Odd && y2 > y1) || (!x1Odd && y2 < y1)) ++d;
  return d;
}

// Coordinates -1 mark a hex not yet placed. markValue -1 means no mark value, matching what
// ClearMark restores.
sHex::sHex()
    : x(-1),
      y(-1),
      terrain(0),
      rivers(0),
      borders(0),
      tileVariant(0),
      controller(0),
      owner(0),
      originalOwner(0),
      city(nullptr),
      auxByte(0),
      seaNode(0),
      coastal(false),
      markerSeaNode(0),
      fort(0),
      weather(0),
      markBits(0),
      markValue(-1),
      unit(nullptr),
      mudChance{},
      snowChance{},
      weatherChanges(true) {}

// The record carries no position, so x and y stay -1 until the hex is placed. Byte layout: terrain
// 0, aux 1, rivers 2, sea node 3–4, tile variant 5, ids 6–8, fort 9, mud 10–21, snow 22–33,
// weather 34, flags 35–36.
void sHex::InitFromFileRecord(const uint8_t* r) {
  x = y = -1;
  terrain = r[0];
  auxByte = r[1];
  rivers = r[2];
  seaNode = ReadU16(r + 3);
  tileVariant = r[5];
  controller = r[6];
  owner = r[7];
  originalOwner = r[8];
  fort = r[9];
  std::memcpy(mudChance, r + 10, 12);
  std::memcpy(snowChance, r + 22, 12);
  weather = r[34];
  // Flag bit 0 sets coastal. Bit 1 is inverted: when set, the hex's weather does not change.
  const uint16_t flags = ReadU16(r + 35);
  coastal = (flags & 1) != 0;
  weatherChanges = (flags & 2) == 0;
  // Borders, marks, city and unit are not in the record, so they are cleared here and filled in by
  // later passes.
  borders = 0;
  markBits = 0;
  markValue = -1;
  city = nullptr;
  unit = nullptr;
  markerSeaNode = 0;
}

void sHex::ZwrocWektorRzek(bool sides[6]) const {
  for (int d = 0; d < 6; ++d) sides[d] = HasRiverOnSide(d);
}

bool sHex::HasRiverOnSide(int d) const {
  // Bits 0–5 are sides 0–5, so rivers=5 means sides 0 and 2. A value of 64 or more is a water
  // hex's mouth set, and it answers false for every side.
  if (d < 0 || d > 5 || rivers >= kRiverMouthFlag) return false;
  return (rivers >> d) & 1;
}

// Uses the sea-node link, not the `coastal` flag read from the record.
bool sHex::IsCoastalLand() const { return seaNode != 0 && IsLand(); }

cCountry* sHex::GetControllerCountry() const { return CountryById(controller); }
cCountry* sHex::GetOwnerCountry() const { return CountryById(owner); }
cCountry* sHex::GetOriginalOwnerCountry() const { return CountryById(originalOwner); }

bool sHex::IsControlledByCountryOrAlly(int countryId) const {
  // An uncontrolled hex never counts, even when countryId is 0.
  if (controller == 0) return false;
  if (controller == countryId) return true;
  const cCountry* holder = GetControllerCountry();
  return holder && holder->IsAlliedWith(countryId);
}

bool sHex::IsHeldByAlliance(int countryId) const {
  // The check where both ids equal countryId needs no country lookup. Otherwise both the
  // controller and the owner must be present and allied with countryId.
  if (controller == countryId && owner == countryId) return true;
  if (controller == 0 || owner == 0) return false;
  const cCountry* holder = GetControllerCountry();
  const cCountry* owning = GetOwnerCountry();
  return holder && owning && holder->IsAlliedWith(countryId) && owning->IsAlliedWith(countryId);
}

bool sHex::IsLandOfFriendOrEnemy(cCountry* country) const {
  if (!country || !IsLand() || controller == 0) return false;
  if (controller == country->id) return true;
  // Both friends and enemies count; only a neutral controller, or none at all, is excluded.
  return country->IsAlliedWith(controller) || country->HasWarWithCountry(controller);
}

bool sHex::IsAirOperationTarget(cCountry* country) const {
  // Any unit with a nonzero visibility value rules the hex out first.
  if (unit && unit->visibility != 0) return false;
  if (!IsLand() || terrain == TERRAIN_MOUNTAIN) return false;
  // Uncontrolled open land is a target even when `country` is null.
  if (controller == 0) return true;
  if (!country) return false;
  if (controller == country->id || country->IsAlliedWith(controller)) return true;
  return g_Game && g_Game->relations.IsAtWar(controller, country->id);
}

// The neighbours and the marked list belong to the map that holds the hex; a
// hex of no map keeps its own fields only.
void sHex::SetController(int id) {
  // MapHolding takes the live-maps lock and scans every map, so each of these setters costs a
  // search.
  if (cMap* map = cMap::MapHolding(this)) {
    map->SetHexController(*this, id);
  } else {
    // Stored in 8 bits: an id of 300 would be kept as 44.
    controller = static_cast<uint8_t>(id);
  }
}

void sHex::SetOwner(int id) {
  if (cMap* map = cMap::MapHolding(this)) {
    map->SetHexOwner(*this, id);
  } else {
    owner = static_cast<uint8_t>(id);
  }
}

void sHex::UpdateBorders() {
  // A hex of no map does nothing here, since its border bits depend on neighbours that only a map
  // holds.
  if (cMap* map = cMap::MapHolding(this)) map->UpdateHexBorders(*this);
}

void sHex::SetMark(int32_t mask, int32_t value) {
  if (cMap* map = cMap::MapHolding(this)) {
    map->SetHexMark(*this, mask, value);
  } else {
    // The mask bits are added to those already set, and the value replaces the old one.
    markBits |= mask;
    markValue = value;
  }
}

void sHex::ClearMark(int32_t mask, bool removeFromList) {
  if (cMap* map = cMap::MapHolding(this)) {
    map->ClearHexMark(*this, mask, removeFromList);
  } else {
    markBits &= ~mask;
    markValue = -1;
  }
}
