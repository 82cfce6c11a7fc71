// make_map: writes map.hxm from a readable text description.
//
//   make_map <description.txt> <output folder>
//
// The description is a list of layers. A layer starts with its name in
// brackets on a line of its own; the lines after it, up to the next layer,
// are the map's rows from the top. Empty lines and lines starting with '#'
// are skipped everywhere.
//
//   [terrain]   required, first: one character per hex, every row as long
//               as the first:  ~ water  . plain  f forest  r rough
//               s swamp  h hill  m mountain  d desert
//   [owner]     numbers separated by spaces, one per hex: the owning
//               country id (0 none)
//   [controller], [original]
//               the same; each defaults to the owner
//   [seanode]   sea node ids; a land hex with one is coastal
//   [rivers]    river side bits of land hexes (1 north, 2 north-east,
//               4 south-east, 8 south, 16 south-west, 32 north-west)
//   [fort]      fortification levels
//   [variant]   picture variants; by default they vary with the position
//   [weather]   starting weather: 0 good, 1 snow, 2 mud
//   [fixed]     1 where the weather never changes, else 0
//   [snow], [mud]
//               one line of twelve percentages (January first) given to
//               every land hex
//
// Water hexes are owned by no one whatever the layers say; the game drops
// such owners when it loads the map.
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text.h"
#include "world/map.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "make_map: %s\n", message.c_str());
  return 1;
}

int TerrainCode(char c) {
  switch (c) {
    case '~': return TERRAIN_WATER;
    case '.': return TERRAIN_PLAIN;
    case 'f': return TERRAIN_FOREST;
    case 'r': return TERRAIN_ROUGH;
    case 's': return TERRAIN_SWAMP;
    case 'h': return TERRAIN_HILL;
    case 'm': return TERRAIN_MOUNTAIN;
    case 'd': return TERRAIN_DESERT;
    default: return -1;
  }
}

struct Layer {
  std::vector<std::string> lines;
  std::vector<int> firstLineNumbers;
};

