// The map on screen: the hexes around the view in one depth-sorted batch, in
// the full, simple and political display modes.
#include "world/map_draw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gfx_sprite.h"
#include "platform/sys.h"
#include "shell/draw_objects.h"
#include "shell/settings.h"
#include "shell/texture_slot.h"
#include "world/city.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "world/map_draw_cache.h"
#include "world/map_sprites.h"
#include "world/sea_graph.h"
#include "world/skins.h"
#include "world/unit.h"

using namespace mapsprite;

namespace {

// The orders source the turn engine installs; while it is null, CurrentMapOrders returns defaults:
// no moving unit, order mode 0 and no assault plan.
MapOrdersFn g_ordersSource = nullptr;

// Depth rows of the layers.
enum eRow {
  // Each row is turned into a depth by Depth(row) and a decoration key by Key(row); a lower depth
  // value draws nearer, as the mark and flag offsets below show.
  kRowWater = 0,
  kRowPlain = 2,
  kRowDesert = 3,
  kRowSwamp = 4,
  kRowHill = 5,
  kRowMountain = 6,
  kRowRivers = 7,
  kRowRough = 8,
  kRowForest = 9,
  kRowMarks = 10,
  kRowOwnership = 11,
  kRowGrid = 12,
  kRowCity = 13,
  kRowUnits = 14,
  kRowMovingUnit = 15,
  kRowWeather = 16,
  kRowBorders = 17,
};

// A null decoration replaces nothing; otherwise the row is left out when the decoration claims
// that row's key.
bool Replaced(const sMapDecoration* d, int row) { return d && d->Replaces(Key(row)); }

// Overlay row of a terrain drawn over the plain tile; -1 for whole tiles.
int OverlayRow(int terrain) {
  switch (terrain) {
    case TERRAIN_FOREST: return kRowForest;
    case TERRAIN_ROUGH: return kRowRough;
    case TERRAIN_HILL: return kRowHill;
    case TERRAIN_MOUNTAIN: return kRowMountain;
    default: return -1;
  }
}

int BaseRow(int terrain) {
  switch (terrain) {
    case TERRAIN_WATER: return kRowWater;
    case TERRAIN_DESERT: return kRowDesert;
    case TERRAIN_SWAMP: return kRowSwamp;
    default: return kRowPlain;
  }
}

// Weather outside 0..2 comes only from bad data; it picks good weather's
// pictures rather than cells beyond the sheet.
int SheetWeather(int32_t weather) { return weather >= 0 && weather <= 2 ? weather : 0; }

// Terrain sheet cells: the variant picks one of six columns (taken modulo 6), and each group of
// four codes sits one block of six columns further right; within a block a code takes three rows,
// one per weather. For example, code 5, variant 8, weather 2 gives x = kPitch*(2+6)+1 and y =
// kPitch*(3+2)+1.
int TerrainCellX(int code, int variant) { return kPitch * (variant % 6 + 6 * (code / 4)) + 1; }
int TerrainCellY(int code, int weather) { return kPitch * (3 * (code % 4) + weather) + 1; }

// Forces the alpha byte to full, so a country colour stored with any alpha tints solidly.
uint32_t Opaque(uint32_t argb) { return argb | 0xFF000000u; }

// Falls back to white when there is no game or the country is not found.
uint32_t FirstColourOf(int countryId) {
  const cCountry* c = g_Game ? g_Game->GetCountry(countryId) : nullptr;
  return c ? Opaque(c->colors[0]) : kWhite;
}

Sprite* MapSprite() { return draw::SharedSprite(); }

// Steps 1, 2, 3 and 5 of a hex: what the simple mode shows.
void DrawTerrainLayers(const sHex& h, float x, float y, const sMapDecoration* d, bool withWeatherOverlay) {
  Sprite* sprite = MapSprite();
  if (h.terrain > TERRAIN_DESERT) return;
  const int v = h.tileVariant;
  const int w = SheetWeather(h.weather);
  Texture* terrain = TerrainSheet();
  Texture* others = OthersSheet();

  // Forest, rough, hill and mountain draw their own cell at their overlay row; the tile under them
  // is then the plain one.
  if (const int row = OverlayRow(h.terrain); row >= 0 && !Replaced(d, row))
    Cell(sprite, terrain, TerrainCellX(h.terrain, v), TerrainCellY(h.terrain, w), x, y, Depth(row));

  const int baseRow = BaseRow(h.terrain);
  if (!Replaced(d, baseRow)) {
    const int code = (h.terrain == TERRAIN_WATER || h.terrain == TERRAIN_SWAMP || h.terrain == TERRAIN_DESERT)
                         ? static_cast<int>(h.terrain)
                         : static_cast<int>(TERRAIN_PLAIN);
    // Water has one picture for every weather, so it always reads weather row 0.
    const int rowOfWeather = code == TERRAIN_WATER ? 0 : w;
    // Subtracting weather/100 brings a tile with worse weather slightly nearer within its row; for
    // example, weather 2 gives Depth(row) - 0.02.
    Cell(sprite, terrain, TerrainCellX(code, v), TerrainCellY(code, rowOfWeather), x, y,
         Depth(baseRow) - static_cast<float>(h.weather) / 100.0f);
  }

  if (!Replaced(d, kRowRivers)) {
    if (!h.IsLand()) {
      // On water, a rivers value at or above kRiverMouthFlag means river mouths: each of the six
      // low bits draws the mouth cell for that side, from one of two rows chosen by the variant's
      // parity.
      if (h.rivers >= kRiverMouthFlag) {
        const int y0 = (v % 2 == 0) ? 168 : 335;
        for (int k = 0; k < 6; ++k)
          if (h.rivers & (1 << k)) Cell(sprite, terrain, 1 + kPitch * k, y0, x, y, Depth(kRowRivers) - 0.0001f);
      }
    } else {
      // Sides 4, 5 and 0 belong to the neighbours, which draw them as their 1, 2, 3.
      static constexpr int kRiverX[3][2] = {{1, 168}, {335, 502}, {669, 836}};
      for (int side = 1; side <= 3; ++side)
        if (h.HasRiverOnSide(side)) Cell(sprite, others, kRiverX[side - 1][v % 2], 1, x, y, Depth(kRowRivers));
    }
  }

  // Only the full mode asks for the weather overlay (DrawSimple passes false), and only land hexes
  // take it; the column is kPitch*(v%2 + 2*w)+1, so variant 3 in weather 1 reads column 3.
  if (withWeatherOverlay && g_Settings.showWeather && h.IsLand())
    Cell(sprite, others, kPitch * (v % 2 + 2 * w) + 1, 1170, x, y, Depth(kRowWeather));

  // A decoration draws its own cell only when its depth exceeds 0.5 and its sheet is loaded; the
  // cell is chosen by the clamped weather.
  if (d && d->depth > 0.5f && DecorationSheet())
    Cell(sprite, DecorationSheet(), d->cells[w][0], d->cells[w][1], x, y, d->depth);
}

// Index of the lowest set bit, or -1 when no bit is set; for example, 0x90 gives 4.
int LowestBit(int32_t bits) {
  for (int i = 0; i < 32; ++i)
    if (bits & (1 << i)) return i;
  return -1;
}

// The marks of air-unit and fleet targets (bits 7 to 13): an air strike or a
// carrier strike aims at the enemy's counters, which would hide the mark.
constexpr int32_t kTargetMarkBits = 0x3F80;

// `overCounter`: a unit's counter shows on the hex; a target's mark then lies
// over it rather than under it.
void DrawMark(const sHex& h, float x, float y, bool overCounter = false) {
  // Only the lowest set mark is shown; any higher marks on the same hex are not drawn.
  const int i = LowestBit(h.markBits);
  if (i < 0) return;
  // For example, mark 8 (bit 0x100, inside kTargetMarkBits) goes over a shown counter, while mark
  // 2 stays on the marks row.
  const bool onTop = overCounter && (kTargetMarkBits & (1 << i)) != 0;
  // The counter's elements reach 0.001 nearer than its row.
  const float depth = onTop ? Depth(kRowUnits) - 0.002f : Depth(kRowMarks);
  // Mark cells run six to a row from x 1003, so mark 8 reads column 2 of row 1.
  Cell(MapSprite(), OthersSheet(), 1003 + kPitch * (i % 6), kPitch * (i / 6), x, y, depth);
}

}  // namespace

