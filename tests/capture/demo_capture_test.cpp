// The demo scenario loaded by the game's loader: a port taken with a fleet in
// it, a peace that gives the land back, and Poland's surrender to Germany,
// drawn into <build>/screenshots/capture_annexed.png with the minimap.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "files/game_lifetime.h"
#include "files/game_loader.h"
#include "platform/device.h"
#include "platform/gfx_offscreen.h"
#include "platform/gfx_sprite.h"
#include "platform/gfx_texture.h"
#include "shell/draw_objects.h"
#include "shell/log_capture.h"
#include "shell/settings.h"
#include "shell/skin_tables.h"
#include "shell/texture_slot.h"
#include "test_util.h"
#include "units/fleet.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "world/map_draw.h"
#include "world/skins.h"

namespace {

constexpr int kGermany = 1, kPoland = 5;
// The frame and the resolution both use this size; with kW 1024 the minimap box below starts at x
// 788 and, being 228 wide, ends at 1016, which leaves 8 pixels to the right edge, the same as its
// 8-pixel top margin.
constexpr int kW = 1024, kH = 768;

// Lines logged since `from` that carry a WARNING.
std::vector<std::wstring> WarningsSince(const testutil::LogCapture& log, size_t from) {
  std::vector<std::wstring> found;
  const std::vector<std::wstring> lines = log.Lines();
  // Starting at `from` leaves out whatever was logged earlier. Callers take log_.Lines().size()
  // just before the step under test, so only that step's warnings count, and a failed comparison
  // with an empty vector prints them.
  for (size_t i = from; i < lines.size(); ++i)
    if (lines[i].find(L"WARNING") != std::wstring::npos) found.push_back(lines[i]);
  return found;
}

// The log goes to a scratch folder; the scenario and the skins are read from
// the built game folder, which the loading does not write to.
class DemoCapture : public ::testing::Test {
protected:
  // The file check comes first so that a missing game build fails with a hint instead of inside
  // the loader. Each test then gets the scenario freshly loaded into g_Game, and TearDown deletes
  // it again.
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists("data/scenarios/Europe1939/map.hxm")) << "build the game_folder target";
    LoadGame(MakeLoadRequest(eGameFolder::Scenario, L"Europe1939"));
    game_ = g_Game;
    ASSERT_NE(game_, nullptr);
    ASSERT_NE(game_->map, nullptr);
  }
  void TearDown() override { DeleteTheGame(); }

  // Returns the first fleet whose name matches, or nullptr, which callers assert against before
  // using the result.
  cFleet* FleetNamed(const std::wstring& name) {
    for (const auto& f : game_->fleets)
      if (f->name == name) return f.get();
    return nullptr;
  }

  testutil::LogCapture log_;
  // Members are constructed before SetUp runs, so the relative data paths in SetUp and in the
  // tests are read inside the built game folder.
  testutil::ScopedCwd cwd_{std::string(CORVANEL_BINARY_DIR) + "/game"};
  cGame* game_ = nullptr;
};

TEST_F(DemoCapture, TakingGdyniaSendsThePolishNavyToSeaAndPeaceGivesTheLandBack) {
  cMap& map = *game_->map;
  cFleet* navy = FleetNamed(L"Polish Navy");
  ASSERT_NE(navy, nullptr);
  // The starting state is checked first, so a changed scenario fails here rather than showing up
  // as a wrong move after the capture.
  ASSERT_EQ(navy->seaNode, 68);
  ASSERT_EQ(map.GetHex(45, 18)->controller, kPoland);
  // Capture changes the controller only. The owner stays Poland, and the fleet in the port goes to
  // sea node 10, logged once under that zone's name.
  map.CaptureHex(kGermany, 45, 18);
  EXPECT_EQ(map.GetHex(45, 18)->controller, kGermany);
  EXPECT_EQ(map.GetHex(45, 18)->owner, kPoland);
  EXPECT_EQ(navy->seaNode, 10);
  EXPECT_EQ(log_.Count(L"Polish Navy left port which became enemy controlled and moved to Western Baltic"), 1);

  // The log size is taken now so that only warnings from making peace are checked.
  const size_t before = log_.Lines().size();
  game_->GetCountry(kGermany)->MakePeace(true);
  EXPECT_EQ(WarningsSince(log_, before), std::vector<std::wstring>{});
  EXPECT_EQ(map.GetHex(45, 18)->controller, kPoland);
  // This is checked both ways over every hex: nothing Germany still holds belongs to another
  // country, and nothing Germany owns is held by another.
  for (const sHex& h : map.hexes) {
    EXPECT_TRUE(h.controller != kGermany || h.owner == kGermany) << h.x << "," << h.y;
    EXPECT_TRUE(h.owner != kGermany || h.controller == kGermany) << h.x << "," << h.y;
  }
  EXPECT_FALSE(game_->GetCountry(kGermany)->IsAtWar());
}

