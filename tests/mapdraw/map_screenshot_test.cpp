// The demo scenario rendered by the software renderer at two zoom levels,
// with the minimap in the corner, compared with reviewed reference pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "gfx_test_util.h"
#include "mapdraw/demo_game.h"
#include "platform/device.h"
#include "platform/gfx_offscreen.h"
#include "platform/gfx_sprite.h"
#include "platform/gfx_texture.h"
#include "shell/draw_objects.h"
#include "shell/log_capture.h"
#include "shell/settings.h"
#include "shell/texture_slot.h"
#include "test_util.h"
#include "world/skins.h"

namespace {

constexpr int kW = 1024, kH = 768;
constexpr int kChannelTolerance = 24;
constexpr double kAllowedShare = 0.002;  // of the pixels, beyond the tolerance

std::string Reference(const std::string& name) {
  return std::string(CORVANEL_SOURCE_DIR) + "/tests/fixtures/mapdraw/" + name + ".png";
}
std::string Shot(const std::string& name) {
  return std::string(CORVANEL_BINARY_DIR) + "/screenshots/" + name + ".png";
}

// Pixels whose channels differ from the reference by more than the tolerance.
long DifferingPixels(const OffscreenDevice& off, const Texture& ref) {
  long n = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const uint32_t a = off.Pixel(x, y), b = ref.PixelAt(x, y);
      if (std::abs(testutil::Red(a) - testutil::Red(b)) > kChannelTolerance ||
          std::abs(testutil::Green(a) - testutil::Green(b)) > kChannelTolerance ||
          std::abs(testutil::Blue(a) - testutil::Blue(b)) > kChannelTolerance)
        ++n;
    }
  return n;
}

class DemoMapPicture : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(off_.Ok());
    settings_ = g_Settings;
    scale_ = g_MapScale;
    g_Settings.resolutionX = kW;
    g_Settings.resolutionY = kH;
    g_Settings.mapDisplayMode = 0;
    g_Settings.borderMode = 2;
    g_Settings.borderColor = 0xFFE03020u;
    g_Settings.ownershipMode = 0;
    g_Settings.showGrid = true;
    g_Settings.showWeather = true;
    g_Settings.showUnit = true;
    g_Settings.showUnitName = false;
    g_Settings.showCityName = true;
    g_Settings.showSeaZoneName = true;
    g_Settings.showSeaZonesBorders = true;
    g_Settings.minimapOwnershipMode = 2;
    g_Settings.dynamicAppearance = true;
    Device* dev = off_.GetDevice();
    draw::CreateFonts(dev);
    draw::ResetFontsAndCreateSpriteAndLine(dev);
    LoadMapSkin(L"Normal");
    LoadUnitsSkin(L"Counters");
    CreateSkinFonts(dev);
    g_TextureSlots[11].Load(L"data\\gfx\\Flags\\unknown.png", 1, 1);
  }
  void TearDown() override {
    ReleaseSkinFonts();
    draw::ReleaseAll();
    ReleaseAllTextureSlots();
    g_Settings = settings_;
    g_MapScale = scale_;
  }

  void Minimap(cMap& map) {
    cTextureSlot& picture = g_TextureSlots[3];
    picture.Load(L"data\\scenarios\\Europe1939\\minimap.png", 1, 1);
    ASSERT_NE(picture.texture(), nullptr);
    const int pw = picture.texture()->Width(), ph = picture.texture()->Height();
    g_TextureSlots[4].CreateBlank(pw, ph);
    map.FitMinimap(pw, ph, kW - 236, 8, 228, 170);
    map.PaintMinimapOwnership();
    map.RecomputeMinimapOutline();
    Sprite* sprite = draw::SharedSprite();
    sprite->Begin(SPRITE_ALPHABLEND);
    const float l = static_cast<float>(map.minimapRect[0]), t = static_cast<float>(map.minimapRect[1]);
    const float w = static_cast<float>(map.minimapRect[2]), h = static_cast<float>(map.minimapRect[3]);
    const RECT src{0, 0, map.minimapWidth, map.minimapHeight};
    DrawSpriteScaled(sprite, picture.texture(), &src, l, t, w, h, 0xFFFFFFFFu, 0, false);
    DrawSpriteScaled(sprite, g_TextureSlots[4].texture(), &src, l, t, w, h, 0xFFFFFFFFu, 0, false);
    sprite->End();
    map.DrawMinimapViewRect();
  }

  void Shoot(cMap& map, float scale, int column, int row, const std::string& name) {
    g_MapScale = scale;
    map.viewX = static_cast<float>(column * kHexColumnStep);
    map.viewY = static_cast<float>(row * kHexRowStep);
    map.viewColumn = column;
    map.viewRow = row;
    map.visibleColumns = static_cast<int>(kW / (kHexColumnStep * scale)) + 2;
    map.visibleRows = static_cast<int>(kH / (kHexRowStep * scale)) + 2;
    SelectUnitSpriteSetsAt(scale);
    SelectCitySpriteSetAt(scale);
    Device* dev = off_.GetDevice();
    dev->Clear(0xFF000000u);
    Sprite* sprite = draw::SharedSprite();
    sprite->Begin(SPRITE_ALPHABLEND | SPRITE_SORT_DEPTH_FRONTTOBACK);
    map.DrawAtPhase(0);
    sprite->End();
    dev->ClearDepth();
    Minimap(map);
    ASSERT_TRUE(off_.SavePng(Shot(name)));
    if (!std::filesystem::exists(Reference(name)))
      FAIL() << "no reference picture: review " << Shot(name) << " and store it as " << Reference(name);
    auto ref = Texture::FromPngFile(Reference(name));
    ASSERT_NE(ref, nullptr);
    ASSERT_EQ(ref->Width(), kW);
    ASSERT_EQ(ref->Height(), kH);
    EXPECT_LE(DifferingPixels(off_, *ref), static_cast<long>(kW * kH * kAllowedShare))
        << Shot(name) << " differs from " << Reference(name);
  }

  // The log goes to a scratch folder, so the game folder, which other tests
  // copy, stays as the build made it; the skins, the flags and the scenario
  // are read from the game folder.
  testutil::LogCapture log_;
  testutil::ScopedCwd cwd_{std::string(CORVANEL_BINARY_DIR) + "/game"};
  OffscreenDevice off_{kW, kH};
  sSettings settings_;
  float scale_ = 1.0f;
};

TEST_F(DemoMapPicture, ZoomedInAndZoomedOutMatchTheReviewedPictures) {
  mapdrawtest::DemoGame demo(L"Europe1939", L"data/scenarios/Europe1939/");
  ASSERT_TRUE(demo.ok());
  // As a game's setting up does: the map skin, now with a game, brings the
  // scenario's decorations.
  LoadMapSkin(L"Normal");
  CreateSkinFonts(off_.GetDevice());
  ASSERT_NE(demo.map().GetDecoration(40, 21), nullptr);
  ASSERT_EQ(demo.map().GetDecoration(40, 21)->layer, 18);
  // Zoomed in on the Baltic coast of Germany and Poland; zoomed out over
  // central Europe, the North Sea and the Baltic.
  Shoot(demo.map(), 1.0f, 40, 20, "map_zoomed_in");
  Shoot(demo.map(), 0.4f, 38, 24, "map_zoomed_out");
}

}  // namespace