// A null unit counts as not shown.
bool IsUnitShown(const cJednostka* unit) { return unit && unit->visibility != 0; }

// Packs x into the high 32 bits and y into the low 32; the cast through uint32_t keeps a negative
// y from sign-extending over x. A null unit gives 0.
uint64_t UnitPlace(const cJednostka* unit) {
  return unit ? static_cast<uint64_t>(static_cast<uint32_t>(unit->x)) << 32 | static_cast<uint32_t>(unit->y) : 0;
}

void SetMapOrdersSource(MapOrdersFn fn) { g_ordersSource = fn; }

// Each call starts from defaults, so a source only has to fill what it knows.
sMapOrders CurrentMapOrders() {
  sMapOrders o;
  if (g_ordersSource) g_ordersSource(o);
  return o;
}

// The phase steps once every 100 ticks and cycles through 0 to 5; the hexes read only its parity,
// to blink counters.
void cMap::Draw() { DrawAtPhase(static_cast<int>((sys::TickCount() / 100) % 6)); }

sMapWalk cMap::PlanWalk(int phase) const {
  sMapWalk w;
  // A scale of zero or below is treated as 1.
  w.scale = g_MapScale > 0 ? g_MapScale : 1.0f;
  w.screenW = g_Settings.resolutionX;
  w.screenH = g_Settings.resolutionY;
  // The origin is in map units, at half the screen minus the view centre. For example, a width of
  // 1024, scale 2 and viewX 100 give 512 - 100 = 412.
  w.ox = std::trunc(static_cast<float>(w.screenW) / (2 * w.scale) - viewX);
  w.oy = std::trunc(static_cast<float>(w.screenH) / (2 * w.scale) - viewY);
  // The origin lands on a whole screen pixel, so that the map moves as one
  // piece and a scrolled picture can be moved rather than painted again.
  w.tx = std::round(w.ox * w.scale);
  w.ty = std::round(w.oy * w.scale);
  // Any display mode outside 0 to 2 falls back to the nearest one.
  w.mode = std::clamp(g_Settings.mapDisplayMode, 0, 2);
  w.phase = phase;
  // The rows and columns around the view, cut to those whose cells reach
  // the screen, plus one more all round for labels wider than their hex.
  const float left = -w.ox, top = -w.oy;
  const float right = static_cast<float>(w.screenW) / w.scale - w.ox;
  const float bottom = static_cast<float>(w.screenH) / w.scale - w.oy;
  const int cFirst = static_cast<int>(std::floor((left - kHexSpriteSize) / kHexColumnStep)) + 1;
  const int cEnd = static_cast<int>(std::ceil(right / kHexColumnStep));
  const int rFirst = static_cast<int>(std::floor((top - kHexSpriteSize - kHexHalfRow) / kHexRowStep)) + 1;
  const int rEnd = static_cast<int>(std::ceil(bottom / kHexRowStep));
  // The reach bounds are kept unclamped, so KeptWalk can tell whether the map's edge or the
  // visible count cut the walk shorter than the screen needs.
  w.reachC0 = cFirst - 1;
  w.reachC1 = cEnd + 1;
  w.reachR0 = rFirst - 1;
  w.reachR1 = rEnd + 1;
  // The half-open range [r0, r1) is the tightest of the view's row count, the screen's reach and
  // the map's size; the columns follow the same rule.
  w.r0 = std::max({viewRow - visibleRows / 2 - 1, rFirst - 1, 0});
  w.r1 = std::min({viewRow + visibleRows / 2 + 2, rEnd + 1, height});
  w.c0 = std::max({viewColumn - visibleColumns / 2, cFirst - 1, 0});
  w.c1 = std::min({viewColumn + visibleColumns / 2 + 2, cEnd + 1, width});
  return w;
}

