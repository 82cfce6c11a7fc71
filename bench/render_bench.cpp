// The budget the map drawing lives in: one frame of 20,000 depth-sorted
// sprites and 2,000 short texts, through the software renderer and through
// the recording backend, reported as sprites per millisecond; and a menu
// screen of stretched art through the software renderer.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/device.h"
#include "platform/gfx_font.h"
#include "platform/gfx_offscreen.h"
#include "platform/gfx_record.h"
#include "platform/gfx_sprite.h"
#include "platform/gfx_texture.h"

namespace {

constexpr int kSprites = 20000;
constexpr int kTexts = 2000;
const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

void Frame(Device* dev, Sprite& s, Texture* sheet, Font* font) {
  dev->BeginScene();
  dev->Clear(0xFF000000);
  s.Begin(SPRITE_ALPHABLEND | SPRITE_SORT_DEPTH_FRONTTOBACK);
  for (int i = 0; i < kSprites; ++i) {
    // Hex-sized pieces of a sheet at a handful of layer depths, as the map draws.
    RECT src{(i % 8) * 32, ((i / 8) % 4) * 32, (i % 8) * 32 + 32, ((i / 8) % 4) * 32 + 32};
    Vec3 p{static_cast<float>((i * 37) % 1024), static_cast<float>((i * 53) % 768), 0.6f + (i % 5) * 0.08f};
    s.Draw(sheet, &src, nullptr, &p, 0xFFFFFFFF);
  }
  for (int i = 0; i < kTexts; ++i) {
    RECT r{(i * 41) % 1000, (i * 29) % 760, (i * 41) % 1000 + 24, (i * 29) % 760 + 10};
    font->DrawText(&s, L"12", 2, &r, DT_CENTER | DT_VCENTER | DT_NOCLIP, 0xFFFFFFFF);
  }
  s.End();
  dev->EndScene();
}

void Report(benchmark::State& state) {
  state.counters["sprites_per_ms"] =
      benchmark::Counter(static_cast<double>(kSprites) / 1000.0, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_FrameSoftwareRenderer(benchmark::State& state) {
  OffscreenDevice off(1024, 768);
  auto sheet = Texture::CreateBlank(256, 128);
  auto font = Font::CreateFromFile(off.GetDevice(), kFont, 10, 400, 4);
  if (!off.Ok() || !font) {
    state.SkipWithError("no software renderer or font");
    return;
  }
  Sprite s(off.GetDevice());
  for (auto _ : state) Frame(off.GetDevice(), s, sheet.get(), font.get());
  Report(state);
}
BENCHMARK(BM_FrameSoftwareRenderer)->Unit(benchmark::kMillisecond);

// A menu screen through the software renderer: the wallpaper and three tinted
// dialogs, each drawn stretched from smaller art every frame.
void BM_StretchedDialogsSoftwareRenderer(benchmark::State& state) {
  OffscreenDevice off(1024, 768);
  auto wallpaper = Texture::CreateBlank(800, 600);
  auto panel = Texture::CreateBlank(200, 150);
  if (!off.Ok() || !wallpaper || !panel) {
    state.SkipWithError("no software renderer");
    return;
  }
  for (Texture* t : {wallpaper.get(), panel.get()}) {
    uint32_t* px = nullptr;
    int pitch = 0;
    if (!t->Lock(&px, &pitch)) {
      state.SkipWithError("a texture cannot be filled");
      return;
    }
    // Translucent noise: every pixel is drawn and blended.
    for (int i = 0; i < t->Width() * t->Height(); ++i)
      px[i] = 0xC0000000u | (static_cast<uint32_t>(i) * 2654435761u >> 8);
    t->Unlock();
  }
  Device* dev = off.GetDevice();
  Sprite s(dev);
  for (auto _ : state) {
    dev->BeginScene();
    s.Begin(SPRITE_ALPHABLEND);
    s.SetTransform(Matrix::Scaling(1024.0f / 800.0f, 768.0f / 600.0f));
    s.Draw(wallpaper.get(), nullptr, nullptr, nullptr, 0xFFFFFFFF);
    for (int i = 0; i < 3; ++i) {
      const float step = static_cast<float>(i);
      const Matrix at = Matrix::Translation(40.0f + step * 150.0f, 60.0f + step * 80.0f);
      s.SetTransform(Matrix::Multiply(Matrix::Scaling(3.0f, 3.0f), at));
      s.Draw(panel.get(), nullptr, nullptr, nullptr, 0xE0C0D0FF);
    }
    s.SetTransform(Matrix::Identity());
    s.End();
    dev->EndScene();
  }
}
BENCHMARK(BM_StretchedDialogsSoftwareRenderer)->Unit(benchmark::kMillisecond);

void BM_FrameRecordingBackend(benchmark::State& state) {
  Device dev(nullptr, nullptr, 1024, 768);
  DrawRecorder rec;
  dev.SetRecorder(&rec);
  auto sheet = Texture::CreateBlank(256, 128);
  auto font = Font::CreateFromFile(&dev, kFont, 10, 400, 4);
  if (!font) {
    state.SkipWithError("no font");
    return;
  }
  Sprite s(&dev);
  for (auto _ : state) {
    rec.Clear();
    Frame(&dev, s, sheet.get(), font.get());
  }
  Report(state);
}
BENCHMARK(BM_FrameRecordingBackend)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
