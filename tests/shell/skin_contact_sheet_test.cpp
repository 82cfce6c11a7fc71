// Loads the bundled demo skins from the built game folder and draws a
// contact sheet of them: the sheets, a patch of map and a row of counters
// built from the tables. The picture lands in <build>/screenshots/skins.png.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/device.h"
#include "platform/gfx_font.h"
#include "platform/gfx_offscreen.h"
#include "platform/gfx_sprite.h"
#include "platform/text.h"
#include "shell/log_capture.h"
#include "shell/texture_slot.h"
#include "world/skins.h"

namespace {

// R takes four edges as given (left, top, right, bottom), not a size, so the right and bottom
// values are exclusive edges.
RECT R(int l, int t, int r, int b) {
  RECT x;
  x.left = l, x.top = t, x.right = r, x.bottom = b;
  return x;
}
// Map tiles sit on a 167-pixel grid with a one-pixel gutter, so cell (c, r) spans 166 pixels each
// way; for example, Cell(2, 0) runs from 335 to 501 across and from 1 to 167 down.
RECT Cell(int c, int r) { return R(167 * c + 1, 167 * r + 1, 167 * c + 167, 167 * r + 167); }
// UnitCell is a 128 by 100 picture in the units sheet whose top-left corner is (x, y).
RECT UnitCell(int x, int y) { return R(x, y, x + 128, y + 100); }

// Sheet routes every draw of the contact sheet through one scaled sprite call; it is only used
// between sprite.Begin and sprite.End.
struct Sheet {
  Sprite* s;
  // Put draws the src part of t stretched into a w by h box at (x, y); the default tint, opaque
  // white, leaves the colours unchanged.
  void Put(Texture* t, const RECT& src, float x, float y, float w, float h, uint32_t c = 0xFFFFFFFF) {
    DrawSpriteScaled(s, t, &src, x, y, w, h, c, 0, false);
  }
  // A placement as read (x;y;w;h) inside a counter at (ox, oy), scale k.
  void Place(Texture* t, const RECT& src, const RECT& p, float ox, float oy, float k, uint32_t c = 0xFFFFFFFF) {
    // Right and bottom of a placement are scaled as width and height, not as edges: with k 0.8,
    // placement (10;20;30;40) in a counter at (100, 100) lands at (108, 116), sized 24 by 32.
    Put(t, src, ox + p.left * k, oy + p.top * k, p.right * k, p.bottom * k, c);
  }
};

// The entries of a set run sprites first, then labels from firstLabel, and the base sits at
// firstLabel + labels + 1, which is 13 for the land call, 11 for air and 8 for naval.
void Counter(Sheet& sh, const sUnitSpriteSet& set, int sprites, int labels, int firstLabel, const RECT& picture,
             const RECT& base, uint32_t colour, float ox, float oy, const wchar_t* name) {
  Texture* units = g_TextureSlots[12].texture();
  Texture* info = g_TextureSlots[13].texture();
  const int baseEntry = firstLabel + labels + 1;
  // The base is tinted with the side colour first, then the picture is drawn untinted over it in
  // the same placement.
  sh.Place(units, base, set.placements[baseEntry], ox, oy, 1, colour);
  sh.Place(units, picture, set.placements[baseEntry], ox, oy, 1);
  for (int k = 0; k < sprites; ++k) {
    // Entries the reader marked invalid, such as a zero-width placement, are not drawn.
    if (!set.valid[k]) continue;
    const RECT& src = set.sources[k];
    if (k == 0) sh.Place(info, src, set.placements[k], ox, oy, 1);
    else sh.Place(info, src, set.placements[k], ox, oy, 1);
  }
  // Label 0 gets the unit name and the other two get fixed numbers; the array limits a call to
  // three labels.
  const wchar_t* texts[3] = {name, L"3", L"12"};
  for (int j = 0; j < labels; ++j) {
    const sGuiFont& f = set.labelFonts[j];
    const RECT& p = set.placements[firstLabel + j];
    // A label with no font or a zero-width placement is skipped, which is how naval sets with two
    // labels pass through.
    if (!f.font || p.right == p.left) continue;
    // For labels, the placement is offset by the counter origin, and its right and bottom are used
    // as edges; the origin is truncated to int for the RECT.
    RECT r = R(static_cast<int>(ox) + p.left, static_cast<int>(oy) + p.top, static_cast<int>(ox) + p.right,
               static_cast<int>(oy) + p.bottom);
    // The shadow box is shifted one pixel right and down and drawn first in colour2, so the
    // colour1 text lands on top of it.
    RECT shadow = R(r.left + 1, r.top + 1, r.right + 1, r.bottom + 1);
    f.font->DrawText(sh.s, texts[j], -1, &shadow, DT_CENTER | DT_VCENTER, f.colour2);
    f.font->DrawText(sh.s, texts[j], -1, &r, DT_CENTER | DT_VCENTER, f.colour1);
  }
}

TEST(DemoSkins, LoadWithOkLinesAndDrawAContactSheet) {
  const std::filesystem::path data = std::filesystem::path(CORVANEL_BINARY_DIR) / "game" / "data";
  // ASSERT ends the test here, since every later step reads files from this folder.
  ASSERT_TRUE(std::filesystem::exists(data / "gfx" / "[MapSkin]Normal" / "terrain.png"))
      << "the game folder is built with the tests";
  testutil::LogCapture log;
  // The built data folder is linked into the scratch folder the log is captured in, so the skin
  // loaders find their files there.
  std::filesystem::create_directory_symlink(data, log.dir().path() / "data");

  LoadMapSkin(L"Normal");
  LoadUnitsSkin(L"Counters");
  int ok = 0;
  // Any captured line with FAILED, ERROR or WARNING fails the test; lines with [OK] are counted
  // against the five loads.
  for (const auto& line : log.Lines()) {
    EXPECT_EQ(line.find(L"FAILED"), std::wstring::npos) << text::WideToUtf8(line);
    EXPECT_EQ(line.find(L"ERROR"), std::wstring::npos) << text::WideToUtf8(line);
    EXPECT_EQ(line.find(L"WARNING"), std::wstring::npos) << text::WideToUtf8(line);
    if (line.find(L"[OK]") != std::wstring::npos) ++ok;
  }
  EXPECT_EQ(ok, 5);  // terrain, others, eyecandies, units, info
  // Levels 0 and 1 carry the thresholds from the demo files; the -100 in level 2 is what the skins
  // tests also see for levels a file does not define.
  for (auto* table : {g_LandSpriteSets, g_AirSpriteSets, g_NavalSpriteSets}) {
    EXPECT_EQ(table[0].zoomThreshold, 1000);
    EXPECT_EQ(table[1].zoomThreshold, 60);
    EXPECT_EQ(table[2].zoomThreshold, -100);
  }
  EXPECT_TRUE(g_NavalSpriteSets[0].valid[3]);  // the long ship layout
  EXPECT_EQ(g_CitySpriteSets[3].zoomThreshold, 25);
  EXPECT_EQ(g_APLabel.font.face, L"Arial");

  Texture* terrain = g_TextureSlots[14].texture();
  Texture* others = g_TextureSlots[15].texture();
  Texture* units = g_TextureSlots[12].texture();
  Texture* info = g_TextureSlots[13].texture();
  // Slot 16 is checked for loading but is not drawn on the sheet.
  ASSERT_TRUE(terrain && others && units && info && g_TextureSlots[16].texture());
  // The map code below reaches column 5 + 6 * 1 = 11, whose right edge is 167 * 11 + 167 = 2004,
  // so terrain must be at least that wide.
  EXPECT_GE(terrain->Width(), 2004);
  EXPECT_GE(others->Height(), 2004);
  EXPECT_GE(units->Width(), 1024);
  // Water, plain, swamp and desert tiles must look different.
  const uint32_t centres[] = {terrain->PixelAt(84, 60), terrain->PixelAt(84, 3 * 167 + 60),
                              terrain->PixelAt(6 * 167 + 84, 60), terrain->PixelAt(6 * 167 + 84, 9 * 167 + 60)};
  // All six pairs among the four tile centres are compared.
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) EXPECT_NE(centres[i], centres[j]) << i << " " << j;

