// The map drawn through its cached picture against the map drawn in full,
// pixel for pixel, as the world, the view and the device change; and the
// hexes a frame visits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "mapdraw/demo_game.h"
#include "mapdraw/mapdraw_fixture.h"
#include "platform/device.h"
#include "platform/gfx_offscreen.h"
#include "platform/gfx_sprite.h"
#include "platform/gfx_texture.h"
#include "platform/sys.h"
#include "shell/draw_objects.h"
#include "shell/log_capture.h"
#include "shell/settings.h"
#include "shell/texture_slot.h"
#include "test_util.h"
#include "units/unit_fixture.h"
#include "world/map_draw_cache.h"
#include "world/skins.h"

namespace {

constexpr int kCacheW = 640, kCacheH = 480;

class CachedMap : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(off_.Ok());
    settings_ = g_Settings;
    scale_ = g_MapScale;
    g_Settings.resolutionX = kCacheW;
    g_Settings.resolutionY = kCacheH;
    g_Settings.mapDisplayMode = 0;
    g_Settings.borderMode = 2;
    g_Settings.ownershipMode = 3;
    g_Settings.showGrid = true;
    g_Settings.showWeather = true;
    g_Settings.showUnit = true;
    g_Settings.showUnitName = true;
    g_Settings.showAPLeft = true;
    Device* dev = off_.GetDevice();
    draw::CreateFonts(dev);
    draw::ResetFontsAndCreateSpriteAndLine(dev);
    demo_ = std::make_unique<mapdrawtest::DemoGame>(L"Europe1939", L"data/scenarios/Europe1939/");
    ASSERT_TRUE(demo_->ok());
    LoadMapSkin(L"Normal");
    LoadUnitsSkin(L"Counters");
    CreateSkinFonts(dev);
    g_TextureSlots[11].Load(L"data\\gfx\\Flags\\unknown.png", 1, 1);
    View(1.0f, 40, 20);
  }
  void TearDown() override {
    SetMapDrawCache(true);
    ReleaseMapDrawCache();
    demo_.reset();
    ReleaseSkinFonts();
    draw::ReleaseAll();
    ReleaseAllTextureSlots();
    g_Settings = settings_;
    g_MapScale = scale_;
  }

  cMap& map() { return demo_->map(); }

  void View(float scale, float x, float y) {
    g_MapScale = scale;
    map().viewX = x * kHexColumnStep;
    map().viewY = y * kHexRowStep;
    map().viewColumn = static_cast<int>(x);
    map().viewRow = static_cast<int>(y);
    map().visibleColumns = static_cast<int>(kCacheW / (kHexColumnStep * scale)) + 2;
    map().visibleRows = static_cast<int>(kCacheH / (kHexRowStep * scale)) + 2;
    SelectUnitSpriteSetsAt(scale);
    SelectCitySpriteSetAt(scale);
  }

  // The frame's colours (alpha aside).
  std::vector<uint32_t> Frame(bool cached, int phase = 0) {
    SetMapDrawCache(cached);
    Device* dev = off_.GetDevice();
    dev->Clear(0);
    Sprite* sprite = draw::SharedSprite();
    sprite->Begin(SPRITE_ALPHABLEND | SPRITE_SORT_DEPTH_FRONTTOBACK);
    map().DrawAtPhase(phase);
    sprite->End();
    std::vector<uint32_t> px;
    px.reserve(static_cast<size_t>(kCacheW) * kCacheH);
    for (int y = 0; y < kCacheH; ++y)
      for (int x = 0; x < kCacheW; ++x) px.push_back(off_.Pixel(x, y) & 0xFFFFFFu);
    return px;
  }

  // A land hex near the view goes to another country.
  void Capture() {
    for (int r = 18; r < 23; ++r)
      for (int c = 38; c < 43; ++c) {
        sHex& h = *map().GetHex(c, r);
        if (!h.IsLand() || h.controller == 0) continue;
        const int other = h.controller == 1 ? 2 : 1;
        map().SetHexController(h, other);
        map().SetHexOwner(h, other);
        return;
      }
    FAIL() << "no land hex near the view";
  }

  // The mean difference of the colour channels over the middle of the
  // screen, where a stretched picture covers it.
  static double MiddleDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    double sum = 0;
    long n = 0;
    for (int y = kCacheH / 5; y < kCacheH * 4 / 5; ++y)
      for (int x = kCacheW / 5; x < kCacheW * 4 / 5; ++x, ++n) {
        const uint32_t p = a[static_cast<size_t>(y) * kCacheW + x], q = b[static_cast<size_t>(y) * kCacheW + x];
        for (int shift : {0, 8, 16}) sum += std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF));
      }
    return sum / (3.0 * static_cast<double>(n));
  }

  static long Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    long n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
  }

  testutil::LogCapture log_;
  testutil::ScopedCwd cwd_{std::string(CORVANEL_BINARY_DIR) + "/game"};
  OffscreenDevice off_{kCacheW, kCacheH};
  std::unique_ptr<mapdrawtest::DemoGame> demo_;
  sSettings settings_;
  float scale_ = 1.0f;
};

