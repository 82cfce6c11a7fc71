// map.hxm: a 268-byte header and one 37-byte record per hex, little-endian,
// read and written field by field.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"
#include "shell/product.h"
#include "shell/console_log.h"
#include "shell/csv_reader.h"
#include "shell/table_io.h"
#include "shell/settings.h"
#include "shell/text_base.h"
#include "world/map.h"

namespace {

// These are the file's first five bytes; ReadMapFile refuses a file whose start differs, before it
// looks at the sides.
constexpr char kMagic[5] = {'H', 'x', 'M', 'v', '1'};
// The header holds 5 magic bytes, a 255-byte title, a 4-byte float and two 16-bit sides: 5 + 255 +
// 4 + 2 + 2 = 268, so the width sits at offset 264 and the height at 266.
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

// Writes 37 bytes in this order: terrain, aux and rivers (1 byte each), sea node (2), tile
// variant, controller, owner, original owner and fort (1 each), 12 mud and 12 snow chances, the
// weather's low byte, and a 16-bit flag word.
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
  // Bit 0 is set for a coastal hex and bit 1 for a hex whose weather does not change, so 3 means
  // coastal with fixed weather.
  PutU16(out, static_cast<uint16_t>((h.coastal ? 1 : 0) | (h.weatherChanges ? 0 : 2)));
}

// One line of a converter table with its empty fields kept; false at the end.
// Comment lines and empty lines come back with no fields.
bool ReadConverterLine(cCsvReader& reader, std::vector<std::wstring>& fields) {
  if (reader.AtEnd()) return false;
  reader.ReadRecord(true);
  fields = reader.Fields();
  if (fields.size() == 1 && fields[0].empty()) fields.clear();
  return true;
}

// A map-file chance after adding a value: held within the byte, never wrapped.
uint8_t AddChance(uint8_t chance, int64_t add) {
  // The added value is clamped first so the sum cannot overflow 64 bits. For example, 250 + 10
  // gives 255, and 5 - 300 becomes 5 - 255 = -250, which gives 0.
  const int64_t sum = static_cast<int64_t>(chance) + std::clamp<int64_t>(add, -255, 255);
  return static_cast<uint8_t>(std::clamp<int64_t>(sum, 0, 255));
}

}  // namespace

cMap::cMap(std::wstring_view folderPattern) : cMap() {
  const std::wstring path = tables::TablePath(folderPattern, L"map.hxm");
  if (!ReadMapFile(path)) tables::FatalLoadExit();
  AllocateGridBytes();
  // This is the scale at which the whole map fits the screen, taking the tighter of the two
  // ratios: at 1920x1080 a 100x50 map gives min(1920/8300, 1080/4900) ≈ min(0.231, 0.220) = 0.220.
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
  // Checked before the magic and the sides are read, so none of those reads runs past the end of
  // the buffer.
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
  // A hex keeps its column and row in 16 signed bits.
  if (w > kMaxMapSide || h > kMaxMapSide) {
    LogF(L"ERROR: Map cannot be wider or higher than %i hexes (%ix%i)", kMaxMapSide, w, h);
    return false;
  }
  // The file must hold exactly the header and one 37-byte record per hex: a 10x10 map needs 268 +
  // 100 * 37 = 3968 bytes. Anything shorter or longer is refused before the map's size or hexes
  // change.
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
  // These steps look at neighbours, so they run only after every record has been read.
  DeriveRiverMarks();
  BuildCoastalHexLists();
  return true;
}

// Runs over all hexes after loading. For each river side k of a land hex, the water neighbour in
// direction (k + 5) % 6 gets the mouth flag plus bit k, and the one in direction (k + 1) % 6 gets
// the flag plus bit (k + 3) % 6. For k = 0 these are direction 5 with bit 0 and direction 1 with
// bit 3.
void cMap::DeriveRiverMarks() {
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      sHex& hex = hexes[x + y * width];
      // A land hex that already carries the mouth flag adds no mouths. Bits are ORed in, so a
      // water hex visited earlier still takes marks from land hexes later in the walk.
      if (hex.IsLand() && hex.rivers < kRiverMouthFlag) {
        for (int k = 0; k < 6; ++k) {
          if (!((hex.rivers >> k) & 1)) continue;
          if (sHex* n = GetNeighbourHex(x, y, (k + 5) % 6); n && !n->IsLand())
            n->rivers |= static_cast<uint8_t>(kRiverMouthFlag + (1 << k));
          if (sHex* n = GetNeighbourHex(x, y, (k + 1) % 6); n && !n->IsLand())
            n->rivers |= static_cast<uint8_t>(kRiverMouthFlag + (1 << ((k + 3) % 6)));
        }
      }
      // Water hexes keep no controller, owner or fort, whatever the file holds.
      if (!hex.IsLand()) {
        hex.controller = hex.owner = hex.originalOwner = 0;
        hex.fort = 0;
      }
    }
  }
}