  const int W = 1540, H = 1000;
  OffscreenDevice off(W, H);
  ASSERT_TRUE(off.Ok());
  Device* dev = off.GetDevice();
  // Fonts are created on this device before any label is drawn and are released at the end.
  CreateSkinFonts(dev);
  ASSERT_EQ(dev->BeginScene(), S_OK);
  dev->Clear(0xFF303438);
  Sprite sprite(dev);
  Sheet sh{&sprite};
  sprite.Begin(SPRITE_ALPHABLEND);
  // Each whole sheet is shrunk into a box on the top two rows of the picture.
  sh.Put(terrain, R(0, 0, terrain->Width(), terrain->Height()), 0, 0, 500, 500);
  sh.Put(others, R(0, 0, others->Width(), others->Height()), 510, 0, 500, 500);
  sh.Put(units, R(0, 0, units->Width(), units->Height()), 1020, 0, 512, 500);
  sh.Put(info, R(0, 0, info->Width(), info->Height()), 0, 510, 512, 128);

  // A patch of map: tiles, overlays, a river, a city with its icons.
  const int codes[5][4] = {{1, 2, 5, 0}, {1, 1, 6, 0}, {7, 3, 1, 0}, {4, 1, 2, 0}, {1, 1, 1, 0}};
  const float mx = 520, my = 520, k = 0.8f;
  for (int c = 0; c < 5; ++c)
    for (int r = 0; r < 4; ++r) {
      // Columns are 83 apart and rows 98 apart, and odd columns drop half a row (49), all scaled
      // by k; for example, c 1, r 0 sits at (586.4, 559.2).
      const float x = mx + c * 83 * k, y = my + (r * 98 + (c % 2) * 49) * k;
      // v cycles through six tile variants by (c + r) % 6, so neighbouring tiles differ.
      const int t = codes[c][r], v = (c + r) % 6;
      const bool overlay = t == 2 || t == 3 || t == 5 || t == 6;
      // A code selects column v + 6 * (code / 4) and row 3 * (code % 4) + weather; for example,
      // code 6 with weather 0 at v 2 gives Cell(8, 6).
      auto at = [&](int code, int weather) { return Cell(v + 6 * (code / 4), 3 * (code % 4) + weather); };
      // Overlay codes first draw the code-1 tile underneath, so the overlay has ground beneath it.
      if (overlay) sh.Put(terrain, at(1, 0), x, y, 166 * k, 166 * k);
      // The last column uses weather row 2, and all the others use row 0.
      sh.Put(terrain, at(t, c == 4 ? 2 : 0), x, y, 166 * k, 166 * k);
      // The others-sheet cell (5, 2) is laid over every tile of the patch.
      sh.Put(others, Cell(5, 2), x, y, 166 * k, 166 * k);
    }
  sh.Put(others, Cell(2, 0), mx, my, 166 * k, 166 * k);
  {
    const sCitySpriteSet& city = g_CitySpriteSets[0];
    // This is the position of tile column 1, row 1, from the formula above, so the city sits on
    // that tile.
    const float cx = mx + 83 * k, cy = my + (98 + 49) * k;
    for (int i = 0; i < 6; ++i)
      if (city.valid[i]) sh.Place(others, city.sources[i], city.placements[i], cx, cy, k);
  }
  // Counters of each arm and side, from the near level of each table.
  const uint32_t red = 0xFFC83232, blue = 0xFF3250C8;
  const struct {
    int category;
    RECT picture;
    const wchar_t* name;
    uint32_t colour;
  } row[] = {{0, UnitCell(0, 0), L"1st Inf", red},      {0, UnitCell(128, 100), L"2nd Mech", blue},
             {0, UnitCell(256, 500), L"III Armd", red}, {0, UnitCell(384, 200), L"4th Para", blue},
             {1, UnitCell(512, 0), L"Fighters", red},   {1, UnitCell(768, 200), L"Bombers", blue},
             {2, UnitCell(384, 500), L"Fleet A", red},  {2, UnitCell(512, 500), L"Landing", blue}};
  // Counters go four to a row, 140 apart across and 150 apart down.
  for (int i = 0; i < 8; ++i) {
    const float ox = 960 + (i % 4) * 140.0f, oy = 520 + (i / 4) * 150.0f;
    if (row[i].category == 0)
      Counter(sh, g_LandSpriteSets[0], 9, 3, 9, row[i].picture, UnitCell(640, 500), row[i].colour, ox, oy, row[i].name);
    else if (row[i].category == 1)
      Counter(sh, g_AirSpriteSets[0], 7, 3, 7, row[i].picture, UnitCell(768, 500), row[i].colour, ox, oy, row[i].name);
    else
      Counter(sh, g_NavalSpriteSets[0], 4, 2, 5, row[i].picture, UnitCell(896, 500), row[i].colour, ox, oy,
              row[i].name);
  }
  // The sprite batch is ended before the scene, so all queued sprites are drawn before the picture
  // is saved.
  sprite.End();
  dev->EndScene();
  const std::string path = std::string(CORVANEL_BINARY_DIR) + "/screenshots/skins.png";
  EXPECT_TRUE(off.SavePng(path));
  ReleaseSkinFonts();
  // Fonts and texture slots 12 to 16 are released, so later tests do not start with this skin
  // loaded.
  for (int slot = 12; slot <= 16; ++slot) g_TextureSlots[slot].Release();
}

}  // namespace
