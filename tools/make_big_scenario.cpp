// make_big_scenario: writes a large scenario for the benchmarks, with the same
// files as a shipped scenario folder. Never shipped to players.
//
//   make_big_scenario <output folder> <consts.csv to copy>
//
// 160 x 110 hexes, 32 countries and a dummy, 352 cities, some 1,600 units.
// Two land masses, north and south, are split by a channel that two land
// bridges cross; the countries sit in blocks of 20 x 27 hexes, every one of
// them with a coast, a port and a fleet. The layout is fixed, so every build
// writes the same bytes.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/text.h"
#include "world/map.h"

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 110;
constexpr int kBlocksX = 8;
constexpr int kBlocksY = 4;
// Eight blocks of 20 columns fill the width exactly, while four blocks of 27 rows cover only rows
// 0 to 107, so BlockCountry has to fold the last two rows into the bottom block row.
constexpr int kBlockW = kWidth / kBlocksX;  // 20
constexpr int kBlockH = 27;
constexpr int kCountries = kBlocksX * kBlocksY;  // 32, then the dummy
// Rows 54 to 56 are the channel and also the top three rows of block row 2, so the northern land
// runs from row 2 to 53 and the southern from row 57 to 107.
constexpr int kChannelTop = 54;
constexpr int kChannelBottom = 56;
// Each entry is the western of two adjacent land columns that cross the channel: 40 and 41, 120
// and 121.
constexpr int kBridges[] = {40, 120};
constexpr int kLandPerCountry = 36;
constexpr int kAirPerCountry = 6;
constexpr int kShipsPerCountry = 5;

// A fixed hash instead of a random generator: the output never changes.
uint32_t Hash(uint32_t a, uint32_t b, uint32_t salt) {
  // Mixes both coordinates and a salt into one word; callers pass different salts (1 for terrain,
  // 3 for colours, 7 and 11 for unit x and y) so one coordinate pair gives a different draw for
  // each use.
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ salt * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

bool IsWater(int x, int y) {
  // A two-hex ring around the map is water, so every land hex has all six neighbours inside the
  // map.
  if (x < 2 || y < 2 || x >= kWidth - 2 || y >= kHeight - 2) return true;
  // Inside the channel rows only the bridge columns b and b + 1 are land: (40, 55) and (121, 54)
  // are land, (42, 55) is water.
  if (y >= kChannelTop && y <= kChannelBottom) {
    for (int b : kBridges)
      if (x == b || x == b + 1) return false;
    return true;
  }
  return false;
}

// Returns the 1-based country of a block: (45, 60) gives bx 2, by 2 and country 1 + 2 + 16 = 19.
// The clamp keeps rows 108 and 109, where 108 / 27 is 4, in block row 3.
int BlockCountry(int x, int y) {
  const int bx = std::min(kBlocksX - 1, x / kBlockW);
  const int by = std::min(kBlocksY - 1, y / kBlockH);
  return 1 + bx + kBlocksX * by;
}

// Neighbours: 0 N, 1 NE, 2 SE, 3 S, 4 SW, 5 NW; even columns sit lower.
bool Neighbour(int x, int y, int d, int& nx, int& ny) {
  // Parity picks the row offset: from even column 4 at row 10, NE is (5, 10) and SE (5, 11); from
  // odd column 5, NE is (6, 9) and SE (6, 10). The relation is symmetric, so each of two
  // neighbours sees the other.
  const bool even = x % 2 == 0;
  static const int dxs[6] = {0, 1, 1, 0, -1, -1};
  nx = x + dxs[d];
  switch (d) {
    case 0: ny = y - 1; break;
    case 3: ny = y + 1; break;
    case 1: case 5: ny = even ? y : y - 1; break;
    default: ny = even ? y + 1 : y; break;
  }
  // nx and ny are written even when the result is false, so callers must test the result before
  // using them.
  return nx >= 0 && ny >= 0 && nx < kWidth && ny < kHeight;
}

// Sea zones: the northern edge, the channel and the southern edge, each cut
// into four, the west and east edges going with the band beside them.
int ZoneOf(int x, int y) {
  // Rows 0 to 45 form band 0, rows 46 to 64 around the channel band 1, the rest band 2; columns
  // split every 40, clamped to 3. For (130, 55): band 1, column part 3, zone 1 + 4 + 3 = 8.
  const int band = y < kChannelTop - 8 ? 0 : (y <= kChannelBottom + 8 ? 1 : 2);
  return 1 + band * 4 + std::min(3, x / 40);
}
// Zones run from 1 to 12 and are the first rows of the sea-node table, so zone z is sea node z.
constexpr int kZones = 12;

class cLines {
public:
  // Binary mode keeps the stream from translating line breaks, so the CRLF pairs are written
  // exactly as given.
  explicit cLines(const std::filesystem::path& path) : out_(path, std::ios::binary) {}
  // Every line but the first starts with the line break, as the game's own
  // writers do; `finalBreak` ends the file with one for the readers that
  // drop a last line without it.
  void Line(const std::string& s) {
    if (any_) out_ << "\r\n";
    out_ << s;
    any_ = true;
  }
  // Adds nothing but the optional closing break; the stream closes when the object is destroyed.
  void End(bool finalBreak) {
    if (finalBreak) out_ << "\r\n";
  }
  // True while the stream has not failed, so it reflects a failed open or any failed write made
  // before the call.
  bool Ok() const { return static_cast<bool>(out_); }

private:
  std::ofstream out_;
  bool any_ = false;
};

// Joins with semicolons and by default ends with one: {1, 2} gives "1;2;", and with trailing false
// "1;2". An empty list gives ";" or "".
std::string Join(const std::vector<long>& v, bool trailing = true) {
  std::string s;
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) s += ';';
    s += std::to_string(v[i]);
  }
  if (trailing) s += ';';
  return s;
}

