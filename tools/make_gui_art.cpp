// make_gui_art: draws data/gfx/GUI.png, the one texture of every control
// piece: each cell a flat colour of its own with a darker edge and a few
// dots that count its place in its group, so a screenshot tells which cell
// every piece was cut from.
// Usage: make_gui_art <game data folder>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gfx_texture.h"

namespace {

constexpr int kSize = 2048;

struct Cell {
  int l, t, r, b;
  int place;  // dots drawn in the corner: its place in its group, from 1
};

class Atlas {
public:
  Atlas() : px_(static_cast<size_t>(kSize) * kSize, 0u) {}

  void Fill(int l, int t, int r, int b, uint32_t c) {
    for (int y = std::max(0, t); y < std::min(kSize, b); ++y)
      for (int x = std::max(0, l); x < std::min(kSize, r); ++x) px_[static_cast<size_t>(y) * kSize + x] = c;
  }
  void Draw(const Cell& c, uint32_t colour) {
    Fill(c.l, c.t, c.r, c.b, Darker(colour));
    Fill(c.l + 1, c.t + 1, c.r - 1, c.b - 1, colour);
    const int w = c.r - c.l, h = c.b - c.t;
    if (w < 9 || h < 9) return;
    // Dots of 2 x 2 pixels, up to five a row, inside the edge.
    const int perRow = std::max(1, std::min(5, (w - 3) / 3));
    for (int k = 0; k < std::min(c.place, 15); ++k) {
      const int x = c.l + 2 + 3 * (k % perRow), y = c.t + 2 + 3 * (k / perRow);
      if (y + 2 < c.b - 1) Fill(x, y, x + 2, y + 2, 0xFF000000u);
    }
  }
  bool Save(const std::string& path) const {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    return gfx::WritePng(path, kSize, kSize, px_.data(), kSize * 4);
  }

private:
  static uint32_t Darker(uint32_t c) {
    const uint32_t r = ((c >> 16) & 255) * 3 / 5, g = ((c >> 8) & 255) * 3 / 5, b = (c & 255) * 3 / 5;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
  }
  std::vector<uint32_t> px_;
};

// Neighbouring cells get hues far apart: the golden angle between them.
uint32_t Colour(int n) {
  const double h = std::fmod(n * 137.508, 360.0) / 60.0;
  const double s = n % 2 ? 0.85 : 0.6, v = n % 3 == 0 ? 0.95 : (n % 3 == 1 ? 0.8 : 0.68);
  const double c = v * s, x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1)), m = v - c;
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(h)) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
  }
  auto byte = [&](double v2) { return static_cast<uint32_t>(std::lround((v2 + m) * 255)); };
  return 0xFF000000u | (byte(r) << 16) | (byte(g) << 8) | byte(b);
}

class Cells {
public:
  void Add(int l, int t, int r, int b, int place) { cells_.push_back({l, t, r, b, place}); }
  // A 3 x 3 grid of square cells, numbered in reading order.
  void Grid(int x, int y, int size) {
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col)
        Add(x + col * size, y + row * size, x + (col + 1) * size, y + (row + 1) * size, row * 3 + col + 1);
  }
  // An icon column: the given picture and the two below it.
  void Icon(int x, int y, int w, int h) {
    for (int k = 0; k < 3; ++k) Add(x, y + k * h, x + w, y + (k + 1) * h, k + 1);
  }
  const std::vector<Cell>& All() const { return cells_; }

private:
  std::vector<Cell> cells_;
};

