// The layers of a hex through the recording backend: which sheet cell each
// layer takes and at which depth, for the hexes where the choice matters.
#include <gtest/gtest.h>

#include "mapdraw/mapdraw_fixture.h"
#include "units/unit_fixture.h"
#include "world/country.h"
#include "world/decorations.h"

namespace {

using mapdrawtest::DrawTest;
using mapdrawtest::kSlotDecorations;
using mapdrawtest::kSlotOthers;
using mapdrawtest::kSlotTerrain;
using mapsprite::Depth;
using mapsprite::Key;

// Each test starts with weather on and grid, ownership tints, borders, sea-zone borders and
// action-point text off, so only the layers a test switches on add records.
class HexLayers : public DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    g_Settings.showWeather = true;
    g_Settings.showGrid = false;
    g_Settings.ownershipMode = 0;
    g_Settings.borderMode = 0;
    g_Settings.showSeaZonesBorders = false;
    g_Settings.showAPLeft = false;
  }
  // Draws one hex at (100, 50) in a batch of its own; Begin clears the recorder first, so the
  // result holds only this hex's sprites, in painting order.
  std::vector<DrawRecord> DrawHex(sHex& h, const sMapDecoration* d = nullptr) {
    Begin();
    h.Draw(100, 50, 0, d, 0);
    return End();
  }
  unittest::UnitGame game{2, {"..", ".."}};
};

TEST_F(HexLayers, ForestInSnowTakesTheSnowRowForOverlayAndPlainTile) {
  sHex& h = game.hex(1, 1);
  h.terrain = TERRAIN_FOREST;
  h.weather = WEATHER_SNOW;
  h.tileVariant = 2;
  // Cells lie 167 pixels apart from a one-pixel inset: the forest overlay is looked for at (335,
  // 1170) and the plain tile at (335, 669).
  const auto all = DrawHex(h);
  // Forest: block column 0, block row 2; snow is the second row of the block.
  const auto forest = At(all, kSlotTerrain, 167 * 2 + 1, 167 * (3 * 2 + 1) + 1);
  ASSERT_EQ(forest.size(), 1u);
  EXPECT_FLOAT_EQ(forest[0].depth, Depth(9));
  const auto plain = At(all, kSlotTerrain, 167 * 2 + 1, 167 * (3 * 1 + 1) + 1);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_FLOAT_EQ(plain[0].depth, Depth(2) - 0.01f);
  // The overlay is nearer, so it is painted after the tile.
  EXPECT_EQ(From(all, kSlotTerrain).front().src.top, plain[0].src.top);
  // The snow overlay comes from the others sheet at (335, 1170), apart from the terrain sheet's
  // cells.
  EXPECT_EQ(At(all, kSlotOthers, 167 * (0 + 2 * 1) + 1, 1170).size(), 1u) << "the snow weather overlay";
}

TEST_F(HexLayers, DecorationOfTheForestKeyReplacesTheOverlayOnly) {
  sHex& h = game.hex(0, 0);
  h.terrain = TERRAIN_FOREST;
  h.weather = WEATHER_GOOD;
  h.tileVariant = 0;
  // The decoration's layer is the same key as the forest overlay's Depth(9), so it takes the
  // overlay's place while the plain tile stays.
  sMapDecoration d;
  d.layer = Key(9);
  d.depth = static_cast<float>(39 - d.layer) / 100.0f + 0.6f;
  // The first cell's pair is the decoration's source corner, found again below as src.left 168 on
  // the decoration sheet.
  d.cells[0][0] = 168;
  d.cells[0][1] = 1;
  const auto all = DrawHex(h, &d);
  const auto terrain = From(all, kSlotTerrain);
  ASSERT_EQ(terrain.size(), 1u) << "only the plain tile is left of the terrain";
  // With variant 0 and good weather the plain tile comes from (1, 502), where the snow test's hex
  // took (335, 669).
  EXPECT_EQ(terrain[0].src.left, 1);
  EXPECT_EQ(terrain[0].src.top, 167 * 3 + 1);
  const auto deco = From(all, kSlotDecorations);
  ASSERT_EQ(deco.size(), 1u);
  EXPECT_EQ(deco[0].src.left, 168);
  EXPECT_FLOAT_EQ(deco[0].depth, d.depth);
}