// Even columns sit half a row lower; for example, c = 4, r = 3 gives y = 3*kHexRowStep + oy +
// kHexHalfRow.
void cMap::HexPosition(const sMapWalk& w, int c, int r, float& x, float& y) {
  x = static_cast<float>(kHexColumnStep * c) + w.ox;
  y = static_cast<float>(kHexRowStep * r) + w.oy + (c % 2 == 0 ? kHexHalfRow : 0);
}

// The test works in map units, with the screen divided by the scale, against the hex's square
// sprite box.
bool cMap::CellOnScreen(const sMapWalk& w, int c, int r) {
  float x, y;
  HexPosition(w, c, r, x, y);
  const float right = static_cast<float>(w.screenW) / w.scale, bottom = static_cast<float>(w.screenH) / w.scale;
  return x + kHexSpriteSize > 0 && y + kHexSpriteSize > 0 && x < right && y < bottom;
}

void cMap::DrawWalkHex(const sMapWalk& w, int c, int r) {
  // Row-major index; c and r must lie inside the map, which PlanWalk's clamping to width and
  // height ensures.
  sHex& h = hexes[static_cast<size_t>(c) + static_cast<size_t>(r) * static_cast<size_t>(width)];
  // The origin is in the transform (DrawAtPhase).
  sMapWalk atZero = w;
  // With the origin left out, every quad a hex draws is independent of the view, so the cache can
  // move kept quads by the origin alone.
  atZero.ox = atZero.oy = 0;
  float x, y;
  HexPosition(atZero, c, r, x, y);
  const sMapDecoration* d = GetDecoration(c, r);
  // Mode 0 is the full map, mode 1 terrain only, and any other mode is political.
  if (w.mode == 0)
    h.Draw(x, y, 0.0f, d, w.phase);
  else if (w.mode == 1)
    h.DrawSimple(x, y, 0.0f, d, w.phase);
  else
    h.DrawPolitical(x, y, 0.0f);
}

