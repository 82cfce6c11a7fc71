// map.hxm: a 268-byte header and one 37-byte record per hex, little-endian,
// read and written field by field.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/sdl_framework.h"
#include "platform/sys.h"
#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/settings.h"
#include "shell/text_base.h"
#include "world/map.h"

namespace {

constexpr char kMagic[5] = {'H', 'x', 'M', 'v', '1'};
constexpr size_t kHeaderSize = 268;
constexpr size_t kHeaderTextSize = 255;

void PutU16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

uint16_t GetU16(const std::string& in, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(in[at]) | (static_cast<uint8_t>(in[at + 1]) << 8));
}

void PutFloat(std::string& out, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

void AppendHexRecord(std::string& out, const sHex& h) {
  out.push_back(static_cast<char>(h.terrain));
  out.push_back(static_cast<char>(h.auxByte));
  // River mouths are derived when the map loads; the file keeps land sides only.
  out.push_back(static_cast<char>(h.rivers >= kRiverMouthFlag ? 0 : h.rivers));
  PutU16(out, h.seaNode);
  out.push_back(static_cast<char>(h.tileVariant));
  out.push_back(static_cast<char>(h.controller));
  out.push_back(static_cast<char>(h.owner));
  out.push_back(static_cast<char>(h.originalOwner));
  out.push_back(static_cast<char>(h.fort));
  out.append(reinterpret_cast<const char*>(h.mudChance), 12);
  out.append(reinterpret_cast<const char*>(h.snowChance), 12);
  out.push_back(static_cast<char>(h.weather & 0xFF));
  PutU16(out, static_cast<uint16_t>((h.coastal ? 1 : 0) | (h.weatherChanges ? 0 : 2)));
}

std::vector<std::string> SplitKeepEmpty(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    size_t at = line.find(';', start);
    fields.push_back(line.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return fields;
}

// The whole field as a decimal integer (spaces around it allowed).
bool ParseInt(const std::string& field, long& out) {
  const char* s = field.c_str();
  while (*s == ' ' || *s == '\t') ++s;
  if (!*s) return false;
  char* end = nullptr;
  out = std::strtol(s, &end, 10);
  if (end == s) return false;
  while (*end == ' ' || *end == '\t') ++end;
  return *end == '\0';
}

}  // namespace

cMap::cMap(std::wstring_view folderPattern) : cMap() {
  const std::wstring path = FillPathPattern(folderPattern, L"map.hxm");
  if (!ReadMapFile(path)) {
    fw::Shutdown(1);
    sys::FatalExit(1);
  }
  AllocateGridBytes();
  fitScale = std::min(static_cast<float>(g_Settings.resolutionX) / (width * 83.0f),
                      static_cast<float>(g_Settings.resolutionY) / (height * 98.0f));
  g_MapScale = fitScale;
  LogLine(text::Format(TextBase().GetText("loading_map_from_%s..._ok"), path));
}

bool cMap::ReadMapFile(const std::wstring& path) {
  LogLine(L"------ Loading map ------");
  std::string bytes;
  if (!files::ReadAll(text::WideToUtf8(path), bytes)) {
    LogF(L"Loading from %s... FAILED", path);
    return false;
  }
  if (bytes.size() < kHeaderSize) {
    LogF(L"ERROR: Map file %s is too short for its header (%i bytes)", path, static_cast<int>(bytes.size()));
    return false;
  }
  if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    LogLine(L"ERROR: Wrong map file version");
    return false;
  }
  const int w = GetU16(bytes, 264);
  const int h = GetU16(bytes, 266);
  LogF(L"Map size: %ix%i", w, h);
  LogLine(L"Loading hexes data...");
  if (w == 0 || h == 0) {
    LogLine(L"ERROR: Map cannot have 0 heigth or 0 width");
    return false;
  }
  const size_t want = kHeaderSize + static_cast<size_t>(w) * h * kMapFileHexSize;
  if (bytes.size() != want) {
    LogF(L"ERROR: Map file %s holds %i bytes, but a %ix%i map needs %i", path,
         static_cast<long long>(bytes.size()), w, h, static_cast<long long>(want));
    return false;
  }

  SetWidth(w);
  SetHeight(h);
  hexes.assign(static_cast<size_t>(w) * h, sHex());
  markedHexes.clear();
  const uint8_t* record = reinterpret_cast<const uint8_t*>(bytes.data()) + kHeaderSize;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x, record += kMapFileHexSize) {
      sHex& hex = hexes[x + y * w];
      hex.InitFromFileRecord(record);
      hex.x = static_cast<int16_t>(x);
      hex.y = static_cast<int16_t>(y);
    }
  }
  DeriveRiverMarks();
  BuildCoastalHexLists();
  return true;
}