TEST_F(HexLayers, DecorationOfTheCityKeyHidesFortAndCityBase) {
  sHex& h = game.hex(0, 1);
  h.fort = 3;
  sMapDecoration d;
  d.layer = Key(13);
  d.depth = 0.4f;  // not drawn itself, it still replaces
  // Without a decoration, fort 3 puts one sprite at (335, 1671) of the others sheet; the city-key
  // decoration removes it and adds nothing to the decoration sheet.
  EXPECT_EQ(At(DrawHex(h), kSlotOthers, 167 * 3 - 166, 1671).size(), 1u);
  EXPECT_TRUE(At(DrawHex(h, &d), kSlotOthers, 167 * 3 - 166, 1671).empty());
  EXPECT_TRUE(From(DrawHex(h, &d), kSlotDecorations).empty());
}

TEST_F(HexLayers, LowestMarkBitChoosesTheCellAndTheValueIsWrittenTwice) {
  sHex& h = game.hex(1, 0);
  // Bits 4 and 5 are set; the lowest, 4, picks the cell at 1003 + 167 * 4 = 1671 on row 0.
  h.markBits = 0x10 | 0x20;
  h.markValue = 7;
  g_Settings.showAPLeft = true;
  const auto all = DrawHex(h);
  const auto mark = At(all, kSlotOthers, 1003 + 167 * 4, 0);
  ASSERT_EQ(mark.size(), 1u);
  EXPECT_FLOAT_EQ(mark[0].depth, Depth(10));
  // The action-point font must exist, or no text is recorded and the two-text check means nothing.
  ASSERT_NE(g_APLabel.font.font, nullptr);
  EXPECT_EQ(Texts(), (std::vector<std::wstring>{L"7", L"7"}));

  // DrawHex clears the recorder, so Texts() here sees only this second draw.
  h.markValue = -1;
  DrawHex(h);
  EXPECT_TRUE(Texts().empty()) << "a negative value is no action-point count";
}

// A strike aims at the enemy's counters: its mark must lie over the counter
// of an occupied hex (painted after every sprite of it), or the player sees
// only empty hexes as targets. Other marks and empty hexes keep the marks' row.
TEST_F(HexLayers, StrikeTargetMarksShowOverTheCounterOfAnOccupiedHex) {
  g_Settings.showUnit = true;
  sHex& h = game.hex(1, 1);
  // The unit put on hex (1, 1) gives the occupied cases a counter; the empty case clears h.unit
  // for one draw and puts it back after.
  game.Land(2, UNIT_INFANTRY_DIVISION, 1, 1);
  struct Case {
    int32_t bits;
    bool occupied, overCounter;
  };
  const Case cases[] = {
      {0x400, true, true},    // air bombardment
      {0x200, true, true},    // carrier air strike and shore bombardment
      {0x2000, true, true},   // air fight
      {0x1000, true, true},   // nuclear strike
      {0x1, true, false},     // the selection stays under its counter
      {0x400, false, false},  // an empty target keeps the marks' row
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.bits);
    h.markBits = k.bits;
    h.markValue = -1;
    cJednostka* const unit = h.unit;
    if (!k.occupied) h.unit = nullptr;
    int bit = 0;
    while (!(k.bits & (1 << bit))) ++bit;
    const auto all = DrawHex(h);
    h.unit = unit;
    // markAt starts past the end to mean not found; lastCounter ends as the index of the last
    // sprite taken from the units or info sheet.
    size_t markAt = all.size(), lastCounter = 0;
    for (size_t i = 0; i < all.size(); ++i) {
      if (all[i].texture == Sheet(kSlotOthers) && all[i].src.left == 1003 + 167 * (bit % 6) &&
          all[i].src.top == 167 * (bit / 6))
        markAt = i;
      if (all[i].texture == Sheet(mapdrawtest::kSlotUnits) || all[i].texture == Sheet(mapdrawtest::kSlotInfo))
        lastCounter = i;
    }
    ASSERT_LT(markAt, all.size()) << "the mark is drawn";
    if (k.overCounter) {
      EXPECT_GT(markAt, lastCounter) << "painted over the counter";
      EXPECT_LT(all[markAt].depth, Depth(14) - 0.001f);
    } else {
      // Depth(10) is the marks' row, the same depth the selection mark took in the test above.
      EXPECT_FLOAT_EQ(all[markAt].depth, Depth(10));
    }
  }
}

TEST_F(HexLayers, BorderModesPickControllerOrOwnerBits) {
  sHex& h = game.hex(0, 0);
  // The controller bit sits at shift 1 and owner bits at shifts 0 and 2; mode 1 draws only the
  // first, mode 2 the other two.
  h.borders = static_cast<uint16_t>((kBorderControllerSide1 << 1) | kBorderOwnerSide1 | (kBorderOwnerSide1 << 2));
  g_Settings.borderColor = 0xFF112233u;
  struct Case {
    int mode;
    std::vector<int> cellsX;
  };
  // Border cells sit at 1 + 167 * shift on row 669: shift 1 gives 168, shifts 0 and 2 give 1 and
  // 335; mode 0 draws none.
  for (const Case& c : {Case{0, {}}, Case{1, {168}}, Case{2, {1, 335}}}) {
    g_Settings.borderMode = c.mode;
    std::vector<int> xs;
    for (const DrawRecord& r : From(DrawHex(h), kSlotOthers))
      if (r.src.top == 669) {
        xs.push_back(r.src.left);
        EXPECT_EQ(r.color, 0xFF112233u);
        EXPECT_FLOAT_EQ(r.depth, Depth(17));
      }
    EXPECT_EQ(xs, c.cellsX) << "border mode " << c.mode;
  }
}