// A change of the view or the settings paints the whole picture again; a
// change of some hexes paints only their cells; the frames after it use the
// picture as it is and still equal the full frame, in both looks of the
// blinking counters.
TEST_F(CachedMap, EqualsTheFullFrameAfterEachChangeOfTheWorldOrTheView) {
  struct sCase {
    const char* what;
    bool wholePicture;
    std::function<void()> change;
  };
  const std::vector<sCase> cases = {
      {"first frame", true, [] {}},
      {"a captured hex", false, [&] { Capture(); }},
      {"weather of an area", false, [&] {
         for (int c = 36; c < 46; ++c) map().GetHex(c, 21)->weather = WEATHER_SNOW;
       }},
      {"a mark", false, [&] { map().GetHex(40, 21)->SetMark(kMarkSelected, 3); }},
      {"a border mode", true, [] { g_Settings.borderMode = 1; }},
      {"a zoom", true, [&] { View(0.4f, 38, 24); }},
      {"a scroll", false, [&] { map().viewX += 37; }},
      {"weather at the end of an impulse", true, [&] {
         for (int r = 0; r < map().height; ++r)
           for (int c = 0; c < map().width; ++c)
             if (map().GetHex(c, r)->IsLand()) map().GetHex(c, r)->weather = WEATHER_MUD;
       }},
  };
  for (const sCase& k : cases) {
    SCOPED_TRACE(k.what);
    k.change();
    const std::vector<uint32_t> full = Frame(false);
    const uint64_t before = MapDrawCacheRepaints(), partBefore = MapDrawCachePartialRepaints();
    EXPECT_EQ(Differing(Frame(true), full), 0);
    EXPECT_EQ(MapDrawCacheRepaints(), before + (k.wholePicture ? 1 : 0));
    if (!k.wholePicture) {
      EXPECT_EQ(MapDrawCachePartialRepaints(), partBefore + 1) << "only the hexes' cells";
    }
    EXPECT_EQ(Differing(Frame(true), full), 0);
    // The units blink over the unchanged picture.
    const std::vector<uint32_t> fullOdd = Frame(false, 1);
    EXPECT_EQ(Differing(Frame(true, 1), fullOdd), 0);
    EXPECT_EQ(MapDrawCacheRepaints(), before + (k.wholePicture ? 1 : 0)) << "nothing else paints it";
  }
}

