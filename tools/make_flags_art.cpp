// make_flags_art: draws a flag for every country of the demo scenario into
// Flags/<country name>.png (128 x 85, the size the counters and panels cut).
// Usage: make_flags_art <game data/gfx folder>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gfx_texture.h"

namespace {

// Draws one small flag for each entry of the flag table and writes each one as a PNG named after
// its country, in a Flags folder under the given path. main walks kFlags in order, and each entry
// gets a fresh Flag buffer that starts opaque black. Draw fills that buffer with shapes picked by
// the entry's Design, and Save writes it. Every paint call sets full alpha and overwrites what is
// there, so the order of calls within a case decides what shows on top. The first failed write
// stops the run with exit code 1.
constexpr int kW = 128, kH = 85;

enum class Design { Plain, H2, V2, H3, V3, H121, V23, Nordic, Cross, CantonStar, Crescent, Union };

struct FlagDesign {
  const char* country;
  Design design;
  // Slots left out in the table are zero; Nordic reads a zero c[2] as "no third colour", so a pure
  // black third colour would be treated as absent.
  uint32_t colours[3];
};

constexpr uint32_t kWhite = 0xF0F0F0, kRed = 0xC8283C, kBlue = 0x1E3C8C, kYellow = 0xF0C81E, kGreen = 0x1E8C3C;

constexpr FlagDesign kFlags[] = {
    {"Germany", Design::H3, {0x1A1A1A, kWhite, 0xC81E1E}},
    {"Italy", Design::V3, {kGreen, kWhite, kRed}},
    {"United Kingdom", Design::Union, {0x1E2D6E, kWhite, 0xC8202D}},
    {"France", Design::V3, {0x1E3C96, kWhite, 0xD2283C}},
    {"Poland", Design::H2, {kWhite, 0xD21E3C}},
    {"Soviet Union", Design::CantonStar, {0xC81E1E, kYellow}},
    {"Spain", Design::H121, {0xC81E1E, kYellow}},
    {"Portugal", Design::V23, {0x1E7832, 0xD21E1E}},
    {"Sweden", Design::Nordic, {0x1E5AA0, kYellow}},
    {"Norway", Design::Nordic, {0xC8202D, kWhite, 0x1E2D6E}},
    {"Finland", Design::Nordic, {kWhite, kBlue}},
    {"Denmark", Design::Nordic, {0xC8202D, kWhite}},
    {"Belgium", Design::V3, {0x1A1A1A, kYellow, kRed}},
    {"Netherlands", Design::H3, {0xC8202D, kWhite, kBlue}},
    {"Switzerland", Design::Cross, {0xD21E1E, kWhite}},
    {"Hungary", Design::H3, {kRed, kWhite, 0x2D7846}},
    {"Romania", Design::V3, {kBlue, kYellow, kRed}},
    {"Yugoslavia", Design::H3, {kBlue, kWhite, kRed}},
    {"Bulgaria", Design::H3, {kWhite, 0x1E8C50, kRed}},
    {"Greece", Design::Cross, {0x2D64B4, kWhite}},
    {"Turkey", Design::Crescent, {0xD21E1E, kWhite}},
    {"Ireland", Design::V3, {kGreen, kWhite, 0xF08C28}},
    {"Baltic States", Design::H3, {kYellow, 0x1E7832, kRed}},
    {"Unaligned", Design::Plain, {0xA0A0A0}},
};

class Flag {
public:
  Flag() : px_(static_cast<size_t>(kW) * kH, 0xFF000000u) {}

  // Fills the half-open box [l,r) x [t,b), clipped to the buffer; nothing is drawn if r <= l or b
  // <= t.
  void Rect(int l, int t, int r, int b, uint32_t rgb) {
    for (int y = std::max(0, t); y < std::min(kH, b); ++y)
      for (int x = std::max(0, l); x < std::min(kW, r); ++x) At(x, y) = 0xFF000000u | rgb;
  }
  // Every pixel whose centre passes `inside`.
  template <typename Inside>
  void Shape(uint32_t rgb, Inside inside) {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (inside(x + 0.5, y + 0.5)) At(x, y) = 0xFF000000u | rgb;
  }
  // A band of half-width `half` along the line through (x0,y0) and (x1,y1).
  void Band(double x0, double y0, double x1, double y1, double half, uint32_t rgb) {
    const double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
    // Takes the distance from the pixel centre to the infinite line through both points: the cross
    // product with the direction, divided by its length. The band therefore runs past both end
    // points to the flag's edges.
    Shape(rgb, [&](double x, double y) { return std::fabs((x - x0) * dy - (y - y0) * dx) / len <= half; });
  }
  void Star(double cx, double cy, double outer, uint32_t rgb) {
    // A point is inside when it lies inside one of the five triangles fanned
    // from the centre to each tip and its two neighbouring inner corners.
    const double inner = outer * 0.382, pi = std::acos(-1.0);
    Shape(rgb, [&](double x, double y) {
      const double a = std::atan2(y - cy, x - cx) + pi / 2, r = std::hypot(x - cx, y - cy);
      // atan2 plus pi/2 can be negative, down to -90 degrees; adding 2*pi first keeps fmod's
      // result in 0..72 degrees before it is shifted.
      double sector = std::fmod(a + 2 * pi, 2 * pi / 5) - pi / 5;  // -36..36 degrees around a tip
      sector = std::fabs(sector);
      // The edge from the tip (angle 0, outer) to the inner corner (36 degrees, inner).
      const double tipX = outer, innerX = inner * std::cos(pi / 5), innerY = inner * std::sin(pi / 5);
      const double px = r * std::cos(sector), py = r * std::sin(sector);
      // The sign of this cross product tells which side of the tip-to-inner-corner edge the folded
      // point lies on. At the centre, px = py = 0 gives -outer*innerY, which is inside. Beyond the
      // tip, px > outer gives a positive value, which is outside.
      return (px - tipX) * (innerY - 0) - (py - 0) * (innerX - tipX) <= 0;
    });
  }
  // A thin dark edge, so a pale flag stands out on a pale counter.
  void Edge() {
    for (int x = 0; x < kW; ++x) At(x, 0) = At(x, kH - 1) = 0xFF3C3C3C;
    for (int y = 0; y < kH; ++y) At(0, y) = At(kW - 1, y) = 0xFF3C3C3C;
  }
  bool Save(const std::string& path) const { return gfx::WritePng(path, kW, kH, px_.data(), kW * 4); }

private:
  // At does no bounds check, so callers keep x in 0..kW-1 and y in 0..kH-1.
  uint32_t& At(int x, int y) { return px_[static_cast<size_t>(y) * kW + x]; }
  std::vector<uint32_t> px_;
};

// Each boundary comes from the running weight sum with integer division, so the last stripe always
// ends exactly at the span. For H121, span 85 and total 4 give boundaries 21, 63 and 85, which
// makes stripes of 21, 42 and 22 rows. colours must hold at least as many entries as weights.
void Stripes(Flag& f, const uint32_t* colours, const std::vector<int>& weights, bool horizontal) {
  int total = 0;
  for (int w : weights) total += w;
  const int span = horizontal ? kH : kW;
  int from = 0, sum = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    sum += weights[i];
    const int to = span * sum / total;
    if (horizontal)
      f.Rect(0, from, kW, to, colours[i]);
    else
      f.Rect(from, 0, to, kH, colours[i]);
    from = to;
  }
}