// One layer of numbers, width x height of them within [lo, hi].
bool ReadNumbers(const std::string& name, const Layer& layer, int w, int h, long lo, long hi,
                 std::vector<long>& out, std::string& error) {
  if (static_cast<int>(layer.lines.size()) != h) {
    error = "[" + name + "] has " + std::to_string(layer.lines.size()) + " rows, the terrain " + std::to_string(h);
    return false;
  }
  out.clear();
  for (int y = 0; y < h; ++y) {
    std::istringstream row(layer.lines[y]);
    std::string word;
    int count = 0;
    while (row >> word) {
      char* end = nullptr;
      long v = std::strtol(word.c_str(), &end, 10);
      if (*end != '\0' || v < lo || v > hi) {
        error = "[" + name + "] line " + std::to_string(layer.firstLineNumbers[y]) + ": \"" + word +
                "\" is not a number from " + std::to_string(lo) + " to " + std::to_string(hi);
        return false;
      }
      out.push_back(v);
      ++count;
    }
    if (count != w) {
      error = "[" + name + "] line " + std::to_string(layer.firstLineNumbers[y]) + " has " +
              std::to_string(count) + " values, the terrain " + std::to_string(w);
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Fail("usage: make_map <description.txt> <output folder>");
  std::ifstream in(argv[1]);
  if (!in) return Fail(std::string("cannot read ") + argv[1]);

  std::map<std::string, Layer> layers;
  std::vector<std::string> order;
  std::string line, current;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      current = line.substr(1, line.size() - 2);
      if (layers.count(current)) return Fail("layer [" + current + "] given twice");
      layers[current];
      order.push_back(current);
      continue;
    }
    if (current.empty()) return Fail("line " + std::to_string(number) + " comes before any layer");
    layers[current].lines.push_back(line);
    layers[current].firstLineNumbers.push_back(number);
  }
  static const char* known[] = {"terrain", "owner", "controller", "original", "seanode", "rivers",
                                "fort",    "variant", "weather", "fixed",     "snow",    "mud"};
  for (const std::string& name : order) {
    bool ok = false;
    for (const char* k : known) ok = ok || name == k;
    if (!ok) return Fail("unknown layer [" + name + "]");
  }
  if (!layers.count("terrain") || layers["terrain"].lines.empty()) return Fail("no [terrain] layer");

  const Layer& terrain = layers["terrain"];
  const int h = static_cast<int>(terrain.lines.size());
  const int w = static_cast<int>(terrain.lines[0].size());
  if (w > 65535 || h > 65535) return Fail("the map is larger than 65535 hexes on a side");

  cMap map;
  map.SetWidth(w);
  map.SetHeight(h);
  map.hexes.assign(static_cast<size_t>(w) * h, sHex());
  for (int y = 0; y < h; ++y) {
    if (static_cast<int>(terrain.lines[y].size()) != w)
      return Fail("[terrain] line " + std::to_string(terrain.firstLineNumbers[y]) + " is not " +
                  std::to_string(w) + " hexes long");
    for (int x = 0; x < w; ++x) {
      const int code = TerrainCode(terrain.lines[y][x]);
      if (code < 0)
        return Fail("[terrain] line " + std::to_string(terrain.firstLineNumbers[y]) + ": unknown terrain '" +
                    terrain.lines[y][x] + "'");
      sHex& hex = map.hexes[x + y * w];
      hex.x = static_cast<int16_t>(x);
      hex.y = static_cast<int16_t>(y);
      hex.terrain = static_cast<uint8_t>(code);
      hex.tileVariant = static_cast<uint8_t>((x * 5 + y * 3) % 6);
    }
  }

  std::string error;
  std::vector<long> values;
  auto layer = [&](const char* name, long lo, long hi, auto apply) {
    if (!layers.count(name)) return true;
    if (!ReadNumbers(name, layers[name], w, h, lo, hi, values, error)) return false;
    for (size_t i = 0; i < values.size(); ++i) apply(map.hexes[i], values[i]);
    return true;
  };
  const bool ok =
      layer("owner", 0, 255, [](sHex& hx, long v) { hx.owner = hx.controller = hx.originalOwner = static_cast<uint8_t>(v); }) &&
      layer("controller", 0, 255, [](sHex& hx, long v) { hx.controller = static_cast<uint8_t>(v); }) &&
      layer("original", 0, 255, [](sHex& hx, long v) { hx.originalOwner = static_cast<uint8_t>(v); }) &&
      layer("seanode", 0, 65535, [](sHex& hx, long v) { hx.seaNode = static_cast<uint16_t>(v); }) &&
      layer("rivers", 0, 63, [](sHex& hx, long v) { hx.rivers = static_cast<uint8_t>(v); }) &&
      layer("fort", 0, 255, [](sHex& hx, long v) { hx.fort = static_cast<uint8_t>(v); }) &&
      layer("variant", 0, 255, [](sHex& hx, long v) { hx.tileVariant = static_cast<uint8_t>(v); }) &&
      layer("weather", 0, 2, [](sHex& hx, long v) { hx.weather = static_cast<int32_t>(v); }) &&
      layer("fixed", 0, 1, [](sHex& hx, long v) { hx.weatherChanges = v == 0; });
  if (!ok) return Fail(error);

  for (const char* name : {"snow", "mud"}) {
    if (!layers.count(name)) continue;
    if (!ReadNumbers(name, layers[name], 12, 1, 0, 100, values, error)) return Fail(error);
    for (sHex& hex : map.hexes) {
      if (!hex.IsLand()) continue;
      for (int m = 0; m < 12; ++m) (name[0] == 's' ? hex.snowChance : hex.mudChance)[m] = static_cast<uint8_t>(values[m]);
    }
  }
  for (sHex& hex : map.hexes) {
    if (hex.IsLand()) {
      hex.coastal = hex.seaNode != 0;
    } else {
      hex.controller = hex.owner = hex.originalOwner = hex.fort = 0;
      hex.rivers = 0;
    }
  }

  const std::wstring folder = text::Utf8ToWide(argv[2]);
  if (!map.SaveMapFile(&folder, nullptr)) return Fail(std::string("cannot write ") + argv[2] + "/map.hxm");
  return 0;
}