// One hex changes in each layer of the picture, zoomed in and out (where a
// hex's sprites overlap its neighbours' and the counters crowd): only the
// cells of what changed are painted again, and the picture still equals the
// full frame pixel for pixel, in both looks of the blinking counters.
TEST_F(CachedMap, AChangeOfOneHexInEachLayerPaintsOnlyItsCells) {
  for (const float scale : {1.0f, 0.4f}) {
    SCOPED_TRACE(scale);
    View(scale, 40, 20);
    sHex* land = nullptr;
    sHex* city = nullptr;
    sHex* occupied = nullptr;
    sHex* empty = nullptr;
    for (int r = 17; r < 24; ++r)
      for (int c = 36; c < 45; ++c) {
        sHex* h = map().GetHex(c, r);
        if (!h->IsLand()) continue;
        if (h->city && !city) city = h;
        if (h->unit && h->unit->visibility != 0 && !occupied) occupied = h;
        if (!h->city && !h->unit && h->controller != 0 && !land) land = h;
        else if (!h->city && !h->unit && !empty) empty = h;
      }
    ASSERT_TRUE(land && city && occupied && empty);
    cJednostka* unit = occupied->unit;
    // `still`: the change is in the still picture, which zoomed in has no
    // counter over it here; zoomed out some of it may lie over a counter and
    // be drawn with the counters instead.
    struct sCase {
      const char* what;
      bool still;
      std::function<void()> change;
    };
    const std::vector<sCase> cases = {
        {"capture", true, [&] {
           const int other = land->controller == 1 ? 2 : 1;
           map().SetHexController(*land, other);
           map().SetHexOwner(*land, other);
         }},
        {"weather of one hex", true, [&] { land->weather = land->weather == WEATHER_MUD ? WEATHER_GOOD : WEATHER_MUD; }},
        {"a fort", true, [&] { land->fort = 3; }},
        {"a city's type", true, [&] { city->city->type = city->city->type == 0 ? 1 : 0; }},
        {"a mark on an empty hex", false, [&] { empty->SetMark(0x40, -1); }},
        {"a strike target's mark over a counter", false, [&] { occupied->SetMark(0x400, -1); }},
        {"the marks taken off", false, [&] { map().ClearMarks(-1, true); }},
        {"a counter leaving its hex", false, [&] {
           occupied->unit = nullptr;
           empty->unit = unit;
           unit->x = empty->x;
           unit->y = empty->y;
         }},
        {"the counter back", false, [&] {
           empty->unit = nullptr;
           occupied->unit = unit;
           unit->x = occupied->x;
           unit->y = occupied->y;
         }},
    };
    Frame(true);
    Frame(true, 1);
    const uint64_t whole = MapDrawCacheRepaints();
    for (const sCase& k : cases) {
      SCOPED_TRACE(k.what);
      k.change();
      const uint64_t part = MapDrawCachePartialRepaints();
      const std::vector<uint32_t> full = Frame(false);
      EXPECT_EQ(Differing(Frame(true), full), 0);
      if (k.still && scale == 1.0f) {
        EXPECT_EQ(MapDrawCachePartialRepaints(), part + 1) << "its cells are painted";
      }
      EXPECT_LE(MapDrawCachePartialRepaints(), part + 1);
      const std::vector<uint32_t> fullOdd = Frame(false, 1);
      EXPECT_EQ(Differing(Frame(true, 1), fullOdd), 0);
    }
    EXPECT_EQ(MapDrawCacheRepaints(), whole) << "no change of a hex paints the whole picture";
  }
}

// Changes that touch only the counters and marks drawn over the picture: the
// picture is not painted again, only mended where they are, zoomed in and
// out (where counters overlap their neighbours).
TEST_F(CachedMap, ChangedCountersAndMarksAreMendedInPlace) {
  for (const float scale : {1.0f, 0.4f}) {
    SCOPED_TRACE(scale);
    View(scale, 40, 20);
    std::vector<cJednostka*> units;
    for (int r = 10; r < 30; ++r)
      for (int c = 25; c < 55; ++c)
        if (cJednostka* u = map().GetHex(c, r)->unit; u && u->visibility != 0) units.push_back(u);
    ASSERT_GE(units.size(), 3u);
    Frame(true);
    const uint64_t before = MapDrawCacheRepaints();
    const std::vector<std::function<void()>> changes = {
        [&] { units[0]->actionPoints += 1; },
        [&] { units[1]->actionPoints = 0; units[2]->actionPoints += 2; },
        [&] { map().GetHex(40, 20)->SetMark(kMarkSelected, 5); Frame(true); map().GetHex(40, 20)->SetMark(kMarkSelected, 2); },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
      SCOPED_TRACE(i);
      changes[i]();
      const uint64_t repaints = MapDrawCacheRepaints();
      const std::vector<uint32_t> full = Frame(false);
      EXPECT_EQ(Differing(Frame(true), full), 0);
      EXPECT_EQ(MapDrawCacheRepaints(), repaints) << "counters alone leave the picture as it is";
    }
    EXPECT_LE(MapDrawCacheRepaints(), before + 1) << "only the new mark paints it";
  }
}