TEST_F(HexLayers, PoliticalModeShowsTheBlocOfTheController) {
  // A controller with alliance 0, and a hex whose controller is 0, both take the cell (1, 335);
  // country 1's alliance gives (502, 168).
  game.country(1).alliance = 4;  // leader of the first bloc
  game.country(2).alliance = 0;
  struct Case {
    int controller;
    int x, y;
  };
  for (const Case& c : {Case{1, 502, 168}, Case{2, 1, 335}, Case{0, 1, 335}}) {
    sHex& h = game.hex(1, 1);
    h.controller = static_cast<uint8_t>(c.controller);
    Begin();
    h.DrawPolitical(10, 10, 0);
    const auto all = End();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].src.left, c.x) << "controller " << c.controller;
    EXPECT_EQ(all[0].src.top, c.y);
    EXPECT_FLOAT_EQ(all[0].depth, Depth(2));
  }
}

TEST_F(HexLayers, WeatherSwitchedOffKeepsTheWeatherRowsOfTheTiles) {
  sHex& h = game.hex(0, 0);
  h.terrain = TERRAIN_HILL;
  h.weather = WEATHER_MUD;
  g_Settings.showWeather = false;
  const auto all = DrawHex(h);
  // With weather off no overlay is drawn on row 1170, yet the tiles below still come from the mud
  // row at y 836.
  EXPECT_TRUE(At(all, kSlotOthers, 167 * 4 + 1, 1170).empty());
  for (const DrawRecord& r : From(all, kSlotOthers)) EXPECT_NE(r.src.top, 1170);
  // Hill: block column 1, block row 1, mud row; the plain tile on the mud row.
  EXPECT_EQ(At(all, kSlotTerrain, 167 * 6 + 1, 167 * 5 + 1).size(), 1u);
  EXPECT_EQ(At(all, kSlotTerrain, 1, 167 * 5 + 1).size(), 1u);
}

TEST_F(HexLayers, RiversOfLandSidesAndWaterMouths) {
  sHex& land = game.hex(0, 0);
  land.tileVariant = 1;
  land.rivers = 0x2 | 0x8;  // sides 1 and 3
  auto all = DrawHex(land);
  EXPECT_EQ(At(all, kSlotOthers, 168, 1).size(), 1u);
  EXPECT_EQ(At(all, kSlotOthers, 836, 1).size(), 1u);
  // No sprite at x 502 on row 1, so side 1 takes x 168 and side 3 takes x 836.
  EXPECT_TRUE(At(all, kSlotOthers, 502, 1).empty());

  sHex& sea = game.hex(1, 0);
  sea.terrain = TERRAIN_WATER;
  sea.tileVariant = 0;
  // On water, the mouth flag with side bit 0x4 draws a mouth sprite from the terrain sheet, just
  // nearer than Depth(7).
  sea.rivers = kRiverMouthFlag | 0x4;
  all = DrawHex(sea);
  const auto mouth = At(all, kSlotTerrain, 1 + 167 * 2, 168);
  ASSERT_EQ(mouth.size(), 1u);
  EXPECT_FLOAT_EQ(mouth[0].depth, Depth(7) - 0.0001f);
}

TEST_F(HexLayers, OwnershipTintsControllerAndOwnerMasks) {
  game.country(1).colors[0] = 0x00AA0000u;
  game.country(2).colors[0] = 0x000000BBu;
  sHex& h = game.hex(0, 0);
  h.controller = 1;
  h.owner = 2;
  g_Settings.ownershipMode = 3;
  const auto all = DrawHex(h);
  const auto ctl = At(all, kSlotOthers, 168, 335);
  const auto own = At(all, kSlotOthers, 335, 335);
  ASSERT_EQ(ctl.size(), 1u);
  ASSERT_EQ(own.size(), 1u);
  // The countries' colours have alpha 0; the masks are drawn with it raised to 0xFF, so 0x00AA0000
  // becomes 0xFFAA0000.
  EXPECT_EQ(ctl[0].color, 0xFFAA0000u);
  EXPECT_EQ(own[0].color, 0xFF0000BBu);
  h.owner = 0;
  // Clearing the owner removes the controller mask too, not only the owner's.
  EXPECT_TRUE(At(DrawHex(h), kSlotOthers, 168, 335).empty()) << "a hex without an owner shows no ownership";
}