// type uses the cities.csv codes (0 supply, 1 normal, 2 supply and port, 4 resources); node stays
// -1 except for ports, where it becomes the port's 1-based sea-node ID.
struct sCitySpec {
  std::string name;
  int x, y, type, vp, country;
  float pp;
  int supply;
  int node = -1;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_big_scenario <output folder> <consts.csv>\n");
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path out = argv[1];
  std::error_code ec;
  fs::create_directories(out, ec);
  // Copied first, so a bad source path stops the run before any table is written; an existing
  // consts.csv is overwritten.
  if (!fs::copy_file(argv[2], out / "consts.csv", fs::copy_options::overwrite_existing, ec)) {
    std::fprintf(stderr, "make_big_scenario: cannot copy %s: %s\n", argv[2], ec.message().c_str());
    return 1;
  }

  // ------------------------------------------------------------------ map
  cMap map;
  map.SetWidth(kWidth);
  map.SetHeight(kHeight);
  // One hex per cell in row-major order, matching hexAt's index x + y * kWidth; (3, 2) is
  // hexes[323].
  map.hexes.assign(static_cast<size_t>(kWidth) * kHeight, sHex());
  auto hexAt = [&](int x, int y) -> sHex& { return map.hexes[x + y * kWidth]; };
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      sHex& h = hexAt(x, y);
      h.x = static_cast<int16_t>(x);
      h.y = static_cast<int16_t>(y);
      // A fixed repeating pattern of six tile variants, no hash needed.
      h.tileVariant = static_cast<uint8_t>((x * 5 + y * 3) % 6);
      // Water hexes keep their default ownership and take their zone as sea node directly.
      if (IsWater(x, y)) {
        h.terrain = TERRAIN_WATER;
        h.seaNode = static_cast<uint16_t>(ZoneOf(x, y));
        continue;
      }
      // r is 0 to 99: 55 plain, 17 forest, 8 hill, 5 rough, 4 mountain, 4 swamp, and the last 7
      // are desert below row 90 and plain above it.
      const uint32_t r = Hash(x, y, 1) % 100;
      h.terrain = r < 55 ? TERRAIN_PLAIN : r < 72 ? TERRAIN_FOREST : r < 80 ? TERRAIN_HILL : r < 85 ? TERRAIN_ROUGH
                  : r < 89 ? TERRAIN_MOUNTAIN : r < 93 ? TERRAIN_SWAMP : y > 90 ? TERRAIN_DESERT : TERRAIN_PLAIN;
      const int c = BlockCountry(x, y);
      // Owner, controller and original owner all start as the block's country, so each hex begins
      // controlled by its owner.
      h.owner = h.controller = h.originalOwner = static_cast<uint8_t>(c);
      for (int m = 0; m < 12; ++m) {
        // Snow chance 40 only in months 0, 1 and 11 and only in rows above 30; mud chance 20 in
        // months 3 and 9 on all land.
        h.snowChance[m] = static_cast<uint8_t>(y < 30 && (m < 2 || m == 11) ? 40 : 0);
        h.mudChance[m] = static_cast<uint8_t>(m == 3 || m == 9 ? 20 : 0);
      }
    }
  }
  // Bounds are tested first, so coordinates off the map simply count as not land.
  auto land = [&](int x, int y) { return x >= 0 && y >= 0 && x < kWidth && y < kHeight && !IsWater(x, y); };
  // Coasts take the zone beside them; a river runs down the middle of every
  // block, on the east sides of one column.
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (!land(x, y)) continue;
      sHex& h = hexAt(x, y);
      // The first water neighbour in the order N, NE, SE, S, SW, NW decides a coastal hex's zone;
      // a hex touching two zones keeps the first one found.
      for (int d = 0; d < 6; ++d) {
        int nx, ny;
        if (Neighbour(x, y, d, nx, ny) && !land(nx, ny)) {
          h.seaNode = static_cast<uint16_t>(ZoneOf(nx, ny));
          break;
        }
      }
      // Zones start at 1, so a seaNode set by the loop above is never 0.
      h.coastal = h.seaNode != 0;
      // The river column is x % 20 == 10 (10, 30, ..., 150) in block rows 5 to 21; 2 | 4 set bits
      // 1 << 1 and 1 << 2, NE and SE, in the same 1 << d scheme used for the neighbours below.
      if (x % kBlockW == kBlockW / 2 && (y % kBlockH) > 4 && (y % kBlockH) < 22) {
        h.rivers |= 2 | 4;
        int nx, ny;
        // Each neighbour across the river records it from its own side with direction (d + 3) % 6:
        // the NE neighbour gets SW (bit 16), the SE neighbour NW (bit 32), so both hexes agree on
        // the edge.
        for (int d : {1, 2})
          if (Neighbour(x, y, d, nx, ny) && land(nx, ny)) hexAt(nx, ny).rivers |= static_cast<uint8_t>(1 << ((d + 3) % 6));
      }
    }
  }
  // The map is saved before cities and units are placed; the code below only reads the hexes.
  const std::wstring folderW = text::Utf8ToWide(out.string());
  if (!map.SaveMapFile(&folderW, nullptr)) {
    std::fprintf(stderr, "make_big_scenario: cannot write %s/map.hxm\n", out.string().c_str());
    return 1;
  }

  // ------------------------------------------------------------------ cities
  // Eleven per country on a grid inside its block; the first is the capital,
  // the last a resource site, and one on the coast is the port.
  std::vector<sCitySpec> cities;
  // Maps a hex to its index in cities, so nearestFree can skip taken hexes and no two cities share
  // one.
  std::map<std::pair<int, int>, int> cityAt;
  // Scans the whole map for a free land hex in the country's block, coastal if asked, nearest to
  // (px, py); the strict < keeps the first of equals in row-major order. Returns (-1, -1) when
  // nothing fits.
  auto nearestFree = [&](int country, int px, int py, bool coast) {
    int best = -1, bx = -1, by = -1;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        if (!land(x, y) || BlockCountry(x, y) != country || cityAt.count({x, y})) continue;
        if (coast && !hexAt(x, y).coastal) continue;
        const int d = HexDistance(x, y, px, py);
        if (best < 0 || d < best) best = d, bx = x, by = y;
      }
    return std::pair<int, int>{bx, by};
  };
  // Country c has block column (c - 1) % 8 and row (c - 1) / 8; its cities take indices (c - 1) *
  // 11 to (c - 1) * 11 + 10, which capitalOf and the port lookups below rely on.
  for (int c = 1; c <= kCountries; ++c) {
    const int bx = (c - 1) % kBlocksX, by = (c - 1) / kBlocksX;
    const int x0 = bx * kBlockW, y0 = by * kBlockH;
    // k runs over the 4 x 3 grid and stops at 11, so the last grid row gets only k 9 and 10;
    // targets sit at block offsets 3, 10 and 17 across and 4, 10, 16 and 22 down.
    int k = 0;
    for (int gy = 0; gy < 4; ++gy)
      for (int gx = 0; gx < 3 && k < 11; ++gx, ++k) {
        // k 0 is the capital, k 9 the resource site and k 10 the port, aimed at column offset 10
        // and at the block's water side.
        const bool port = k == 10;
        // The port looks for the coast from the block's watery side.
        const int py = port ? (by == 0 ? y0 : by == 3 ? kHeight - 1 : by == 1 ? kChannelTop : kChannelBottom)
                            : y0 + 4 + gy * 6;
        const auto [x, y] = nearestFree(c, x0 + 3 + gx * 7, py, port);
        if (x < 0) {
          std::fprintf(stderr, "make_big_scenario: no room for a city of country %d\n", c);
          return 1;
        }
        sCitySpec s;
        s.name = "City " + std::to_string(c) + "-" + std::to_string(k + 1);
        s.x = x;
        s.y = y;
        s.country = c;
        // Capital 0, port 2, k 9 is 4, k 3 and 6 are 0, the rest 1. So k 3 yields a supply city
        // with 1 VP, 1 PP and supply 5, while the capital gets 5 VP, 5 PP and supply 10.
        s.type = k == 0 ? 0 : port ? 2 : k == 9 ? 4 : k % 3 == 0 ? 0 : 1;
        s.vp = k == 0 ? 5 : s.type == 4 ? 0 : 1;
        s.pp = s.type == 4 ? 3.0f : k == 0 ? 5.0f : 1.0f;
        s.supply = s.type == 0 || s.type == 2 ? (k == 0 ? 10 : 5) : 0;
        // cityAt is filled before the next search, so a later target cannot land on this hex.
        cityAt[{x, y}] = static_cast<int>(cities.size());
        cities.push_back(s);
      }
  }

  // ------------------------------------------------------------------ sea graph
  struct sNode {
    std::string name;
    // x and y are the node's hex, ox/oy and ex/ey the player and enemy unit hexes, and max the
    // port size, 0 for open sea.
    int max, x, y, ox, oy, ex, ey;
  };
  std::vector<sNode> nodes;
  // Each zone node takes the middle of its water hexes in row-major order as its hex and the next
  // two as unit hexes, clamped to the last hex.
  for (int z = 1; z <= kZones; ++z) {
    std::vector<std::pair<int, int>> water;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (!land(x, y) && ZoneOf(x, y) == z) water.emplace_back(x, y);
    const auto& m = water[water.size() / 2];
    const auto& o = water[std::min(water.size() - 1, water.size() / 2 + 1)];
    const auto& e = water[std::min(water.size() - 1, water.size() / 2 + 2)];
    nodes.push_back({"Sea Zone " + std::to_string(z), 0, m.first, m.second, o.first, o.second, e.first, e.second});
  }
  // Ordered pairs of zones that touch by water; adjacency is symmetric, so both directions appear,
  // and the set drops repeats.
  std::set<std::pair<int, int>> zoneEdges;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      if (land(x, y)) continue;
      for (int d = 0; d < 6; ++d) {
        int nx, ny;
        if (Neighbour(x, y, d, nx, ny) && !land(nx, ny) && ZoneOf(nx, ny) != ZoneOf(x, y))
          zoneEdges.insert({ZoneOf(x, y), ZoneOf(nx, ny)});
      }
    }
  std::vector<std::array<int, 4>> edges;
  // -1, -1 means the edge has no passage hex.
  for (const auto& [a, b] : zoneEdges) edges.push_back({a, b, -1, -1});
  // The channel zones on either side of a land bridge meet only through it.
  for (int b : kBridges) {
    // For bridge 40 this compares zone 5 with zone 6; the bridge columns are land in the channel
    // rows, so those zones touch nowhere else and the pair of edges carries the bridge hex (40,
    // 55) as passage. Bridge 120 joins zones 7 and 8 the same way.
    const int west = ZoneOf(b - 1, kChannelTop), east = ZoneOf(b + 2, kChannelTop);
    if (west != east) {
      edges.push_back({west, east, b, kChannelTop + 1});
      edges.push_back({east, west, b, kChannelTop + 1});
    }
  }
  // Ports were picked among coastal hexes, so water holds at least one hex; own is the first water
  // neighbour, enemy the second, or the first again when there is only one.
  for (sCitySpec& s : cities) {
    if (s.type != 2 && s.type != 3) continue;
    std::vector<std::pair<int, int>> water;
    for (int d = 0; d < 6; ++d) {
      int nx, ny;
      if (Neighbour(s.x, s.y, d, nx, ny) && !land(nx, ny)) water.emplace_back(nx, ny);
    }
    const auto own = water.front(), enemy = water.size() > 1 ? water[1] : water.front();
    nodes.push_back({"-", 4, s.x, s.y, own.first, own.second, enemy.first, enemy.second});
    // Read after the push, so node is the 1-based ID this port gets in the sea-node table: 13 for
    // the first port.
    s.node = static_cast<int>(nodes.size());
    // The port links both ways to the zone its hex was given as a coastal hex.
    const int zone = hexAt(s.x, s.y).seaNode;
    edges.push_back({s.node, zone, -1, -1});
    edges.push_back({zone, s.node, -1, -1});
  }

  // ------------------------------------------------------------------ units
  std::set<std::pair<int, int>> occupied;
  // Up to 4000 hashed draws inside the country's block, with separate salts for x and y; the first
  // unused land hex of that country wins, otherwise (-1, -1). Seeds c * 1000 + k and c * 1000 +
  // 500 + k keep divisions and aircraft apart.
  auto place = [&](int country, int seed) {
    const int bx = (country - 1) % kBlocksX, by = (country - 1) / kBlocksX;
    for (int tries = 0; tries < 4000; ++tries) {
      const int x = bx * kBlockW + static_cast<int>(Hash(seed, tries, 7) % kBlockW);
      const int y = by * kBlockH + static_cast<int>(Hash(seed, tries, 11) % kBlockH);
      if (land(x, y) && BlockCountry(x, y) == country && !occupied.count({x, y})) {
        occupied.insert({x, y});
        return std::pair<int, int>{x, y};
      }
    }
    return std::pair<int, int>{-1, -1};
  };
  // Index (c - 1) * 11 is the capital, k 0 of the city loop.
  auto capitalOf = [&](int country) { return cities[(country - 1) * 11]; };
  const int axisLeader = 1, alliedLeader = 9, cominternLeader = 17;
  // Leaders get 4 to 6 and their followers 1 to 3: countries 1 to 8 are side 2, 9 to 16 side 1, 17
  // to 20 side 3, and the rest, the dummy included, 0.
  auto allianceOf = [&](int c) {
    if (c == axisLeader) return 5;
    if (c == alliedLeader) return 4;
    if (c == cominternLeader) return 6;
    if (c <= 8) return 2;
    if (c <= 16) return 1;
    if (c <= 20) return 3;
    return 0;
  };
  // Leader values fold onto their side by subtracting 3, and only sides 1 and 2 are at war:
  // atWar(1, 9) folds 5 to 2 and 4 to 1, so it is true; atWar(17, 1) compares 3 with 2 and is
  // false.
  auto atWar = [&](int a, int b) {
    const int sa = allianceOf(a) > 3 ? allianceOf(a) - 3 : allianceOf(a);
    const int sb = allianceOf(b) > 3 ? allianceOf(b) - 3 : allianceOf(b);
    return a != b && ((sa == 1 && sb == 2) || (sa == 2 && sb == 1));
  };

  const fs::path& o = out;
  cLines landFile(o / "land_units.csv"), airFile(o / "air_units.csv"), fleetFile(o / "fleets.csv"),
      shipFile(o / "naval_units.csv"), cmdFile(o / "commanders.csv");
  landFile.Line("#Land units");
  landFile.Line("#ID;Name;Country ID;Hex X;Hex Y;Type;Level (1-5);Current strength (1-100);Action Points;"
                "Attacked [0=false 1=true];Was attacked [0=false 1=true];Supply source X;Supply source Y;Starting AP;"
                "TransporterID (-1=not on transporter);CommanderID (-1=no commander assigned);InReserve [0=false 1=true];"
                "ShoreBombEffect;Freeze time;AI - order;AI - targetX;AI - targetY;AI- ultimate target X;"
                "AI - ultimate targetY;Supply;EventsEffect;Number of turns from last paradrop;"
                "mulberry remaining time (months);Turns without supply;Trench bonus multiplier;Last X;Last Y;"
                "Available in turns;");
  airFile.Line("#Air units");
  airFile.Line("#ID;Name;Country ID;Hex X;Hex Y;Type;Level (1-5);Strength;Commander ID (-1 = no commander assigned);"
               "Attacked [0=false 1=true];Was attacked [0=false 1=true];Supply source X;Supply source Y;Action Points;"
               "Starting AP;In reserve [0=false 1=true];Supply;Air recon done? [0=false 1=true];Available in turns");
  airFile.Line("#On map");
  fleetFile.Line("#Fleets");
  fleetFile.Line("#ID;Name;Country ID;Sea node ID;Formation [0=regular 1=raiders];Has Moved? [0=false 1=true];"
                 "Order (AI);Destination sea node ID (AI);Invasion hex X(AI);Invasion hex Y (AI);"
                 "Is active? [0=false 1=true]");
  shipFile.Line("#Naval units");
  shipFile.Line("#ID;Name;Country ID;Type;Fleet ID;HP;Max HP;Commander ID (-1 = no commander assigned);"
                "In reserve [0=false 1=true];Shore bombardment done? [0=false 1=true];Airstrike done? [0=false 1=true];"
                "Available in turns;Recon done? [0=false 1=true] ;Can be repaired? [0=false 1=true];Last turn in port");
  shipFile.Line("#On map");
  cmdFile.Line("#Commanders");
  cmdFile.Line("#ID;Name;Country ID;Type [0=land 1=air 2=naval];Skill;Experience;"
               "State [0=not assigned 1=on his way to HQ 2=assigned]");

  // Indexed by land type k % 7, giving both current and starting AP.
  static const int kLandAp[7] = {3, 3, 4, 4, 5, 5, 3};
  // Indexed by ship type minus 40; types 40 to 44 are written.
  static const int kShipHp[6] = {6, 8, 5, 3, 2, 3};
  static const int kShipTypes[kShipsPerCountry] = {41, 42, 43, 44, 40};
  // Counters run across all countries and are pre-incremented, so IDs start at 1 and each counter
  // ends equal to the rows written.
  long landId = 0, airId = 0, shipId = 0, commanderId = 0;
  std::vector<std::string> landReserve, airReserve, shipReserve;
  for (int c = 1; c <= kCountries; ++c) {
    const sCitySpec& cap = capitalOf(c);
    // Two commanders per country, IDs 2c - 1 and 2c, both written as assigned: the general to the
    // first division, the admiral to the first ship.
    const long landCommander = ++commanderId, navalCommander = ++commanderId;
    cmdFile.Line("" + std::to_string(landCommander) + ";General " + std::to_string(c) + ";" + Join({c, 0, 3, 1, 2}));
    cmdFile.Line("" + std::to_string(navalCommander) + ";Admiral " + std::to_string(c) + ";" + Join({c, 2, 3, 1, 2}));
    for (int k = 0; k < kLandPerCountry; ++k) {
      const int type = k % 7;
      const auto [x, y] = place(c, c * 1000 + k);
      if (x < 0) return std::fprintf(stderr, "make_big_scenario: no room for units of %d\n", c), 1;
      const long id = ++landId;
      // Level cycles 1 to 3, strength 100, supply source the capital, no transporter; the
      // "0.000000;" between the joins is the ShoreBombEffect column, and the last x, y repeat the
      // placed hex.
      landFile.Line(std::to_string(id) + ";Division " + std::to_string(c) + "-" + std::to_string(k + 1) + ";" +
                    Join({c, x, y, type, 1 + k % 3, 100, kLandAp[type], 0, 0, cap.x, cap.y, kLandAp[type], -1,
                          k == 0 ? landCommander : -1, 0}) +
                    "0.000000;" + Join({0, 0, -1, -1, -1, -1, 10, 0, 0, -1, 0, 0, x, y, 0}));
    }
    // The ID is added when reserves are written after all on-map units: 1,152 divisions on the
    // map, reserves 1,153 to 1,184. Each reserve is off the map at -1, -1, in reserve and
    // available in 2 turns.
    landReserve.push_back(";Reserve " + std::to_string(c) + ";" +
                          Join({c, -1, -1, 0, 1, 100, 0, 0, 0, -1, -1, 3, -1, -1, 1}) + "0.000000;" +
                          Join({0, 0, -1, -1, -1, -1, 10, 0, 0, -1, 0, 0, -1, -1, 2}));
    for (int k = 0; k < kAirPerCountry; ++k) {
      const int type = 20 + k % 3;
      const auto [x, y] = place(c, c * 1000 + 500 + k);
      if (x < 0) return std::fprintf(stderr, "make_big_scenario: no room for aircraft of %d\n", c), 1;
      // Type 22 gets 4 AP, types 20 and 21 get 6.
      const int ap = type == 22 ? 4 : 6;
      airFile.Line(std::to_string(++airId) + ";Air Group " + std::to_string(c) + "-" + std::to_string(k + 1) + ";" +
                   Join({c, x, y, type, 1, 10, -1, 0, 0, cap.x, cap.y, ap, ap, 0, 10, 0, 0}));
    }
    airReserve.push_back(";Air Reserve " + std::to_string(c) + ";" +
                         Join({c, -1, -1, 20, 1, 10, -1, 0, 0, -1, -1, 0, 6, 1, 10, 0, 3}));
    // Each fleet sits at its country's port node and uses the country number as fleet ID, which
    // the ships below name as their fleet.
    const sCitySpec& port = cities[(c - 1) * 11 + 10];
    fleetFile.Line(std::to_string(c) + ";Fleet " + std::to_string(c) + ";" + Join({c, port.node, 0, 0, 0, -1, -1, -1, 1}));
    for (int k = 0; k < kShipsPerCountry; ++k) {
      const int type = kShipTypes[k];
      // Ship rows end without a trailing semicolon, like their header; only the first ship carries
      // the admiral.
      shipFile.Line(std::to_string(++shipId) + ";Ship " + std::to_string(c) + "-" + std::to_string(k + 1) + ";" +
                    Join({c, type, c, kShipHp[type - 40], kShipHp[type - 40], k == 0 ? navalCommander : -1, 0, 0, 0,
                          0, 0, 1, 0},
                         false));
    }
    // A reserve type 43 ship with 3 HP, no fleet, available in 4 turns.
    shipReserve.push_back(";Reserve Ship " + std::to_string(c) + ";" + Join({c, 43, -1, 3, 3, -1, 1, 0, 0, 4, 0, 1, 0}, false));
  }
  // The air and naval tables put an "#In reserve" marker before their reserves; the land table
  // does not.
  for (const std::string& s : landReserve) landFile.Line(std::to_string(++landId) + s);
  airFile.Line("#In reserve");
  for (const std::string& s : airReserve) airFile.Line(std::to_string(++airId) + s);
  shipFile.Line("#In reserve");
  for (const std::string& s : shipReserve) shipFile.Line(std::to_string(++shipId) + s);
  // These five tables end without a closing line break.
  for (cLines* f : {&landFile, &airFile, &fleetFile, &shipFile, &cmdFile}) f->End(false);

  // ------------------------------------------------------------------ countries
  const int countryCount = kCountries + 1;
  // 32 block countries plus the dummy as ID 33.
  auto countryName = [&](int c) { return c > kCountries ? std::string("Dummy") : "Country " + std::to_string(c); };
  {
    cLines f(o / "countries.csv");
    f.Line("#Important! Ids must follow sequence (1,2,3...etc);;;;;;;;;;;;;;Tech levels;;;;;;;Points;;;;;"
           "Points max/used;;;Tech investments;;;;;;Tech research progress;;;;;;"
           "Capital coordinates on diplomacy bmp image;;DoneDelayWarEntry;DoneHasteWarEntry;"
           "DoneParliamentaryElections;DoneTurnInOrientation;;;Data for settings screen only;"
           "Data for settings screen only;;Nuclear;;Months to reach new level of land warfare doctrine (cumulated);"
           ";;;;DoneExertPressureAxis;DoneExertPressureAllied;DoneExertPressureComintern;;;Weather modifiers;;;;");
    f.Line("#ID;IsActive?;Name;Color1;Color2;Color3;Color4;Alliance;Orientation;Zone of Influence;Alliance entry;"
           "Polit. Str.;Finished turn?;Human controlled?;Artillery;Tanks;Land warfer doctrine (0-5);Aircraft;Subs;"
           "Navy;Nukes;PPs;DPs;SMPs;STPs;AIPs;SMP;STP used by convoys;AIP;Artillery;Tanks;Aircraft;Subs;Navy;Nukes;"
           "Artillery;Tanks;Aircraft;Subs;Navy;Nukes;X;Y;0/1;0/1;0/1;0/1;Social unrest;WarEconomy(%);"
           "Power (1-major, 2-minor, 3-other);Region (1-africa, 2-asia, 3-europe, 4-n. America, 5-s.america);"
           "Difficulty level (0-v.hard, 1-hard, 2-normal, 3-easy, 4-v.easy);Nuclear bombs;DP growth per month;"
           "Lev 1;Lev 2;Lev 3;Lev 4;Lev 5;0/1;0/1;0/1;PBEM Player ID;Unit upkeep cost modifier;Winter battle;"
           "Winter move;Mud battle;Mud move;Country type special flags;Skins name [optional]");
    for (int c = 1; c <= countryCount; ++c) {
      const bool dummy = c > kCountries;
      const int alliance = dummy ? 0 : allianceOf(c);
      // Alliance values 1 and 4 map to orientation 0, 2 and 5 to 1, 3 and 6 to 2, and no alliance
      // to 0.
      const int orientation = alliance == 0 ? 0 : (alliance % 3 == 1 ? 0 : alliance % 3 == 2 ? 1 : 2);
      char colour[16];
      // Each country gets a fixed hashed RGB colour for its first two colour fields; the dummy
      // uses one fixed value.
      std::snprintf(colour, sizeof colour, "%06X", dummy ? 0x808080u : (Hash(c, 0, 3) & 0xFFFFFFu));
      std::string row = std::to_string(c) + ";1;" + countryName(c) + ";" + colour + ";" + colour + ";FFFFFF;000000;";
      // Alliance entry is 100 in an alliance and 10 otherwise; political strength is 10 + (c * 7)
      // % 90, so c 3 gives 31 and c 13 gives 11, the dummy -1; only country 1 is human controlled.
      row += Join({alliance, orientation, 0, alliance ? 100 : 10, dummy ? -1 : 10 + (c * 7) % 90, 0, c == 1 ? 1 : 0});
      // Seven tech levels and the PP stock; the dummy has no tech and no PP.
      row += dummy ? "0;0;0;0;0;0;0;0.000000;" : "1;1;1;1;1;1;0;50.000000;";
      // Seven point values, zeroed investments and research progress, then the diplomacy-image
      // capital position 100 + 10c, 100, and four cleared flags.
      row += Join({10, 10, 10, 10, 10, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100 + c * 10, 100, 0, 0, 0, 0});
      row += "5.000000;20.000000;";
      // Countries 1 to 4 are majors, the others minors; then region 3, difficulty 2, no nuclear
      // bombs, DP growth 3, and 6, 14, 24, 36 and 48 cumulated months for doctrine levels 1 to 5.
      row += Join({c <= 4 ? 1 : 2, 3, 2, 0, 3, 6, 14, 24, 36, 48, 0, 0, 0, 0});
      row += "1.000000;1.000000;1.000000;1.000000;1.000000;";
      // Special flags 1 marks the dummy; the skins name repeats the country name.
      row += std::to_string(dummy ? 1 : 0) + ";" + countryName(c) + ";";
      f.Line(row);
    }
    f.End(false);
  }

  // ------------------------------------------------------------------ the other tables
  {
    cLines f(o / "cities.csv");
    f.Line("#Name;Hex X;Hex Y;Type [0=supply 1=normal 2=supply+port 3=port 4=resources];Victory Points;"
           "Production Points;Supply;Production Points Losses In Strategic Bombardment");
    for (const sCitySpec& s : cities) {
      char pp[32];
      std::snprintf(pp, sizeof pp, "%f", s.pp);
      // pp comes from %f with six decimals like the other float columns, spliced between two joins
      // so each field keeps one separator.
      f.Line(s.name + ";" + Join({s.x, s.y, s.type, s.vp}) + pp + ";" + Join({s.supply, 0}));
    }
    f.End(false);
  }
  {
    cLines f(o / "sea_nodes.csv");
    f.Line("#ID;Name (seas only);Size max (0-sea / 1 to 9-port);Size current;Hex X (city hex X for ports);"
           "Hex Y (city hex Y for ports);Player unit hex X;Player unit hex Y;Enemy unit hex X;Enemy unit hex Y");
    for (size_t i = 0; i < nodes.size(); ++i) {
      const sNode& n = nodes[i];
      // Row i gets ID i + 1, so zones take IDs 1 to 12 and ports follow in city order; size max
      // and current are both 0 for sea and 4 for ports.
      f.Line(std::to_string(i + 1) + ";" + n.name + ";" + Join({n.max, n.max, n.x, n.y, n.ox, n.oy, n.ex, n.ey}));
    }
    f.End(false);
  }
  {
    cLines f(o / "sea_edges.csv");
    f.Line("#Sea node ID;Target sea node ID;Passage hex X;Passage hex Y");
    // No trailing separator on edges, and this file ends with a line break.
    for (const auto& e : edges) f.Line(Join({e[0], e[1], e[2], e[3]}, false));
    f.End(true);
  }
  {
    // Land links between cities of one land mass up to 12 hexes apart, both
    // ways; the two masses meet over the bridges, which the links ignore.
    cLines f(o / "cities_diagram.csv");
    f.Line("#Hex X;Hex Y;Target hex X;Target hex Y;Connection [0=land 1=sea]");
    // Resource sites get no links; comparing both cities against the channel top keeps links
    // within one land mass, and each close pair is written once from each side.
    for (const sCitySpec& a : cities) {
      if (a.type == 4) continue;
      for (const sCitySpec& b : cities) {
        if (&a == &b || b.type == 4 || (a.y < kChannelTop) != (b.y < kChannelTop)) continue;
        if (HexDistance(a.x, a.y, b.x, b.y) <= 12) f.Line(Join({a.x, a.y, b.x, b.y, 0}, false));
      }
      if (a.node > 0) {
        // Ports face the port of the country across the water.
        const int c = a.country;
        // Countries 9 to 16 sit in block row 1 just north of the channel and 17 to 24 in block row
        // 2 just south of it, so c + 8 and c - 8 pair facing ports; other ports get no sea link.
        const int across = c >= 9 && c <= 16 ? c + 8 : c >= 17 && c <= 24 ? c - 8 : 0;
        if (across > 0) {
          const sCitySpec& b = cities[(across - 1) * 11 + 10];
          f.Line(Join({a.x, a.y, b.x, b.y, 1}, false));
        }
      }
    }
    f.End(true);
  }
  {
    cLines f(o / "unit_names.csv");
    // Header row: an empty ID, "Default", then country IDs 1 to 33.
    f.Line(";Default;" + [&] {
      std::string s;
      for (int c = 1; c <= countryCount; ++c) s += (c > 1 ? ";" : "") + std::to_string(c);
      return s;
    }());
    static const char* kSlots[17] = {"Infantry Division", "Infantry Corps", "Motorised Division", "Motorised Corps",
                                     "Armoured Division", "Armoured Corps", "Airborne Division", "Fighter Group",
                                     "Bomber Group", "Heavy Bomber Group", "Aircraft Carrier", "Battleship", "Cruiser",
                                     "Submarine", "Transport", "Landing Ship", "Mulberry Harbour %i"};
    // Each slot name is followed by 33 semicolons, leaving one empty field per country.
    for (int s = 0; s < 17; ++s) f.Line(std::to_string(s + 1) + ";" + kSlots[s] + std::string(countryCount, ';'));
    f.End(true);
  }
  {
    cLines rel(o / "relations.csv"), los(o / "losses.csv");
    rel.Line("#Relations matrix [0=peace, 1=war]");
    rel.Line("#Country ID;Country Name;Relations with all countries [0=peace, 1=war]");
    los.Line("#Losses matrix:");
    los.Line("#Country ID;Country Name;Casualties dealt against all countries");
    for (int a = 1; a <= countryCount; ++a) {
      // r holds "a;name" and gets ";0" or ";1" per country with no trailing separator; l starts
      // from the same prefix and adds one zero loss per country, each ending in a separator.
      std::string r = std::to_string(a) + ";" + countryName(a), l = r + ";";
      for (int b = 1; b <= countryCount; ++b) {
        r += atWar(a, b) ? ";1" : ";0";
        l += "0.000000;";
      }
      rel.Line(r);
      los.Line(l);
    }
    rel.End(false);
    los.End(false);
  }
  {
    cLines f(o / "convoys.csv");
    f.Line("#Convoys");
    f.Line("#ID;Owner ID;Type [0=supplies 1=PP];Value (PP amount);Departure port ID;Destination port ID;");
    // One supply convoy of country 9 worth 5, from its port node to the port node of country 10.
    f.Line(Join({1, 9, 0, 5, cities[8 * 11 + 10].node, cities[9 * 11 + 10].node}));
    f.End(false);
  }
  {
    cLines f(o / "ai_data.csv");
    f.Line("# ai data");
    // Beside the garrisons, a few countries of the two blocs at war get
    // the computer's other tasks, so that a computer impulse runs every one
    // of its phases: sea invasions, sea transport to the fronts, patrols
    // and a build-up against an enemy capital. A build-up target keeps a
    // country from invading by sea, so the two never go to one country.
    for (int c = 1; c <= countryCount; ++c) {
      f.Line("Country;" + std::to_string(c));
      // Countries 2, 3 and 14 invade by sea; none of them gets a build-up target below.
      f.Line(std::string("MakesSeaInvasions;") + (c == 2 || c == 3 || c == 14 ? "1" : "0"));
      // The dummy has no cities, so only block countries garrison their capital.
      if (c <= kCountries) {
        const sCitySpec& cap = capitalOf(c);
        f.Line("ExtraCitiesToGarrison;" + Join({cap.x, cap.y}, false));
      }
      if (c == 10 || c == 11 || c == 6) f.Line("TransportsUnitsToFrontsBySea;1");
      // The northern sea for the Axis, the channel for the Allies.
      if (c == axisLeader) f.Line("SeaZonesToPatrol;1;2;2;1");
      if (c == alliedLeader) f.Line("SeaZonesToPatrol;6;2;7;1");
      // The capital across the front: the Axis row lies above the Allies'.
      if (c == 4 || c == 5) f.Line("CurrentTargets;" + Join({capitalOf(c + 8).x, capitalOf(c + 8).y, 4}, false));
      if (c == 12 || c == 13) f.Line("CurrentTargets;" + Join({capitalOf(c - 8).x, capitalOf(c - 8).y, 4}, false));
    }
    f.End(false);
  }
  {
    cLines f(o / "flags.txt");
    f.Line("# flag no;flag value");
    f.End(true);
    cLines p(o / "PlayerDefinedPlaces.txt");
    for (const char* s : {"#Player defined places", "#Set using by Ctrl+<num> combination", "#Go to using <num> key)",
                          "#Format: hexX;hexY"})
      p.Line(s);
    // Ten places: the first four are the capitals of countries 1, 9, 17 and 25, one per block row,
    // the rest unset.
    for (int i = 0; i < 10; ++i) p.Line(i < 4 ? Join({capitalOf(1 + i * 8).x, capitalOf(1 + i * 8).y}, false) : "-1;-1");
    p.End(true);
    cLines r(o / "airrecon_units.csv");
    r.Line("#Hexes with units spoted with air recon");
    r.End(false);
    // UTF-16 little-endian without a byte-order mark.
    std::ofstream a(o / "airship_attacks.csv", std::ios::binary);
    // Each ASCII character followed by a zero byte is its UTF-16 little-endian unit; no line break
    // follows.
    for (char ch : std::string("#Defender country ID;report")) a.put(ch).put('\0');
  }
  {
    cLines f(o / "Info.ini");
    for (const char* s : {"[General_ENG]", "Name = Benchmark", "DescriptionLine1 = A large scenario for the benchmarks.",
                          "[Misc]", "Author = Corvanel team", "Version = 1.0", "[Duration]", "Turns = 96",
                          "[Map]", "SizeX = 160", "SizeY = 110", "SmallUnitsSize = 1", "LargeUnitsSize = 2", "[Save]",
                          "ScenarioName = BigBenchmark", "Impulse = 0", "GameMonth = 9", "GameYear = 1939",
                          "GameDay = 1", "Turn = 0", "GameVersion = 1.14"})
      f.Line(s);
    f.End(true);
    // Checked after End, so a failed open or a failed write of Info.ini is reported.
    if (!f.Ok()) {
      std::fprintf(stderr, "make_big_scenario: cannot write into %s\n", out.string().c_str());
      return 1;
    }
  }
  // The counters end at the totals with reserves included: 1,184 land, 224 air and 192 naval
  // units, with 352 cities.
  std::printf("make_big_scenario: %zu cities, %ld land, %ld air, %ld naval units in %s\n", cities.size(), landId, airId,
              shipId, out.string().c_str());
  return 0;
}
