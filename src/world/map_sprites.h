// The few drawing steps every map picture shares: the layer depths of the
// map skin, the sheets, and a stretched draw that keeps its depth under the
// view's scaling. Used by the map, cities, sea nodes and unit counters.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/gfx_types.h"

class Font;
class Sprite;
class Texture;
struct sGuiFont;

namespace mapsprite {

constexpr int kCell = 166;
constexpr int kPitch = 167;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Quads of the map that change from frame to frame (units, marks, ships,
// arrows) carry this tag; the rest of a hex changes only with the world.
// Labels are glyphs, which are always redrawn.
constexpr uint8_t kTagStatic = 0;
constexpr uint8_t kTagDynamic = 1;

// Marks the shared sprite's draws as dynamic while it lives.
class DynamicQuads {
public:
  DynamicQuads();
  ~DynamicQuads();
  DynamicQuads(const DynamicQuads&) = delete;
  DynamicQuads& operator=(const DynamicQuads&) = delete;

private:
  Sprite* sprite_;
  uint8_t saved_ = kTagStatic;
};

// Depth and key of a row of the skin's depth table (0..17).
float Depth(int row);
int Key(int row);

// The sheets of the map and unit skins; null while not loaded.
Texture* TerrainSheet();
Texture* OthersSheet();
Texture* DecorationSheet();
Texture* UnitsSheet();
Texture* InfoSheet();

// A 166 x 166 cell from (srcX, srcY) at map position (x, y).
void Cell(Sprite* sprite, Texture* sheet, int srcX, int srcY, float x, float y, float depth,
          uint32_t color = kWhite);
// `src` stretched into the rectangle (x, y, w, h), under the current
// transform, at `depth`. Nothing for a null texture or an empty source.
void Stretch(Sprite* sprite, Texture* texture, const RECT& src, float x, float y, float w, float h, float depth,
             uint32_t color = kWhite);
// The label twice: colour 2 one pixel right and down, then colour 1, in
// `rect` moved by (x, y), centred.
void ShadowedText(Sprite* sprite, const sGuiFont& font, std::wstring_view text, const RECT& rect, float x,
                  float y);

}  // namespace mapsprite