void Draw(Flag& f, const FlagDesign& d) {
  const uint32_t* c = d.colours;
  switch (d.design) {
    case Design::Plain: f.Rect(0, 0, kW, kH, c[0]); break;
    case Design::H2: Stripes(f, c, {1, 1}, true); break;
    case Design::V2: Stripes(f, c, {1, 1}, false); break;
    case Design::H3: Stripes(f, c, {1, 1, 1}, true); break;
    case Design::V3: Stripes(f, c, {1, 1, 1}, false); break;
    case Design::H121: {
      // The first colour is repeated so it forms both outer stripes.
      const uint32_t three[3] = {c[0], c[1], c[0]};
      Stripes(f, three, {1, 2, 1}, true);
      break;
    }
    case Design::V23: Stripes(f, c, {2, 3}, false); break;
    case Design::Nordic: {
      // The upright sits towards the hoist.
      f.Rect(0, 0, kW, kH, c[0]);
      // The cross is centred at x 36, y 42. With a third colour, the c[1] arms grow to 22 px and
      // become a rim around 12-px c[2] arms.
      const int ux = 36, uy = kH / 2, half = c[2] ? 11 : 8;
      f.Rect(ux - half, 0, ux + half, kH, c[1]);
      f.Rect(0, uy - half, kW, uy + half, c[1]);
      if (c[2]) {
        f.Rect(ux - 6, 0, ux + 6, kH, c[2]);
        f.Rect(0, uy - 6, kW, uy + 6, c[2]);
      }
      break;
    }
    case Design::Cross:
      f.Rect(0, 0, kW, kH, c[0]);
      // The upright is 18 px wide and spans y 14..71; the bar is 60 px long and centred at x 64.
      f.Rect(kW / 2 - 9, 14, kW / 2 + 9, kH - 14, c[1]);
      f.Rect(kW / 2 - 30, kH / 2 - 9, kW / 2 + 30, kH / 2 + 9, c[1]);
      break;
    case Design::CantonStar:
      f.Rect(0, 0, kW, kH, c[0]);
      f.Star(24, 22, 13, c[1]);
      break;
    case Design::Crescent:
      f.Rect(0, 0, kW, kH, c[0]);
      f.Shape(c[1], [](double x, double y) {
        // The crescent is a disc of radius 24 at x 50, minus a disc of radius 19 shifted 7 px
        // right.
        return std::hypot(x - 50, y - 42.5) <= 24 && std::hypot(x - 57, y - 42.5) > 19;
      });
      f.Star(84, 42.5, 11, c[1]);
      break;
    case Design::Union:
      f.Rect(0, 0, kW, kH, c[0]);
      // Wide diagonals go first, then thin ones, then the wide and narrow upright crosses, so each
      // later layer covers the earlier ones.
      f.Band(0, 0, kW, kH, 9, c[1]);
      f.Band(0, kH, kW, 0, 9, c[1]);
      f.Band(0, 0, kW, kH, 3, c[2]);
      f.Band(0, kH, kW, 0, 3, c[2]);
      f.Rect(kW / 2 - 13, 0, kW / 2 + 13, kH, c[1]);
      f.Rect(0, kH / 2 - 13, kW, kH / 2 + 13, c[1]);
      f.Rect(kW / 2 - 8, 0, kW / 2 + 8, kH, c[2]);
      f.Rect(0, kH / 2 - 8, kW, kH / 2 + 8, c[2]);
      break;
  }
  // Drawn last so that no design paints over the border.
  f.Edge();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_flags_art <game data/gfx folder>\n");
    return 2;
  }
  const std::filesystem::path folder = std::filesystem::path(argv[1]) / "Flags";
  // An existing folder is accepted; only missing levels are created.
  std::filesystem::create_directories(folder);
  for (const FlagDesign& d : kFlags) {
    Flag f;
    Draw(f, d);
    const std::string path = (folder / (std::string(d.country) + ".png")).string();
    if (!f.Save(path)) {
      std::fprintf(stderr, "make_flags_art: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