Cells Layout() {
  Cells c;
  // Button slices: normal, then pressed.
  for (int i = 0; i < 3; ++i) c.Add(135 + 5 * i, 1926, 140 + 5 * i, 1956, i + 1);
  for (int i = 0; i < 3; ++i) c.Add(151 + 5 * i, 1926, 156 + 5 * i, 1956, i + 4);
  // Check box and radio button: unchecked, checked.
  c.Add(290, 1921, 315, 1946, 1);
  c.Add(316, 1921, 341, 1946, 2);
  c.Add(290, 1947, 315, 1972, 1);
  c.Add(316, 1947, 341, 1972, 2);
  // Combo box: left cap, middle, right cap, hover bar, drop-down.
  c.Add(199, 1926, 229, 1956, 1);
  c.Add(229, 1926, 259, 1956, 2);
  c.Add(259, 1926, 289, 1956, 3);
  c.Add(212, 2033, 287, 2045, 4);
  c.Grid(212, 1957, 25);
  // Slider: track slices, thumb, pressed thumb.
  for (int i = 0; i < 3; ++i) c.Add(136 + 10 * i, 1900, 146 + 10 * i, 1925, i + 1);
  c.Add(167, 1900, 177, 1925, 4);
  c.Add(178, 1900, 188, 1925, 5);
  // Progress bar: empty and filled slices.
  for (int i = 0; i < 3; ++i) c.Add(350 + 5 * i, 1885, 355 + 5 * i, 1910, i + 1);
  for (int i = 0; i < 3; ++i) c.Add(350 + 5 * i, 1910, 355 + 5 * i, 1935, i + 4);
  // Scroll bar: up, track, down, thumb.
  c.Add(290, 1973, 315, 1998, 1);
  c.Add(290, 1998, 315, 2023, 2);
  c.Add(290, 2023, 315, 2048, 3);
  c.Add(316, 1973, 341, 2048, 4);
  // Edit box and memo.
  c.Grid(168, 1926, 10);
  // List box: frame, separators plain, ascending and descending, highlights.
  c.Grid(350, 1936, 25);
  for (int k = 0; k < 3; ++k)
    for (int row = 0; row < 3; ++row) c.Add(425 + 25 * k, 1936 + 25 * row, 450 + 25 * k, 1961 + 25 * row, 3 * k + row + 1);
  c.Add(350, 2011, 375, 2036, 1);
  c.Add(375, 2011, 400, 2036, 2);
  // Frame styles 0, 1 and 2.
  c.Grid(0, 1913, 45);
  c.Grid(1130, 370, 30);
  c.Grid(221, 1895, 10);
  // Tab frame (also the tooltip's frame), active and inactive tab slices.
  c.Grid(190, 1895, 10);
  for (int i = 0; i < 6; ++i) c.Add(65 + 10 * i, 1885, 75 + 10 * i, 1905, i + 1);

  // Information-bar toggles, busy picture, minimap icons.
  c.Icon(950, 100, 90, 90);
  c.Icon(1040, 100, 90, 90);
  c.Icon(1130, 100, 90, 90);
  c.Icon(950, 460, 90, 90);
  c.Add(0, 1390, 200, 1590, 1);
  c.Add(200, 1390, 400, 1590, 2);
  for (int x : {560, 590, 620, 650, 680}) c.Icon(x, 375, 25, 25);
  // Unit-panel and hex-panel icons.
  for (int x : {1240, 1280, 1320, 1360, 1400, 1440, 1480, 1520}) c.Icon(x, 105, 40, 40);
  for (int x : {1240, 1320, 1400, 1440, 1480, 1520}) c.Icon(x, 225, 40, 40);
  for (int x : {1240, 1280, 1360}) c.Icon(x, 345, 40, 40);
  // Combat outcomes and the convoys picture.
  for (int k = 0; k < 6; ++k) c.Add(380, 150 + 60 * k, 440, 210 + 60 * k, k + 1);
  c.Add(1898, 1898, 2048, 2048, 1);

  // Sources the demo layout names: the info-bar button grid (row 14), the
  // research strip (13), purchase pictures (57), the icon grid (58), the
  // info-bar background and decorations (3, 5, 6) and the minimap's (4).
  for (int row = 0; row < 6; ++row)
    for (int col = 0; col < 5; ++col) c.Add(64 * col, 64 * row, 64 * col + 64, 64 * row + 64, row * 5 + col + 1);
  for (int n = 0; n < 4; ++n) c.Add(1600, 40 * n, 1640, 40 * n + 40, n + 1);
  for (int n = 0; n < 4; ++n) c.Add(1700 + 100 * (n % 2), 100 * (n / 2), 1800 + 100 * (n % 2), 100 * (n / 2) + 100, n + 1);
  for (int n = 0; n < 10; ++n) c.Add(1600, 200 + 120 * n, 1700, 300 + 120 * n, n + 1);
  c.Add(0, 780, 1024, 860, 1);
  c.Add(0, 870, 200, 950, 1);
  c.Add(200, 870, 400, 950, 2);
  c.Add(420, 870, 720, 1170, 1);
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_gui_art <game data/gfx folder>\n");
    return 2;
  }
  Atlas atlas;
  int n = 0;
  const Cells cells = Layout();
  for (const Cell& c : cells.All()) atlas.Draw(c, Colour(n++));
  const std::string path = std::string(argv[1]) + "/GUI.png";
  if (!atlas.Save(path)) {
    std::fprintf(stderr, "make_gui_art: cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}