TEST_F(DemoCapture, PolandSurrendersToGermanyAndItsLandTurnsGerman) {
  cMap& map = *game_->map;
  // The settings and the map scale are globals shared by the whole test run, so they are copied
  // here and put back at the end.
  const sSettings settings = g_Settings;
  const float scale = g_MapScale;
  g_Settings.resolutionX = kW;
  g_Settings.resolutionY = kH;
  g_Settings.mapDisplayMode = 0;
  g_Settings.ownershipMode = 1;
  g_Settings.borderMode = 1;
  g_Settings.borderColor = 0xFFE03020u;
  g_Settings.showGrid = true;
  g_Settings.showUnit = true;
  g_Settings.showCityName = true;
  g_Settings.minimapOwnershipMode = 1;

  // Everything renders into this kW by kH offscreen surface, whose pixels SavePng writes out; Ok()
  // is checked before any font, skin or texture is created on it.
  OffscreenDevice off(kW, kH);
  ASSERT_TRUE(off.Ok());
  Device* dev = off.GetDevice();
  draw::CreateFonts(dev);
  draw::ResetFontsAndCreateSpriteAndLine(dev);
  LoadMapSkin(L"Normal");
  LoadUnitsSkin(L"Counters");
  CreateSkinFonts(dev);
  cTextureSlot& picture = g_TextureSlots[3];
  picture.Load(L"data\\scenarios\\Europe1939\\minimap.png", 1, 1);
  ASSERT_NE(picture.texture(), nullptr);
  const int pw = picture.texture()->Width(), ph = picture.texture()->Height();
  // The blank slot 4 gets the picture's size, and FitMinimap fits that size into the 228 by 170
  // box at (788, 8).
  g_TextureSlots[4].CreateBlank(pw, ph);
  map.FitMinimap(pw, ph, kW - 236, 8, 228, 170);
  // As the game's start paints it.
  map.PaintMinimapOwnership();
  // Taking the change clears the flag that the painting left, so the first frame starts with no
  // ownership change pending.
  map.TakeOwnershipChange();

  // Poland's land, and the middle of it for the view.
  std::vector<const sHex*> polish;
  long sx = 0, sy = 0;
  // Only hexes Poland both owns and controls are collected. The sums give the mean position used
  // to centre the view; for example, three hexes at x 40, 42 and 45 give cx 127 / 3 = 42 by
  // integer division.
  for (const sHex& h : map.hexes) {
    if (h.IsLand() && h.owner == kPoland && h.controller == kPoland) {
      polish.push_back(&h);
      sx += h.x;
      sy += h.y;
    }
  }
  ASSERT_GT(polish.size(), 20u);
  const int cx = static_cast<int>(sx / static_cast<long>(polish.size()));
  const int cy = static_cast<int>(sy / static_cast<long>(polish.size()));
  Texture* layer = MinimapOwnershipLayer();
  ASSERT_NE(layer, nullptr);
  // Maps a hex to its minimap pixel: the hex centre (x + 0.5) is scaled by minimap size over map
  // size, so on a 100-hex-wide map drawn 200 pixels wide, hex 10 reads pixel 21.
  auto minimapPixel = [&](int x, int y) {
    const float fx = static_cast<float>(map.minimapWidth) / static_cast<float>(map.width);
    const float fy = static_cast<float>(map.minimapHeight) / static_cast<float>(map.height);
    const int px = static_cast<int>((static_cast<float>(x) + 0.5f) * fx);
    const int py = static_cast<int>((static_cast<float>(y) + 0.5f) * fy);
    return layer->PixelAt(px, py);
  };
  // The expected layer colours keep the country's first colour in the low 24 bits and set the top
  // byte to 0x80.
  const uint32_t polishColour = 0x80000000u | (game_->GetCountry(kPoland)->colors[0] & 0xFFFFFFu);
  const uint32_t germanColour = 0x80000000u | (game_->GetCountry(kGermany)->colors[0] & 0xFFFFFFu);

  // A frame of the map around Poland with the minimap in the corner, as the
  // game's frame draws it.
  g_MapScale = 0.5f;
  map.viewX = static_cast<float>(cx * kHexColumnStep);
  map.viewY = static_cast<float>(cy * kHexRowStep);
  map.viewColumn = cx;
  map.viewRow = cy;
  // These are the columns and rows that fit the frame at half scale, plus two.
  map.visibleColumns = static_cast<int>(kW / (kHexColumnStep * g_MapScale)) + 2;
  map.visibleRows = static_cast<int>(kH / (kHexRowStep * g_MapScale)) + 2;
  // The sprite sets are picked for the scale just set, so these calls must come after g_MapScale
  // changes.
  SelectUnitSpriteSetsAt(g_MapScale);
  SelectCitySpriteSetAt(g_MapScale);
  // Each frame clears to opaque black, renders the game, draws the minimap picture and then the
  // ownership layer over it into the minimap box, and writes the PNG. An ASSERT inside the lambda
  // leaves only the lambda.
  auto frame = [&](const std::string& name) {
    dev->Clear(0xFF000000u);
    game_->Render(dev, 0.0f);
    Sprite* sprite = draw::SharedSprite();
    ASSERT_NE(sprite, nullptr);
    sprite->Begin(SPRITE_ALPHABLEND);
    const float l = static_cast<float>(map.minimapRect[0]), t = static_cast<float>(map.minimapRect[1]);
    const float w = static_cast<float>(map.minimapRect[2]), h = static_cast<float>(map.minimapRect[3]);
    const RECT src{0, 0, map.minimapWidth, map.minimapHeight};
    DrawSpriteScaled(sprite, picture.texture(), &src, l, t, w, h, 0xFFFFFFFFu, 0, false);
    DrawSpriteScaled(sprite, layer, &src, l, t, w, h, 0xFFFFFFFFu, 0, false);
    sprite->End();
    ASSERT_TRUE(off.SavePng(std::string(CORVANEL_BINARY_DIR) + "/screenshots/" + name + ".png"));
  };
  frame("capture_before_surrender");
  // This is checked before the surrender, so the German colour seen later shows a repaint rather
  // than a colour that was already there.
  ASSERT_EQ(minimapPixel(cx, cy), polishColour);

  sReportText report;
  const size_t before = log_.Lines().size();
  ASSERT_TRUE(game_->GetCountry(kPoland)->SurrenderTo(report));
  EXPECT_EQ(WarningsSince(log_, before), std::vector<std::wstring>{});
  EXPECT_NE(report.headline.find(L"Germany"), std::wstring::npos) << report.headline;
  for (const sHex* h : polish) {
    EXPECT_EQ(h->controller, kGermany) << h->x << "," << h->y;
    EXPECT_EQ(h->owner, kGermany) << h->x << "," << h->y;
  }
  // Every hex is checked, not just the collected ones, so no hex outside the collected set is left
  // under Polish control either.
  for (const sHex& h : map.hexes) EXPECT_NE(h.controller, kPoland) << h.x << "," << h.y;

  // The next frame shows it, on the map and on the minimap.
  frame("capture_annexed");
  // The frame drawn after the surrender must have repainted the layer, so every collected hex now
  // reads Germany's colour.
  for (const sHex* h : polish) EXPECT_EQ(minimapPixel(h->x, h->y), germanColour) << h->x << "," << h->y;

  // These resources are released while the offscreen device, declared earlier, is still alive; it
  // goes out of scope only at the end of the test.
  ReleaseSkinFonts();
  draw::ReleaseAll();
  ReleaseAllTextureSlots();
  g_Settings = settings;
  g_MapScale = scale;
}

}  // namespace