bool cMap::SaveMapFile(const std::wstring* folder, const std::wstring* pattern) {
  std::wstring path;
  // A folder wins over a pattern; with neither there is nowhere to write, and nothing is built.
  if (folder) path = *folder + L"\\map.hxm";
  else if (pattern) path = tables::TablePath(*pattern, L"output_map.hxm");
  else return false;

  std::string out;
  out.reserve(kHeaderSize + hexes.size() * kMapFileHexSize);
  out.append(kMagic, sizeof kMagic);
  std::string title = text::FormatNarrow("Map for %s v%.2f created by Drevik.", text::WideToUtf8(kProductTitle).c_str(), kProductVersion);
  // Pads with zero bytes or cuts the title, so the header keeps its fixed 255-byte field.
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
    // fclose runs even after a short write, so the file is always closed; either failure makes the
    // save fail.
    ok = (std::fclose(f) == 0) && ok;
  }
  if (!ok) LogF(L"Saving map to \"%s\" FAILED", path);
  return ok;
}

bool cMap::ConvertMapWithWeatherFiles(std::wstring_view folderPattern) {
  // A map of its own: the converter runs beside a loaded game, whose map keeps
  // its cities, units, marks and side tables.
  cMap work;
  // Everything below edits this copy only. It is saved as output_map.hxm through the pattern, not
  // over the file it was read from.
  if (!work.ReadMapFile(tables::TablePath(folderPattern, L"map.hxm"))) return false;

  // A line that does not read as numbers stops the converter before it
  // writes anything, rather than leave a half-converted map.
  std::wstring path;
  auto open = [&](const wchar_t* name, cCsvReader& reader) {
    path = tables::TablePath(folderPattern, name);
    reader.Open(path);
    if (!reader.IsLoaded()) LogLine(L"ERROR: file does not exist");
    return reader.IsLoaded();
  };
  auto refuse = [&](int lineNo) {
    LogF(L"ERROR: wrong entry in file %s (line %i), the map is not converted", path, lineNo);
    return false;
  };

  std::vector<std::wstring> f;
  LogLine(L"Loading weather state from weather.csv");
  if (cCsvReader reader; open(L"weather.csv", reader)) {
    for (int lineNo = 1; ReadConverterLine(reader, f); ++lineNo) {
      if (f.empty()) continue;
      int64_t v[4];
      bool ok = f.size() >= 4;
      for (int k = 0; ok && k < 4; ++k) ok = tables::ParseWholeInt64(f[k], v[k]);
      if (!ok) return refuse(lineNo);
      // The full values are checked: a coordinate beyond 32 bits must not
      // come back onto the map once narrowed.
      if (v[0] < 0 || v[1] < 0 || v[0] >= work.width || v[1] >= work.height) {
        LogF(L"WARNING: hex (%s, %s) in file %s (line %i) is not on the map", f[0], f[1], path, lineNo);
        continue;
      }
      sHex& hex = work.hexes[static_cast<size_t>(v[0] + v[1] * work.width)];
      // Clamped to 32 bits; the file record keeps only its low byte.
      hex.weather = static_cast<int32_t>(std::clamp<int64_t>(v[2], INT32_MIN, INT32_MAX));
      // Only an exact 1 marks changing weather; any other number marks it fixed.
      hex.weatherChanges = v[3] == 1;
    }
  }

  auto applyAreas = [&](const wchar_t* name, bool snow) {
    cCsvReader reader;
    // A missing area file is logged and skipped, not treated as an error; only an unreadable line
    // stops the conversion.
    if (!open(name, reader)) return true;
    for (int lineNo = 1; ReadConverterLine(reader, f); ++lineNo) {
      if (f.empty()) continue;
      int64_t v[16] = {};
      bool ok = f.size() >= 4, empty = false;
      for (int k = 0; ok && k < 16; ++k) {
        // The four corners are required. The twelve additions may be missing or empty; they then
        // count as 0, with one warning for the line.
        if (k >= 4 && (k >= static_cast<int>(f.size()) || f[k].empty())) {
          empty = true;
          continue;
        }
        ok = tables::ParseWholeInt64(f[k], v[k]);
      }
      if (!ok) return refuse(lineNo);
      if (empty) LogF(L"WARNING: empty field in file %s (line %i)", path, lineNo);
      const int64_t x1 = std::max<int64_t>(v[0], 0), x2 = std::min<int64_t>(v[2], work.width - 1);
      const int64_t y1 = std::max<int64_t>(v[1], 0), y2 = std::min<int64_t>(v[3], work.height);
      for (int64_t x = x1; x <= x2; ++x) {
        for (int64_t y = y1; y < y2; ++y) {
          sHex& hex = work.hexes[static_cast<size_t>(x + y * work.width)];
          uint8_t* chance = snow ? hex.snowChance : hex.mudChance;
          for (int m = 0; m < 12; ++m) chance[m] = AddChance(chance[m], v[4 + m]);
        }
      }
    }
    return true;
  };
  LogLine(L"Loading winter_area.csv");
  // Winter is applied first. A refused line in either file returns before SaveMapFile, so no
  // output is written.
  if (!applyAreas(L"winter_area.csv", true)) return false;
  LogLine(L"Loading mud_area.csv");
  if (!applyAreas(L"mud_area.csv", false)) return false;

  const std::wstring pattern(folderPattern);
  return work.SaveMapFile(nullptr, &pattern);
}