void cMap::DrawWalkMovingUnit(const sMapWalk& w) {
  // The moving unit is drawn only in the full mode.
  if (w.mode != 0) return;
  const sMapOrders orders = CurrentMapOrders();
  cJednostka* moving = orders.movingUnit;
  if (moving && moving->visibility != 0 && IsInside(moving->x, moving->y)) {
    const DynamicQuads dynamic;
    float px, py;
    GetHexSpriteCorner(moving->x, moving->y, px, py);
    moving->DrawCounter(px, py, Depth(kRowMovingUnit), w.phase);
  }
}

void cMap::DrawAtPhase(int phase) {
  Sprite* sprite = MapSprite();
  // With no sprite or an empty map nothing is drawn, and the transform is left untouched.
  if (!sprite || hexes.empty()) return;
  const sMapWalk w = PlanWalk(phase);
  const Matrix saved = sprite->GetTransform();
  sprite->SetTransform(Matrix::Multiply(Matrix::Scaling(w.scale, w.scale), Matrix::Translation(w.tx, w.ty)));
  // The cache shows the whole view when it can; otherwise every hex is walked and drawn directly.
  if (!DrawThroughCache(w)) {
    std::vector<SpriteQuad>& edge = EdgeScratch();
    for (int r = w.r0; r < w.r1; ++r) {
      for (int c = w.c0; c < w.c1; ++c) {
        if (CellOnScreen(w, c, r)) {
          DrawWalkHex(w, c, r);
          continue;
        }
        // A hex beside the screen adds only what reaches it (a long label).
        std::vector<SpriteQuad>* outer = sprite->Capture();
        edge.clear();
        sprite->SetCapture(&edge);
        DrawWalkHex(w, c, r);
        sprite->SetCapture(outer);
        for (const SpriteQuad& q : edge)
          if (QuadOnScreen(q, w)) {
            if (outer) outer->push_back(q); else sprite->Submit(q);
          }
      }
    }
    DrawWalkMovingUnit(w);
  }
  // Restores the transform, so that drawing after the map is not scaled or moved.
  sprite->SetTransform(saved);
}

void sHex::Draw(float x, float y, float /*z*/, const sMapDecoration* d, int phase) {
  Sprite* sprite = MapSprite();
  if (!sprite) return;
  DrawTerrainLayers(*this, x, y, d, true);
  Texture* others = OthersSheet();
  const int v = tileVariant;

  // Ownership shows only when the hex has both a controller and an owner: mode 1 tints by the
  // controller, mode 2 by the owner, mode 3 by both.
  if (g_Settings.ownershipMode != 0 && controller != 0 && owner != 0) {
    const int m = g_Settings.ownershipMode;
    if (m == 1 || m == 3) Cell(sprite, others, 168, 335, x, y, Depth(kRowOwnership), FirstColourOf(controller));
    if (m == 2 || m == 3) Cell(sprite, others, 335, 335, x, y, Depth(kRowOwnership), FirstColourOf(owner));
  }

  const bool counterShown = unit && unit->visibility != 0 && g_Settings.showUnit;
  if (markBits != 0) {
    const DynamicQuads dynamic;
    DrawMark(*this, x, y, counterShown);
    if (g_Settings.showAPLeft && markValue >= 0)
      ShadowedText(sprite, g_APLabel.font, std::to_wstring(markValue), g_APLabel.rect, x, y);
  }

  static constexpr int kSideX[3] = {1, 168, 335};
  // Border mode 1 tests the controller side bits and mode 2 the owner side bits; bit first<<k
  // stands for side k+1, and each hex draws only its sides 1 to 3.
  if (g_Settings.borderMode == 1 || g_Settings.borderMode == 2) {
    const uint16_t first = g_Settings.borderMode == 2 ? kBorderOwnerSide1 : kBorderControllerSide1;
    for (int k = 0; k < 3; ++k)
      if (borders & (first << k)) Cell(sprite, others, kSideX[k], 669, x, y, Depth(kRowBorders), g_Settings.borderColor);
  }
  if (g_Settings.showSeaZonesBorders) {
    static constexpr int kSeaX[3] = {502, 669, 836};
    for (int k = 0; k < 3; ++k)
      if (borders & (kBorderSeaZoneSide1 << k)) Cell(sprite, others, kSeaX[k], 669, x, y, Depth(kRowBorders));
  }

  if (g_Settings.showGrid && IsLand()) Cell(sprite, others, 836, 335, x, y, Depth(kRowGrid));

  const bool cityLayerFree = !Replaced(d, kRowCity);
  // A city is given the phase parity for blinking; a fort is drawn only on a hex without a city,
  // at x = kPitch*fort - 166.
  if (city) city->DrawCounter(x, y, cityLayerFree, phase & 1, this, v);
  if (fort > 0 && !city && cityLayerFree) Cell(sprite, others, kPitch * fort - 166, 1671, x, y, Depth(kRowCity));

  const sMapOrders orders = CurrentMapOrders();
  // In the ships-only order modes, the node draws its markers for ships only.
  if (markerSeaNode != 0 && g_Game) {
    if (sWezelGrafuMorz* node = g_Game->seaGraph.GetNode(markerSeaNode))
      node->DrawOnHex(x, y, this->x, this->y, IsShipsOnlyOrderMode(orders.orderMode), false);
  }

  if (counterShown) {
    const DynamicQuads dynamic;
    unit->DrawCounter(x, y, Depth(kRowUnits), phase & 1);
    // The assault arrows go on the defender's hex, one cell for each attacker slot that is filled.
    if (orders.assaultDefender == unit) {
      for (int k = 0; k < 6; ++k)
        if (orders.assaultAttackers[k]) Cell(sprite, others, 1 + kPitch * k, 836, x, y, Depth(kRowUnits));
    }
  }
}

