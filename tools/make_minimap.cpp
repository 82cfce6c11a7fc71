// make_minimap: draws a scenario's minimap.png and the scenario list's
// preview image.png from its map.hxm.
//
//   make_minimap <scenario folder> [width in pixels, 320 by default]
//
// The picture has the map's own proportions, so the game fits it to the
// minimap panel without stretching. It shows terrain, rivers and coasts only:
// the game paints the ownership over it while playing.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gfx_texture.h"
#include "platform/text.h"
#include "world/map.h"

namespace {

// Hex sprites are 111 x 98 map pixels; columns step 83, rows 98, and even
// columns sit half a row lower.
constexpr float kHexWidth = 111.0f;

uint32_t TerrainColour(int terrain) {
  switch (terrain) {
    case TERRAIN_WATER: return 0xFF2C5A96;
    case TERRAIN_PLAIN: return 0xFF9CB464;
    case TERRAIN_FOREST: return 0xFF4C7A3A;
    case TERRAIN_ROUGH: return 0xFF9C9070;
    case TERRAIN_SWAMP: return 0xFF6A8A78;
    case TERRAIN_HILL: return 0xFFA89060;
    case TERRAIN_MOUNTAIN: return 0xFF7E6650;
    case TERRAIN_DESERT: return 0xFFDCC88C;
    default: return 0xFF000000;
  }
}

uint32_t Darken(uint32_t argb, int percent) {
  auto ch = [&](int shift) { return ((argb >> shift) & 0xFF) * (100 - percent) / 100; };
  return 0xFF000000u | (ch(16) << 16) | (ch(8) << 8) | ch(0);
}

void Centre(int x, int y, float& cx, float& cy) {
  float px = 0, py = 0;
  cMap::GetHexSpriteCorner(x, y, px, py);
  cx = px + kHexWidth / 2;
  cy = py + kHexRowStep / 2.0f;
}

// The map's terrain, coasts and rivers `width` pixels wide; `height` comes
// from the map's proportions.
std::vector<uint32_t> DrawTerrain(const cMap& map, int width, int& height) {
  const int w = map.GetWidth(), h = map.GetHeight();
  const float mapWidth = kHexColumnStep * (w - 1) + kHexWidth;
  const float mapHeight = static_cast<float>(kHexRowStep * h + kHexHalfRow);
  const float scale = width / mapWidth;
  height = std::max(1, static_cast<int>(std::lround(mapHeight * scale)));

  // The hex under each pixel: the nearest centre among the columns around it.
  std::vector<int> hexAt(static_cast<size_t>(width) * height, -1);
  std::vector<uint32_t> px(hexAt.size());
  for (int py = 0; py < height; ++py) {
    for (int pxl = 0; pxl < width; ++pxl) {
      const float mx = (pxl + 0.5f) / scale, my = (py + 0.5f) / scale;
      const int col = static_cast<int>(mx / kHexColumnStep);
      float best = 1e30f;
      int found = -1;
      for (int x = col - 1; x <= col + 1; ++x) {
        if (x < 0 || x >= w) continue;
        const int row = static_cast<int>(my / kHexRowStep);
        for (int y = row - 1; y <= row + 1; ++y) {
          if (y < 0 || y >= h) continue;
          float cx, cy;
          Centre(x, y, cx, cy);
          const float d = (cx - mx) * (cx - mx) + (cy - my) * (cy - my);
          if (d < best) {
            best = d;
            found = x + y * w;
          }
        }
      }
      hexAt[pxl + static_cast<size_t>(py) * width] = found;
      const sHex* hex = found >= 0 ? &map.hexes[found] : nullptr;
      px[pxl + static_cast<size_t>(py) * width] = hex ? TerrainColour(hex->terrain) : 0xFF000000;
    }
  }
  // Coasts: a land pixel beside water is drawn darker, so the shores read at
  // this size. Rivers: land hexes with a river get a blue dot at their centre.
  std::vector<uint32_t> out = px;
  for (int py = 1; py + 1 < height; ++py) {
    for (int pxl = 1; pxl + 1 < width; ++pxl) {
      const size_t i = pxl + static_cast<size_t>(py) * width;
      if (hexAt[i] < 0 || map.hexes[hexAt[i]].terrain == TERRAIN_WATER) continue;
      for (size_t j : {i - 1, i + 1, i - width, i + width}) {
        if (hexAt[j] >= 0 && map.hexes[hexAt[j]].terrain == TERRAIN_WATER) {
          out[i] = Darken(px[i], 35);
          break;
        }
      }
    }
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const sHex& hex = map.hexes[x + y * w];
      if (hex.terrain == TERRAIN_WATER || (hex.rivers & 0x3F) == 0) continue;
      float cx, cy;
      Centre(x, y, cx, cy);
      const int dx = static_cast<int>(cx * scale), dy = static_cast<int>(cy * scale);
      if (dx >= 0 && dy >= 0 && dx < width && dy < height) out[dx + static_cast<size_t>(dy) * width] = 0xFF3C78C8;
    }
  }
  return out;
}

constexpr int kPreviewSize = 512;

// `picture` centred on a square of kPreviewSize with a dark margin.
std::vector<uint32_t> Letterbox(const std::vector<uint32_t>& picture, int width, int height) {
  std::vector<uint32_t> square(static_cast<size_t>(kPreviewSize) * kPreviewSize, 0xFF141A20u);
  const int left = (kPreviewSize - width) / 2, top = (kPreviewSize - height) / 2;
  for (int y = 0; y < height && top + y < kPreviewSize; ++y)
    for (int x = 0; x < width && left + x < kPreviewSize; ++x)
      square[static_cast<size_t>(top + y) * kPreviewSize + left + x] = picture[static_cast<size_t>(y) * width + x];
  return square;
}

bool Save(const std::string& path, int width, int height, const std::vector<uint32_t>& px) {
  if (gfx::WritePng(path, width, height, px.data(), width * 4)) return true;
  std::fprintf(stderr, "make_minimap: cannot write %s\n", path.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: make_minimap <scenario folder> [width]\n");
    return 2;
  }
  const std::string folder = argv[1];
  const int width = argc == 3 ? std::atoi(argv[2]) : 320;
  if (width < 16 || width > 4096) {
    std::fprintf(stderr, "make_minimap: width %s is not between 16 and 4096\n", argv[2]);
    return 2;
  }
  cMap map(text::Utf8ToWide(folder + "/%s"));
  const int w = map.GetWidth(), h = map.GetHeight();
  if (w <= 0 || h <= 0) {
    std::fprintf(stderr, "make_minimap: %s/map.hxm holds no hexes\n", folder.c_str());
    return 1;
  }
  int height = 0;
  const std::vector<uint32_t> minimap = DrawTerrain(map, width, height);
  if (!Save(folder + "/minimap.png", width, height, minimap)) return 1;

  // The scenario list's preview: the whole map on a square, dark margins
  // where the map's proportions leave room.
  int pictureWidth = kPreviewSize, pictureHeight = 0;
  std::vector<uint32_t> picture = DrawTerrain(map, pictureWidth, pictureHeight);
  if (pictureHeight > kPreviewSize) {  // a tall map fits by its height
    pictureWidth = std::max(16, kPreviewSize * kPreviewSize / pictureHeight);
    picture = DrawTerrain(map, pictureWidth, pictureHeight);
  }
  return Save(folder + "/image.png", kPreviewSize, kPreviewSize, Letterbox(picture, pictureWidth, pictureHeight)) ? 0 : 1;
}
