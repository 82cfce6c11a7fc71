#include "world/hex.h"

#include <cstdlib>
#include <cstring>

#include "world/game.h"
#include "world/map.h"

namespace {

cMap* GameMap() { return g_Game ? g_Game->map : nullptr; }

cCountry* CountryById(int id) {
  if (id <= 0 || !g_Game || static_cast<size_t>(id) > g_Game->countries.size()) return nullptr;
  return g_Game->countries[id - 1];
}

uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

int HexDistance(int x1, int y1, int x2, int y2) {
  const int dx = std::abs(x1 - x2);
  const int dy = y2 - y1;
  const int ady = std::abs(dy);
  const bool x1Odd = (x1 & 1) != 0;
  if (dx % 2 == 0) return ady <= dx / 2 ? dx : ady + dx / 2;
  if (x1Odd) {
    if (-((dx + 1) / 2) <= dy && dy <= dx / 2) return dx;
  } else {
    if (-(dx / 2) <= dy && dy <= (dx + 1) / 2) return dx;
  }
  int d = ady + dx / 2;
  if ((x1Odd && y2 > y1) || (!x1Odd && y2 < y1)) ++d;
  return d;
}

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
  const uint16_t flags = ReadU16(r + 35);
  coastal = (flags & 1) != 0;
  weatherChanges = (flags & 2) == 0;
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
  if (d < 0 || d > 5 || rivers >= kRiverMouthFlag) return false;
  return (rivers >> d) & 1;
}

bool sHex::IsCoastalLand() const { return seaNode != 0 && IsLand(); }

cCountry* sHex::GetControllerCountry() const { return CountryById(controller); }
cCountry* sHex::GetOwnerCountry() const { return CountryById(owner); }
cCountry* sHex::GetOriginalOwnerCountry() const { return CountryById(originalOwner); }

void sHex::SetController(int id) {
  controller = static_cast<uint8_t>(id);
  cMap* map = GameMap();
  UpdateBorders();
  if (!map) return;
  for (int d : {0, 4, 5}) {
    if (sHex* n = map->GetNeighbourHex(x, y, d)) n->UpdateBorders();
  }
}

void sHex::SetOwner(int id) {
  owner = static_cast<uint8_t>(id);
  cMap* map = GameMap();
  UpdateBorders();
  if (!map) return;
  for (int d : {0, 4, 5}) {
    if (sHex* n = map->GetNeighbourHex(x, y, d)) n->UpdateBorders();
  }
}

void sHex::UpdateBorders() {
  cMap* map = GameMap();
  if (!IsLand() || !map) return;
  for (int s = 1; s <= 3; ++s) {
    if (!map->HasNeighbour(x, y, s)) continue;
    const sHex* n = map->GetNeighbourHex(x, y, s);
    const uint16_t ownerBit = static_cast<uint16_t>(kBorderOwnerSide1 << (s - 1));
    const uint16_t controllerBit = static_cast<uint16_t>(kBorderControllerSide1 << (s - 1));
    if (n->IsLand() && n->owner != owner) borders |= ownerBit;
    else borders &= static_cast<uint16_t>(~ownerBit);
    if (n->IsLand() && n->controller != controller) borders |= controllerBit;
    else borders &= static_cast<uint16_t>(~controllerBit);
  }
}

void sHex::SetMark(int32_t mask, int32_t value) {
  // The global mark is set without listing, so it must not keep a hex with
  // a new mark off the list (that mark could then never be cleared).
  if ((markBits & ~kMarkGlobal) == 0) {
    if (cMap* map = GameMap()) map->AddMarkedHex(this);
  }
  markBits |= mask;
  markValue = value;
}

void sHex::ClearMark(int32_t mask, bool removeFromList) {
  if (removeFromList) {
    if (cMap* map = GameMap()) map->RemoveMarkedHex(this);
  }
  markBits &= ~mask;
  markValue = -1;
}