// While the wheel turns, the last picture stands in, stretched to the new
// scale, rather than being painted at every step; it is painted for the
// scale reached once the wheel rests, or when a stretch would go too far.
TEST_F(CachedMap, TheLastPictureStandsInWhileTheWheelTurns) {
  View(0.5f, 40, 20);
  const std::vector<uint32_t> before = Frame(true);
  const uint64_t painted = MapDrawCacheRepaints();
  View(0.46f, 40, 20);
  NoteMapZoomInput();
  const std::vector<uint32_t> standIn = Frame(true);
  const std::vector<uint32_t> full = Frame(false);
  EXPECT_EQ(MapDrawCacheRepaints(), painted) << "a step of the wheel only stretches the picture";
  const double stretched = MiddleDifference(standIn, full), unmoved = MiddleDifference(before, full);
  // Filtering blurs the stretched picture; one put in the wrong place differs
  // as much as the unstretched one.
  EXPECT_LT(stretched, unmoved * 0.6) << "the stretched picture lies where the new one is drawn";

  View(0.3f, 40, 20);
  NoteMapZoomInput();
  const std::vector<uint32_t> far = Frame(true);
  EXPECT_EQ(Differing(far, Frame(false)), 0);
  EXPECT_EQ(MapDrawCacheRepaints(), painted + 1) << "too far a stretch paints the picture";

  View(0.28f, 40, 20);
  NoteMapZoomInput();
  Frame(true);
  EXPECT_EQ(MapDrawCacheRepaints(), painted + 1);
  const std::vector<uint32_t> rest = Frame(false);
  sys::SleepMs(200);
  EXPECT_EQ(Differing(Frame(true), rest), 0);
  EXPECT_EQ(MapDrawCacheRepaints(), painted + 2) << "the wheel at rest paints the picture for its scale";
}

TEST_F(CachedMap, DeviceResetPaintsThePictureAgain) {
  const std::vector<uint32_t> full = Frame(false);
  Frame(true);
  const uint64_t before = MapDrawCacheRepaints();
  Texture::ReuploadAll();
  EXPECT_EQ(Differing(Frame(true), full), 0);
  EXPECT_EQ(MapDrawCacheRepaints(), before + 1);
}

// The game's view walks twice the columns the screen shows; those beyond it
// add nothing.
using MapWalk = mapdrawtest::DrawTest;

TEST_F(MapWalk, HexesOutsideTheViewAddNoSprite) {
  unittest::UnitGame game{2, std::vector<std::string>(40, std::string(60, '.'))};
  cMap& map = *game.game().map;
  g_Settings.resolutionX = 1920;
  g_Settings.resolutionY = 1080;
  g_MapScale = 1.0f;
  map.viewColumn = 30;
  map.viewRow = 20;
  map.viewX = 30.0f * kHexColumnStep;
  map.viewY = 20.0f * kHexRowStep;
  map.visibleColumns = static_cast<int>(1920 / 41.5 + 2) + 2;
  map.visibleRows = static_cast<int>(1080 / 98.0 + 2) + 2;
  Begin();
  map.DrawAtPhase(0);
  const auto all = End();
  ASSERT_FALSE(all.empty());
  for (const DrawRecord& r : all) {
    EXPECT_GT(r.dstX + r.dstW, 0);
    EXPECT_GT(r.dstY + r.dstH, 0);
    EXPECT_LT(r.dstX, 1920);
    EXPECT_LT(r.dstY, 1080);
  }
  // 1920 / 83 columns and 1080 / 98 rows, give or take a partial one at each edge.
  EXPECT_LE(From(all, mapdrawtest::kSlotTerrain).size(), static_cast<size_t>((1920 / 83 + 3) * (1080 / 98 + 3)));
}

}  // namespace
