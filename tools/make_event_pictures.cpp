// make_event_pictures: draws the pictures of the demo's scripted events into
// the game's data/events folder (512 x 512, the square the event dialog cuts).
// Usage: make_event_pictures <game data/events folder>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gfx_texture.h"

namespace {

constexpr int kSize = 512;

uint32_t Mix(uint32_t a, uint32_t b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  auto channel = [&](int shift) {
    const double x = ((a >> shift) & 0xFF) * (1 - t) + ((b >> shift) & 0xFF) * t;
    return static_cast<uint32_t>(std::lround(x)) << shift;
  };
  return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

class Picture {
public:
  Picture() : px_(static_cast<size_t>(kSize) * kSize, 0xFF000000u) {}

  // Top to bottom from one colour to the other between rows `from` and `to`.
  void Gradient(int from, int to, uint32_t top, uint32_t bottom) {
    for (int y = std::max(0, from); y < std::min(kSize, to); ++y) {
      const uint32_t c = Mix(top, bottom, static_cast<double>(y - from) / std::max(1, to - from - 1));
      for (int x = 0; x < kSize; ++x) At(x, y) = c;
    }
  }
  void Rect(int l, int t, int r, int b, uint32_t rgb) {
    for (int y = std::max(0, t); y < std::min(kSize, b); ++y)
      for (int x = std::max(0, l); x < std::min(kSize, r); ++x) At(x, y) = 0xFF000000u | rgb;
  }
  // A soft disc laid over what is there, `alpha` at its middle.
  void Puff(double cx, double cy, double radius, uint32_t rgb, double alpha) {
    for (int y = std::max(0, static_cast<int>(cy - radius)); y < std::min(kSize, static_cast<int>(cy + radius) + 1); ++y)
      for (int x = std::max(0, static_cast<int>(cx - radius)); x < std::min(kSize, static_cast<int>(cx + radius) + 1);
           ++x) {
        const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / radius;
        if (d < 1) At(x, y) = Mix(At(x, y), rgb, alpha * (1 - d * d));
      }
  }
  // The saw-tooth roof of a factory hall: teeth of `tooth` pixels rising to
  // the right from `base` up to `base - rise`.
  void SawRoof(int l, int r, int base, int tooth, int rise, uint32_t rgb) {
    for (int x = std::max(0, l); x < std::min(kSize, r); ++x) {
      const int top = base - rise * ((x - l) % tooth) / tooth;
      for (int y = std::max(0, top); y < base; ++y) At(x, y) = 0xFF000000u | rgb;
    }
  }
  // Lit windows in rows, so the halls read as working at dusk.
  void Windows(int l, int t, int r, int b, uint32_t rgb) {
    for (int y = t; y + 10 <= b; y += 22)
      for (int x = l; x + 12 <= r; x += 24) Rect(x, y, x + 12, y + 10, rgb);
  }
  bool Save(const std::string& path) const { return gfx::WritePng(path, kSize, kSize, px_.data(), kSize * 4); }

private:
  uint32_t& At(int x, int y) { return px_[static_cast<size_t>(y) * kSize + x]; }
  std::vector<uint32_t> px_;
};

// The armaments programme: factory halls working into the evening.
Picture Armaments() {
  Picture p;
  p.Gradient(0, 360, 0x2C3650, 0xD2824A);
  p.Gradient(360, kSize, 0x3A3428, 0x1E1A14);
  constexpr uint32_t kHall = 0x24201C, kLight = 0xF0C864, kSmoke = 0x5A5650;
  // Chimneys behind the halls, their smoke drifting east.
  const int chimneys[][3] = {{110, 150, 22}, {200, 110, 26}, {330, 140, 22}, {410, 175, 18}};
  for (const auto& c : chimneys) {
    p.Rect(c[0], c[1], c[0] + c[2], 380, kHall);
    for (int i = 0; i < 9; ++i) {
      p.Puff(c[0] + c[2] / 2.0 + 14.0 * i, c[1] - 14.0 - 17.0 * i, 18.0 + 5.0 * i, kSmoke, 0.75 - 0.06 * i);
    }
  }
  p.SawRoof(20, 250, 330, 46, 36, kHall);
  p.Rect(20, 330, 250, 430, kHall);
  p.SawRoof(270, 500, 350, 38, 30, kHall);
  p.Rect(270, 350, 500, 440, kHall);
  p.Windows(36, 348, 236, 414, kLight);
  p.Windows(286, 366, 488, 426, kLight);
  // A rail line with a train of flat wagons carrying tanks to the front.
  p.Rect(0, 468, kSize, 472, 0x6E6A64);
  for (int w = 0; w < 5; ++w) {
    const int x = 24 + w * 98;
    p.Rect(x, 452, x + 86, 462, 0x141210);
    p.Rect(x + 14, 434, x + 72, 452, 0x3C4632);
    p.Rect(x + 30, 424, x + 54, 434, 0x3C4632);
    p.Rect(x + 54, 428, x + 80, 431, 0x3C4632);
    for (int k : {10, 76}) p.Puff(x + k, 464, 5, 0x0A0A0A, 1.0);
  }
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_event_pictures <game data/events folder>\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "europe1939_armaments.png").string();
  if (!Armaments().Save(path)) {
    std::fprintf(stderr, "make_event_pictures: cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}
