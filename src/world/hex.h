// The hex grid and the record of one hex.
//
// Columns run left to right, rows top to bottom; even columns sit half a row
// lower than odd ones. Directions 0..5 run clockwise from north; a direction
// code is the direction plus one, 0 meaning "not adjacent".
#pragma once

#include <cstdint>

class cCity;
class cCountry;
class cJednostka;
class cJednostkaLotnicza;
class cMap;
class cUnit;
struct sCombatResult;
struct sMapDecoration;

// Map pixels of the grid: a column is 83 wide, a row 98 high, and even
// columns are pushed down by half a row. Sprites are 166 square.
constexpr int kHexColumnStep = 83;
constexpr int kHexRowStep = 98;
constexpr int kHexHalfRow = 49;
constexpr int kHexSpriteSize = 166;

enum eTerrain : uint8_t {
  TERRAIN_WATER = 0,
  TERRAIN_PLAIN = 1,
  TERRAIN_FOREST = 2,
  TERRAIN_ROUGH = 3,
  TERRAIN_SWAMP = 4,
  TERRAIN_HILL = 5,
  TERRAIN_MOUNTAIN = 6,
  TERRAIN_DESERT = 7,
};

enum eWeather : int32_t { WEATHER_GOOD = 0, WEATHER_SNOW = 1, WEATHER_MUD = 2 };

// Rivers of a water hex: this flag plus the side bits of its river mouths.
constexpr uint8_t kRiverMouthFlag = 64;

// Border bits: other owner on side 1..3, other controller on side 1..3,
// sea-zone border on side 1..3.
constexpr uint16_t kBorderOwnerSide1 = 0x1;
constexpr uint16_t kBorderControllerSide1 = 0x8;
constexpr uint16_t kBorderSeaZoneSide1 = 0x40;

// Mark bits with a fixed owner.
constexpr int32_t kMarkSelected = 0x1;
constexpr int32_t kMarkSeaZone = 0x4000;
constexpr int32_t kMarkReachableSeaZones = 0x200000;
constexpr int32_t kMarkGlobal = 0x1000000;

// The size of one hex record in the map file.
constexpr int kMapFileHexSize = 37;

// Hex steps between two hexes; any coordinates, no map needed.
int HexDistance(int x1, int y1, int x2, int y2);

struct sHex {
  int16_t x;
  int16_t y;
  uint8_t terrain;
  uint8_t rivers;
  uint16_t borders;
  uint8_t tileVariant;
  uint8_t controller;
  uint8_t owner;
  uint8_t originalOwner;
  cCity* city;
  uint8_t auxByte;
  uint16_t seaNode;
  bool coastal;
  uint16_t markerSeaNode;
  uint8_t fort;
  int32_t weather;
  int32_t markBits;
  int32_t markValue;
  cJednostka* unit;
  // A cell of the sea-battle grid holds a ship here; map hexes never do.
  cUnit* battleUnit = nullptr;
  uint8_t mudChance[12];
  uint8_t snowChance[12];
  bool weatherChanges;

  sHex();
  // Fills the hex from one map-file record of kMapFileHexSize bytes.
  void InitFromFileRecord(const uint8_t* record);

  bool IsLand() const { return terrain != TERRAIN_WATER; }

  // Rivers of a land hex by side; a water hex's mouths never count as rivers.
  void ZwrocWektorRzek(bool sides[6]) const;
  bool HasRiverOnSide(int d) const;
  bool IsCoastalLand() const;

  // Country records by id; null for 0 and for ids the game does not hold.
  cCountry* GetControllerCountry() const;
  cCountry* GetOwnerCountry() const;
  cCountry* GetOriginalOwnerCountry() const;

  // Alliance and war queries; they rest on the country and relation records.
  bool IsControlledByCountryOrAlly(int countryId) const;
  bool IsHeldByAlliance(int countryId) const;
  bool IsLandOfFriendOrEnemy(cCountry* country) const;
  bool IsAirOperationTarget(cCountry* country) const;

  // Store the id and redo the border bits here and on the neighbours that
  // keep the shared sides (north, south-west, north-west). These and the
  // marks act on the map that holds the hex (cMap::MapHolding).
  void SetController(int id);
  void SetOwner(int id);
  void UpdateBorders();

  // The holding map lists a marked hex; a hex of no map keeps its bits only.
  void SetMark(int32_t mask, int32_t value);
  void ClearMark(int32_t mask, bool removeFromList);

  // Drawing at a map position (x, y) and depth z: the full hex, terrain and
  // rivers only, the political view, and the sea-battle grid's reduced hex.
  void Draw(float x, float y, float z, const sMapDecoration* decoration, int phase);
  void DrawSimple(float x, float y, float z, const sMapDecoration* decoration, int phase);
  void DrawPolitical(float x, float y, float z);
  // `marksOverCounter`: the mark bits that lie over a ship's counter, since
  // the counter would all but hide them.
  void DrawTileMarkAndUnit(float x, float y, float z, int side, int32_t marksOverCounter = 0);

  // Air operations on the whole hex.
  cJednostkaLotnicza* FindInterceptor(int attackerCountryId);
  // The attacker is an air unit or a carrier.
  void SufferAirBombardment(sCombatResult* result, cUnit* attacker);
};