void cMap::DeriveRiverMarks() {
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      sHex& hex = hexes[x + y * width];
      if (hex.IsLand() && hex.rivers < kRiverMouthFlag) {
        for (int k = 0; k < 6; ++k) {
          if (!((hex.rivers >> k) & 1)) continue;
          if (sHex* n = GetNeighbourHex(x, y, (k + 5) % 6); n && !n->IsLand())
            n->rivers |= static_cast<uint8_t>(kRiverMouthFlag + (1 << k));
          if (sHex* n = GetNeighbourHex(x, y, (k + 1) % 6); n && !n->IsLand())
            n->rivers |= static_cast<uint8_t>(kRiverMouthFlag + (1 << ((k + 3) % 6)));
        }
      }
      if (!hex.IsLand()) {
        hex.controller = hex.owner = hex.originalOwner = 0;
        hex.fort = 0;
      }
    }
  }
}

bool cMap::SaveMapFile(const std::wstring* folder, const std::wstring* pattern) {
  std::wstring path;
  if (folder) path = *folder + L"\\map.hxm";
  else if (pattern) path = FillPathPattern(*pattern, L"output_map.hxm");
  else return false;

  std::string out;
  out.reserve(kHeaderSize + hexes.size() * kMapFileHexSize);
  out.append(kMagic, sizeof kMagic);
  std::string title = text::FormatNarrow("Map for %s v%.2f created by Drevik.", "Corvanel", 1.14f);
  title.resize(kHeaderTextSize, '\0');
  out += title;
  PutFloat(out, 1.0f);
  PutU16(out, static_cast<uint16_t>(width));
  PutU16(out, static_cast<uint16_t>(height));
  for (const sHex& h : hexes) AppendHexRecord(out, h);

  std::FILE* f = files::Open(path, "wb");
  bool ok = f != nullptr;
  if (f) {
    ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    ok = (std::fclose(f) == 0) && ok;
  }
  if (!ok) LogF(L"Saving map to \"%s\" FAILED", path);
  return ok;
}

void cMap::ConvertMapWithWeatherFiles(std::wstring_view folderPattern) {
  if (!ReadMapFile(FillPathPattern(folderPattern, L"map.hxm"))) {
    fw::Shutdown(1);
    sys::FatalExit(1);
  }

  // A line that does not read as numbers stops the converter before it
  // writes anything, rather than leave a half-converted map.
  auto readLines = [&](const wchar_t* name, std::vector<std::string>& lines, std::wstring& path) {
    path = FillPathPattern(folderPattern, name);
    if (!files::ReadLines(text::WideToUtf8(path), lines)) {
      LogLine(L"ERROR: file does not exist");
      lines.clear();
    }
  };

  std::vector<std::string> lines;
  std::wstring path;
  LogLine(L"Loading weather state from weather.csv");
  readLines(L"weather.csv", lines, path);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f = SplitKeepEmpty(line);
    long v[4];
    bool ok = f.size() >= 4;
    for (int k = 0; ok && k < 4; ++k) ok = ParseInt(f[k], v[k]);
    if (!ok) {
      LogF(L"ERROR: wrong entry in file %s (line %i), the map is not converted", path, static_cast<int>(i + 1));
      return;
    }
    if (!IsInside(static_cast<int>(v[0]), static_cast<int>(v[1]))) {
      LogF(L"WARNING: hex (%i, %i) in file %s (line %i) is not on the map", v[0], v[1], path, static_cast<int>(i + 1));
      continue;
    }
    sHex& hex = hexes[v[0] + v[1] * width];
    hex.weather = static_cast<int32_t>(v[2]);
    hex.weatherChanges = v[3] == 1;
  }

  auto applyAreas = [&](const wchar_t* name, bool snow) {
    readLines(name, lines, path);
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      if (line.empty() || line[0] == '#') continue;
      std::vector<std::string> f = SplitKeepEmpty(line);
      long v[16] = {};
      bool ok = f.size() >= 4, empty = false;
      for (int k = 0; ok && k < 16; ++k) {
        if (k >= 4 && (k >= static_cast<int>(f.size()) || f[k].empty())) {
          empty = true;
          continue;
        }
        ok = ParseInt(f[k], v[k]);
      }
      if (!ok) {
        LogF(L"ERROR: wrong entry in file %s (line %i), the map is not converted", path, static_cast<int>(i + 1));
        return false;
      }
      if (empty) LogF(L"WARNING: empty field in file %s (line %i)", path, static_cast<int>(i + 1));
      for (long x = std::max(v[0], 0L); x <= v[2] && x < width; ++x) {
        for (long y = std::max(v[1], 0L); y < v[3] && y < height; ++y) {
          uint8_t* chance = snow ? hexes[x + y * width].snowChance : hexes[x + y * width].mudChance;
          for (int m = 0; m < 12; ++m) chance[m] = static_cast<uint8_t>(chance[m] + v[4 + m]);
        }
      }
    }
    return true;
  };
  LogLine(L"Loading winter_area.csv");
  if (!applyAreas(L"winter_area.csv", true)) return;
  LogLine(L"Loading mud_area.csv");
  if (!applyAreas(L"mud_area.csv", false)) return;

  const std::wstring pattern(folderPattern);
  SaveMapFile(nullptr, &pattern);
}