// Terrain, rivers and decoration only: no weather overlay, marks, borders or counters.
void sHex::DrawSimple(float x, float y, float /*z*/, const sMapDecoration* d, int /*phase*/) {
  DrawTerrainLayers(*this, x, y, d, false);
}

void sHex::DrawPolitical(float x, float y, float /*z*/) {
  Sprite* sprite = MapSprite();
  if (!sprite) return;
  // Water shows only its variant's first cell, whatever the weather.
  if (!IsLand()) {
    Cell(sprite, TerrainSheet(), TerrainCellX(TERRAIN_WATER, tileVariant), 1, x, y, Depth(kRowWater));
    return;
  }
  const cCountry* holder = (controller != 0 && g_Game) ? g_Game->GetCountry(controller) : nullptr;
  const int a = holder ? holder->alliance : 0;
  // Alliances 1 to 6 each have a coloured cell, at x = kPitch*a - 166; any other alliance, or no
  // controller, takes the neutral cell.
  if (a >= 1 && a <= 6)
    Cell(sprite, OthersSheet(), kPitch * a - 166, 168, x, y, Depth(kRowPlain));
  else
    Cell(sprite, OthersSheet(), 1, 335, x, y, Depth(kRowPlain));

  const sCitySpriteSet* set = g_SelectedCitySet;
  // The flag is stretched from its 128x85 source into the city set's extra rectangle, just nearer
  // than the plain row, and only when slot 9 of the set is valid.
  if (city && holder && set && set->valid[9]) {
    const cTextureSlot* flag = holder->GetFlagTexture();
    const RECT& r = set->extraRects[0];  // x, y, width, height
    Stretch(sprite, flag ? flag->texture() : nullptr, RECT{0, 0, 128, 85}, x + static_cast<float>(r.left),
            y + static_cast<float>(r.top), static_cast<float>(r.right), static_cast<float>(r.bottom),
            Depth(kRowPlain) - 0.001f);
  }
}

// The battle view: a water tile under the battle unit's counter, which sits 0.1 nearer than the
// marks row; a mark whose bit is set in marksOverCounter goes over the counter.
void sHex::DrawTileMarkAndUnit(float x, float y, float /*z*/, int side, int32_t marksOverCounter) {
  Sprite* sprite = MapSprite();
  if (!sprite) return;
  Cell(sprite, TerrainSheet(), TerrainCellX(TERRAIN_WATER, tileVariant), 1, x, y, Depth(kRowWater));
  const float counterDepth = Depth(kRowMarks) - 0.1f;
  const int i = LowestBit(markBits);
  if (i >= 0 && battleUnit && (marksOverCounter & (1 << i)) != 0) {
    // The counter's elements reach 0.001 nearer than its depth.
    Cell(sprite, OthersSheet(), 1003 + kPitch * (i % 6), kPitch * (i / 6), x, y, counterDepth - 0.002f);
  } else if (markBits != 0) {
    DrawMark(*this, x, y);
  }
  if (battleUnit) battleUnit->DrawBattleCounter(x, y, counterDepth, side);
}
