// The map part of a frame on the large benchmark scenario and on the demo at
// 1920 x 1080, zoomed fully out (the whole map width on the screen) and
// zoomed in (scale 1). Goals: building the frame's draw list (the hexes'
// sprites into the depth-sorted batch, and its sort) under 2 ms; the whole
// frame through the software renderer under 8 ms zoomed in and under 16 ms
// zoomed out, also right after a hex changed; the whole picture painted
// again (a step of the zoom) under 50 ms; the frame right after a scroll
// under 16 ms zoomed out and 8 ms zoomed in, and under half the frame
// painted in full, also while the arrow keys are held. Arguments: zoomed out (1) or in (0); the large scenario (1) or
// the demo (0); for the frames, through the cached picture (1) or in full (0).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "../tests/mapdraw/demo_game.h"
#include "platform/device.h"
#include "platform/gfx_offscreen.h"
#include "platform/gfx_record.h"
#include "platform/gfx_sprite.h"
#include "shell/console_log.h"
#include "shell/draw_objects.h"
#include "shell/settings.h"
#include "shell/texture_slot.h"
#include "world/map.h"
#include "world/map_draw_cache.h"
#include "world/skins.h"
#include "world/unit.h"

namespace {

constexpr int kW = 1920, kH = 1080;

std::filesystem::path ExeFolder() {
  char buf[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::filesystem::current_path();
  buf[n] = 0;
  return std::filesystem::path(buf).parent_path();
}

// The skins from the game folder, the scenario from the benchmark folder.
struct World {
  explicit World(bool large) {
    const std::filesystem::path exe = ExeFolder();
    // The log stays beside the program, out of the game folder.
    std::filesystem::current_path(exe);
    ConsoleLog().Restart();
    std::filesystem::current_path(exe / "game");
    g_Settings.resolutionX = kW;
    g_Settings.resolutionY = kH;
    g_Settings.borderMode = 2;
    g_Settings.showUnitName = true;
    if (large) {
      const std::filesystem::path big = exe / "bench_game" / "data" / "scenarios" / "BigBenchmark";
      demo = std::make_unique<mapdrawtest::DemoGame>(L"BigBenchmark", big.wstring() + L"/");
    } else {
      demo = std::make_unique<mapdrawtest::DemoGame>(L"Europe1939", L"data/scenarios/Europe1939/");
    }
  }
  void Skins(Device* dev) {
    draw::CreateFonts(dev);
    draw::ResetFontsAndCreateSpriteAndLine(dev);
    LoadMapSkin(L"Normal");
    LoadUnitsSkin(L"Counters");
    CreateSkinFonts(dev);
    g_TextureSlots[11].Load(L"data\\gfx\\Flags\\unknown.png", 1, 1);
  }
  ~World() {
    SetMapDrawCache(true);
    ReleaseMapDrawCache();
    ReleaseSkinFonts();
    draw::ReleaseAll();
    ReleaseAllTextureSlots();
  }
  // Zoom 0 fits the map's width; 1 is scale 1. The view is the map's middle.
  void View(bool zoomedOut) {
    cMap& map = demo->map();
    const float scale =
        zoomedOut ? static_cast<float>(kW) / static_cast<float>((map.width + 1) * kHexColumnStep) : 1.0f;
    g_MapScale = scale;
    map.viewColumn = map.width / 2;
    map.viewRow = map.height / 2;
    map.viewX = static_cast<float>(map.viewColumn * kHexColumnStep);
    map.viewY = static_cast<float>(map.viewRow * kHexRowStep);
    // As the game sets them at a change of the zoom (cMap::AnimateView).
    map.visibleColumns = static_cast<int>(1.0f / scale * static_cast<float>(static_cast<int>(kW / 41.5f + 2.0f)) + 2.0f);
    map.visibleRows = static_cast<int>(1.0f / scale * static_cast<float>(static_cast<int>(kH / 98.0f + 2.0f)) + 2.0f);
    SelectUnitSpriteSetsAt(scale);
    SelectCitySpriteSetAt(scale);
  }
  std::unique_ptr<mapdrawtest::DemoGame> demo;
};

constexpr uint32_t kBatch = SPRITE_ALPHABLEND | SPRITE_SORT_DEPTH_FRONTTOBACK;

std::string Label(const benchmark::State& state, bool cacheArgument = true) {
  std::string l = state.range(1) ? "large, " : "demo, ";
  l += state.range(0) ? "zoomed out" : "zoomed in";
  if (cacheArgument) l += state.range(2) ? ", cached" : ", in full";
  return l;
}

// A device with neither renderer nor recorder paints nothing: what is left
// is the map's walk, the batch's list and its sort.
void BM_DrawList(benchmark::State& state) {
  World world(state.range(1) != 0);
  Device dev(nullptr, nullptr, kW, kH);
  world.Skins(&dev);
  if (!world.demo->ok()) {
    state.SkipWithError("no benchmark scenario; build the big_scenario and game_folder targets");
    return;
  }
  world.View(state.range(0) != 0);
  Sprite* sprite = draw::SharedSprite();
  // One recorded frame tells how many sprites and screen pixels a frame has.
  DrawRecorder rec;
  dev.SetRecorder(&rec);
  sprite->Begin(kBatch);
  world.demo->map().DrawAtPhase(0);
  sprite->End();
  dev.SetRecorder(nullptr);
  double pixels = 0;
  for (const DrawRecord& r : rec.OfKind(DrawRecord::kSprite)) pixels += static_cast<double>(r.dstW) * r.dstH;
  state.counters["sprites"] = static_cast<double>(rec.OfKind(DrawRecord::kSprite).size());
  state.counters["Mpixels"] = pixels / 1e6;
  for (auto _ : state) {
    sprite->Begin(kBatch);
    world.demo->map().DrawAtPhase(0);
    sprite->End();
  }
  state.SetLabel(Label(state, false));
}
BENCHMARK(BM_DrawList)->ArgsProduct({{1, 0}, {1, 0}})->Unit(benchmark::kMillisecond);

enum class eChange { kNone, kOneHex, kBlink, kOneCounter, kScroll, kHeldKeys };

// kOneHex: one hex's weather changes before each frame, so the cells of the
// cached picture under it are painted again each time. kScroll: the view
// moves by one screen pixel, to and fro, so the picture moves and the strip
// that came into view is painted. kBlink: the player's counters blink
// (the frame's phase alternates), and each look is kept. kOneCounter: the
// action points of the unit nearest the view's middle change, so the
// picture with the counters is mended there. kHeldKeys: the view moves 17
// screen pixels right and down, as the arrow keys held at 60 frames a
// second move it, each way turning back only before the map's edge, so
// each frame brings new hexes into view.
void WholeFrame(benchmark::State& state, eChange change) {
  World world(state.range(1) != 0);
  OffscreenDevice off(kW, kH);
  if (!off.Ok()) {
    state.SkipWithError("no software renderer");
    return;
  }
  world.Skins(off.GetDevice());
  if (!world.demo->ok()) {
    state.SkipWithError("no benchmark scenario; build the big_scenario and game_folder targets");
    return;
  }
  world.View(state.range(0) != 0);
  SetMapDrawCache(state.range(2) != 0);
  Device* dev = off.GetDevice();
  Sprite* sprite = draw::SharedSprite();
  cMap& map = world.demo->map();
  sHex* hex = map.GetHex(map.viewColumn, map.viewRow);
  int phase = 0;
  bool scrolled = false;
  // Zoomed out, a map pixel is a fraction of a screen pixel.
  const float screenPixel = std::ceil(1.0f / g_MapScale);
  cJednostka* unit = nullptr;
  for (int d = 0; d < 20 && !unit; ++d)
    for (int r = map.viewRow - d; r <= map.viewRow + d && !unit; ++r)
      for (int c = map.viewColumn - d; c <= map.viewColumn + d && !unit; ++c)
        if (sHex* h = map.GetHex(c, r); h && h->unit && h->unit->visibility != 0) unit = h->unit;
  if (change == eChange::kOneCounter && !unit) {
    state.SkipWithError("no unit near the view");
    return;
  }
  // 1000 screen pixels a second at 60 frames a second (the game's scroll speed).
  const float keyStep = 17.0f / g_MapScale;
  float wayX = 1.0f, wayY = 1.0f;
  auto frame = [&] {
    dev->BeginScene();
    dev->Clear(0xFF000000u);
    sprite->Begin(kBatch);
    map.DrawAtPhase(phase);
    sprite->End();
    dev->EndScene();
  };
  frame();  // the picture is painted before the timing
  const uint64_t repaints = MapDrawCacheRepaints(), partial = MapDrawCachePartialRepaints();
  for (auto _ : state) {
    if (change == eChange::kOneHex) hex->weather = hex->weather == 0 ? 1 : 0;
    if (change == eChange::kBlink) phase ^= 1;
    if (change == eChange::kOneCounter) unit->actionPoints = unit->actionPoints == 0 ? 1 : 0;
    if (change == eChange::kScroll) map.viewX += (scrolled = !scrolled) ? screenPixel : -screenPixel;
    if (change == eChange::kHeldKeys) {
      auto step = [&](float at, int32_t lo, int32_t hi, float& way) {
        if (at + way * keyStep > static_cast<float>(hi) || at + way * keyStep < static_cast<float>(lo)) way = -way;
        return at + way * keyStep;
      };
      const float x = step(map.viewX, map.scrollMinX, map.scrollMaxX, wayX);
      const float y = step(map.viewY, map.scrollMinY, map.scrollMaxY, wayY);
      map.JumpTo(x, y);
    }
    frame();
  }
  state.counters["repaints"] = static_cast<double>(MapDrawCacheRepaints() - repaints);
  state.counters["cells"] = static_cast<double>(MapDrawCachePartialRepaints() - partial);
  state.SetLabel(Label(state));
}

void BM_WholeFrameSoftware(benchmark::State& state) { WholeFrame(state, eChange::kNone); }
BENCHMARK(BM_WholeFrameSoftware)->ArgsProduct({{1, 0}, {1, 0}, {1, 0}})->Unit(benchmark::kMillisecond);

void BM_FrameAfterOneHexChange(benchmark::State& state) { WholeFrame(state, eChange::kOneHex); }
BENCHMARK(BM_FrameAfterOneHexChange)->ArgsProduct({{1, 0}, {1, 0}, {1}})->Unit(benchmark::kMillisecond);

void BM_FrameAfterScroll(benchmark::State& state) { WholeFrame(state, eChange::kScroll); }
BENCHMARK(BM_FrameAfterScroll)->ArgsProduct({{1, 0}, {1, 0}, {1}})->Unit(benchmark::kMillisecond);

void BM_FrameWhileKeysScroll(benchmark::State& state) { WholeFrame(state, eChange::kHeldKeys); }
BENCHMARK(BM_FrameWhileKeysScroll)->ArgsProduct({{1, 0}, {1, 0}, {1}})->Unit(benchmark::kMillisecond);

void BM_FrameWithCountersBlinking(benchmark::State& state) { WholeFrame(state, eChange::kBlink); }
BENCHMARK(BM_FrameWithCountersBlinking)->ArgsProduct({{1, 0}, {1, 0}, {1}})->Unit(benchmark::kMillisecond);

void BM_FrameAfterOneCounterChange(benchmark::State& state) { WholeFrame(state, eChange::kOneCounter); }
BENCHMARK(BM_FrameAfterOneCounterChange)->ArgsProduct({{1, 0}, {1, 0}, {1}})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