TEST_F(HexLayers, MapDrawsOnlyTheWindowAroundTheViewInDepthOrder) {
  cMap& map = *game.game().map;
  map.viewColumn = 0;
  map.viewRow = 0;
  // With no visible columns or rows the map still draws a margin around the view, which on this
  // map covers every hex.
  map.visibleColumns = 0;
  map.visibleRows = 0;
  Begin();
  map.DrawAtPhase(0);
  const auto all = End();
  // Rows -1..1 and columns 0..1 of a 2 x 2 map: all four hexes.
  EXPECT_EQ(From(all, kSlotTerrain).size(), 4u);
  // Each record's depth is no greater than the one before it.
  for (size_t i = 1; i < all.size(); ++i) EXPECT_GE(all[i - 1].depth, all[i].depth);
  EXPECT_EQ(sprite_->GetTransform(), Matrix::Identity()) << "the transform is put back";
}

}  // namespace

namespace {

// The two-by-two map gets water at (0, 0), land of 1 at (1, 0), and a lower row controlled by 2
// but owned by 1, so control and ownership differ there.
class Minimap : public DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    game.country(1).colors[0] = 0xFF123456u;
    game.country(2).colors[0] = 0xFF654321u;
    // Row 0: water, land of 1; row 1: land controlled by 2, owned by 1.
    game.hex(0, 0).terrain = TERRAIN_WATER;
    game.hex(1, 0).controller = game.hex(1, 0).owner = 1;
    for (int x = 0; x < 2; ++x) {
      game.hex(x, 1).controller = 2;
      game.hex(x, 1).owner = 1;
    }
    map().minimapWidth = 4;
    map().minimapHeight = 4;
  }
  void TearDown() override {
    // Slot 4 holds the ownership picture the tests create; DrawTest releases only its own slots.
    g_TextureSlots[4].Release();
    DrawTest::TearDown();
  }
  cMap& map() { return *game.game().map; }
  uint32_t Pixel(int x, int y) { return g_TextureSlots[4].texture()->PixelAt(x, y); }
  unittest::UnitGame game{2, {"..", ".."}};
};

TEST_F(Minimap, OwnershipLayerIsHalfOpaqueOnLandAndClearOnWater) {
  g_TextureSlots[4].CreateBlank(4, 4);
  struct Case {
    int mode;
    uint32_t lowerLeft;
  };
  // Mode 1 paints the lower row in the controller's colour, mode 2 in the owner's; both halve the
  // alpha to 0x80, and water stays 0.
  for (const Case& c : {Case{1, 0x80654321u}, Case{2, 0x80123456u}}) {
    g_Settings.minimapOwnershipMode = c.mode;
    map().PaintMinimapOwnership();
    EXPECT_EQ(Pixel(0, 0), 0u) << "water";
    EXPECT_EQ(Pixel(3, 1), 0x80123456u);
    EXPECT_EQ(Pixel(0, 3), c.lowerLeft) << "mode " << c.mode;
  }
}

TEST_F(Minimap, FittedSizeLargerThanThePictureStaysInsideTheTexture) {
  // Under the address sanitizer a write past the 3 x 2 texture would stop here.
  g_TextureSlots[4].CreateBlank(3, 2);
  g_Settings.minimapOwnershipMode = 1;
  map().minimapWidth = 8;
  map().minimapHeight = 8;
  map().PaintMinimapOwnership();
  EXPECT_EQ(Pixel(2, 1), 0u) << "the picture's pixels map to the upper half of the map";
  EXPECT_EQ(Pixel(0, 0), 0u);
}

TEST_F(Minimap, ViewOutlineIsOneRedLineThroughFivePoints) {
  // Point i is (10 + i, 20 + i), so the fifth point's x is 14.
  for (int i = 0; i < 5; ++i) {
    map().minimapViewOutline[i][0] = static_cast<float>(10 + i);
    map().minimapViewOutline[i][1] = static_cast<float>(20 + i);
  }
  rec_.Clear();
  map().DrawMinimapViewRect();
  const auto lines = rec_.OfKind(DrawRecord::kLine);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].color, 0xFFFF0000u);
  EXPECT_FLOAT_EQ(lines[0].width, 1.0f);
  ASSERT_EQ(lines[0].points.size(), 5u);
  EXPECT_FLOAT_EQ(lines[0].points[4].x, 14.0f);
}

}  // namespace
